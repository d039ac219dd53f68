/*
 * Tests the Recordset cursor and the walk over joined employee and vehicle rows, on a store the
 * fixture opens. The Cursors fixture adds three companies out of name order, and companies() opens
 * them ordered by Name1, so Alpha, Bravo and Charlie sit at positions 0, 1 and 2. The tests cover
 * moving and finding, adding and removing, edits clashing between two connections, typed reads
 * from a query, and the work table. walkedAsTheDriverReads checks the walk twice: once against
 * itself with quietVisitor set, and once against a plain join read through readEmployeeAt and
 * readVehicleAt.
 */
#include "storefixture.h"

#include "store/cursors/recordset.h"
#include "store/queries/reportquery.h"
#include "store/engines/serverhandle.h"
#include "store/engines/engineerror.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"
#include "store/schema/structure.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

namespace {

// Inserts Bravo (ON), Alpha (QC) and Charlie (BC) in that order, so the engine numbers them 1, 2
// and 3 while name order differs. Later tests rely on Alpha being company 2.
struct Cursors : StoreFixture {
    RunStore store;
    Cursors()
    {
        store.openDatabase();
        store.db().execute("INSERT INTO Company (Name1, Prov) VALUES ('Bravo', 'ON'), ('Alpha', 'QC'), ('Charlie', 'BC')");
    }
    // Each call opens a new cursor on the whole table, so it shows the rows as stored, not another
    // cursor's position or pending row.
    Recordset companies() { return Recordset::openTable(store.db(), "Company", {}, {}, "Name1"); }
};

// Goes through value(), so like value() it throws EngineError when the cursor has no current row.
std::string name(const Recordset& rs)
{
    return cStrX(rs.value("Name1"));
}

// The selection of company 1's rows, each checked against the driver's
// reading of the same joined row; a walk whose visitor runs no statement
// (on a server, one stream of rows) reads the same rows as one whose does.
std::vector<JoinedRow> walkedAsTheDriverReads(Connection& db)
{
    // Company 1's rows from the main tables rather than the work table; the two walks below share
    // this filter and differ only in quietVisitor.
    JoinedRowFilter filter;
    filter.fromWorkTable = false;
    filter.companyNumber = 1;
    std::vector<JoinedRow> rows;
    // The first walk uses the default visitor kind, which may run statements between rows; its
    // rows are the reference for the other two readings.
    walkJoinedRows(db, filter, [&](const JoinedRow& r) {
        rows.push_back(r);
        return true;
    });
    // The quiet walk must give the same rows in the same order. It is compared position by
    // position on stored values, so a missing, extra or reordered row shows up at its index.
    filter.quietVisitor = true;
    std::size_t quiet = 0;
    walkJoinedRows(db, filter, [&](const JoinedRow& r) {
        EXPECT_LT(quiet, rows.size());
        if (quiet < rows.size()) {
            EXPECT_EQ(storedValues(r.employee, false), storedValues(rows[quiet].employee, false)) << quiet;
            EXPECT_EQ(storedValues(r.vehicle, false), storedValues(rows[quiet].vehicle, false)) << quiet;
        }
        ++quiet;
        return true;
    });
    EXPECT_EQ(quiet, rows.size());
    // The driver's reading of the same join. Its ORDER BY, employee name then vehicle number, must
    // match the walk's order because rows are compared by position. Vehicle fields follow all
    // Employee columns, so readVehicleAt starts at columnCount("Employee").
    QSqlQuery q = db.select("SELECT " + columnList("Employee", "Employee") + ", " + columnList("Vehicle", "Vehicle") +
                            " FROM Employee JOIN Vehicle ON Vehicle.EmployeeNumber = Employee.EmployeeNumber "
                            "ORDER BY Employee.Name, Vehicle.VehicleNumber");
    std::size_t at = 0;
    for (; q.next(); ++at) {
        // Returns early instead of indexing past the end of rows when the driver reads more rows
        // than the walk did.
        if (at >= rows.size()) {
            ADD_FAILURE() << "the selection has fewer rows than the driver reads";
            return rows;
        }
        EXPECT_EQ(storedValues(rows[at].employee, false), storedValues(readEmployeeAt(q), false)) << at;
        EXPECT_EQ(storedValues(rows[at].vehicle, false),
                  storedValues(readVehicleAt(q, columnCount("Employee")), false))
            << at;
    }
    EXPECT_EQ(at, rows.size());
    return rows;
}

} // namespace

