#include "storefixture.h"

#include "store/repair.h"
#include "store/store.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

TEST(Repair, ReplacesNullNumbersAndFlagsAndLeavesTextAndDatesNull)
{
    StoreFixture f;
    Store s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1) VALUES ('Acme')");
    s.db().execute("INSERT INTO Vehicle (Description, DateReturned, Leased, Cost, TotalKmCur) "
                   "VALUES (NULL, NULL, NULL, NULL, 5)");
    s.db().execute("INSERT INTO Employee (EmployeeNumber, Name) VALUES (NULL, 'Lee')"); // numbered by the engine
    QFile leftover(f.path("_TEMP.MDB"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("old");
    leftover.close();

    std::vector<std::string> steps;
    ASSERT_TRUE(repairDatabase(s, [&](const std::string& line) { steps.push_back(line); }));
    EXPECT_EQ(steps, (std::vector<std::string>{"Low-level repair", "Compacting database",
                                               "Checking database structures", "Fixing null values"}));
    const auto& last = f.user.transcript().back();
    EXPECT_EQ(last.title, "Database Repair");
    EXPECT_EQ(last.text, "Procedure complete.\r\nOccurences of null values: 2");
    EXPECT_FALSE(QFileInfo::exists(f.path("_TEMP.MDB")));

    ASSERT_TRUE(s.isOpen());
    auto q = s.db().select("SELECT Description IS NULL, DateReturned IS NULL, Leased, Cost FROM Vehicle");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(s.currentCompany()->Name1, "Acme");

    ASSERT_TRUE(repairDatabase(s));
    EXPECT_EQ(f.user.transcript().back().text, "Procedure complete.");
}

TEST(Repair, CancellingTheNullScanAsksAndKeepsWhatWasFixed)
{
    StoreFixture f;
    Store s;
    ASSERT_TRUE(s.openDatabase());
    for (int i = 0; i < 60; ++i)
        s.db().execute("INSERT INTO Employee (Name, PayPeriods) VALUES ('x', NULL)");
    f.user.requestCancelAfter(0);
    f.user.no();  // go on at row 20
    f.user.requestCancelAfter(0);
    EXPECT_EQ(fixDbNullFlds(s.db()), 60);

    s.db().execute("UPDATE Employee SET PayPeriods = NULL");
    f.user.requestCancelAfter(0);
    f.user.yes(); // stop at row 20, before it is fixed: what was fixed stays
    EXPECT_EQ(fixDbNullFlds(s.db()), 19);
    auto q = s.db().select("SELECT COUNT(*) FROM Employee WHERE PayPeriods IS NULL");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 41);
}

TEST(Repair, AFileThatIsNotADatabaseEndsTheRepairWithItsMessage)
{
    StoreFixture f;
    QFile junk(f.path("Klv2011.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, 'z'));
    junk.close();
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    std::vector<std::string> steps;
    EXPECT_FALSE(doRepairs(f.path("Klv2011.mdb"), [&](const std::string& s) { steps.push_back(s); }));
    EXPECT_TRUE(steps.empty());
    ASSERT_FALSE(f.user.transcript().empty());
    EXPECT_EQ(f.user.transcript().back().title, "Repair.OpenDbExclusive");
    EXPECT_NE(f.user.transcript().back().text.find("(3049)"), std::string::npos);
}

TEST(Repair, AnotherUserHoldingTheFileStopsTheRepairBeforeAnyChange)
{
    StoreFixture f;
    { Store s; ASSERT_TRUE(s.openDatabase()); }
    Connection other;
    other.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    UnitOfWork busy(other);
    other.execute("INSERT INTO Company (Name1) VALUES ('Mine')");
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    EXPECT_FALSE(doRepairs(f.path("Klv2011.mdb")));
    EXPECT_NE(f.user.transcript().back().text.find("No other users may access the database during this operation."),
              std::string::npos);
}

TEST(Repair, RowsWithoutARecordNumberAreDeleted)
{
    struct Case {
        QStringList statements;
        bool ok;
        const char* remaining; // names left in Company, then Employee
        const char* message;   // part of the last message, or nullptr for none
    } cases[] = {
        // Tables of an older release, without engine numbering; no Vehicle table at all.
        {{"CREATE TABLE Company (CompanyNumber LONG, Name1 TEXT(40))",
          "CREATE TABLE Employee (EmployeeNumber LONG, Name TEXT(30))",
          "INSERT INTO Company VALUES (1, 'Kept'), (NULL, 'Gone')",
          "INSERT INTO Employee VALUES (NULL, 'Gone'), (4, 'Kept')"},
         true, "Kept Kept", nullptr},
        // An employee table without its number field is left alone.
        {{"CREATE TABLE Company (CompanyNumber LONG, Name1 TEXT(40))", "CREATE TABLE Employee (Name TEXT(30))",
          "INSERT INTO Company VALUES (NULL, 'Gone'), (2, 'Kept')", "INSERT INTO Employee VALUES ('Kept')"},
         true, "Kept Kept", nullptr},
        // A company table without its number field cannot be repaired.
        {{"CREATE TABLE Company (Name1 TEXT(40))", "CREATE TABLE Employee (Name TEXT(30))",
          "INSERT INTO Company VALUES ('Kept')", "INSERT INTO Employee VALUES ('Kept')"},
         false, "Kept Kept",
         "There is unrecoverable damage in the Company table. You should restore the file from a backup.  "
         "Database Repair is aborted."},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.makeFile("Klv2011.mdb", c.statements);
        f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        EXPECT_EQ(deleteBadRecords(f.path("Klv2011.mdb")), c.ok) << c.remaining;
        Connection db;
        db.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
        auto q = db.select("SELECT (SELECT group_concat(Name1, ' ') FROM Company) || ' ' || "
                           "(SELECT group_concat(Name, ' ') FROM Employee)");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().toStdString(), c.remaining);
        if (c.message) {
            ASSERT_FALSE(f.user.transcript().empty());
            EXPECT_EQ(f.user.transcript().back().title, "Repair.DeleteBadRecords");
            EXPECT_NE(f.user.transcript().back().text.find(c.message), std::string::npos)
                << f.user.transcript().back().text;
        } else {
            EXPECT_TRUE(f.user.transcript().empty());
        }
    }
}

TEST(Repair, IgnoreOnALeftoverCompactedFileGoesOnWithTheCompaction)
{
    struct Case {
        Reply answer;
        std::size_t messages; // "Functions.CompactDb" messages: a second one is the compaction's own
    } cases[] = {{Reply::Ignore, 2}, {Reply::Abort, 1}};
    for (const Case& c : cases) {
        StoreFixture f;
        { Store s; ASSERT_TRUE(s.openDatabase()); }
        // A leftover that cannot be deleted: a folder of that name, not empty.
        ASSERT_TRUE(QDir(f.path("")).mkpath("_TEMP.MDB/inside"));
        session().developerErrors = [] { return true; };
        f.user.abortRetryIgnore(c.answer);
        if (c.answer == Reply::Ignore)
            f.user.abortRetryIgnore(Reply::Abort); // the compaction's own failure
        f.user.yes(); // Abort: go on in the local handler
        EXPECT_FALSE(compactDb(f.path("Klv2011.mdb")));
        std::size_t shown = 0;
        for (const auto& t : f.user.transcript())
            shown += t.title == "Functions.CompactDb";
        EXPECT_EQ(shown, c.messages);
    }
}
