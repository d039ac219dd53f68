#pragma once
// The companies and their employees by name, as the navigation tree shows them.

#include <QString>

#include <vector>

namespace kilvara::store {

struct EmployeeName {
    long number = 0;
    QString name;
};

struct CompanyNames {
    long number = 0;
    QString name1;
    std::vector<EmployeeName> employees; // by name
};

} // namespace kilvara::store