TEST(Recordset, NavigationPositionAndFind)
{
    Cursors f;
    Recordset rs = f.companies();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(name(rs), "Alpha");
    rs.moveLast();
    // absolutePosition counts from zero: the last of three rows is at 2, and 2 + 1 equals the
    // count.
    EXPECT_EQ(rs.absolutePosition() + 1, rs.recordCount());
    rs.moveNext();
    // Moving past the last row sets eof, and reading a field there throws instead of returning a
    // stale value.
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value("Name1"), EngineError);
    rs.moveFirst();
    // movePrevious from the first row leaves the cursor before the first row.
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());

    EXPECT_TRUE(rs.findFirstWhere("Prov = ?", {"bc"})); // text compares without regard to case
    EXPECT_EQ(name(rs), "Charlie");
    // A failed find returns false and sets noMatch.
    EXPECT_FALSE(rs.findFirst("Name1", Value(std::string("Zulu"))));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(name(rs), "Charlie"); // no match leaves the position
    // The field name is matched without regard to case as well; "BRAVO" finds Bravo at position 1,
    // between Alpha (0) and Charlie (2).
    EXPECT_TRUE(rs.findFirst("name1", Value(std::string("BRAVO"))));
    EXPECT_EQ(rs.absolutePosition(), 1);

    try {
        rs.value("NoSuchField");
        FAIL();
    } catch (const EngineError& e) {
        // 3265 is the error number given for a field name the cursor does not have.
        EXPECT_EQ(e.number(), 3265);
    }
}

TEST(Recordset, AddReadsBackTheEngineNumberAndDeleteMovesOn)
{
    Cursors f;
    Recordset rs = f.companies();
    rs.addNew();
    rs.setValue("Name1", Value(std::string("Delta")));
    // update() gives back a bookmark of the added row, which setBookmark below makes current.
    const auto mark = rs.update();
    EXPECT_EQ(name(rs), "Alpha"); // the row current before addNew stays current
    rs.setBookmark(mark);
    // Companies 1 to 3 already exist, so the engine numbers Delta 4 and the cursor reads that
    // number back after update.
    EXPECT_EQ(cLngX(rs.value("CompanyNumber")), 4);
    EXPECT_EQ(cStrX(rs.value("Prov")), ""); // defaults of the table

    rs.addNew();
    // The over-long value is refused when set, before any update is attempted.
    EXPECT_THROW(rs.setValue("Name1", Value(std::string(41, 'x'))), EngineError); // Text(40)

    // moveFirst abandons the pending add, and remove deletes Alpha. The deleted row stays current,
    // so reading it throws until the cursor moves on.
    rs.moveFirst();
    rs.remove();
    EXPECT_THROW(rs.value("Name1"), EngineError);
    rs.moveNext();
    EXPECT_EQ(name(rs), "Bravo");
    // 3 rows plus Delta, less Alpha, leaves 3 both in this cursor and in a freshly opened one.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(f.companies().recordCount(), 3);
}

TEST(Recordset, AnEditOfARowAnotherUserChangedFailsAndLosesNothing)
{
    Cursors f;
    Connection other;
    // A second connection to the same file stands for another user; both cursors start on Alpha.
    other.open(databasePath(f.ws.dataDir()), Connection::Mode::Shared);
    Recordset mine = f.companies();
    Recordset theirs = Recordset::openTable(other, "Company", {}, {}, "Name1");

    theirs.edit();
    theirs.setValue("City", Value(std::string("Montreal")));
    // Their update commits City on Alpha while my cursor still holds the row as it was before.
    theirs.update();

    mine.edit();
    mine.setValue("Postal", Value(std::string("H0H 0H0")));
    try {
        mine.update();
        FAIL() << "the second edit must not overwrite the first";
    } catch (const EngineError& e) {
        // 3197 with that text marks an edit made to a row another user changed after it was read;
        // my Postal value is not written.
        EXPECT_EQ(e.number(), 3197);
        EXPECT_NE(e.description().indexOf("Another user changed this record"), -1);
    }
    // The cursor now shows the other user's row; editing again succeeds.
    EXPECT_EQ(cStrX(mine.value("City")), "Montreal");
    mine.edit();
    mine.setValue("Postal", Value(std::string("H0H 0H0")));
    mine.update();
    // Both users' changes end up in the one row: their City and my later Postal.
    auto q = f.store.db().select("SELECT City, Postal FROM Company WHERE Name1 = 'Alpha'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Montreal");
    EXPECT_EQ(q.value(1).toString(), "H0H 0H0");
}

