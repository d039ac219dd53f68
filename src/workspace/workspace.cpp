/*
 * Runs one session's database, tables and rates, mostly by forwarding to the store. Calls that
 * read a cursor guard on the store being open and give empty, zero or no value otherwise. The
 * constructor builds the session, links it into the settings store, and gives the store the open
 * talk as its listener. The destructor unlinks the session. Opening checks the data folder and the
 * gap in years before the store opens anything. Cursor-walking helpers move the company recordset,
 * and companiesNamed puts it back where it was.
 */
#include "workspace.h"

#include "opentalk.h"
#include "repairtalk.h"

#include "store/store.h"

#include "settings/qtconvert.h"
#include "settings/perkmrates.h"
#include "settings/provincefiles.h"
#include "settings/settings.h"

#include "store/engines/dialect.h"
#include "store/maintenance/repair.h"
#include "store/queries/reportquery.h"
#include "store/schema/rowmapping.h"

#include "engine/provinces.h"
#include "engine/taxyear.h"

#include <QDir>
#include <QFileInfo>

namespace kilvara {

// m_tables starts blank for the settings' year and m_rates is built from it, so rates exist before
// any table is read. The owned talk and store are made before the references bind to them.
Workspace::Workspace(SettingsStore& settings, QString dataFolder, QString server)
    : m_settings(settings), m_dataFolder(std::move(dataFolder)), m_server(std::move(server)), m_tables(YearTables::blank(settings.year())),
      m_rates(m_tables), m_ownTalk(std::make_unique<OpenTalk>(m_session, settings.year())),
      m_ownStore(std::make_unique<store::Store>(settings, settings.year())), m_openTalk(*m_ownTalk),
      m_store(*m_ownStore)
{
    // Numbers in files and messages follow the user's locale, as in the
    // windows (dates already do): 1 250,50 in French Canada.
    m_session.numbers = numberFormatOf(QLocale());
    // The lambda reads the setting each time it is asked, so a change during the run counts. Only
    // Y, trimmed and in either case, turns it on.
    m_session.developerErrors = [store = &m_settings] {
        return store->get(setting::DeveloperErrorMsg).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    };
    m_settings.setSession(&m_session);
    m_store.setListener(m_openTalk);
}

Workspace::~Workspace()
{
    // The settings store outlives the workspace, so its pointer to this session is cleared here.
    m_settings.setSession(nullptr);
}

bool Workspace::isOpen() const
{
    return m_store.isOpen();
}

QString Workspace::databasePath() const
{
    return m_store.databasePath();
}

bool Workspace::broughtForward() const
{
    return m_store.broughtForward();
}

store::Place Workspace::place() const
{
    return place(m_dataFolder);
}

store::Place Workspace::place(const QString& folder) const
{
    // A server given to the constructor wins over the setting; otherwise the trimmed Database
    // setting is used with the given folder.
    return {folder, m_server.isEmpty() ? m_settings.get(setting::Database).trimmed() : m_server};
}

std::optional<QString> Workspace::installProvinceTables()
{
    copyMissingProvinceFiles(m_dataFolder);
    provSetup();
    try {
        // A refused table returns its message and leaves m_tables and m_rates as they were. The
        // rates are rebuilt only after a read succeeds.
        m_tables = readYearTables(QDir(m_dataFolder).absolutePath(), taxYear(), m_session.french);
    } catch (const YearTableRefused& refused) {
        return QString::fromStdString(refused.what());
    }
    m_rates = PerKmRates(m_tables);
    return std::nullopt;
}

std::optional<QString> Workspace::loadRates()
{
    // Rebuilt from the tables first, so stored values lie over the built-in ones and a second call
    // does not keep earlier stored values.
    m_rates = PerKmRates(m_tables);
    return loadPerKmRates(m_rates, m_settings, m_session.numbers);
}

bool Workspace::openDatabase()
{
    try {
        const store::Place where = place();
        // Folder checks apply only to files; a server skips them.
        if (where.server.isEmpty()) {
            // The folder of the files is named when it cannot hold them,
            // before any file in it is looked for.
            const QFileInfo folder(m_dataFolder);
            // mkpath makes the folder if it is missing. Failure is reported with false, and an
            // unwritable folder with true.
            if (!QDir().mkpath(m_dataFolder)) {
                m_openTalk.dataFolderUnusable(m_dataFolder, false);
                return false;
            }
            if (!folder.isWritable()) {
                m_openTalk.dataFolderUnusable(m_dataFolder, true);
                return false;
            }
        }
        // A year is brought forward from the year before it only: with an
        // older year's data and none of last year's, nothing is made.
        if (!databaseExists() && !lastYearExists(m_dataFolder)) {
            if (const auto latest = store::latestYearBefore(where, taxYear())) {
                m_openTalk.yearsSkipped(*latest, store::yearDatabasePath(where, *latest));
                return false;
            }
        }
    } catch (const std::exception& e) {
        m_openTalk.openFailed(errorInfoOf(e));
        return false;
    }
    return m_store.openDatabase(place());
}

bool Workspace::hasCurrentCompany() const
{
    return m_store.isOpen() && m_store.companyRs().hasCurrent();
}

long Workspace::currentCompanyNumber() const
{
    return m_store.currentCompanyNumber();
}

QString Workspace::currentCompanyName() const
{
    // The current row is checked first, so an empty or closed cursor gives an empty name.
    const auto c = hasCurrentCompany() ? m_store.currentCompany() : std::nullopt;
    return c ? toQString(c->Name1) : QString();
}

bool Workspace::hasCurrentEmployee() const
{
    return m_store.isOpen() && m_store.employeeRs().hasCurrent();
}

long Workspace::currentEmployeeNumber() const
{
    return m_store.currentEmployeeNumber();
}

QString Workspace::currentEmployeeName() const
{
    const auto e = currentEmployee();
    return e ? toQString(e->Name) : QString();
}

int Workspace::currentEmployeeCount() const
{
    // Zero when the database or the employee cursor is closed.
    return m_store.isOpen() && m_store.employeeRs().isOpen() ? m_store.employeeRs().recordCount() : 0;
}

bool Workspace::moveToCompany(long companyNumber)
{
    return m_store.selectCompany(static_cast<qint32>(companyNumber));
}

bool Workspace::moveToEmployee(long employeeNumber)
{
    return m_store.selectEmployee(static_cast<qint32>(employeeNumber));
}

void Workspace::openEmployeeVehicles()
{
    // Does nothing without an open database; an empty vehicle list or no current employee leaves
    // the cursor as just opened.
    if (!m_store.isOpen())
        return;
    m_store.openVehicleRecordset();
    store::Recordset& rs = m_store.vehicleRs();
    const auto e = m_store.currentEmployee();
    if (!rs.isOpen() || rs.recordCount() == 0 || !e)
        return;
    // The search runs on a clone so the shown cursor does not move unless the vehicle is found. A
    // remembered number of 0, or one no longer present, falls back to the first vehicle.
    store::Recordset probe = rs.clone();
    if (e->CurrentVehicleNumber != 0
        && probe.findFirst(QStringLiteral("VehicleNumber"), Value(static_cast<std::int64_t>(e->CurrentVehicleNumber))))
        rs.setAbsolutePosition(probe.absolutePosition());
    else
        rs.moveFirst();
}

QString databaseFileName(int year)
{
    return store::databaseFileName(year);
}

QString refusalOfDatabaseUri(const QString& uri)
{
    return store::refusalOfServerUri(uri);
}

bool Workspace::databaseExists() const
{
    return store::Connection::exists(store::yearDatabasePath(place(), taxYear()));
}

bool Workspace::lastYearExists(const QString& folder) const
{
    return store::Connection::exists(store::yearDatabasePath(place(folder), taxYear() - 1));
}

std::vector<Company> Workspace::companies()
{
    std::vector<Company> all;
    store::Recordset& rs = m_store.companyRs();
    // The cursor is left past the last company.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        all.push_back(store::readCompany(rs));
    return all;
}

std::vector<long> Workspace::companiesNamed(const QString& numberOrName)
{
    store::Recordset& rs = m_store.companyRs();
    bool isNumber = false;
    // Text that reads as a whole number, such as " 12 ", is compared to company numbers. Anything
    // else is compared to the trimmed name without case, so two companies with one name give both
    // numbers.
    const qint32 wanted = numberOrName.trimmed().toInt(&isNumber);
    const int at = rs.hasCurrent() ? rs.absolutePosition() : -1;
    std::vector<long> matches;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Company c = store::readCompany(rs);
        const bool match = isNumber ? c.CompanyNumber == wanted
                                    : QString::fromStdString(c.Name1).trimmed().compare(numberOrName.trimmed(),
                                                                                         Qt::CaseInsensitive) == 0;
        if (match)
            matches.push_back(c.CompanyNumber);
    }
    // Restores the earlier current row; with none before, the cursor stays past the end.
    if (at >= 0)
        rs.setAbsolutePosition(at);
    return matches;
}

