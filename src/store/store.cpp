/*
 * Opens the run's year database, making it new, bringing last year's forward or remaking an empty
 * file as needed, checks its tables, and keeps the company, employee and vehicle cursors. The
 * company cursor opens at once; the other two are only recorded as Pending and opened on first use
 * by employees() and vehicles(), which take the current company and employee at that moment. The
 * opening's listener is reached through LateListener, so it is needed only when something must be
 * told.
 */
#include "store/store.h"

#include "store/engines/dialect.h"
#include "store/schema/rowmapping.h"
#include "store/schema/structure.h"

#include "settings/settings.h"
#include "core/errors.h"
#include "core/taxyear.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>
#include <stdexcept>

namespace kilvara::store {

QString databaseFileName(int year)
{
    // Example: 2011 gives "Klv2011.mdb".
    return QStringLiteral("Klv%1.mdb").arg(year);
}

namespace {

// A year's database in a folder. A file that is a link (one shared file
// linked from each user's folder) stands for the file it points to: the
// users' lock beside it and every replacement of it act there, so users
// linking from different folders see each other and keep sharing one file.
QString yearDatabase(const Place& place, int year)
{
    // A server location is returned as it is; links are followed only for files.
    if (!place.server.isEmpty())
        return serverLocation(place.server, year);
    QFileInfo file(QDir(place.folder).filePath(databaseFileName(year)));
    if (!file.isSymLink())
        return file.filePath();
    // At most 40 links are followed, so a loop of links still ends; the path reached after the
    // last one is used.
    for (int links = 0; file.isSymLink() && links < 40; ++links)
        file = QFileInfo(file.symLinkTarget());
    return file.absoluteFilePath();
}

// The parts of an opening's listener that the work below it uses, looked
// up only when there is something to say: an opening with nothing to tell
// needs no listener.
class LateListener : public BringForwardListener {
public:
    // The function is called only when a message must go out, so a missing listener raises its
    // logic_error only then.
    explicit LateListener(std::function<OpenListener&()> listener) : m_listener(std::move(listener)) {}
    void rowsRenumbered(const QString& table) override { m_listener().rowsRenumbered(table); }
    int structureFailed(const ErrorInfo& error) override { return m_listener().structureFailed(error); }
    void heldByOtherUser() override { m_listener().heldByOtherUser(); }
    bool bringPlanningForward() override { return m_listener().bringPlanningForward(); }
    void nothingToBringForward(const QString& source) override { m_listener().nothingToBringForward(source); }
    void bringForwardFailed(BringForwardStep step, const ErrorInfo& error) override
    {
        m_listener().bringForwardFailed(step, error);
    }

private:
    std::function<OpenListener&()> m_listener;
};

} // namespace

QString yearDatabasePath(const Place& place, int year)
{
    return yearDatabase(place, year);
}

std::optional<int> latestYearBefore(const Place& place, int year)
{
    std::vector<int> years;
    if (!place.server.isEmpty()) {
        years = Connection::serverYears(serverLocation(place.server, year));
    } else {
        // Only exact names such as "Klv2010.mdb" count; with `year` 2011 and files for 2009, 2010
        // and 2012, the loop below picks 2010.
        static const QRegularExpression name(QStringLiteral("^Klv(\\d{4})\\.mdb$"));
        for (const QString& file : QDir(place.folder).entryList(QDir::Files))
            if (const auto m = name.match(file); m.hasMatch())
                years.push_back(m.captured(1).toInt());
    }
    std::optional<int> latest;
    for (const int y : years)
        if (y < year && (!latest || y > *latest))
            latest = y;
    return latest;
}

OpenListener& Store::listener() const
{
    if (!m_listener)
        throw std::logic_error("An opening of the database that has something to tell needs its listener");
    return *m_listener;
}

bool Store::openDatabase(const Place& place)
{
    // Closing first leaves no cursor or connection of an earlier opening behind.
    close();
    m_place = place;
    m_path = yearDatabase(place, m_year);
    // Last year's location is resolved the same way, links included, so both years are found in
    // the same place.
    const QString lastYear = yearDatabase(place, m_year - 1);
    m_broughtForward = false;
    LateListener late([this]() -> OpenListener& { return listener(); });
    try {
        if (!Connection::exists(m_path)) {
            // A folder is made only for files; a server location has none.
            if (!isServerLocation(m_path))
                QDir().mkpath(place.folder);
            if (!Connection::exists(lastYear)) {
                Connection::create(m_path);
            } else {
                // Another user starting the year at the same moment may make
                // it first: what they made is used, never replaced.
                const FirstStart made = bringYearForward(lastYear, m_path, late, m_year);
                // A failed bring-forward ends the opening here, without openFailed from this
                // function.
                if (made == FirstStart::Failed)
                    return false;
                // Only Brought counts: a file another user made meanwhile is used but not marked
                // as brought forward.
                m_broughtForward = made == FirstStart::Brought;
            }
        } else if (!isServerLocation(m_path) && QFileInfo(m_path).size() == 0) {
            // An empty file holds nothing to lose, but it may stand for a
            // copy that went wrong: the user hears of it before it is used.
            listener().emptyFileMadeNew(m_path);
            Connection::create(m_path);
        }
        m_db.open(m_path, Connection::Mode::Shared);
    } catch (const EngineError& e) {
        // Exclusive holds get their own message; every other engine error goes to openFailed.
        if (e.number() == engine::kExclusiveByOther || e.number() == engine::kExclusiveInUse)
            listener().heldExclusively(e.info());
        else
            listener().openFailed(e.info());
        return false;
    }
    try {
        // False means the file was held by another user; the connection is closed and the opening
        // fails.
        if (!tblSetupAll(m_db, late)) {
            close();
            return false;
        }
        m_company = Recordset::openTable(m_db, QStringLiteral("Company"), {}, {}, QStringLiteral("Name1"));
        // When a remembered number (above 0) is not found, the first company becomes current; with
        // none remembered the cursor stays where openTable left it.
        const qint64 remembered = m_settings.getInt(setting::CurrentCompany, "KlvW.OpenDatabase");
        if (m_company.recordCount() > 0 && remembered > 0 &&
            !m_company.findFirst(QStringLiteral("CompanyNumber"), Value(static_cast<std::int64_t>(remembered))))
            m_company.moveFirst();
        // The employee and vehicle cursors are only marked pending here; their rows are read at
        // first use.
        openEmployeeRecordset();
    } catch (const EngineError& e) {
        listener().openFailed(e.info());
        return false;
    }
    return true;
}

void Store::close()
{
    // Pending cursors are dropped along with the open ones, so none is opened later against the
    // closed file.
    m_pendingVehicles.reset();
    m_pendingEmployees.reset();
    m_vehicle.close();
    m_employee.close();
    m_company.close();
    m_db.close();
}

void Store::openEmployeeRecordset(const QString& order)
{
    const qint32 company = currentCompanyNumber();
    m_employee.close();
    m_vehicle.close();
    // The vehicle cursor gets no employee yet: employees() fills in the first employee of the
    // cursor when it is first read.
    m_pendingEmployees = Pending{order, company, std::nullopt};
    m_pendingVehicles = Pending{QString::fromLatin1(kVehicleOrder), company, std::nullopt};
}

void Store::openVehicleRecordset(const QString& order)
{
    m_vehicle.close();
    // currentEmployeeNumber() may itself open a pending employee cursor first.
    m_pendingVehicles = Pending{order, currentCompanyNumber(), currentEmployeeNumber()};
}

Recordset& Store::employees() const
{
    if (m_pendingEmployees) {
        const Pending p = *m_pendingEmployees;
        // Reset before opening, because currentEmployeeNumber below calls employees() again and
        // would otherwise reopen it.
        m_pendingEmployees.reset();
        m_employee = Recordset::openTable(const_cast<Connection&>(m_db), QStringLiteral("Employee"),
                                          QStringLiteral("CompanyNumber = ?"), {p.companyNumber}, p.order);
        // The vehicle cursor opened with this one covers its first employee.
        if (m_pendingVehicles && !m_pendingVehicles->employeeNumber)
            m_pendingVehicles->employeeNumber = currentEmployeeNumber();
    }
    return m_employee;
}

Recordset& Store::vehicles() const
{
    if (m_pendingVehicles) {
        // A vehicle cursor still waiting for its employee first opens the employee cursor, which
        // fills in employeeNumber before it is read below.
        if (!m_pendingVehicles->employeeNumber)
            employees();
        const Pending p = *m_pendingVehicles;
        m_pendingVehicles.reset();
        m_vehicle = Recordset::openTable(const_cast<Connection&>(m_db), QStringLiteral("Vehicle"),
                                         QStringLiteral("CompanyNumber = ? AND EmployeeNumber = ?"),
                                         {p.companyNumber, *p.employeeNumber}, p.order);
    }
    return m_vehicle;
}

qint32 Store::currentCompanyNumber() const
{
    // kNoRecord (-9999) is what goes into the conditions of cursors opened while no company is
    // current.
    return m_company.hasCurrent() ? cLngX(m_company.value(QStringLiteral("CompanyNumber"))) : kNoRecord;
}

qint32 Store::currentEmployeeNumber() const
{
    // Calling employees() opens a pending employee cursor, so the number is of its current row.
    const Recordset& rs = employees();
    return rs.hasCurrent() ? cLngX(rs.value(QStringLiteral("EmployeeNumber"))) : kNoRecord;
}

std::optional<Company> Store::currentCompany() const
{
    return m_company.hasCurrent() ? std::optional(readCompany(m_company)) : std::nullopt;
}

std::optional<Employee> Store::currentEmployee() const
{
    const Recordset& rs = employees();
    return rs.hasCurrent() ? std::optional(readEmployee(rs)) : std::nullopt;
}

std::optional<Vehicle> Store::currentVehicle() const
{
    const Recordset& rs = vehicles();
    return rs.hasCurrent() ? std::optional(readVehicle(rs)) : std::nullopt;
}

bool Store::selectCompany(qint32 companyNumber)
{
    // Searched in the table, not in the rows the cursor read: a company
    // deleted by another user since then is not found.
    Recordset probe = m_company.clone();
    if (!probe.findFirstWhere(QStringLiteral("CompanyNumber = ?"), {static_cast<qlonglong>(companyNumber)}))
        return false;
    m_company.setAbsolutePosition(probe.absolutePosition());
    openEmployeeRecordset();
    return true;
}

bool Store::selectEmployee(qint32 employeeNumber)
{
    // employees() opens a pending cursor before it is cloned, so the search covers the current
    // company's employees.
    Recordset probe = employees().clone();
    if (!probe.findFirstWhere(QStringLiteral("EmployeeNumber = ?"), {static_cast<qlonglong>(employeeNumber)}))
        return false;
    m_employee.setAbsolutePosition(probe.absolutePosition());
    openVehicleRecordset();
    return true;
}

void Store::saveCurrentCompany()
{
    const qint32 n = currentCompanyNumber();
    // 0 stands for none, which openDatabase skips since it looks only for numbers above 0.
    m_settings.setInt(setting::CurrentCompany, n == kNoRecord ? 0 : n);
}

std::vector<CompanyNames> Store::companyTree()
{
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    std::vector<CompanyNames> tree;
    QSqlQuery companies = m_db.select(QStringLiteral("SELECT Name1, CompanyNumber FROM Company ORDER BY Name1"));
    while (companies.next()) {
        CompanyNames c;
        c.name1 = text(companies.value(0));
        c.number = companies.value(1).toLongLong();
        // One employee query per company; a company without employees gets an empty list, and null
        // names become empty texts.
        QSqlQuery employees = m_db.select(
            QStringLiteral("SELECT EmployeeNumber, Name FROM Employee WHERE CompanyNumber = ? ORDER BY Name"),
            {static_cast<qlonglong>(c.number)});
        while (employees.next())
            c.employees.push_back({static_cast<long>(employees.value(0).toLongLong()), text(employees.value(1))});
        tree.push_back(std::move(c));
    }
    return tree;
}

void Store::fillMissingLanguageCodes(const char* code)
{
    const QVariantList params{QString::fromLatin1(code)};
    // One UPDATE per table with the same bound code; a null and an empty language both count as
    // missing.
    for (const char* table : {"Company", "Employee"})
        m_db.execute(QStringLiteral("UPDATE %1 SET Language = ? WHERE Language IS NULL OR Language = ''")
                         .arg(QLatin1String(table)),
                     params);
}

} // namespace kilvara::store
