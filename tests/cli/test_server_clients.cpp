// Several copies of the program on one PostgreSQL database at once: imports
// into four companies side by side, a client killed in the middle of an
// import or a roll-forward; the URI's options, users without the rights a
// step needs, a server that is gone. Each test has a database of its own on
// the server KILVARA_TEST_PG names, and is skipped without one.

#include "support/testsupport.h"

#include "store/engines/connection.h"
#include "store/engines/dialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using kilvara::store::Connection;
using kilvara::store::EngineError;
using kilvara::store::serverLocation;
using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::ScratchDatabase;
using kilvara::test::TempWorkspace;

struct OnServer {
    TempWorkspace ws;
    ScratchDatabase server;
    QStringList args(QStringList rest) const
    {
        return QStringList{"--data-dir", ws.dataDir(), "--settings-dir", ws.settingsDir(), "--database", server.uri()} +
               rest;
    }
    ProcessResult run(const QStringList& rest) const { return runProgram(args(rest)); }
    // Employees of a company: how many, and how many file numbers twice.
    std::pair<int, int> employees(int company) const
    {
        Connection c;
        c.open(kilvara::store::serverLocation(server.uri(), 2011), Connection::Mode::Shared);
        auto q = c.select(QStringLiteral("SELECT COUNT(*), COUNT(*) - COUNT(DISTINCT FileNumber) FROM Employee "
                                         "WHERE CompanyNumber = ?"),
                          {company});
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt()};
    }
    QString employeeFile(const QString& prefix, int lines) const
    {
        QString text = QStringLiteral("FILENUMBER,NAME,PAYPERIODS\n");
        for (int i = 1; i <= lines; ++i)
            text += QStringLiteral("%1%2,Employee %1 %2,26\n").arg(prefix).arg(i);
        const QString path = ws.file(QStringLiteral("employees-%1-%2.csv").arg(prefix).arg(lines));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }
    QStringList import(int company, const QString& file) const
    {
        return args({"import", "--company", QString::number(company), "--type", "employees", "--key", "file-number",
                     "--missing", "add", "--yes", file});
    }
    // The first value a statement gives on the year's schema.
    QVariant value(const QString& sql, int year = 2011) const
    {
        Connection c;
        c.open(serverLocation(server.uri(), year), Connection::Mode::Shared);
        auto q = c.select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    void execute(const QString& sql) const
    {
        Connection c;
        c.open(serverLocation(server.uri(), 2011), Connection::Mode::Shared);
        c.execute(sql);
    }
};

// A login role of the test server (which trusts its loopback users), with
// the rights `grants` give it on this year's schema; dropped with the object.
struct Role {
    const OnServer& s;
    QString name = QStringLiteral("klvtest_role_%1").arg(QCoreApplication::applicationPid());
    Role(const OnServer& on, const QStringList& grants) : s(on)
    {
        s.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(name));
        for (const QString& g : grants)
            s.execute(g.arg(name));
    }
    ~Role()
    {
        s.execute(QStringLiteral("DROP OWNED BY %1").arg(name));
        s.execute(QStringLiteral("DROP ROLE %1").arg(name));
    }
    // The program's arguments with the database reached as this role.
    QStringList args(const QStringList& rest) const
    {
        QUrl uri(s.server.uri());
        uri.setUserName(name);
        return QStringList{"--data-dir", s.ws.dataDir(), "--settings-dir", s.ws.settingsDir(), "--database",
                           uri.toString()} +
               rest;
    }
};

#define NEEDS_SERVER()                                                                                                 \
    do {                                                                                                               \
        if (kilvara::test::testServerUri().isEmpty())                                                                  \
            GTEST_SKIP() << "KILVARA_TEST_PG names no PostgreSQL server";                                              \
    } while (false)