TEST(Recordset, AWriteWaitsForAnotherUsersTransactionAndIsNotLost)
{
    Cursors f;
    Connection other;
    other.open(databasePath(f.ws.dataDir()), Connection::Mode::Shared);
    Recordset mine = f.companies();
    {
        // The other connection keeps a transaction open with an uncommitted write to Bravo.
        UnitOfWork unit(other);
        other.execute("UPDATE Company SET City = 'Hull' WHERE Name1 = 'Bravo'");
        mine.edit();
        mine.setValue("City", Value(std::string("Ottawa")));
        try {
            mine.update();
            FAIL();
        } catch (const EngineError& e) {
            // My write is to Alpha, not Bravo, yet it is still refused while the other transaction
            // is open.
            EXPECT_EQ(e.number(), 3218); // locked: the user is told, nothing is half written
        }
    } // the other user's unit rolls back
    mine.edit();
    mine.setValue("City", Value(std::string("Ottawa")));
    mine.update();
    // Read through the other connection, so the change is seen as committed and not only in my own
    // view.
    auto q = other.select("SELECT City FROM Company WHERE Name1 = 'Alpha'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Ottawa");
}

TEST(Recordset, ASelectionReadsFieldsOfTheLayoutsByTheirTypes)
{
    Cursors f;
    // Company 2 is Alpha, the only company in QC. 150000 is stored in ten-thousandths, so it reads
    // as an amount of 15.
    f.store.db().execute("INSERT INTO Employee (CompanyNumber, Name, TBIncludedCur) VALUES (2, 'Lee', 150000)");
    Recordset rs = Recordset::openQuery(
        f.store.db(), "SELECT Company.Name1, Employee.Name, Employee.TBIncludedCur, COUNT(*) AS N FROM Employee "
                      "INNER JOIN Company ON Company.CompanyNumber = Employee.CompanyNumber WHERE Company.Prov = ? "
                      "GROUP BY Company.Name1, Employee.Name, Employee.TBIncludedCur",
        {"QC"});
    // One group: Alpha, Lee, one amount, so COUNT(*) is 1.
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(cStrX(rs.value("Name1")), "Alpha");
    // The column's type comes from the layout of the table it is named after (Money), while
    // COUNT(*) reads as a 64-bit integer.
    EXPECT_EQ(std::get<Money>(rs.value("TBIncludedCur")), Money::fromInt(15));
    EXPECT_EQ(std::get<std::int64_t>(rs.value("N")), 1);
    // A cursor over a query with a join and grouping cannot be edited.
    EXPECT_THROW(rs.edit(), EngineError);
}

TEST(Recordset, TheWorkTableKeepsTheVehicleNumbersItIsGiven)
{
    Cursors f;
    // Creates the CVehicle work table so the cursor below can open it.
    ASSERT_EQ(tblSetup(f.store.db(), "CVehicle", f.talk), TableCheck::Created);
    Recordset rs = Recordset::openTable(f.store.db(), "CVehicle");
    Vehicle v;
    // An explicit number: the test expects 77 back, not one the engine picks.
    v.VehicleNumber = 77;
    // A leap day and a rate with four decimal places check that dates and amounts survive the
    // write and the read back.
    v.DateReturned = *Date::fromYmd(2012, 2, 29);
    v.PSTRate = Money::fromDecimalText("0.0975").value();
    rs.addNew();
    writeRecord(rs, v);
    rs.setBookmark(rs.update());
    const Vehicle back = readVehicle(rs);
    EXPECT_EQ(back.VehicleNumber, 77);
    EXPECT_EQ(back.DateReturned, v.DateReturned);
    EXPECT_EQ(back.PSTRate, v.PSTRate);
}

