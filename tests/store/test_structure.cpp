/*
 * Tests that stored tables are checked against the program's declared layouts and rebuilt when
 * they differ in field order, text size or fields. Each test builds a database through
 * StoreFixture from hand-written CREATE and INSERT statements, opens a shared Connection, runs
 * tblSetup or tblSetupAll, and then reads back rows, declared column types and the fixture's
 * transcript of what the user was shown. The employeeTable helper derives the Employee statement
 * from layoutOf, so the tests follow the layout instead of copying it. Where a server and a file
 * behave differently, test::onServer picks the expected outcome.
 */
#include "storefixture.h"

#include "store/schema/schema.h"
#include "store/store.h"
#include "store/schema/structure.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

namespace {

// The Employee layout with the listed columns' declared types replaced and
// the column order optionally reversed.
QString employeeTable(bool reversed, const QString& nameType = "TEXT(30)", const QString& payType = "SHORT")
{
    // Columns are written as name plus declared type, in layout order. Only Name and PayPeriods
    // can be overridden, so a test can change one declared size while every other column keeps the
    // layout's type.
    QStringList cols;
    for (const auto& f : layoutOf("Employee")->fields) {
        QString type = declaredType(f);
        if (f.name == "Name")
            type = nameType;
        if (f.name == "PayPeriods")
            type = payType;
        cols << f.name + " " + type;
    }
    // Reversing changes only the order: every column and type stays the same.
    if (reversed)
        std::reverse(cols.begin(), cols.end());
    return "CREATE TABLE Employee (" + cols.join(", ") + ")";
}

// Fills six columns only. EmployeeNumber 41 is the number the rebuild test expects the engine to
// continue from, giving 42.
const QString kRow = "INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name, Prov, TBIncludedCur, Salesperson) "
                     "VALUES (7, 41, 'Ann Lee', 'QC', 1234500, -1)";

} // namespace

TEST(Structure, ArraysFollowTheDeclaredLayouts)
{
    FieldArrays a;
    // The name is passed in lower case, and the test still expects the 28-field Vehicle arrays
    // from it.
    tblStruct(a, "vehicle");
    ASSERT_EQ(a.fieldCount(), 28);
    EXPECT_EQ(a.fieldNames.mid(24), (QStringList{"GSTRate", "PSTPlan", "GSTPlan", "PSTRate"}));
    EXPECT_EQ(a.fieldTypes[5], kDate);
    EXPECT_EQ(a.fieldSizes[14], 6);
    // The same arrays are filled again, so the count comes from this call alone.
    tblStruct(a, "CVehicle");
    EXPECT_EQ(a.fieldCount(), 28);
    EXPECT_EQ(layoutOf("CVehicle")->autoIncrementField(), nullptr);
    // An unknown name must leave the arrays empty, not holding CVehicle's fields from the previous
    // call.
    tblStruct(a, "Other");
    EXPECT_EQ(a.fieldCount(), 0);
}

TEST(Structure, DeclaredTypesReadBackAsTheirCodes)
{
    // The size comes from the parenthesised number and is 0 without one. INTEGER reads as kLong
    // and SHORT as kInteger. REAL has no code and gives type 0.
    struct Case { const char* declared; int type; int size; } cases[] = {
        {"TEXT(40)", kText, 40}, {"LONG", kLong, 0}, {"LONG(9)", kLong, 9}, {"INTEGER", kLong, 0},
        {"SHORT", kInteger, 0}, {"CURRENCY", kCurrency, 0}, {"BOOLEAN", kBoolean, 0},
        {"DATETIME", kDate, 0}, {"LONGTEXT", kMemo, 0}, {"REAL", 0, 0},
    };
    for (const auto& c : cases) {
        const StoredType st = storedTypeOf(c.declared);
        EXPECT_EQ(st.type, c.type) << c.declared;
        EXPECT_EQ(st.size, c.size) << c.declared;
    }
}

TEST(Structure, ATableStoredInAnotherFieldOrderIsRebuiltWithEveryValueInItsField)
{
    StoreFixture f;
    f.makeFile("Klv2011.mdb", {employeeTable(true), kRow});
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    // The reversed order alone forces a rebuild.
    EXPECT_EQ(tblSetup(c, "Employee", f.talk), TableCheck::Rebuilt);
    EXPECT_TRUE(tableMatchesLayout(c, "Employee"));
    // Columns are named explicitly, so each value is checked in its own field rather than by
    // position.
    auto q = c.select("SELECT CompanyNumber, EmployeeNumber, Name, Prov, TBIncludedCur, Salesperson FROM Employee");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toInt(), 41);
    EXPECT_EQ(q.value(2).toString(), "Ann Lee");
    EXPECT_EQ(q.value(3).toString(), "QC");
    EXPECT_EQ(q.value(4).toLongLong(), 1234500);
    EXPECT_EQ(q.value(5).toInt(), -1);
    EXPECT_FALSE(q.next());
    // The engine goes on numbering after the copied rows.
    c.execute("INSERT INTO Employee (Name) VALUES ('Next')");
    // kRow's EmployeeNumber was 41, so the next generated number is 42.
    EXPECT_EQ(c.lastInsertRowId(), 42);
}