TEST(ServerClients, APasswordOnTheCommandLineIsRefusedAndNeverShown)
{
    TempWorkspace ws;
    const ProcessResult r = runProgram({"--settings-dir", ws.settingsDir(), "--database",
                                        "postgresql://payroll:s3cret@127.0.0.1:1/kilvara", "company", "list"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.indexOf("~/.pgpass"), -1) << r.err.toStdString();
    EXPECT_EQ((r.out + r.err).indexOf("s3cret"), -1);
}

TEST(ServerClients, FourImportsIntoFourCompaniesAtOnceKeepEveryLine)
{
    NEEDS_SERVER();
    OnServer s;
    for (const char* name : {"North Ltd", "South Ltd", "East Ltd", "West Ltd"})
        ASSERT_EQ(s.run({"company", "add", "--name", name, "--prov", "ON"}).exitCode, 0);
    const QString program = QStringLiteral(KILVARA_BINARY);
    std::array<std::unique_ptr<QProcess>, 4> imports;
    for (int company = 1; company <= 4; ++company) {
        imports[company - 1] = std::make_unique<QProcess>();
        imports[company - 1]->start(program, s.import(company, s.employeeFile(QStringLiteral("C%1-").arg(company), 400)));
    }
    for (auto& p : imports) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    for (int company = 1; company <= 4; ++company)
        EXPECT_EQ(s.employees(company), (std::pair{400, 0})) << "company " << company;
}

TEST(ServerClients, AClientKilledInTheMiddleOfAnImportLeavesTheDatabaseConsistent)
{
    NEEDS_SERVER();
    OnServer s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    const QString file = s.employeeFile(QStringLiteral("E"), 6000);
    for (int delayMs : {150, 400, 900}) {
        QProcess doomed;
        doomed.start(QStringLiteral(KILVARA_BINARY), s.import(1, file));
        ASSERT_TRUE(doomed.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delayMs));
        doomed.kill();
        doomed.waitForFinished();
        // The import is one transaction: all of its lines or none.
        const auto [count, twice] = s.employees(1);
        EXPECT_TRUE(count == 0 || count == 6000) << count << " employees after a kill at " << delayMs << " ms";
        EXPECT_EQ(twice, 0);
    }
    // The killed clients hold nothing: exclusive work and the next import go through.
    const ProcessResult repair = s.run({"repair"});
    EXPECT_EQ(repair.exitCode, 0) << repair.err.toStdString();
    const ProcessResult again = s.run(s.import(1, file).mid(6));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(s.employees(1), (std::pair{6000, 0}));
}

TEST(ServerClients, TheUrisOptionsReachTheServerEachAsOneValue)
{
    NEEDS_SERVER();
    OnServer s;
    ScratchDatabase other;
    const QString otherName = QUrl(other.uri()).path().mid(1);
    const QString named = s.server.uri() + "?application_name=x%20dbname%3D" + otherName;
    ASSERT_EQ(runProgram({"--data-dir", s.ws.dataDir(), "--settings-dir", s.ws.settingsDir(), "--database", named,
                          "company", "add", "--name", "Demo Ltd", "--prov", "ON"})
                  .exitCode,
              0);
    EXPECT_EQ(s.value("SELECT Name1 FROM Company").toString(), "Demo Ltd");
    EXPECT_FALSE(Connection::exists(serverLocation(other.uri(), 2011))) << "the other database was written";
    {
        Connection c;
        c.open(serverLocation(named, 2011), Connection::Mode::Shared);
        auto q = c.select("SELECT current_setting('application_name')");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "x dbname=" + otherName);
    }
    const ProcessResult listed = runProgram({"--data-dir", s.ws.dataDir(), "--settings-dir", s.ws.settingsDir(),
                                             "--database", s.server.uri() + "?options=-c%20search_path%3Dpublic",
                                             "company", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "1\tDemo Ltd\tON\n");
}

