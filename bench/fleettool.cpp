// The helper of bench/compare.sh: builds the large fleet and measures what
// the command line cannot show on its own.
//
//   fleettool make DIR [URI]    the fleet's company and its 10,000 employees in
//                               DIR (a new or empty folder), with the vehicle
//                               file DIR/vehicles.csv written but not imported;
//                               with URI, the company and employees go to that
//                               PostgreSQL database (which holds no Kilvara Auto
//                               data yet) and DIR keeps the files and settings
//   fleettool raw-insert DB CSV the vehicle file's rows inserted into DB's
//                               Vehicle table with one prepared statement in
//                               one transaction, straight through SQLite
//   fleettool read-join DB      the join of the company's employees and vehicles
//                               of both years sorted by name read from DB, every
//                               column of every row as it is stored (a text as
//                               text, a number as a number), nothing written
//   fleettool open DIR          milliseconds to open the database with its
//                               structure check and the company's cursors,
//                               then to open it bare and count each table's rows
//   fleettool recompute         milliseconds of the employee window's benefit
//                               recomputation for an employee with 20 vehicles
//   fleettool chooser DIR       the employee chooser of the fleet's company in
//                               DIR (10,000 employees), then of a company of 20
//                               employees: milliseconds from Select Employee to
//                               the chooser shown, and processor milliseconds per
//                               key typed in its filter (the slowest key and
//                               the mean), each a line "employees open key mean"

#include "fleet.h"

#include "records/chooser.h"
#include "records/employeewindow.h"
#include "records/records.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <sqlite3.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace kilvara;
using Clock = std::chrono::steady_clock;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fleettool make DIR [URI] | raw-insert DB CSV | read-join DB | open DIR | recompute | chooser DIR\n");
    return 2;
}

// The median of `runs` timings of `step`, in milliseconds.
double medianMs(int runs, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int make(const char* dir, const char* server)
{
    setenv(server ? "KILVARA_BENCH_FILES" : "KILVARA_FLEET_DIR", dir, 1);
    if (server)
        setenv("KILVARA_BENCH_PG", server, 1);
    bench::Fleet& f = bench::fleet(server != nullptr);
    const auto e = f.import(exchange::DataType::Employees, exchange::KeyChoice::EmployeeFileNumber, f.employeesFile);
    return e && e->imported == bench::kEmployees ? 0 : 1;
}

// Splits one line of the generated file (quotes hold no commas or quotes).
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"')
            quoted = !quoted;
        else if (ch == ',' && !quoted)
            out.emplace_back();
        else if (ch != '\r')
            out.back() += ch;
    }
    return out;
}

bool ok(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    return false;
}

int rawInsert(const char* path, const char* csv)
{
    sqlite3* db = nullptr;
    if (!ok(db, sqlite3_open(path, &db)))
        return 1;
    std::unordered_map<std::string, sqlite3_int64> employees;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT FileNumber, EmployeeNumber FROM Employee", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        employees[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int64(q, 1);
    sqlite3_finalize(q);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The file's columns, then the days and taxes the import works out.
    if (!ok(db, sqlite3_prepare_v2(db,
                                   "INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, SerialNumber, Description, "
                                   "DateAvailable, DateReturned, Leased, CostType, Cost, TotalKmCur, PersonalKmCur, "
                                   "OpCostReimbCur, TotalKmPlan, PersonalKmPlan, DaysAvailableCur, DaysAvailablePlan, "
                                   "GST, PST, GSTPlan, PSTPlan, GSTRate) "
                                   "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 365, 366, ?, ?, ?, ?, 500)",
                                   -1, &q, nullptr)))
        return 1;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // the headings
    int rows = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fields(line);
        if (f.size() < 13)
            continue;
        const sqlite3_int64 cost = std::stoll(f[7]) * 10000;
        sqlite3_bind_int64(q, 1, employees[f[0]]);
        sqlite3_bind_text(q, 2, f[1].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 3, f[2].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 4, f[3].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 5, f[4].empty() ? "0100-01-01" : f[4].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(q, 6, f[5] == "Yes" ? -1 : 0);
        sqlite3_bind_text(q, 7, f[6].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(q, 8, cost);
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_int64(q, 9 + i, std::stoll(f[8 + static_cast<std::size_t>(i)]) * (i == 2 ? 10000 : 1));
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_int64(q, 14 + i, cost / 20);
        if (!ok(db, sqlite3_step(q)))
            return 1;
        sqlite3_reset(q);
        ++rows;
    }
    sqlite3_finalize(q);
    if (!ok(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)))
        return 1;
    sqlite3_close(db);
    return rows > 0 ? 0 : 1;
}

