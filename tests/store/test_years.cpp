/*
 * Tests for carrying last year's database into this year's: at the first start that finds this
 * year's data missing, through bringFileForward and bringYearForward, from a folder the user
 * picks, and for copying current vehicle figures into planning figures. makeLastYear writes a year
 * of data through RunStore and then renames the year, so the next open finds only last year's
 * data. Each test scripts the user's answers on f.user, then reads results back with the row and
 * joined helpers and inspects the transcript. Several tests also check that refused or failing
 * steps leave this year's file, and the folder's file list, as they were. One test uses raw
 * sqlite3 to leave a half-written transaction with its journal.
 */
#include "storefixture.h"

#include "store/maintenance/rollforward.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include "settings/settings.h"
#include "workspace/workspace.h"

#include <QSqlRecord>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

namespace {

// Last year's file: one company and employee, a vehicle with planning figures.
void makeLastYear(StoreFixture& f)
{
    {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        // Keeps has AveCostPlan 0 and Takes has 20000000. The tests expect a zero plan to leave
        // the current average cost alone and a nonzero plan to replace it.
        s.db().execute("INSERT INTO Company (Name1, AveCostCurr, AveCostPlan, PayPeriodsToDateCur, PayPeriodsToDatePlan) "
                       "VALUES ('Keeps', 50000000, 0, 20, 4), ('Takes', 10000000, 20000000, 20, 6)");
        s.db().execute("INSERT INTO Employee (CompanyNumber, Name, PayPeriodsToDatePlan, TBIncludedCur, TBIncludedPlan, "
                       "TBIncludedQPlan) VALUES (1, 'Lee', 3, 9990000, 1230000, 1240000)");
        // DateReturned is 2012-01-31, so the vehicle is still available for part of the year after
        // the file's year.
        s.db().execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, DateAvailable, DateReturned, "
                       "DaysAvailableCur, DaysAvailablePlan, TotalKmCur, TotalKmPlan, PersonalKmPlan, SBCReimbPlan, "
                       "OpCostReimbPlan, ActualCostPlan, GST) VALUES (1, 1, 'Van', '2010-06-01', '2012-01-31', "
                       "214, 365, 9000, 25000, 4000, 1000000, 2000000, 3000000, 1234567)");
    }
    if (test::onServer()) {
        Connection c;
        c.open(databasePath(f.ws.dataDir()), Connection::Mode::Shared);
        // On the server the year lives in the schema name, so renaming the schema takes the place
        // of renaming the file.
        c.execute("ALTER SCHEMA klv2011 RENAME TO klv2010");
    } else {
        // With the file renamed, this year's file is missing at the next open, which makes that
        // open a first start.
        ASSERT_TRUE(QFile::rename(f.path("Klv2011.mdb"), f.path("Klv2010.mdb")));
    }
}

// The first column of every row, joined by spaces.
QString joined(Connection& c, const QString& sql)
{
    // Values are read as strings, so numbers and text join the same way. No rows gives an empty
    // string.
    auto q = c.select(sql);
    QStringList v;
    while (q.next())
        v << q.value(0).toString();
    return v.join(' ');
}

QVariantList row(Connection& c, const QString& sql)
{
    // Only the first row is read. No row gives an empty list.
    auto q = c.select(sql);
    QVariantList v;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) // a date as the file keeps it: YYYY-MM-DD
            v << (q.value(i).typeId() == QMetaType::QDate ? QVariant(q.value(i).toDate().toString(Qt::ISODate))
                                                          : q.value(i));
    return v;
}

} // namespace