// The selection reads its rows from the engine's own cursor; every form a
// value may be stored in (another program may have written the file) must
// read as the driver's reading of the same row gives it.
TEST(Recordset, TheSelectionReadsEveryStoredFormAsTheDriverDoes)
{
    // Only the file engine keeps values in forms other than a column's declared type.
    if (test::onServer())
        GTEST_SKIP() << "the server keeps each column in its declared type";
    Cursors f;
    Connection& db = f.store.db();
    // Values in other stored forms: a flag as 'true', a count as '26.0', an amount with five
    // decimals, and an amount as text with a thousands comma.
    db.execute("INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name, Prov, Salesperson, PayPeriods, TBIncludedCur) "
               "VALUES (1, 1, 'Zoë Brûlé', 'qc', 'true', '26.0', 12.34567), "
               "(1, 2, 'Plain', NULL, 1, 100000, '1,234.50')");
    // Dates as a day number, as unpadded text and as an impossible date; flags as -1, 'No' and 0;
    // an amount as 'abc'; counts as a fraction and as 'x'. Each field is checked only against the
    // driver's reading of it.
    db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, SerialNumber, DateAvailable, "
               "DateReturned, Leased, Cost, PST, DaysAvailableCur, TotalKmCur, PersonalKmCur, SBCReimbCur) VALUES "
               "(1, 1, 'Véhicule nº 5', 'S1', 40725, NULL, -1, 30000.5, 'abc', 365, 12.7, 'x', 5), "
               "(1, 1, 'Car', 123, '2011-7-1', '2011-02-30', 'No', '250.25', NULL, 40, 1e12, -5, 1.00005), "
               "(1, 2, 'Van', 'S3', '2011-01-01', '2012-12-31', 0, 4000000, 1, 366, 0, 3, 99999999999)");
    const std::vector<JoinedRow> rows = walkedAsTheDriverReads(db);
    // Ordered by name, Plain's single vehicle comes first, then Zoë's vehicles in number order, so
    // position 1 is the first vehicle inserted.
    EXPECT_EQ(rows.at(0).employee.Name, "Plain");
    EXPECT_EQ(rows.at(1).vehicle.Description, "Véhicule nº 5");
}

// On a server the selection reads libpq's text of each value; every type a
// column holds (yes/no, whole numbers, amounts, dates, texts, nulls) must
// read as the driver's reading of the same row gives it.
TEST(Recordset, TheSelectionOnAServerReadsEveryTypeAsTheDriverDoes)
{
    // Runs only on a server, where every column has the server's own type.
    if (!test::onServer())
        GTEST_SKIP() << "the server's own types";
    Cursors f;
    Connection& db = f.store.db();
    // Names and descriptions with quotes, commas and line breaks, so text values must be read
    // whole and not split on these characters.
    const std::string accented = "Zo\u00eb \"Br\u00fbl\u00e9\", Jr.\n\u00c9t\u00e9";
    const std::string description = "V\u00e9hicule n\u00ba 5, \"rouge\"\r\n2e";
    // Amounts are stored in ten-thousandths: 123456 reads as 12.3456 and -5 as -0.0005.
    // 99999999999999 checks a value past 32 bits.
    db.execute("INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name, FileNumber, Prov, Salesperson, PayPeriods, "
               "TBIncludedCur, TBIncludedQCur, UseOptionalCalc, MultipleVehicle, Department) "
               "VALUES (1, 1, ?, ?, 'QC', -1, 26, 123456, -5, 1, 0, NULL), "
               "(1, 2, 'Plain', NULL, NULL, 0, 0, 99999999999999, NULL, 0, 0, 'a,b')",
               {QString::fromStdString(accented), QStringLiteral("1,\"2\"")});
    // Cost 300005000 reads as 30000.5 and PST -12345 as -1.2345. '0100-01-01' reads as no date,
    // while 1899-12-30 and 9999-12-31 read as the dates they are.
    db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, VehicleNumber, Description, SerialNumber, "
               "DateAvailable, DateReturned, Leased, Cost, PST, DaysAvailableCur, TotalKmCur) VALUES "
               "(1, 1, 1, ?, 'S1', '2012-02-29', NULL, -1, 300005000, -12345, 366, 2147483647), "
               "(1, 1, 2, NULL, '', '0100-01-01', '2011-12-31', 0, NULL, 0, 1, -1), "
               "(1, 2, 3, 'Van', 'S3', '1899-12-30', '9999-12-31', 1, 1, NULL, 40, 0)",
               {QString::fromStdString(description)});
    const std::vector<JoinedRow> rows = walkedAsTheDriverReads(db);
    ASSERT_EQ(rows.size(), 3u);
    // Plain comes before the accented name in name order, so rows[0] is Plain with the Van, and
    // rows[1] and rows[2] are vehicles 1 and 2.
    const Employee& plain = rows[0].employee;
    EXPECT_EQ(plain.Name, "Plain");
    EXPECT_EQ(plain.FileNumber, "");
    EXPECT_EQ(plain.Department, "a,b");
    EXPECT_EQ(plain.TBIncludedCur, Money::fromUnits(99999999999999));
    // A null amount reads as an empty Money, and a null text as "".
    EXPECT_EQ(plain.TBIncludedQCur, Money());
    EXPECT_FALSE(plain.Salesperson);
    const Employee& accent = rows[1].employee;
    EXPECT_EQ(accent.Name, accented);
    EXPECT_EQ(accent.FileNumber, "1,\"2\"");
    EXPECT_TRUE(accent.Salesperson);
    EXPECT_TRUE(accent.UseOptionalCalc);
    EXPECT_FALSE(accent.MultipleVehicle);
    EXPECT_EQ(accent.PayPeriods, 26);
    EXPECT_EQ(accent.TBIncludedCur, Money::fromDecimalText("12.3456").value());
    EXPECT_EQ(accent.TBIncludedQCur, Money::fromDecimalText("-0.0005").value());
    EXPECT_EQ(rows[0].vehicle.DateAvailable, *Date::fromYmd(1899, 12, 30));
    EXPECT_EQ(rows[0].vehicle.DateReturned, *Date::fromYmd(9999, 12, 31));
    EXPECT_TRUE(rows[0].vehicle.Leased);
    EXPECT_EQ(rows[0].vehicle.PST, Money());
    const Vehicle& first = rows[1].vehicle;
    EXPECT_EQ(first.Description, description);
    EXPECT_EQ(first.DateAvailable, *Date::fromYmd(2012, 2, 29));
    // A null date reads as no date.
    EXPECT_TRUE(first.DateReturned.isNoDate());
    EXPECT_TRUE(first.Leased);
    EXPECT_EQ(first.Cost, Money::fromDecimalText("30000.5").value());
    EXPECT_EQ(first.PST, Money::fromDecimalText("-1.2345").value());
    EXPECT_EQ(first.TotalKmCur, 2147483647);
    const Vehicle& second = rows[2].vehicle;
    EXPECT_EQ(second.Description, "");
    EXPECT_TRUE(second.DateAvailable.isNoDate());
    EXPECT_EQ(second.DateReturned, *Date::fromYmd(2011, 12, 31));
    EXPECT_FALSE(second.Leased);
    // A null Cost reads as an empty Money.
    EXPECT_EQ(second.Cost, Money());
    EXPECT_EQ(second.TotalKmCur, -1);
}

