#pragma once
// Shared test fixtures: a temporary folder, a settings store and data folder
// inside it, and running the program as a separate process.

#include "engine/opcost.h"
#include "engine/taxyear.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>

namespace kilvara::test {

// The year tables shipped in the source tree for a run of `year` (and the
// planning year after it), read once; and the published per-km rates of
// that run.
const YearTables& shippedTables(int year = 2011);
PerKmRates shippedRates(int year = 2011);
// The current and the planning year of a run of `year`.
inline Year cur(int year = 2011) { return Year::cur(year); }
inline Year plan(int year = 2011) { return Year::plan(year); }

} // namespace kilvara::test

namespace kilvara {

// The settings store, data folder and database server the fixtures below
// install for a test (the program itself hands them to its run). The server
// is the one set, else the "Database" setting.
SettingsStore& settings();
void installSettings(std::unique_ptr<SettingsStore> store);
QString dataFolder();
void setDataFolder(const QString& folder);
QString databaseServer();
void setDatabaseServer(const QString& uri);

} // namespace kilvara

namespace kilvara::test {

// The database server of a test run: KILVARA_TEST_PG holds a connection URI
// of a PostgreSQL server the tests may create databases on (empty: none).
QString testServerUri();
// Whether this run keeps its data on that server (KILVARA_TEST_ENGINE=postgresql)
// instead of the data folder's files. A run that asks for the server
// without one skips every test.
bool onServer();

// A new database of its own on the test server, dropped with the object.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    const QString& uri() const { return m_uri; }

private:
    QString m_name;
    QString m_uri;
};

// A temporary folder with "settings" and "data" inside, installed as this
// run's settings store and data folder for the life of the object. On the
// server, the data lives in a scratch database named by the "Database"
// setting (so the program started by runProgram uses it too).
class TempWorkspace {
public:
    TempWorkspace();
    ~TempWorkspace();
    QString path() const { return m_dir.path(); }
    QString settingsDir() const { return m_dir.path() + QStringLiteral("/settings"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScratchDatabase> m_server;
};

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built kilvara-auto with the arguments (and optional standard
// input); `environment` entries ("NAME=value") replace or add variables, and
// an entry without "=" ("HOME") removes one.
ProcessResult runProgram(const QStringList& args, const QByteArray& input = {}, const QStringList& environment = {});

// While alive, no file of this process may grow beyond `bytes`: writing
// more fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The messages Qt and its drivers print (warnings among them) while the
// object lives, kept instead of printed.
class QtMessages {
public:
    QtMessages();
    ~QtMessages();
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;
    const QStringList& texts() const;
};

} // namespace kilvara::test
