#pragma once
// The large fleet the benchmarks work on: one company with 10,000 employees
// and 100,000 vehicle lines, written as import files and imported into an
// empty database. The folder is temporary unless KILVARA_FLEET_DIR names
// a new or empty one, which is then kept (with its "settings" folder) so that the command
// line can be run over the same data:
//   kilvara-auto --data-dir DIR --settings-dir DIR/settings report ...
//
// fleet(true) is the same fleet on a PostgreSQL server: KILVARA_BENCH_PG
// names a database of it (a connection URI) that holds no Kilvara Auto
// data yet; KILVARA_BENCH_FILES, a new or empty folder, keeps its settings
// and import files.

#include "workspace/workspace.h"
#include "settings/settings.h"
#include "core/session.h"
#include "exchange/importapply.h"
#include "store/schema/rowmapping.h"
#include "store/engines/dialect.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace kilvara::bench {

constexpr int kEmployees = 10000;
constexpr int kVehicles = 100000;

struct Fleet {
    QTemporaryDir temporary;
    QString path;
    ScriptedInteraction user;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Workspace> workspace;
    QString employeesFile;
    QString vehiclesFile;

    explicit Fleet(bool onServer = false)
    {
        // On a server the folder keeps the settings and the import files only.
        const char* kept = std::getenv(onServer ? "KILVARA_BENCH_FILES" : "KILVARA_FLEET_DIR");
        path = kept && *kept ? QString::fromLocal8Bit(kept) : temporary.path();
        if (!QDir(path).isEmpty()) {
            std::fprintf(stderr, "KILVARA_FLEET_DIR: %s must be a new or empty folder\n", qPrintable(path));
            std::exit(2);
        }
        QDir().mkpath(path);
        settings = std::make_unique<SettingsStore>(path + "/settings");
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        QString server;
        if (onServer) {
            server = qEnvironmentVariable("KILVARA_BENCH_PG");
            if (store::Connection::exists(store::serverLocation(server, 2011))) {
                std::fprintf(stderr, "KILVARA_BENCH_PG: %s already holds Kilvara Auto data\n", qPrintable(server));
                std::exit(2);
            }
        }
        workspace = std::make_unique<Workspace>(*settings, path, server);
        workspace->session().interaction = &user;
        workspace->installProvinceTables();
        workspace->openDatabase();
        store::Store& store = workspace->store();
        Company c;
        c.Name1 = "Large Fleet Inc";
        c.Prov = "ON";
        c.PayPeriods = 26;
        c.AveCostCurr = Money::fromInt(32000);
        c.Language = "E";
        store::Recordset& rs = store.companyRs();
        rs.addNew();
        store::writeRecord(rs, c);
        rs.setBookmark(rs.update());
        store.selectCompany(store.currentCompanyNumber());
        writeFiles();
    }

    void writeFiles()
    {
        static const char* provs[] = {"ON", "QC", "BC", "AB", "NS", "MB"};
        employeesFile = path + "/employees.csv";
        QFile e(employeesFile);
        e.open(QIODevice::WriteOnly);
        QTextStream es(&e);
        es << "FILENUMBER,NAME,PROV,SALESPERSON,PAYPERIODS,PAYPERIODSTODATECUR,DEPARTMENT,LANGUAGE\r\n";
        for (int i = 0; i < kEmployees; ++i)
            es << "E" << i << ",\"Employee " << i << ", Test\"," << provs[i % 6] << "," << (i % 17 == 0 ? "Yes" : "No")
               << ",26," << (i % 26) << ",D" << (i % 40) << "," << (i % 6 == 1 ? "F" : "E") << "\r\n";
        vehiclesFile = path + "/vehicles.csv";
        QFile v(vehiclesFile);
        v.open(QIODevice::WriteOnly);
        QTextStream vs(&v);
        vs << "FILENUMBER,SERIALNUMBER,DESCRIPTION,DATEAVAILABLE,DATERETURNED,LEASED,COSTTYPE,COST,"
              "TOTALKMCUR,PERSONALKMCUR,OPCOSTREIMBCUR,TOTALKMPLAN,PERSONALKMPLAN\r\n";
        for (int i = 0; i < kVehicles; ++i) {
            const bool leased = i % 3 == 0;
            vs << "E" << (i % kEmployees) << ",SN" << i << ",Vehicle " << i << ",2011-0" << (1 + i % 9) << "-01,"
               << (i % 10 == 0 ? "2011-11-30" : "") << "," << (leased ? "Yes,M," : "No,C,") << "\""
               << (leased ? 400 + i % 300 : 18000 + i % 30000) << "\"," << (10000 + i % 40000) << ","
               << (1000 + i % 9000) << "," << (i % 500) << ",20000,8000\r\n";
        }
    }

    // Checks and imports one of the generated files; nullopt when the check
    // refuses it.
    std::optional<exchange::ImportCounts> import(exchange::DataType type, exchange::KeyChoice key, const QString& file)
    {
        const auto plan = exchange::checkImportFile(workspace->session(), workspace->store().db(), *workspace->store().currentCompany(),
                                                    {type, key, exchange::MissingAction::Add, file}, workspace->taxYear());
        if (!plan)
            return std::nullopt;
        exchange::CalcChoices calc;
        calc.daysCur = calc.daysPlan = calc.taxes = type == exchange::DataType::Vehicles;
        return exchange::importFile(workspace->session(), workspace->store(), *plan, calc, workspace->tables());
    }

    // Both files imported, for the benchmarks that start from a full company.
    bool importAll()
    {
        const auto e = import(exchange::DataType::Employees, exchange::KeyChoice::EmployeeFileNumber, employeesFile);
        const auto v = import(exchange::DataType::Vehicles, exchange::KeyChoice::SerialNumber, vehiclesFile);
        return e && v && e->imported == kEmployees && v->imported == kVehicles;
    }
};

inline Fleet& fleet(bool onServer = false)
{
    if (onServer) {
        static Fleet server(true);
        return server;
    }
    static Fleet f;
    return f;
}

// Whether the fleet can be had on a server (KILVARA_BENCH_PG is set).
inline bool haveServer()
{
    return !qEnvironmentVariable("KILVARA_BENCH_PG").isEmpty();
}

} // namespace kilvara::bench
