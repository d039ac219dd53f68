/*
 * Runs one input, as raw bytes, first through the CSV reader alone and then through the import
 * check and apply for each of four combinations of data type, key and missing-record action. All
 * runs share one database, built on first use, with one company, two employees and one vehicle.
 * runImportCase writes the bytes to the database's case file. For each case it checks that file,
 * skips the case when the check gives no plan, and otherwise applies the plan inside a unit of
 * work that is never committed. A plan that does not reach the end of the file in the apply prints
 * the last text shown to the scripted user and aborts the process.
 */
#include "importfuzz.h"

#include "settings/settings.h"
#include "workspace/workspace.h"
#include "core/session.h"
#include "exchange/csvreader.h"
#include "exchange/importapply.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kilvara::fuzz {

namespace {

// A data folder with one company, two employees and a vehicle, made once.
struct Database {
    // Members are built in declaration order. The settings and workspace need dir's paths, and
    // store refers into workspace, so this order has to be kept.
    QTemporaryDir dir;
    ScriptedInteraction user;
    SettingsStore settings{dir.filePath(QStringLiteral("settings"))};
    Workspace workspace{settings, dir.path()};
    store::Store& store = workspace.store();
    QString file;

    Database()
    {
        // Every OK/Cancel question asked while the database is set up is answered OK.
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        SessionScope scope(workspace.session(), user);
        workspace.installProvinceTables();
        // Without an open database no case can run, so setup aborts.
        if (!workspace.openDatabase())
            std::abort();
        Company c;
        c.Name1 = "Fuzz Ltd";
        c.Prov = "QC";
        c.PayPeriods = 26;
        c.AveCostCurr = Money::fromInt(30000);
        store::Recordset& rs = store.companyRs();
        rs.addNew();
        store::writeRecord(rs, c);
        // The bookmark that update() returns is made current before the company is selected by its
        // number.
        rs.setBookmark(rs.update());
        store.selectCompany(store.currentCompanyNumber());
        const QVariant company = store.currentCompanyNumber();
        // Both employees get the same company number. The doubled quote in 'O''Brien' is SQL's
        // escape for an apostrophe inside a string.
        store.db().execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, FileNumber, Prov, Salesperson) "
                                          "VALUES (?, 'Roy', 'E1', 'QC', 0), (?, 'O''Brien', 'E2', 'ON', -1)"),
                           {company, company});
        store.db().execute(QStringLiteral("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, SerialNumber, "
                                          "Description, Cost) VALUES (?, 1, 'S1', 'Van', 300000000)"),
                           {company});
        store.openEmployeeRecordset();
        file = dir.filePath(QStringLiteral("case.csv"));
    }
};

Database& database()
{
    // A function-local static, so it is built on the first call and reused by every later input.
    static Database db;
    return db;
}

struct Case {
    exchange::DataType type;
    exchange::KeyChoice key;
    exchange::MissingAction action;
};

// Covers both data types with two keys each. Only the employee-name case skips missing records;
// the others add them.
constexpr Case kCases[] = {
    {exchange::DataType::Employees, exchange::KeyChoice::EmployeeFileNumber, exchange::MissingAction::Add},
    {exchange::DataType::Employees, exchange::KeyChoice::EmployeeName, exchange::MissingAction::Skip},
    {exchange::DataType::Vehicles, exchange::KeyChoice::SerialNumber, exchange::MissingAction::Add},
    {exchange::DataType::Vehicles, exchange::KeyChoice::Description, exchange::MissingAction::Add},
};

} // namespace

int runImportCase(const std::uint8_t* data, std::size_t size)
{
    Database& db = database();
    {
        // The file is closed at the end of this block, so the check reads every written byte.
        QFile f(db.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The reader alone, on the text as it is.
    csv::parse(csv::decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));

    for (const Case& c : kCases) {
        // Each case gets a new scripted user, so the texts printed on a failure come from that
        // case alone.
        ScriptedInteraction user;
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        Session& session = db.workspace.session();
        SessionScope scope(session, user);
        const Company company = *db.store.currentCompany();
        const auto plan = exchange::checkImportFile(session, db.store.db(), company, {c.type, c.key, c.action, db.file}, db.workspace.taxYear());
        // A file refused by the check is not a fault, so the case is skipped.
        if (!plan)
            continue;
        store::UnitOfWork undo(db.store.db()); // never committed: the next case finds the same database
        const exchange::ImportCounts counts = exchange::importFile(session, db.store, *plan, {true, true, true}, db.workspace.tables());
        if (!counts.reachedEnd) {
            const auto texts = user.texts();
            std::fprintf(stderr, "a checked file failed in the apply: %s\n",
                         texts.empty() ? "" : texts.back().c_str());
            std::abort();
        }
    }
    // Any fault ends in abort, so a return is always 0.
    return 0;
}

} // namespace kilvara::fuzz
