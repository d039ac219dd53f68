#pragma once
// The navigation tree's rows, as the workspace hands them to the windows:
// a company by name with its employees by name.

#include <QString>

#include <vector>

namespace kilvara {

struct EmployeeName {
    long number = 0;
    QString name;
};

struct CompanyNames {
    long number = 0;
    QString name1;
    std::vector<EmployeeName> employees; // by name
};

} // namespace kilvara
