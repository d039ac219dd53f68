/*
 * Tests the repair functions on files made by the fixture: the full repairDatabase run on an open
 * RunStore with its steps and counts, removing records that belong to no company or no employee,
 * cancelling the null scan, and the files repair refuses or rebuilds. Replies to the scripted user
 * (f.user) are queued before each call, and its transcript gives the titles and texts of the
 * messages shown, which the tests match. Each database case builds a new StoreFixture, so the
 * cases do not share files.
 */
#include "storefixture.h"

#include "store/maintenance/repair.h"
#include "workspace/repairtalk.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;
using kilvara::store::testing::talk;

// Employee 1 gets its number from the engine; Vehicle's Leased and Cost are null beside a null
// text and a null date.
TEST(Repair, ReplacesNullNumbersAndFlagsAndLeavesTextAndDatesNull)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1) VALUES ('Acme')");
    s.db().execute("INSERT INTO Employee (EmployeeNumber, CompanyNumber, Name) VALUES (NULL, 1, 'Lee')"); // numbered by the engine
    s.db().execute("INSERT INTO Vehicle (EmployeeNumber, Description, DateReturned, Leased, Cost, TotalKmCur) "
                   "VALUES (1, NULL, NULL, NULL, NULL, 5)");
    // A leftover _TEMP.MDB from an earlier compaction must be gone once the repair has run.
    QFile leftover(f.path("_TEMP.MDB"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("old");
    leftover.close();

    std::vector<std::string> steps;
    // Collects each step line the repair reports, so the order of the four steps can be checked.
    RepairTalk stepsTold(store::testing::storeSession(), settings().year(), [&](const std::string& line) { steps.push_back(line); });
    ASSERT_TRUE(repairDatabase(s, runPlace(), stepsTold));
    EXPECT_EQ(steps, (std::vector<std::string>{"Low-level repair", "Compacting database",
                                               "Checking database structures", "Fixing null values"}));
    const auto& last = f.user.transcript().back();
    EXPECT_EQ(last.title, "Database Repair");
    // The count of null values fixed is reported, and the test expects it to be 2.
    EXPECT_EQ(last.text, "Procedure complete.\r\nOccurrences of null values: 2");
    EXPECT_FALSE(QFileInfo::exists(f.path("_TEMP.MDB")));

    ASSERT_TRUE(s.isOpen());
    // The null flag and amount come back as 0, while the null text and date stay null.
    auto q = s.db().select("SELECT Description IS NULL, DateReturned IS NULL, Leased, Cost FROM Vehicle");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(s.currentCompany()->Name1, "Acme");

    // A second repair finds nothing to fix, and its message has no count lines.
    ASSERT_TRUE(repairDatabase(s, runPlace(), talk()));
    EXPECT_EQ(f.user.transcript().back().text, "Procedure complete.");
}

TEST(Repair, RemovesTheEmployeesOfNoCompanyAndTheVehiclesOfNoEmployeeAndCountsThem)
{
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    Connection& db = s.db();
    const auto add = [&](const char* sql, const QVariantList& params) {
        db.execute(QLatin1String(sql), params);
        return db.lastInsertRowId();
    };
    const qint64 acme = add("INSERT INTO Company (Name1) VALUES ('Acme')", {});
    const qint64 kept = add("INSERT INTO Employee (CompanyNumber, Name) VALUES (?, 'Kept')", {acme});
    // A company number that does not exist, so this employee belongs to no company.
    const qint64 gone = add("INSERT INTO Employee (CompanyNumber, Name) VALUES (?, 'Of no company')", {acme + 100});
    add("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) VALUES (?, ?, 'Kept')", {acme, kept});
    // This vehicle's employee exists now but is removed by the repair, so the vehicle is counted
    // among those of no employee.
    add("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) VALUES (?, ?, 'Of a removed employee')",
        {acme, gone});
    // Together with the vehicle above this makes 2, which shows the employees are removed before
    // vehicles are checked.
    add("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) VALUES (?, ?, 'Of no employee')",
        {acme, gone + 100});

    ASSERT_TRUE(repairDatabase(s, runPlace(), talk()));
    EXPECT_EQ(f.user.transcript().back().text,
              "Procedure complete.\r\nEmployees of no company removed: 1\r\nVehicles of no employee removed: 2");
    QStringList left;
    for (const char* sql : {"SELECT Name FROM Employee", "SELECT Description FROM Vehicle"})
        for (QSqlQuery q = s.db().select(QLatin1String(sql)); q.next();)
            left << q.value(0).toString();
    EXPECT_EQ(left, (QStringList{"Kept", "Kept"}));

    // A second run finds no orphans, and its message has no count lines.
    ASSERT_TRUE(repairDatabase(s, runPlace(), talk()));
    EXPECT_EQ(f.user.transcript().back().text, "Procedure complete.");
}

TEST(Repair, CancellingTheNullScanAsksAndKeepsWhatWasFixed)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    // 60 rows, each with a null PayPeriods to fix.
    for (int i = 0; i < 60; ++i)
        s.db().execute("INSERT INTO Employee (Name, PayPeriods) VALUES ('x', NULL)");
    // Queues a cancel request. The first answer, no, keeps the scan going, so all 60 rows are
    // fixed.
    f.user.requestCancelAfter(0);
    f.user.no();  // go on at row 20
    f.user.requestCancelAfter(0);
    EXPECT_EQ(fixDbNullFlds(s.db(), talk()), 60);

    s.db().execute("UPDATE Employee SET PayPeriods = NULL");
    f.user.requestCancelAfter(0);
    // Yes stops at row 20 before that row is fixed: 19 rows fixed and 60 - 19 = 41 still null.
    f.user.yes(); // stop at row 20, before it is fixed: what was fixed stays
    EXPECT_EQ(fixDbNullFlds(s.db(), talk()), 19);
    auto q = s.db().select("SELECT COUNT(*) FROM Employee WHERE PayPeriods IS NULL");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 41);
}

