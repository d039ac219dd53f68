// Two copies of the program on one database file at once: imports of the
// same file, an import while the file is being repaired, a repair or a
// bring-forward while another user holds the file. The other user is
// another process: a copy of the program, or a process holding the file's
// users' lock as a copy of the program does.

#include "support/testsupport.h"

#include "store/engines/connection.h"
#include "store/engines/dialect.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::TempWorkspace;

// Workspace shared by a test's processes. Every command, whether run to completion or started as a
// QProcess, names the same data and settings folders, so all of them act on one Klv2011.mdb.
struct Shared {
    TempWorkspace ws;
    QStringList args(QStringList rest) const
    {
        return QStringList{"--data-dir", ws.dataDir(), "--settings-dir", ws.settingsDir()} + rest;
    }
    ProcessResult run(const QStringList& rest) const { return runProgram(args(rest)); }
    QString database() const { return ws.dataDir() + QStringLiteral("/Klv2011.mdb"); }
    // SHA-256 of the whole database file, taken before and after a refused command to show that
    // not one byte changed.
    QByteArray databaseHash() const
    {
        QFile f(database());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Employees of the file: how many, and how many file numbers twice.
    std::pair<int, int> employees() const
    {
        kilvara::store::Connection c;
        c.open(database(), kilvara::store::Connection::Mode::Shared);
        // The second column is the row count minus the distinct file numbers. Five rows E1 to E5
        // give 0, while six rows with E3 repeated would give 1.
        auto q = c.select(QStringLiteral("SELECT COUNT(*), COUNT(*) - COUNT(DISTINCT FileNumber) FROM Employee"));
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt()};
    }
    QString employeeFile(int lines) const
    {
        // A header, then rows E1 to En. Each file is a prefix of any longer one, so after the
        // 2000-row import the table should hold exactly 2000 employees.
        QString text = QStringLiteral("FILENUMBER,NAME,PAYPERIODS\n");
        for (int i = 1; i <= lines; ++i)
            text += QStringLiteral("E%1,Employee %1,26\n").arg(i);
        // The name carries the row count, so the three 5-row rounds rewrite the same file.
        const QString path = ws.file(QStringLiteral("employees-%1.csv").arg(lines));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }
    QStringList import(const QString& file) const
    {
        // Returns the arguments only, so a test can either start two imports side by side or run
        // one to completion.
        return args({"import", "--company", "1", "--type", "employees", "--key", "file-number", "--missing", "add",
                     "--yes", file});
    }
};

