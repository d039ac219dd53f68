/*
 * Holds the process-wide state the test fixtures swap in and out: a settings store, a data folder
 * and a database server override, each kept in a function-local static and filled from the
 * program's defaults on first read when nothing is installed. TempWorkspace installs its own store
 * and folder and, when the run targets PostgreSQL, a ScratchDatabase that is created and dropped
 * through a short-lived maintenance connection. A global test environment skips the whole run when
 * the server engine is asked for without a server URI. runProgram, FileSizeLimit and QtMessages
 * each change process state (a child's environment, the file-size limit and SIGXFSZ, the Qt
 * message handler) and restore it when done.
 */
#include "testsupport.h"

#include "settings/provincefiles.h"
#include "settings/settings.h"

#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <csignal>

namespace kilvara {

namespace {
std::unique_ptr<SettingsStore>& currentSettings()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}
QString& currentDataFolder()
{
    static QString folder;
    return folder;
}
QString& currentServer()
{
    static QString server;
    return server;
}
} // namespace

SettingsStore& settings()
{
    auto& s = currentSettings();
    // No store installed: a store over the default settings folder is made on first use and kept
    // until installSettings replaces it.
    if (!s)
        s = std::make_unique<SettingsStore>(defaultSettingsFolder());
    return *s;
}

void installSettings(std::unique_ptr<SettingsStore> store)
{
    currentSettings() = std::move(store);
}

QString dataFolder()
{
    QString& f = currentDataFolder();
    // An empty folder means none set. The default is computed once and then kept in the same
    // static, so later settings changes don't move it until setDataFolder({}) clears it again.
    if (f.isEmpty())
        f = defaultDataFolder(settings());
    return f;
}

void setDataFolder(const QString& folder)
{
    currentDataFolder() = folder;
}

QString databaseServer()
{
    const QString& set = currentServer();
    // A set URI wins; otherwise the "Database" setting is read afresh on every call, trimmed of
    // surrounding blanks.
    return set.isEmpty() ? settings().get(setting::Database).trimmed() : set;
}

void setDatabaseServer(const QString& uri)
{
    currentServer() = uri;
}

} // namespace kilvara

namespace kilvara::test {

const YearTables& shippedTables(int year)
{
    // Tables are read once per year and kept for the run; std::map inserts leave earlier entries
    // where they are, so references handed out earlier stay valid.
    static std::map<int, YearTables> read;
    auto it = read.find(year);
    if (it == read.end())
        it = read.emplace(year, readYearTables(QString::fromUtf8(KILVARA_SOURCE_DIR "/data"), year)).first;
    return it->second;
}

PerKmRates shippedRates(int year)
{
    return PerKmRates(shippedTables(year));
}

namespace {

// The test server's maintenance connection, run once per statement.
void onMaintenance(const QString& sql)
{
    // A fixed connection name, removed after each statement so the next call can add it again.
    const QString name = QStringLiteral("kilvara-test-maintenance");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QUrl url(testServerUri());
        db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        db.setUserName(url.userName());
        // The URI's path names the database, without its leading slash: "/postgres" gives
        // "postgres".
        db.setDatabaseName(url.path().mid(1));
        if (!db.open())
            ADD_FAILURE() << "test server: " << db.lastError().text().toStdString();
        else if (QSqlQuery q(db); !q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        db.close();
    }
    // Called outside the inner block so the QSqlDatabase handle is destroyed first; Qt removes a
    // connection still held by a handle only with a warning.
    QSqlDatabase::removeDatabase(name);
}

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // GTEST_SKIP in a global environment's SetUp skips every test of the run.
        if (onServer() && testServerUri().isEmpty())
            GTEST_SKIP() << "KILVARA_TEST_PG names no PostgreSQL server";
    }
};

[[maybe_unused]] const auto* const g_serverEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

QString testServerUri()
{
    return qEnvironmentVariable("KILVARA_TEST_PG").trimmed();
}

bool onServer()
{
    return qEnvironmentVariable("KILVARA_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

ScratchDatabase::ScratchDatabase()
{
    static std::atomic<int> counter{0};
    // Process id plus a per-process counter keep names apart across parallel test programs and
    // across objects: in process 4321 the second object gets klvtest_4321_2.
    m_name = QStringLiteral("klvtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    onMaintenance(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_name));
    QUrl url(testServerUri());
    url.setPath(QLatin1Char('/') + m_name);
    m_uri = url.toString();
}

ScratchDatabase::~ScratchDatabase()
{
    // WITH (FORCE) drops the database even while connections to it are still open.
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

TempWorkspace::TempWorkspace()
{
    // The folders must exist before the store and the data folder point into them.
    QDir().mkpath(settingsDir());
    QDir().mkpath(dataDir());
    installSettings(std::make_unique<SettingsStore>(settingsDir()));
    setDataFolder(dataDir());
    if (onServer() && !testServerUri().isEmpty()) {
        m_server = std::make_unique<ScratchDatabase>();
        settings().set(setting::Database, m_server->uri());
    }
}

TempWorkspace::~TempWorkspace()
{
    // Back to the defaults; the scratch database is dropped afterwards, when the m_server member
    // is destroyed.
    installSettings(nullptr);
    setDataFolder({});
}

ProcessResult runProgram(const QStringList& args, const QByteArray& input, const QStringList& environment)
{
#ifdef KILVARA_BINARY
    const QString program = QStringLiteral(KILVARA_BINARY);
#else
    const QString program = QStringLiteral("kilvara-auto");
#endif
    QProcess p;
    // With no entries the child simply inherits this process's environment.
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : environment) {
            if (e.contains(QLatin1Char('=')))
                env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
            else
                env.remove(e);
        }
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    // Waits up to two minutes; a crashed or killed child reports exit code -1, and the output is
    // whatever it wrote.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // SIGXFSZ would end the process when a write passes the limit; ignoring it makes the write
    // fail instead. The previous handler is kept for the destructor.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Only the soft limit changes; the hard limit stays as saved, so the destructor can raise the
    // soft limit back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

namespace {

QStringList g_qtMessages;
QtMessageHandler g_savedHandler = nullptr;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_qtMessages << text;
}

} // namespace

QtMessages::QtMessages()
{
    // Each object starts a fresh list; the texts stay readable after destruction until the next
    // QtMessages clears them.
    g_qtMessages.clear();
    g_savedHandler = qInstallMessageHandler(keepMessage);
}

QtMessages::~QtMessages()
{
    qInstallMessageHandler(g_savedHandler);
}

const QStringList& QtMessages::texts() const
{
    return g_qtMessages;
}

} // namespace kilvara::test