TEST(Repair, AFileThatIsNotADatabaseEndsTheRepairWithItsMessage)
{
    StoreFixture f;
    QFile junk(f.path("Klv2011.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 2048 bytes of 'z', which cannot be opened as a database.
    junk.write(QByteArray(2048, 'z'));
    junk.close();
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    std::vector<std::string> steps;
    RepairTalk stepsTold(store::testing::storeSession(), settings().year(), [&](const std::string& line) { steps.push_back(line); });
    EXPECT_FALSE(doRepairs(f.path("Klv2011.mdb"), stepsTold));
    // The repair ends at its first step and reports that error (3049) under its own title.
    EXPECT_EQ(steps, std::vector<std::string>{"Low-level repair"});
    ASSERT_FALSE(f.user.transcript().empty());
    EXPECT_EQ(f.user.transcript().back().title, "Functions.RepairDb");
    EXPECT_NE(f.user.transcript().back().text.find("(3049)\r\n\r\nThis database cannot be opened. It may not be a "
                                                   "database. You should restore it from a backup."),
              std::string::npos);
    // Nothing could be read: the file is left as it was, and no copy is made.
    EXPECT_EQ(QDir(f.path("")).entryList(QDir::Files), QStringList{"Klv2011.mdb"});
}

TEST(Repair, AnotherUserHoldingTheFileStopsTheRepairBeforeAnyChange)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    { RunStore s; ASSERT_TRUE(s.openDatabase()); }
    Connection other;
    // Another connection opens the same file and holds a transaction with an uncommitted insert.
    other.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    UnitOfWork busy(other);
    other.execute("INSERT INTO Company (Name1) VALUES ('Mine')");
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    // The repair is refused, and the message tells the user that nobody else may use the database
    // while it runs.
    EXPECT_FALSE(doRepairs(f.path("Klv2011.mdb"), talk()));
    EXPECT_NE(f.user.transcript().back().text.find("No other users may access the database during this operation."),
              std::string::npos);
}

TEST(Repair, RowsWithoutARecordNumberAreDeleted)
{
    // Each case builds a file from its own statements. remaining is the Company names, then a
    // space, then the Employee names, as built by group_concat below.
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
        // Tables are made directly, so they have none of the engine numbering the store's own
        // tables get.
        f.makeFile("Klv2011.mdb", c.statements);
        f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        // The file is reopened below and the remaining names checked whatever the result.
        EXPECT_EQ(deleteBadRecords(f.path("Klv2011.mdb"), talk()), c.ok) << c.remaining;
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
            // A run that succeeds shows no message at all.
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
        { RunStore s; ASSERT_TRUE(s.openDatabase()); }
        // A leftover that cannot be deleted: a folder of that name, not empty.
        ASSERT_TRUE(QDir(f.path("")).mkpath("_TEMP.MDB/inside"));
        // Set to return true for the length of this case.
        store::testing::storeSession().developerErrors = [] { return true; };
        // Replies are queued in the order the messages are shown.
        f.user.abortRetryIgnore(c.answer);
        if (c.answer == Reply::Ignore)
            f.user.abortRetryIgnore(Reply::Abort); // the compaction's own failure
        f.user.yes(); // Abort: go on in the local handler
        // In both cases the compaction ends without success.
        EXPECT_FALSE(compactDb(f.path("Klv2011.mdb"), talk()));
        std::size_t shown = 0;
        for (const auto& t : f.user.transcript())
            shown += t.title == "Functions.CompactDb";
        EXPECT_EQ(shown, c.messages);
    }
}