int Workspace::companyCount() const
{
    return m_store.isOpen() ? m_store.companyRs().recordCount() : 0;
}

long Workspace::addCompany(const Company& company)
{
    store::Recordset& rs = m_store.companyRs();
    // The bookmark that update returns makes the new row current before its number is read. Then
    // its employees are opened, and it is remembered for the next start.
    rs.addNew();
    store::writeRecord(rs, company);
    rs.setBookmark(rs.update());
    const long number = m_store.currentCompanyNumber();
    m_store.openEmployeeRecordset();
    m_store.saveCurrentCompany();
    return number;
}

std::optional<Company> Workspace::currentCompany() const
{
    return m_store.isOpen() ? m_store.currentCompany() : std::nullopt;
}

std::optional<Employee> Workspace::currentEmployee() const
{
    return hasCurrentEmployee() ? m_store.currentEmployee() : std::nullopt;
}

std::vector<CompanyNames> Workspace::companyTree()
{
    std::vector<CompanyNames> tree;
    if (!m_store.isOpen())
        return tree;
    // Copies the store's tree into the workspace's own types, companies and employees in the order
    // the store gives them.
    for (const store::CompanyNames& c : m_store.companyTree()) {
        CompanyNames& company = tree.emplace_back(CompanyNames{c.number, c.name1, {}});
        company.employees.reserve(c.employees.size());
        for (const store::EmployeeName& e : c.employees)
            company.employees.push_back({e.number, e.name});
    }
    return tree;
}

bool Workspace::repairDatabase(const std::function<void(const std::string&)>& stepBegun)
{
    // A fresh talk per repair carries the run year and the step callback for this call only.
    RepairTalk talk(m_session, taxYear(), stepBegun);
    return store::repairDatabase(m_store, place(), talk);
}

int Workspace::quebecEmployeeCount(long companyNumber)
{
    return m_store.isOpen() ? store::countQuebecEmployees(m_store.db(), static_cast<qint32>(companyNumber)) : 0;
}

void Workspace::fillMissingLanguageCodes(bool french)
{
    // The working language becomes the code F or E.
    if (m_store.isOpen())
        m_store.fillMissingLanguageCodes(french ? "F" : "E");
}

void Workspace::saveCurrentCompany()
{
    if (m_store.isOpen())
        m_store.saveCurrentCompany();
}

} // namespace kilvara