TEST(ServerClients, RepairSetsNullsToZeroAndAStepTheUserMayNotTakeFailsTheRepair)
{
    NEEDS_SERVER();
    OnServer s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    s.execute("INSERT INTO Employee (EmployeeNumber, CompanyNumber, Name) VALUES (1, 1, 'Roy, Anne')");
    s.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, Leased, Cost) "
              "VALUES (1, 1, 'Van', NULL, NULL)");
    const ProcessResult repaired = s.run({"repair"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err.toStdString();
    EXPECT_TRUE(repaired.out.contains("Procedure complete.\nOccurrences of null values: 2")) << repaired.out.toStdString();
    EXPECT_EQ(s.value("SELECT COUNT(*) FROM Vehicle WHERE Leased IS NULL OR Cost IS NULL").toInt(), 0);

    // Users who may read the tables but not change them: one who may not
    // vacuum them either, and the database's owner, who may.
    const QString database = QUrl(s.server.uri()).path().mid(1);
    const struct {
        QString grant;
        QString told;
    } users[] = {{{}, "may not compact the table"},
                 {"ALTER DATABASE " + database + " OWNER TO %1", "Functions.FixDbNullFlds: The database server of '"}};
    for (const auto& user : users) {
        QStringList grants{"GRANT USAGE ON SCHEMA klv2011 TO %1", "GRANT SELECT ON ALL TABLES IN SCHEMA klv2011 TO %1"};
        if (!user.grant.isEmpty())
            grants << user.grant;
        const Role reader(s, grants);
        const ProcessResult refused = runProgram(reader.args({"repair"}));
        s.execute("ALTER DATABASE " + database + " OWNER TO CURRENT_USER");
        EXPECT_EQ(refused.exitCode, 1) << user.told.toStdString();
        EXPECT_FALSE((refused.out + refused.err).contains("Procedure complete.")) << refused.out.toStdString();
        EXPECT_TRUE(refused.err.contains(user.told)) << refused.err.toStdString();
    }
}

TEST(ServerClients, AUserWithoutAccessToTheSchemaIsToldWhichSchemaAndUser)
{
    NEEDS_SERVER();
    OnServer s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    const Role stranger(s, {});
    const ProcessResult r = runProgram(stranger.args({"company", "list"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("the user " + stranger.name + " has no access to schema klv2011")) << r.err.toStdString();
}

// A session that may write nothing (a role whose transactions are
// read-only, as every session of a standby server is) reads: it exports
// and prints the reports in every way of choosing and ordering the rows,
// and a change it tries is refused in the server's words, not as a file's.
TEST(ServerClients, AReadOnlySessionExportsAndPrintsAndAChangeIsRefusedInTheServersWords)
{
    NEEDS_SERVER();
    OnServer s;
    const QString examples = QStringLiteral(KILVARA_SOURCE_DIR "/examples/");
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(s.run({"import", "--company", "1", "--type", "employees", "--key", "file-number", "--missing", "add",
                     "--yes", examples + "employees.csv"})
                  .exitCode,
              0);
    ASSERT_EQ(s.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing", "add",
                     "--calc-days-cur", "--calc-days-plan", "--yes", examples + "vehicles.csv"})
                  .exitCode,
              0);
    const Role reader(s, {"GRANT USAGE ON SCHEMA klv2011 TO %1", "GRANT SELECT ON ALL TABLES IN SCHEMA klv2011 TO %1",
                          "ALTER ROLE %1 SET default_transaction_read_only = on"});
    const QString csv = s.ws.file("out.csv"), pdf = s.ws.file("out.pdf");
    const QStringList export_{"export", "--company", "1", "--out", csv, "--overwrite", "--tables",
                              "summary,list,employees,vehicles", "--year", "both"};
    const QStringList report{"report", "--company", "1", "--report", "summary,list", "--year", "cur", "--pdf", pdf,
                             "--overwrite", "--yes"};
    const QStringList cases[] = {
        export_,
        export_ + QStringList{"--sort", "dept"},
        export_ + QStringList{"--dept", "sales"},
        export_ + QStringList{"--combine"},
        report,
        report + QStringList{"--sort", "file", "--prov", "QC"},
        report + QStringList{"--dept", "ops", "--combine"},
    };
    for (const QStringList& args : cases) {
        QFile::remove(csv);
        QFile::remove(pdf);
        const ProcessResult r = runProgram(reader.args(args));
        EXPECT_EQ(r.exitCode, 0) << args.mid(5).join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(args.first() == "export" ? csv : pdf)) << args.mid(5).join(' ').toStdString();
    }

    const ProcessResult add = runProgram(reader.args({"company", "add", "--name", "Other", "--prov", "ON"}));
    EXPECT_EQ(add.exitCode, 1);
    EXPECT_TRUE(add.err.contains("The database server of ") && add.err.contains("refused to write: ") &&
                add.err.contains("read-only transaction"))
        << add.err.toStdString();
    EXPECT_FALSE(add.err.contains("the file or its folder")) << add.err.toStdString();
    EXPECT_EQ(s.value("SELECT COUNT(*) FROM Company").toInt(), 1);
}

