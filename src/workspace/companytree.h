#pragma once
// The navigation tree's rows, as the workspace hands them to the windows:
// a company by name with its employees by name.

#include "store/queries/companynames.h"

namespace kilvara {

using CompanyNames = store::CompanyNames;
using EmployeeName = store::EmployeeName;

} // namespace kilvara