int readJoin(const char* path)
{
    sqlite3* db = nullptr;
    if (!ok(db, sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr)))
        return 1;
    std::size_t rows = 0;
    std::size_t bytes = 0;
    for (const char* year : {"Cur", "Plan"}) {
        const std::string sql =
            std::string("SELECT * FROM Employee JOIN Vehicle ON Employee.EmployeeNumber = Vehicle.EmployeeNumber "
                        "WHERE Employee.CompanyNumber = 1 AND Vehicle.DaysAvailable") +
            year + " > 0 ORDER BY Employee.Name COLLATE NOCASE, Employee.EmployeeNumber, Vehicle.VehicleNumber";
        sqlite3_stmt* q = nullptr;
        if (!ok(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr)))
            return 1;
        const int columns = sqlite3_column_count(q);
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                if (sqlite3_column_type(q, i) == SQLITE_TEXT) {
                    sqlite3_column_text(q, i);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(q, i));
                } else {
                    bytes += sqlite3_column_int64(q, i) != 0;
                }
            }
            ++rows;
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    std::printf("%zu rows, %zu text bytes and numbers\n", rows, bytes);
    return rows > 0 ? 0 : 1;
}

int open(const char* dir)
{
    SettingsStore settingsStore(QString::fromLocal8Bit(dir) + QStringLiteral("/settings"));
    ScriptedInteraction user;
    const QString folder = QString::fromLocal8Bit(dir);
    const double program = medianMs(15, [&] {
        Workspace ws(settingsStore, folder);
        ws.session().interaction = &user;
        ws.installProvinceTables();
        if (!ws.openDatabase())
            std::exit(1);
    });
    const std::string file = std::string(dir) + "/Klv2011.mdb";
    const double bare = medianMs(15, [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (const char* sql : {"SELECT count(*) FROM Company", "SELECT count(*) FROM Employee",
                                "SELECT count(*) FROM Vehicle"}) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
            sqlite3_step(q);
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
    });
    std::printf("%.3f %.3f\n", program, bare);
    return 0;
}