TEST(ServerClients, AServerThatIsGoneIsSaidSoInLibpqsWords)
{
    TempWorkspace ws;
    const ProcessResult r = runProgram({"--settings-dir", ws.settingsDir(), "--data-dir", ws.dataDir(), "--database",
                                        "postgresql://payroll@127.0.0.1:1/kilvara", "company", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The database server of 'postgresql://payroll@127.0.0.1:1/kilvara#klv2011' could "
                               "not be reached: connection to server at \"127.0.0.1\", port 1 failed"))
        << r.err.toStdString();

    // A server that goes away in the middle of the work (here: the connection ended by the server).
    NEEDS_SERVER();
    OnServer s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    Connection c;
    c.open(serverLocation(s.server.uri(), 2011), Connection::Mode::Shared);
    auto pid = c.select("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid.next());
    s.value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()));
    for (int statement = 1; statement <= 2; ++statement) {
        try {
            c.select("SELECT COUNT(*) FROM Company").next();
            ADD_FAILURE() << "no error at statement " << statement;
        } catch (const EngineError& e) {
            const QString text = e.description();
            EXPECT_TRUE(text.contains("could not be reached: ")) << statement << ": " << text.toStdString();
            EXPECT_TRUE(text.contains("terminating connection") || text.contains("server closed the connection"))
                << statement << ": " << text.toStdString();
        }
    }
}

TEST(ServerClients, ARollForwardKilledInTheMiddleLeavesThisYearAsItWasOrNone)
{
    NEEDS_SERVER();
    OnServer s;
    ASSERT_EQ(s.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    s.execute("ALTER SCHEMA klv2011 RENAME TO klv2010");
    {
        // Another user holds last year's companies: the roll-forward waits
        // there, in the middle of its work, and is killed.
        Connection other;
        other.open(serverLocation(s.server.uri(), 2010), Connection::Mode::Shared);
        other.begin();
        other.execute("LOCK TABLE Company IN ACCESS EXCLUSIVE MODE");
        QProcess doomed;
        doomed.start(QStringLiteral(KILVARA_BINARY), s.args({"roll-forward", "--bring-planning"}));
        bool waiting = false;
        for (int i = 0; i < 400 && !waiting; ++i) {
            QThread::msleep(10);
            auto q = other.select("SELECT COUNT(*) FROM pg_locks WHERE NOT granted");
            waiting = q.next() && q.value(0).toInt() > 0;
        }
        EXPECT_TRUE(waiting) << "the roll-forward never waited: " << doomed.readAllStandardError().toStdString();
        doomed.kill();
        doomed.waitForFinished();
        other.rollback();
    }
    EXPECT_FALSE(Connection::exists(serverLocation(s.server.uri(), 2011))) << "a schema of this year was left";
    const ProcessResult again = s.run({"roll-forward", "--bring-planning"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(s.run({"company", "list"}).out, "1\tDemo Ltd\tON\n");
    EXPECT_EQ(s.value("SELECT COUNT(*) FROM pg_namespace WHERE nspname LIKE 'klv2011%'").toInt(), 1);
}

} // namespace