// A walk whose visitor stops early, in the caller's transaction or its own,
// leaves the connection free for the next statement; a selection the engine
// refuses is an error, not an empty walk.
TEST(Recordset, AWalkStoppedEarlyLeavesTheConnectionToTheNextStatement)
{
    Cursors f;
    Connection& db = f.store.db();
    db.execute("INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name) VALUES (1, 1, 'A'), (1, 2, 'B')");
    db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, VehicleNumber, DaysAvailableCur) VALUES "
               "(1, 1, 1, 365), (1, 1, 2, 365), (1, 2, 3, 365)");
    JoinedRowFilter filter;
    filter.fromWorkTable = false;
    filter.companyNumber = 1;
    // All four pairs of visitor kind and transaction. The name is set back to 'B' at the end of
    // each round, so every round starts from the same rows.
    for (const bool quiet : {false, true})
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "quiet " << quiet << ", in a transaction " << inTransaction);
            filter.quietVisitor = quiet;
            std::optional<UnitOfWork> work;
            if (inTransaction)
                work.emplace(db);
            int seen = 0;
            // The visitor returns false on the first row, so the walk stops with rows still left.
            walkJoinedRows(db, filter, [&](const JoinedRow&) { return ++seen < 1; });
            EXPECT_EQ(seen, 1);
            // This statement and its commit must run on the same connection after a walk that
            // stopped early.
            db.execute("UPDATE Employee SET Name = 'C' WHERE EmployeeNumber = 2");
            if (work)
                work->commit();
            QSqlQuery q = db.select("SELECT Name FROM Employee WHERE EmployeeNumber = 2");
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), "C");
            db.execute("UPDATE Employee SET Name = 'B' WHERE EmployeeNumber = 2");
        }
    if (!test::onServer())
        return;
    {
        // Employee 1 gives 1 / (1 - 2) = -1, then employee 2 divides by zero, so the error comes
        // after a row was already delivered.
        ServerRows rows(db, "SELECT 1 / (EmployeeNumber - 2) FROM Employee ORDER BY EmployeeNumber", {},
                        ServerRows::Reading::Streamed);
        EXPECT_THROW(
            while (rows.nextRow()) {}, EngineError);
    }
    // The failed stream must leave the connection able to run the next query.
    EXPECT_TRUE(db.select("SELECT 1").next());
}