namespace {

// A database of one company, 300 employees (several pages of them) and five
// vehicles, closed.
void makeSampleFile()
{
    // Opening a database in the fixture's folder creates Klv2011.mdb with the store's tables.
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1, Prov) VALUES ('Acme', 'ON')");
    // 300 employees with engine numbers 1 to 300, enough to fill several pages.
    s.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO Employee (CompanyNumber, Name, FileNumber) SELECT 1, 'Employee ' || i, 'F' || i FROM n");
    // The vehicles belong to employees past the first page of employees.
    s.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                   "INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) SELECT 1, 290 + i, 'Car ' || i FROM n");
    s.db().execute("DELETE FROM Employee WHERE EmployeeNumber = 300"); // a number given that must stay given
}

// Gives -1 when the count query returns no row.
int count(Connection& db, const char* table)
{
    auto q = db.select(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(Repair, ADamagedFileIsRebuiltFromEveryRowThatCanStillBeRead)
{
    // Relies on SQLite's page layout: page 1 starts with the 100-byte file header and then holds
    // the table catalogue.
    SKIP_WITH_FILES_ONLY();
    // Which pages are overwritten, and what can be read back.
    enum Damage { AnEmployeeLeaf, TheEmployeeRoot, TheCatalogue, TheHeaderToo, EverythingButTheHeader, EverythingButTheCatalogue };
    struct Case {
        Damage damage;
        // -1 means the expected count depends on how many cells the damaged leaf held, worked out
        // below from dbstat.
        int employees; // -1: 299 less the rows of the lost page
        int vehicles;
    } cases[] = {{AnEmployeeLeaf, -1, 5},
                 {TheEmployeeRoot, 299, 5},
                 {TheCatalogue, 299, 5},
                 {TheHeaderToo, 299, 5},
                 {EverythingButTheHeader, 0, 0},
                 {EverythingButTheCatalogue, 0, 0}}; // the tables are known, not one of their rows
    // Each case starts from a new sample file.
    for (const Case& c : cases) {
        StoreFixture f;
        makeSampleFile();
        const QString path = f.path("Klv2011.mdb");
        int pageSize = 0, lost = 0;
        std::vector<qint64> pages;
        {
            Connection db;
            db.open(path, Connection::Mode::Shared);
            auto size = db.select("PRAGMA page_size");
            ASSERT_TRUE(size.next());
            pageSize = size.value(0).toInt();
            // dbstat gives each page of the Employee table with its cell count and type.
            auto q = db.select("SELECT pageno, ncell, pagetype FROM dbstat WHERE name = 'Employee' ORDER BY pageno");
            while (q.next()) {
                const bool leaf = q.value(2).toString() == "leaf";
                // AnEmployeeLeaf takes only the first leaf page, and lost is its cell count, the
                // employees lost. TheEmployeeRoot takes every page that is not a leaf; those rows
                // are still expected to be recovered, 299.
                if ((c.damage == AnEmployeeLeaf && leaf && pages.empty()) || (c.damage == TheEmployeeRoot && !leaf)) {
                    pages.push_back(q.value(0).toLongLong());
                    lost += q.value(1).toInt();
                }
            }
            if (c.damage == TheCatalogue || c.damage == TheHeaderToo)
                pages.push_back(1);
            if (c.damage == EverythingButTheHeader || c.damage == EverythingButTheCatalogue)
                for (qint64 n = c.damage == EverythingButTheHeader ? 1 : 2, last = QFileInfo(path).size() / pageSize; n <= last; ++n)
                    pages.push_back(n);
        }
        // A case with no pages found would damage nothing and prove nothing.
        ASSERT_FALSE(pages.empty()) << c.damage;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (qint64 n : pages) {
            // Page 1's first 100 bytes, the header, are kept except in TheHeaderToo.
            const qint64 keep = n == 1 && c.damage != TheHeaderToo ? 100 : 0; // the file's header
            file.seek((n - 1) * pageSize + keep);
            file.write(QByteArray(pageSize - keep, c.damage == EverythingButTheHeader ? '\0' : '\xAB'));
        }
        file.close();
        QFile damagedFile(path);
        ASSERT_TRUE(damagedFile.open(QIODevice::ReadOnly));
        // A copy of the damaged bytes, to check the kept file against after the repair.
        const QByteArray damaged = damagedFile.readAll();
        damagedFile.close();

        f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        RunStore s;
        s.setListener(f.talk);
        // With no page left to read, the repair fails with 3056 and keeps no damaged copy.
        const bool done = repairDatabase(s, runPlace(), talk());
        const QStringList kept = QDir(f.path("")).entryList({"Klv2011-damaged-*.mdb"}, QDir::Files);
        if (c.damage == EverythingButTheHeader || c.damage == EverythingButTheCatalogue) {
            EXPECT_FALSE(done);
            EXPECT_TRUE(kept.isEmpty());
            bool told = false;
            for (const auto& t : f.user.transcript())
                told |= t.title == "Functions.RepairDb" &&
                        t.text.find("(3056)\r\n\r\nThis database cannot be repaired. You should restore it from a "
                                    "backup.") != std::string::npos;
            EXPECT_TRUE(told);
            continue;
        }
        ASSERT_TRUE(done) << c.damage;
        // For a lost leaf with, for example, 40 cells, 299 - 40 = 259 employees are expected.
        const int employees = c.employees < 0 ? 299 - lost : c.employees;
        bool told = false;
        for (const auto& t : f.user.transcript())
            told |= t.title == "Database Repair" &&
                    t.text.find("rebuilt from the rows that could still be read:\r\nCompany: 1\r\nEmployee: " +
                                std::to_string(employees) + "\r\nVehicle: 5\r\n\r\nThe damaged file is kept as Klv2011-damaged-") !=
                        std::string::npos;
        EXPECT_TRUE(told) << c.damage;
        EXPECT_EQ(f.user.transcript().back().text, "Procedure complete.") << c.damage;
        ASSERT_TRUE(s.isOpen());
        EXPECT_EQ(count(s.db(), "Company"), 1);
        EXPECT_EQ(count(s.db(), "Employee"), employees) << c.damage;
        EXPECT_EQ(count(s.db(), "Vehicle"), c.vehicles);
        auto number = s.db().select("SELECT seq FROM sqlite_sequence WHERE name = 'Employee'");
        ASSERT_TRUE(number.next());
        // The sequence stays at 300 although employee 300 was deleted, so a rebuilt file never
        // reuses that number.
        EXPECT_EQ(number.value(0).toInt(), 300) << c.damage;
        // The damaged file is kept, byte for byte.
        ASSERT_EQ(kept.size(), 1);
        QFile original(f.path("") + "/" + kept[0]);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The damaged copy must match, byte for byte, the file as it was before the repair.
        EXPECT_TRUE(original.readAll() == damaged);
    }
}

namespace {

// Runs `work` as a user who may not write where the test's user may: as
// root (who writes anywhere) in a child process that gives up root first.
// Its result, or false when the child could not run.
bool asUserWithoutRights(const std::function<bool()>& work)
{
    // Without root, folder rights already apply to this user, so the work runs in this process.
    if (::geteuid() != 0)
        return work();
    // As root the check would pass whatever the rights, so the work runs in a child process.
    const pid_t child = ::fork();
    if (child == 0) {
        // Gives up root: the group before the user, since after setuid the process can no longer
        // change its group. 65534 is a user and group with no rights to the test folders. A
        // failure at any step makes the child exit with 1.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && work();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // False when the fork failed, when waiting failed, when the child did not exit normally, or
    // when it exited with anything but 0.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(Repair, AFolderClosedToWritingIsNamedAndTheFileKept)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    { RunStore s; ASSERT_TRUE(s.openDatabase()); }
    // The store is closed above, so the file can be read and changed here.
    const QString db = f.path("Klv2011.mdb");
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The file may be written, its folder not.
    ASSERT_EQ(::chmod(QFile::encodeName(f.ws.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0666), 0);
    // The data folder takes no writes, while the file itself stays writable.
    ASSERT_EQ(::chmod(QFile::encodeName(f.ws.dataDir()).constData(), 0555), 0);
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    const bool named = asUserWithoutRights([&] {
        if (doRepairs(db, talk()) || f.user.transcript().empty())
            return false;
        const std::string told = f.user.transcript().back().text;
        // The message must name the folder that could not be written and must not say the file
        // could not be found.
        return told.find("Permission denied: cannot write to '" + f.ws.dataDir().toStdString() + "'") !=
                   std::string::npos &&
               told.find("Could not find") == std::string::npos;
    });
    ::chmod(QFile::encodeName(f.ws.dataDir()).constData(), 0755);
    // The check runs only after the folder's rights are given back.
    EXPECT_TRUE(named);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A repair that failed for lack of rights leaves the file as it was.
    EXPECT_EQ(file.readAll(), before);
}