TEST(Structure, TextSizesAreComparedButSizesOfOtherTypesAreNot)
{
    StoreFixture f;
    f.makeFile("Klv2011.mdb", {employeeTable(false, "TEXT(25)"), kRow});
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    // Name declared as TEXT(25) against the layout's 30 counts as a difference. After the rebuild
    // the fourth column carries the layout's size.
    EXPECT_EQ(tblSetup(c, "Employee", f.talk), TableCheck::Rebuilt);
    EXPECT_EQ(c.columns("Employee")[3].declaredType, "TEXT(30)");

    c.execute("DROP TABLE Employee");
    // Only PayPeriods differs here, given a size on a non-text type.
    c.execute(employeeTable(false, "TEXT(30)", "SHORT(5)"));
    EXPECT_EQ(tblSetup(c, "Employee", f.talk), TableCheck::Unchanged);
    // The table was not rebuilt, so the stored declaration keeps its size.
    EXPECT_EQ(c.columns("Employee")[7].declaredType, "SHORT(5)");
}

TEST(Structure, ADroppedFieldLosesItsDataAndAMissingTableIsCreated)
{
    StoreFixture f;
    // Company holds only three columns. The TEMP table stands for a leftover that tblSetupAll is
    // expected to remove.
    f.makeFile("Klv2011.mdb",
               {"CREATE TABLE Company (CompanyNumber INTEGER PRIMARY KEY, Name1 TEXT(40), Fax TEXT(20))",
                "INSERT INTO Company VALUES (3, 'Acme', '555')", "CREATE TABLE temp_ (x)", "CREATE TABLE TEMP (x)"});
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    tblSetupAll(c, f.talk);
    EXPECT_TRUE(c.findTable("TEMP").isEmpty()); // the leftover of an interrupted rebuild is gone
    // tblSetupAll must bring every table named by tableNames into line, including ones absent from
    // the file.
    for (const QString& t : tableNames())
        EXPECT_TRUE(tableMatchesLayout(c, t)) << t.toStdString();
    // Fax was dropped from the layout, and PayPeriods, Dealership and City were added with their
    // defaults.
    auto q = c.select("SELECT CompanyNumber, Name1, PayPeriods, Dealership, City FROM Company");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toString(), "Acme");
    EXPECT_EQ(q.value(2).toInt(), 0); // new fields carry their defaults
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toString(), "");
}

TEST(Structure, RowsWhoseNumbersClashAreKeptUnderNewNumbersWithAWarning)
{
    StoreFixture f;
    // Both rows carry VehicleNumber 5, which clashes once the rebuilt table numbers rows uniquely.
    f.makeFile("Klv2011.mdb", {"CREATE TABLE Vehicle (VehicleNumber LONG, Description TEXT(40))",
                               "INSERT INTO Vehicle VALUES (5, 'First'), (5, 'Second')"});
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    EXPECT_EQ(tblSetup(c, "Vehicle", f.talk), TableCheck::Rebuilt);
    auto q = c.select("SELECT COUNT(*), COUNT(DISTINCT VehicleNumber) FROM Vehicle");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // Two distinct numbers among two rows shows that one row was renumbered rather than dropped.
    EXPECT_EQ(q.value(1).toInt(), 2);
    // Exactly one message is expected: the duplicate warning.
    ASSERT_EQ(f.user.transcript().size(), 1u);
    EXPECT_EQ(f.user.transcript()[0].text,
              "An error has occurred while updating the structure of the database. Please check Vehicle for "
              "duplicate records.  Press OK to continue.");
}

TEST(Structure, ATableThatCannotBeRebuiltWhileAnotherUserReadsItEndsTheProgram)
{
    StoreFixture f;
    f.makeFile("Klv2011.mdb", {employeeTable(true), kRow});
    Connection other;
    other.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    // The open, stepped cursor on another connection keeps the table from being replaced.
    auto reading = other.select("SELECT * FROM Employee");
    ASSERT_TRUE(reading.next()); // the other user's read holds the file
    Connection c;
    c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
    EXPECT_THROW(tblSetup(c, "Employee", f.talk), ProgramEnded);
    ASSERT_FALSE(f.user.transcript().empty());
    const auto& shown = f.user.transcript().back();
    EXPECT_EQ(shown.title, "Database: Klv2011.mdb");
    // rfind starting at position 0 only matches at the start, so this checks that the text begins
    // with the fixed sentence. The revision number that follows varies.
    EXPECT_EQ(shown.text.rfind("Another user has this database open using a different version of the program, so we "
                               "are unable to update the database structure.  You are advised to update all "
                               "workstations with the latest version of the software. The program currently running "
                               "is revision ",
                               0),
              0u)
        << shown.text;
    EXPECT_NE(shown.text.find(".  (Revision information can be determined by accessing Help/About.)"),
              std::string::npos);
    // The other read is finished before this connection reads, so the checks below see the table
    // as stored.
    reading.finish();
    // The stored table was left as it was.
    EXPECT_FALSE(tableMatchesLayout(c, "Employee"));
    auto q = c.select("SELECT Name FROM Employee");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Ann Lee");
}

