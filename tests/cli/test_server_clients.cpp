// Several copies of the program on one PostgreSQL database at once: imports
// into four companies side by side, a client killed in the middle of an
// import. Each test has a database of its own on the server KILVARA_TEST_PG
// names, and is skipped without one.

#include "support/testsupport.h"

#include "store/connection.h"
#include "store/dialect.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using kilvara::store::Connection;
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

} // namespace
