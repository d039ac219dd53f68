/*
 * Gives the shell plain functions over one database store, which is created on first use and
 * shared by the whole run. The tree reader, the name and count queries, the language fill and the
 * save each test that the store is open. When it is not, they return an empty tree, an empty name
 * or zero, or do nothing. The number queries and the two moves pass straight to the store.
 */
#include "navigation.h"

#include "settings/settings.h"
#include "core/convert.h"
#include "store/engineerror.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QVariant>

namespace kilvara {

namespace {
QString text(const QVariant& v)
{
    // A NULL column reads as an empty QString.
    return v.isNull() ? QString() : v.toString();
}

QString field(const store::Recordset& rs, const char* name)
{
    return QString::fromStdString(cStrX(rs.value(QLatin1String(name))));
}
} // namespace

store::Store& database()
{
    // A function-local static: built on the first call and kept until the program exits.
    static store::Store db;
    return db;
}

bool openDatabase()
{
    return database().openDatabase(dataFolder());
}

bool databaseIsOpen()
{
    return database().isOpen();
}

std::vector<TreeCompany> readTree()
{
    std::vector<TreeCompany> tree;
    if (!database().isOpen())
        return tree;
    store::Connection& db = database().db();
    QSqlQuery companies = db.select(QStringLiteral("SELECT Name1, CompanyNumber FROM Company ORDER BY Name1"));
    while (companies.next()) {
        TreeCompany c;
        c.name1 = text(companies.value(0));
        c.number = companies.value(1).toLongLong();
        // One employee query per company, bound by its number, so a company without employees
        // still appears with an empty list.
        QSqlQuery employees = db.select(
            QStringLiteral("SELECT EmployeeNumber, Name FROM Employee WHERE CompanyNumber = ? ORDER BY Name"),
            {static_cast<qlonglong>(c.number)});
        while (employees.next())
            c.employees.push_back({static_cast<long>(employees.value(0).toLongLong()), text(employees.value(1))});
        tree.push_back(std::move(c));
    }
    return tree;
}

bool hasCurrentCompany()
{
    return database().isOpen() && database().companyRs().hasCurrent();
}

long currentCompanyNumber()
{
    return database().currentCompanyNumber();
}

QString currentCompanyName()
{
    return hasCurrentCompany() ? field(database().companyRs(), "Name1") : QString();
}

bool hasCurrentEmployee()
{
    return database().isOpen() && database().employeeRs().hasCurrent();
}

long currentEmployeeNumber()
{
    return database().currentEmployeeNumber();
}

QString currentEmployeeName()
{
    return hasCurrentEmployee() ? field(database().employeeRs(), "Name") : QString();
}

int currentEmployeeCount()
{
    // Zero when either the database or the employee cursor is closed.
    return database().isOpen() && database().employeeRs().isOpen() ? database().employeeRs().recordCount() : 0;
}

MoveResult moveToCompany(long companyNumber)
{
    // The number is narrowed to 32 bits for the store, and a false from selectCompany reads as
    // NotFound.
    return database().selectCompany(static_cast<qint32>(companyNumber)) ? MoveResult::Moved : MoveResult::NotFound;
}

MoveResult moveToEmployee(long employeeNumber)
{
    return database().selectEmployee(static_cast<qint32>(employeeNumber)) ? MoveResult::Moved
                                                                           : MoveResult::NotFound;
}

void fillMissingLanguageCodes(bool french)
{
    if (!database().isOpen())
        return;
    // Records made before language codes existed take the working language.
    const QVariantList code{french ? QStringLiteral("F") : QStringLiteral("E")};
    // Each table gets its own UPDATE with the same code, and rows that already have a code keep
    // it.
    for (const char* table : {"Company", "Employee"})
        database().db().execute(QStringLiteral("UPDATE %1 SET Language = ? WHERE Language IS NULL OR Language = ''")
                                    .arg(QLatin1String(table)),
                                code);
}

void saveCurrentCompany()
{
    if (database().isOpen())
        database().saveCurrentCompany();
}

} // namespace kilvara