TEST(Structure, IgnoreAfterAFailingStepGoesOnWithTheNextStep)
{
    SKIP_WITH_FILES_ONLY(); // the failure is made through the file's own catalogue
    // A leftover "TEMP" that cannot be dropped: a table of a module this
    // program does not have.
    StoreFixture f;
    { RunStore s; ASSERT_TRUE(s.openDatabase()); }
    {
        Connection c;
        c.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
        // writable_schema lets a plain INSERT into sqlite_master add a catalogue entry. Here it is
        // a virtual table whose module does not exist, so it cannot be dropped.
        c.execute("PRAGMA writable_schema = ON");
        c.execute("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
                  "('table', 'TEMP', 'TEMP', 0, 'CREATE VIRTUAL TABLE TEMP USING nosuchmodule(x)')");
    }
    store::testing::storeSession().developerErrors = [] { return true; };
    struct Case {
        Reply answer;
        TableCheck result;
    } cases[] = {{Reply::Ignore, TableCheck::Unchanged}, {Reply::Abort, TableCheck::Failed}};
    for (const Case& c : cases) {
        Connection db;
        db.open(f.path("Klv2011.mdb"), Connection::Mode::Shared);
        f.user.abortRetryIgnore(c.answer);
        if (c.answer == Reply::Abort)
            f.user.yes(); // go on in the local handler
        EXPECT_EQ(tblSetup(db, "Company", f.talk), c.result);
        // The last message shown differs by answer: the step's titled prompt after Ignore, an
        // untitled one after Abort.
        EXPECT_EQ(f.user.transcript().back().title, c.answer == Reply::Abort ? "" : "KlvW.TblSetup");
    }
}

TEST(Structure, ARebuildCarriesEveryRowOverOrChangesNothingAndNamesTheRow)
{
    // Someone widened the stored names to 60 characters and stored a longer
    // name than the program's 30.
    StoreFixture f;
    // Every OK/Cancel question is answered OK, so any number of such prompts can appear.
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    const QString longName = "Alexandra Montgomery-Fitzgerald Smith"; // 37 characters
    if (test::onServer()) {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        // On the server the stored column is widened in place. On files the table is created at 60
        // characters.
        s.db().execute("ALTER TABLE employee ALTER COLUMN name TYPE varchar(60)");
    } else {
        f.makeFile("Klv2011.mdb", {employeeTable(false, "TEXT(60)")});
    }
    const QString path = databasePath(f.ws.dataDir());
    {
        Connection c;
        c.open(path, Connection::Mode::Shared);
        // The long name is bound as a parameter. Its 37 characters exceed the layout's 30.
        c.execute("INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name) VALUES (1, 41, 'Ann'), (1, 42, ?), "
                  "(1, 43, 'Bo'), (1, 44, 'Cy')",
                  {longName});
    }
    Connection c;
    c.open(path, Connection::Mode::Shared);
    const TableCheck check = tblSetup(c, "Employee", f.talk);
    if (test::onServer()) {
        // The server holds names to their declared length: the long name
        // cannot be carried over, and the table stays as it was.
        EXPECT_EQ(check, TableCheck::Failed);
        EXPECT_FALSE(tableMatchesLayout(c, "Employee"));
        ASSERT_FALSE(f.user.transcript().empty());
        const std::string told = f.user.transcript().back().text;
        EXPECT_NE(told.find("The structure of the Employee table cannot be brought up to date: EmployeeNumber 42 "
                            "cannot be carried over (Name holds 37 characters where 30 fit). The table was left as "
                            "it was."),
                  std::string::npos)
            << told;
    } else {
        EXPECT_EQ(check, TableCheck::Rebuilt);
    }
    // Both branches must end with all four rows intact: either carried over in full or left
    // untouched.
    auto q = c.select("SELECT EmployeeNumber, Name FROM Employee ORDER BY EmployeeNumber");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString();
    EXPECT_EQ(rows, (QStringList{"41 Ann", "42 " + longName, "43 Bo", "44 Cy"}));
}