int recompute(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.path() + "/settings");
    ScriptedInteraction user;
    user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    Workspace ws(settings, dir.path());
    ws.session().interaction = &user;
    ws.installProvinceTables();
    if (!ws.openDatabase())
        return 1;
    store::Connection& db = ws.store().db();
    db.execute(QStringLiteral("INSERT INTO Company (Name1, Prov, Language, Dealership, AveCostCurr, AveCostPlan, "
                              "PayPeriods) VALUES ('Twenty Cars Ltd', 'QC', 'E', 0, 0, 0, 26)"));
    const qint64 company = db.lastInsertRowId();
    db.execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, Prov, Language, Salesperson, PayPeriods, "
                              "PayPeriodsToDateCur, PayPeriodsToDatePlan, UseOptionalCalc) "
                              "VALUES (?, 'Driver, Many', 'QC', 'E', 0, 26, 10, 0, -1)"),
               {company});
    const qint64 employee = db.lastInsertRowId();
    for (int i = 0; i < 20; ++i)
        db.execute(QStringLiteral("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, Cost, GST, PST, "
                                  "GSTPlan, PSTPlan, CostType, Leased, DateAvailable, DateReturned, DaysAvailableCur, "
                                  "DaysAvailablePlan, TotalKmCur, PersonalKmCur, TotalKmPlan, PersonalKmPlan) "
                                  "VALUES (?, ?, ?, ?, 0, 0, 0, 0, 'C', 0, ?, '0100-01-01', 365, 366, 30000, "
                                  "12000, 30000, 12000)"),
                   {company, employee, QStringLiteral("Car %1").arg(i), qint64(20000 + 1000 * i) * 10000,
                    QStringLiteral("2011-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0'))});
    ws.store().companyRs().requery();
    MainWindow main(ws);
    Records* records = Records::install(main);
    if (!ws.moveToCompany(company) || !ws.moveToEmployee(employee))
        return 1;
    main.loadTreeView();
    main.menuItem(QStringLiteral("mnuEmployeeEdit"))->trigger();
    EmployeeWindow* w = records->employeeWindow();
    if (!w || w->vehicleList()->count() != 20)
        return 1;
    // The figures shown are the sum of twenty vehicles' benefits.
    w->totalLabel(0, 0)->clear();
    w->configure(0);
    if (w->totalLabel(0, 0)->text().isEmpty() || w->totalLabel(0, 0)->text() == QLatin1String("0"))
        return 1;
    std::printf("%.3f\n", medianMs(25, [&] { w->configure(0); }));
    w->setChanged(false);
    return 0;
}

double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// Opens the employee chooser of the workspace's company from the menu, as
// the user does, and types a name into its filter one key at a time, then
// takes the keys back; prints the line of chooser().
bool timeChooser(Workspace& ws, qint64 company)
{
    MainWindow main(ws);
    Records* records = Records::install(main);
    if (!ws.moveToCompany(company))
        return false;
    main.loadTreeView();
    const int employees = ws.store().employeeRs().recordCount();
    double openMs = 0;
    double slowest = 0;
    double total = 0;
    int keys = 0;
    Clock::time_point start;
    records->runChooser = [&](Chooser& c) -> std::optional<long> {
        c.show();
        QCoreApplication::processEvents(); // laid out and drawn
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const QString typed = QStringLiteral("employee 7, t");
        const auto key = [&](const QString& text) {
            const double before = processorMs();
            c.filter()->setText(text);
            QCoreApplication::processEvents();
            const double ms = processorMs() - before;
            slowest = std::max(slowest, ms);
            total += ms;
            ++keys;
        };
        for (qsizetype n = 1; n <= typed.size(); ++n)
            key(typed.left(n));
        for (qsizetype n = typed.size() - 1; n >= 0; --n)
            key(typed.left(n));
        return std::nullopt;
    };
    start = Clock::now();
    main.menuItem(QStringLiteral("mnuEmployeeSelect"))->trigger();
    if (keys == 0)
        return false;
    std::printf("%d %.3f %.3f %.3f\n", employees, openMs, slowest, total / keys);
    return true;
}

int chooser(int argc, char** argv, const char* dir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedInteraction user;
    user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    {
        SettingsStore settings(QString::fromLocal8Bit(dir) + QStringLiteral("/settings"));
        Workspace ws(settings, QString::fromLocal8Bit(dir));
        ws.session().interaction = &user;
        ws.installProvinceTables();
        if (!ws.openDatabase() || !timeChooser(ws, 1))
            return 1;
    }
    QTemporaryDir small;
    SettingsStore settings(small.path() + "/settings");
    Workspace ws(settings, small.path());
    ws.session().interaction = &user;
    ws.installProvinceTables();
    if (!ws.openDatabase())
        return 1;
    store::Connection& db = ws.store().db();
    db.execute(QStringLiteral("INSERT INTO Company (Name1, Prov, Language, Dealership, AveCostCurr, AveCostPlan, "
                              "PayPeriods) VALUES ('Twenty Staff Ltd', 'ON', 'E', 0, 0, 0, 26)"));
    const qint64 company = db.lastInsertRowId();
    for (int i = 0; i < 20; ++i)
        db.execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, Prov, Language, Salesperson, "
                                  "PayPeriods, PayPeriodsToDateCur, PayPeriodsToDatePlan, UseOptionalCalc) "
                                  "VALUES (?, ?, 'ON', 'E', 0, 26, 0, 0, 0)"),
                   {company, QStringLiteral("Employee %1, Test").arg(i)});
    ws.store().companyRs().requery();
    return timeChooser(ws, company) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], "make")) {
        QCoreApplication app(argc, argv);
        return make(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (argc == 4 && !std::strcmp(argv[1], "raw-insert"))
        return rawInsert(argv[2], argv[3]);
    if (argc == 3 && !std::strcmp(argv[1], "read-join"))
        return readJoin(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "open")) {
        QCoreApplication app(argc, argv);
        return open(argv[2]);
    }
    if (argc == 2 && !std::strcmp(argv[1], "recompute"))
        return recompute(argc, argv);
    if (argc == 3 && !std::strcmp(argv[1], "chooser"))
        return chooser(argc, argv, argv[2]);
    return usage();
}