TEST(RollForward, YesBringsPlanningFiguresForwardAtFirstStart)
{
    StoreFixture f;
    makeLastYear(f);
    f.user.yes();
    RunStore s;
    s.setListener(f.talk);
    ASSERT_TRUE(s.openDatabase());
    // The first question shown is the one the scripted Yes answered.
    EXPECT_EQ(f.user.transcript().at(0).title, "Bring Planning Information Forward?");
    EXPECT_TRUE(Connection::exists(lastYearPath(f.ws.dataDir())));
    Connection& c = s.db();
    // Keeps: the zero AveCostPlan leaves AveCostCurr at 50000000. PayPeriodsToDateCur takes the
    // plan's 4, and the plan is reset to 0.
    EXPECT_EQ(row(c, "SELECT AveCostCurr, PayPeriodsToDateCur, PayPeriodsToDatePlan FROM Company WHERE Name1 = 'Keeps'"),
              (QVariantList{50000000, 4, 0}));
    EXPECT_EQ(row(c, "SELECT AveCostCurr, PayPeriodsToDateCur FROM Company WHERE Name1 = 'Takes'"),
              (QVariantList{20000000, 6}));
    // The Employee planning values 3, 1230000 and 1240000 become current, and the planning values
    // are zeroed.
    EXPECT_EQ(row(c, "SELECT PayPeriodsToDateCur, TBIncludedCur, TBIncludedQCur, PayPeriodsToDatePlan, TBIncludedPlan, "
                     "TBIncludedQPlan FROM Employee"),
              (QVariantList{3, 1230000, 1240000, 0, 0, 0}));
    // 2012 is a leap year: 1 to 31 January is 31 days.
    EXPECT_EQ(row(c, "SELECT DaysAvailableCur, TotalKmCur, PersonalKmCur, SBCReimbCur, OpCostReimbCur, ActualCostCur, "
                     "DaysAvailablePlan, TotalKmPlan, ActualCostPlan, GST, DateAvailable FROM Vehicle"),
              (QVariantList{365, 25000, 4000, 1000000, 2000000, 3000000, 31, 0, 0, 1234567, "2010-06-01"}));
}

TEST(RollForward, NoSetsCurrentFiguresToZero)
{
    StoreFixture f;
    makeLastYear(f);
    const QString last = lastYearPath(f.ws.dataDir()), current = databasePath(f.ws.dataDir());
    // With no scripted answer the question throws, and the test expects no file for this year and
    // only Klv2010.mdb in the folder.
    EXPECT_THROW(bringFileForward(last, current, f.talk, settings().year()), UnscriptedQuestion);
    EXPECT_FALSE(Connection::exists(current));
    if (!test::onServer()) {
        EXPECT_EQ(QDir(f.ws.dataDir()).entryList(QDir::Files), QStringList{"Klv2010.mdb"});
    }
    f.user.no();
    ASSERT_TRUE(bringFileForward(last, current, f.talk, settings().year()));
    Connection c;
    c.open(current, Connection::Mode::Shared);
    // Even after No, Takes' AveCostCurr reads its planning value 20000000, while its pay periods
    // go to 0.
    EXPECT_EQ(row(c, "SELECT AveCostCurr, PayPeriodsToDateCur FROM Company WHERE Name1 = 'Takes'"),
              (QVariantList{20000000, 0}));
    EXPECT_EQ(row(c, "SELECT TBIncludedCur, TBIncludedQCur FROM Employee"), (QVariantList{0, 0}));
    // The days for the year after are still worked out (31), while the other planning figures are
    // 0.
    EXPECT_EQ(row(c, "SELECT DaysAvailableCur, TotalKmCur, SBCReimbCur, DaysAvailablePlan, PersonalKmPlan FROM Vehicle"),
              (QVariantList{0, 0, 0, 31, 0}));
}