// A process holding the users' lock of the database, as another copy of
// the program does ("-s" shared as any user, "-x" exclusive as a repair),
// until it is destroyed.
class LockHolder {
public:
    // The lock file is the database path with its extension replaced, so Klv2011.mdb gives
    // Klv2011.ldb.
    LockHolder(const QString& database, const char* mode)
        : m_lockFile(database.left(database.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".ldb"))
    {
        // flock takes the lock in the given mode and keeps it while cat runs, and cat runs until
        // its input is closed.
        m_process.start(QStringLiteral("flock"), {QLatin1String(mode), QStringLiteral("-o"), m_lockFile,
                                                  QStringLiteral("cat")});
        m_process.waitForStarted();
        // Polls every 20 ms, up to 250 times (about 5 seconds), until the lock is seen as taken.
        // The loop may end without it, which is why callers check started().
        for (int i = 0; i < 250 && !held(); ++i)
            QThread::msleep(20);
    }
    ~LockHolder()
    {
        m_process.closeWriteChannel(); // cat ends, and flock with it
        // A process that has not ended after 5 seconds is killed, and the last wait collects it so
        // the lock is gone before the next test.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool started() const { return m_process.state() == QProcess::Running && held(); }

private:
    // Whether the lock is taken: an exclusive lock of this process is refused.
    bool held() const
    {
        // A separate open of the lock file conflicts with flock's lock even within this process. A
        // refused non-blocking exclusive lock therefore means someone else holds it, and a file
        // that cannot be opened counts as not held.
        const int fd = ::open(QFile::encodeName(m_lockFile).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return refused;
    }
    QString m_lockFile;
    QProcess m_process;
};

bool haveFlock()
{
    // Tests that need a lock holder skip when no flock executable is on the PATH.
    return !QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty();
}

TEST(TwoUsers, TwoImportsOfOneFileAtOnceAddEachRecordOnce)
{
    Shared s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    const QString program = QStringLiteral(KILVARA_BINARY);
    // Three rounds re-import the same five file numbers, then a 2000-row file keeps the two
    // processes racing for longer. Each round checks that the count equals the file's rows and
    // that no file number appears twice.
    for (int lines : {5, 5, 5, 2000}) {
        const QString file = s.employeeFile(lines);
        QProcess first, second;
        // Both processes start before either is waited on, so their imports overlap.
        first.start(program, s.import(file));
        second.start(program, s.import(file));
        ASSERT_TRUE(first.waitForFinished(120000) && second.waitForFinished(120000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const auto [count, twice] = s.employees();
        EXPECT_EQ(count, lines);
        EXPECT_EQ(twice, 0);
    }
}

TEST(TwoUsers, AnImportWhileTheFileIsRepairedIsRefusedAndChangesNothing)
{
    if (!haveFlock())
        GTEST_SKIP() << "no flock";
    Shared s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    const QByteArray before = s.databaseHash();
    // An exclusive lock acts as a repair in progress.
    const LockHolder repair(s.database(), "-x");
    ASSERT_TRUE(repair.started());
    const ProcessResult r = runProgram(s.import(s.employeeFile(5)));
    EXPECT_EQ(r.exitCode, 1);
    // The import exits 1 with the in-use message and its 3045 code, and the hash check shows the
    // file was not touched.
    EXPECT_TRUE(r.err.contains(QStringLiteral("file already in use. (3045)"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("may be opened exclusively by another user"))) << r.err.toStdString();
    EXPECT_EQ(s.databaseHash(), before);
}

TEST(TwoUsers, ARepairOrABringForwardWhileAnotherUserHoldsTheFileIsRefused)
{
    if (!haveFlock())
        GTEST_SKIP() << "no flock";
    Shared s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    // A 2010 copy gives roll-forward a year to bring data from.
    ASSERT_TRUE(QFile::copy(s.database(), s.ws.dataDir() + QStringLiteral("/Klv2010.mdb")));
    const QByteArray before = s.databaseHash();
    // A shared lock acts as another user who has the file open.
    const LockHolder other(s.database(), "-s");
    ASSERT_TRUE(other.started());
    QProcess repair, bringForward;
    repair.start(QStringLiteral(KILVARA_BINARY), s.args({"repair"}));
    bringForward.start(QStringLiteral(KILVARA_BINARY), s.args({"roll-forward", "--zero-current", "--yes"}));
    // Repair and bring-forward run at the same time, both against the held lock.
    ASSERT_TRUE(repair.waitForFinished(60000) && bringForward.waitForFinished(60000));
    const QString repairErr = QString::fromUtf8(repair.readAllStandardError());
    EXPECT_EQ(repair.exitCode(), 1);
    EXPECT_TRUE(repairErr.contains(QStringLiteral("No other users may access the database during this operation.")))
        << repairErr.toStdString();
    const QString bringErr = QString::fromUtf8(bringForward.readAllStandardError());
    EXPECT_EQ(bringForward.exitCode(), 1);
    EXPECT_TRUE(bringErr.contains(QStringLiteral("That database is being accessed by another user.")))
        << bringErr.toStdString();
    for (const QString& err : {repairErr, bringErr})
        EXPECT_FALSE(err.contains(QStringLiteral("Select OK"))) << err.toStdString();
    EXPECT_EQ(s.databaseHash(), before);
}

TEST(TwoUsers, CopyToPlanningWaitsOutAnotherUsersWriteAsCompanyAddDoes)
{
    using kilvara::store::Connection;
    Shared s;
    std::unique_ptr<kilvara::test::ScratchDatabase> server;
    // The check runs on the data file and then, when a test server is named, on a fresh scratch
    // database. The server object is declared outside the loop so it outlives the commands run
    // against it.
    for (const bool onServer : {false, true}) {
        QStringList database;
        QString location = s.database();
        if (onServer) {
            if (kilvara::test::testServerUri().isEmpty())
                break; // KILVARA_TEST_PG names no PostgreSQL server
            server = std::make_unique<kilvara::test::ScratchDatabase>();
            database = QStringList{"--database", server->uri()};
            // Direct connections to the server use its location for year 2011.
            location = kilvara::store::serverLocation(server->uri(), 2011);
        }
        ASSERT_EQ(s.run(database + QStringList{"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
        {
            Connection c;
            c.open(location, Connection::Mode::Shared);
            // A vehicle is written directly, so copy-to-planning has exactly one row to copy and
            // must report 1.
            c.execute("INSERT INTO Vehicle (CompanyNumber, Description, TotalKmCur, PersonalKmCur) "
                      "VALUES (1, 'Van', 25000, 4000)");
        }
        // company add sets the standard: copy-to-planning must wait out another user's open write
        // in the same way.
        for (const QStringList& command : {QStringList{"company", "add", "--name", "Other Ltd", "--prov", "ON"},
                                           QStringList{"copy-to-planning", "--yes"}}) {
            // Another user's write under way for a few seconds, well within the wait.
            Connection other;
            other.open(location, Connection::Mode::Shared);
            other.begin();
            // An update that changes no value, inside an open transaction, keeps a write under way
            // on Company until the commit.
            other.execute("UPDATE Company SET Name1 = Name1");
            QProcess p;
            p.start(QStringLiteral(KILVARA_BINARY), s.args(database + command));
            // The program starts while the write is open, and the write commits 3 seconds later.
            // Exit code 0 shows that the command waited instead of failing.
            QThread::msleep(3000);
            other.commit();
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            EXPECT_EQ(p.exitCode(), 0) << (onServer ? "server: " : "file: ") << command.join(' ').toStdString() << ": "
                                       << err.toStdString();
            if (command.first() == "copy-to-planning") {
                // The output ends with the count of the one vehicle written above.
                EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).endsWith("Vehicles copied: 1\n"));
            }
        }
    }
}

} // namespace
