/*
 * Every navigation call answers with a fixed result. No database opens, the tree is empty, there
 * is no current company or employee, each move reports NotFound whatever the number, and filling
 * and saving do nothing.
 */
#include "navigation.h"

namespace kilvara {

bool openDatabase() { return false; }
bool databaseIsOpen() { return false; }
std::vector<TreeCompany> readTree() { return {}; }
bool hasCurrentCompany() { return false; }
long currentCompanyNumber() { return 0; }
QString currentCompanyName() { return {}; }
bool hasCurrentEmployee() { return false; }
long currentEmployeeNumber() { return 0; }
QString currentEmployeeName() { return {}; }
int currentEmployeeCount() { return 0; }
MoveResult moveToCompany(long) { return MoveResult::NotFound; }
MoveResult moveToEmployee(long) { return MoveResult::NotFound; }
void fillMissingLanguageCodes(bool) {}
void saveCurrentCompany() {}

} // namespace kilvara