TEST(RollForward, BringForwardFromAFolderReplacesThisYearsFileAfterTheWarning)
{
    SKIP_WITH_FILES_ONLY(); // last year's file in another folder
    StoreFixture f;
    makeLastYear(f);
    const QString folder = f.ws.path() + "/old";
    QDir().mkpath(folder);
    // Last year's file is moved out of the data folder, so only the chosen folder holds it.
    ASSERT_TRUE(QFile::rename(f.path("Klv2010.mdb"), folder + "/Klv2010.mdb"));
    Workspace ws(settings(), f.ws.dataDir());
    SessionScope scope(ws.session(), f.user);
    Store& s = ws.store();
    ASSERT_TRUE(ws.openDatabase()); // a fresh, empty file
    // The data folder no longer holds a 2010 file, so it is refused with a message.
    EXPECT_FALSE(ws.bringForwardFrom(f.ws.path()));
    EXPECT_EQ(f.user.transcript().back().text, "The selected folder does not contain a 2010 Kilvara Auto database file.");
    // Answering No to the first question cancels.
    f.user.no();
    EXPECT_FALSE(ws.bringForwardFrom(folder));
    EXPECT_EQ(f.user.transcript().back().text, "Procedure cancelled");
    // Two Yes answers: the first passes the warning about replacing this year's file, the second
    // answers the planning question.
    f.user.yes().yes();
    EXPECT_TRUE(ws.bringForwardFrom(folder));
    EXPECT_EQ(f.user.transcript().back().text, "2010 data has been brought forward.");
    // The open store sees the brought-forward data: both companies, and Lee as the current
    // employee.
    EXPECT_EQ(s.companyRs().recordCount(), 2);
    EXPECT_EQ(s.currentEmployee()->Name, "Lee");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT returns only from this helper, but the test is still marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(RollForward, AChangeLastYearsFileNeverCommittedStaysBehind)
{
    SKIP_WITH_FILES_ONLY(); // a journal beside a file
    StoreFixture f;
    makeLastYear(f);
    const QString last = f.path("Klv2010.mdb");
    const QByteArray committed = bytesOf(last);
    // A change in the middle of its transaction, already written into the
    // file (the cache was too small to hold it) with its journal beside
    // it: what a program killed at that moment leaves behind.
    QByteArray file, journal;
    {
        sqlite3* raw = nullptr;
        // Raw sqlite3 is used so the transaction can be left open while the file and journal are
        // copied.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(last).constData(), &raw), SQLITE_OK);
        // A two-page cache forces the pending pages into the file before commit. The 300 rows of
        // 3000 random bytes make sure the change spills.
        ASSERT_EQ(sqlite3_exec(raw,
                               "PRAGMA cache_size = 2; BEGIN; UPDATE Vehicle SET TotalKmPlan = 999999; "
                               "CREATE TABLE Padding (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < 300) INSERT INTO Padding SELECT randomblob(3000) FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        file = bytesOf(last);
        journal = bytesOf(last + "-journal");
        // The rollback restores the file on disk. The half-written state is put back from the
        // copies below.
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    ASSERT_NE(file.left(committed.size()), committed); // the change reached the file
    ASSERT_FALSE(journal.isEmpty());
    writeBytes(last, file);
    writeBytes(last + "-journal", journal);

    f.user.yes();
    // Opening last year's file must roll the journal back first.
    ASSERT_TRUE(bringFileForward(last, f.path("Klv2011.mdb"), f.talk, settings().year()));
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    // 25000 and 4000 are last year's committed plans, not the uncommitted 999999.
    EXPECT_EQ(row(c, "SELECT TotalKmCur, PersonalKmCur FROM Vehicle"), (QVariantList{25000, 4000}));
    EXPECT_TRUE(c.findTable("Padding").isEmpty());
}

TEST(RollForward, AnEmptyOrUnreadableLastYearsFileIsRefusedBeforeThisYearsIsTouched)
{
    SKIP_WITH_FILES_ONLY();
    struct Case {
        QByteArray lastYear;
        const char* told;
    } cases[] = {
        {"", "holds no Kilvara Auto data to bring forward: it is empty or not a Kilvara Auto database. The 2011 "
             "database was not changed."},
        {QByteArray(8192, 'x'), "Klv2010.mdb"},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        {
            RunStore s;
            ASSERT_TRUE(s.openDatabase());
            // A company in this year's file makes any change to it detectable.
            s.db().execute("INSERT INTO Company (Name1) VALUES ('Mine')");
        }
        const QString current = f.path("Klv2011.mdb");
        const QByteArray before = bytesOf(current);
        writeBytes(f.path("Klv2010.mdb"), c.lastYear);
        EXPECT_FALSE(bringFileForward(f.path("Klv2010.mdb"), current, f.talk, settings().year()));
        ASSERT_FALSE(f.user.transcript().empty());
        const std::string told = f.user.transcript().back().text;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        // The message must not name the temporary file.
        EXPECT_EQ(told.find("Klv2011.mdb.tmp"), std::string::npos) << told;
        // This year's file must be byte for byte as it was, and no other file may be left behind.
        EXPECT_EQ(bytesOf(current), before);
        EXPECT_EQ(QDir(f.ws.dataDir()).entryList(QDir::Files), (QStringList{"Klv2010.mdb", "Klv2011.mdb"}));
    }
}

TEST(CopyToPlanning, CopiesVehiclesStillAvailableAtTheEndOfTheYear)
{
    StoreFixture f;
    Workspace ws(settings(), f.ws.dataDir());
    SessionScope scope(ws.session(), f.user);
    Store& s = ws.store();
    ASSERT_TRUE(ws.openDatabase());
    // Of these five, the tests expect Jan2, Open ('0100-01-01') and Null to be copied, and Jan1
    // (returned 2012-01-01) and Gone not.
    s.db().execute("INSERT INTO Vehicle (Description, DateReturned, TotalKmCur, PersonalKmCur, SBCReimbCur, "
                   "ActualCostCur, ActualCostPlan) VALUES "
                   "('Jan1', '2012-01-01', 100, 10, 0, 5, 7), ('Jan2', '2012-01-02', 200, 20, 0, 5, 7), "
                   "('Open', '0100-01-01', 300, 30, 0, 5, 7), ('Null', NULL, 400, 40, 0, 5, 7), "
                   "('Gone', '2011-06-30', 500, 50, 900, 5, 7)");
    const char* sql = "SELECT Description || ':' || TotalKmPlan || '/' || PersonalKmPlan || '/' || ActualCostPlan "
                      "FROM Vehicle ORDER BY VehicleNumber";

    // No vehicle of the selection has reimbursements: that question is not asked.
    f.user.yes().no();
    // Yes then No cancels: -1 is returned and every planning value stays as it was.
    EXPECT_EQ(ws.copyToPlanning(), -1);
    EXPECT_EQ(joined(s.db(), sql), "Jan1:0/0/7 Jan2:0/0/7 Open:0/0/7 Null:0/0/7 Gone:0/0/7");

    f.user.yes().yes();
    EXPECT_EQ(ws.copyToPlanning(), 3);
    // The three copied vehicles take their current km. ActualCostPlan keeps 7 because no
    // reimbursement question was asked.
    EXPECT_EQ(joined(s.db(), sql), "Jan1:0/0/7 Jan2:200/20/7 Open:300/30/7 Null:400/40/7 Gone:0/0/7");
    EXPECT_EQ(f.user.transcript().back().text, "Done");

    // A reimbursement on one selected vehicle adds a third question.
    s.db().execute("UPDATE Vehicle SET OpCostReimbCur = 1 WHERE Description = 'Open'");
    f.user.yes().yes().yes();
    EXPECT_EQ(ws.copyToPlanning(), 3);
    // After that third Yes, ActualCostPlan takes ActualCostCur (5) for all three copied vehicles.
    EXPECT_EQ(joined(s.db(), sql), "Jan1:0/0/7 Jan2:200/20/5 Open:300/30/5 Null:400/40/5 Gone:0/0/7");
    // Every scripted answer was consumed, so the extra question came only in the last call.
    EXPECT_TRUE(f.user.allAnswersUsed());
}

TEST(RollForward, YearAfterYearOnEachFirstStart)
{
    StoreFixture f;
    {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        s.db().execute("INSERT INTO Company (Name1, PayPeriodsToDatePlan) VALUES ('Moves', 1)");
        s.db().execute("INSERT INTO Employee (CompanyNumber, Name, TBIncludedPlan) VALUES (1, 'Lee', 1000000)");
        // DaysAvailablePlan 366 and the km plans 20001/5001 are what the 2012 start must make
        // current.
        s.db().execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, DateAvailable, DateReturned, "
                       "DaysAvailableCur, DaysAvailablePlan, TotalKmPlan, PersonalKmPlan) VALUES (1, 1, 'Van', "
                       "'2011-01-01', '2014-06-30', 365, 366, 20001, 5001)");
    }
    // 2012, 2013 and 2014 in turn: each first start brings the year before
    // forward, its planning figures becoming the current ones.
    struct Step { int year; int daysCur; int daysPlan; };
    // daysPlan counts the vehicle's days in the year after the step: 365 in 2013, 181 in 2014 up
    // to the 30 June return, and 0 in 2015. daysCur is the previous step's plan.
    for (const Step& step : {Step{2012, 366, 365}, Step{2013, 365, 181}, Step{2014, 181, 0}}) {
        settings().startYear(step.year); // as a start of the year does: last year's settings, its server
        f.user.yes();
        RunStore s;
        OpenTalk talk(store::testing::storeSession(), step.year);
        s.setListener(talk);
        ASSERT_TRUE(s.openDatabase()) << step.year;
        const std::string last = std::to_string(step.year - 1), cur = std::to_string(step.year);
        ASSERT_FALSE(f.user.transcript().empty()) << step.year << " " << s.databasePath().toStdString();
        EXPECT_NE(f.user.transcript().back().text.find("entered in the " + last + " Kilvara Auto program"),
                  std::string::npos);
        EXPECT_NE(f.user.transcript().back().text.find("into the " + cur + " Kilvara Auto database"), std::string::npos);
        EXPECT_TRUE(Connection::exists(lastYearPath(f.ws.dataDir())));
        Connection& c = s.db();
        const int n = step.year - 2011; // the planning figures written in the year before
        EXPECT_EQ(row(c, "SELECT PayPeriodsToDateCur, PayPeriodsToDatePlan FROM Company"), (QVariantList{n, 0}));
        // With n = 1 in 2012 the current figures are 1, 1000000, 20001 and 5001, the plans written
        // before the loop.
        EXPECT_EQ(row(c, "SELECT TBIncludedCur, TBIncludedPlan FROM Employee"), (QVariantList{1000000 * n, 0}));
        EXPECT_EQ(row(c, "SELECT DaysAvailableCur, DaysAvailablePlan, TotalKmCur, PersonalKmCur, TotalKmPlan FROM Vehicle"),
                  (QVariantList{step.daysCur, step.daysPlan, 20000 + n, 5000 + n, 0}))
            << step.year;
        // This year's planning figures, for the next year.
        c.execute(QStringLiteral("UPDATE Company SET PayPeriodsToDatePlan = %1").arg(n + 1));
        c.execute(QStringLiteral("UPDATE Employee SET TBIncludedPlan = %1").arg(1000000 * (n + 1)));
        c.execute(QStringLiteral("UPDATE Vehicle SET TotalKmPlan = %1, PersonalKmPlan = %2").arg(20001 + n).arg(5001 + n));
    }
    if (!test::onServer()) {
        // Each year's file stays beside the next.
        EXPECT_EQ(QDir(f.ws.dataDir()).entryList({"Klv*.mdb"}, QDir::Files),
                  (QStringList{"Klv2011.mdb", "Klv2012.mdb", "Klv2013.mdb", "Klv2014.mdb"}));
    }
}

// Two users start the year at the same moment, both finding this year's
// database missing. The first brings last year forward and a third user
// adds a company; the second comes to hold this year's place after that, or
// while the third still has the year open: it uses what was made, asks and
// tells nothing, and replaces nothing.
TEST(RollForward, ASecondFirstStartOfTheYearKeepsWhatTheFirstMadeAndOthersWrote)
{
    for (const bool thirdStillOpen : {false, true}) {
        SCOPED_TRACE(thirdStillOpen ? "the third user still has the year open" : "the third user is gone");
        StoreFixture f;
        makeLastYear(f);
        const QString last = lastYearPath(f.ws.dataDir()), current = databasePath(f.ws.dataDir());
        f.user.yes();
        {
            RunStore first;
            first.setListener(f.talk);
            ASSERT_TRUE(first.openDatabase());
            // Only the first start brings the year forward. The third open finds the year already
            // made.
            EXPECT_TRUE(first.broughtForward());
        }
        RunStore third;
        third.setListener(f.talk);
        ASSERT_TRUE(third.openDatabase());
        EXPECT_FALSE(third.broughtForward());
        third.db().execute("INSERT INTO Company (Name1) VALUES ('Late')");
        if (!thirdStillOpen)
            third.close();
        const std::size_t shown = f.user.transcript().size();

        // The second start finds this year's data already made, returns MadeByAnotherUser, and
        // shows nothing.
        EXPECT_EQ(bringYearForward(last, current, f.talk, settings().year()), FirstStart::MadeByAnotherUser);
        EXPECT_EQ(f.user.transcript().size(), shown);
        Connection c;
        c.open(current, Connection::Mode::Shared);
        // The company the third user added survives, alongside the two brought forward.
        EXPECT_EQ(joined(c, "SELECT Name1 FROM Company ORDER BY Name1"), "Keeps Late Takes");
        if (!test::onServer()) {
            EXPECT_FALSE(QFileInfo::exists(current + ".tmp"));
        }
    }
}

// A disk that fills while last year's file is copied: the user is told
// that this year's file, the one being made, could not be written; last
// year's file is only read.
TEST(RollForward, AFullDiskNamesThisYearsFileNotLastYears)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    makeLastYear(f);
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    const QString last = lastYearPath(f.ws.dataDir()), current = databasePath(f.ws.dataDir());
    bool brought = true;
    {
        // The size limit lasts only for this block, so the checks below can read the folder.
        const test::FileSizeLimit full(4096);
        brought = bringFileForward(last, current, f.talk, settings().year());
    }
    EXPECT_FALSE(brought);
    ASSERT_FALSE(f.user.transcript().empty());
    const std::string told = f.user.transcript().back().text;
    // The message names this year's path, the file being written, and never last year's.
    EXPECT_NE(told.find("Not enough space on disk to write '" + current.toStdString() + "'"), std::string::npos)
        << told;
    EXPECT_EQ(told.find("Klv2010.mdb"), std::string::npos) << told;
    // The partly written file for this year is gone, leaving only last year's.
    EXPECT_EQ(QDir(f.ws.dataDir()).entryList({"Klv*"}, QDir::Files), QStringList{"Klv2010.mdb"});
}
