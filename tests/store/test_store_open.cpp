/*
 * Tests opening the database through RunStore: a first start creating the tables, records read
 * back exactly, the remembered current company, and employee and vehicle cursors tied to the
 * current company and employee. It also covers the failures an opening reports. HeardOpening takes
 * the opening's listener role and records each event as a short string, so one test can check that
 * events go to the listener and none reach the user's transcript. addCompany writes a Company
 * through the company recordset and returns its new number.
 */
#include "storefixture.h"

#include "store/schema/rowmapping.h"
#include "store/schema/schema.h"
#include "store/store.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

namespace {

// addNew, writeRecord and update, then setBookmark on update's result, leave the new row current,
// so CompanyNumber is read from the row just written.
qint32 addCompany(Store& s, const std::string& name, const std::string& prov = "ON")
{
    Company c;
    c.Name1 = name;
    c.Prov = prov;
    c.AveCostCurr = Money::fromUnits(123456789);
    c.Dealership = true;
    Recordset& rs = s.companyRs();
    rs.addNew();
    writeRecord(rs, c);
    rs.setBookmark(rs.update());
    return cLngX(rs.value("CompanyNumber"));
}

// What an opening hands its owner, in order, instead of telling the user.
struct HeardOpening : OpenListener {
    std::vector<std::string> heard;
    // Notes the question and answers false, so the opening is told not to bring planning forward.
    bool bringPlanningForward() override { return note("planning"), false; }
    void emptyFileMadeNew(const QString& file) override { note("empty " + file.toStdString()); }
    void heldExclusively(const ErrorInfo& e) override { note("exclusive " + std::to_string(e.number)); }
    void openFailed(const ErrorInfo& e) override { note("failed " + std::to_string(e.number)); }
    void rowsRenumbered(const QString& table) override { note("renumbered " + table.toStdString()); }
    // Notes the error number and replies kErrorStop.
    int structureFailed(const ErrorInfo& e) override
    {
        note("structure " + std::to_string(e.number));
        return kErrorStop;
    }
    void heldByOtherUser() override { note("held"); }
    void nothingToBringForward(const QString&) override { note("nothing"); }
    void bringForwardFailed(BringForwardStep, const ErrorInfo& e) override
    {
        note("not brought " + std::to_string(e.number));
    }
    void note(const std::string& what) { heard.push_back(what); }
};

} // namespace

TEST(StoreOpen, AnOpeningHandsWhatHappenedToItsListenerAndTellsTheUserNothing)
{
    // Each setup must produce exactly one listener event and no message to the user.
    enum Setup { EmptyFile, HeldExclusively, OlderLayoutHeldShared };
    struct Case {
        Setup setup;
        bool opens;
        std::string heard; // "%s": the database's path
    } cases[] = {
        {EmptyFile, true, "empty %s"},
        {HeldExclusively, false, "exclusive 3045"},
        {OlderLayoutHeldShared, false, "held"},
    };
    for (const Case& c : cases) {
        if (c.setup == EmptyFile && test::onServer())
            continue;
        StoreFixture f;
        const QString path = databasePath(f.ws.dataDir());
        Connection other;
        if (c.setup == EmptyFile) {
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else {
            { RunStore s; ASSERT_TRUE(s.openDatabase()); }
            if (c.setup == OlderLayoutHeldShared) {
                Connection old;
                old.open(path, Connection::Mode::Shared);
                old.execute("ALTER TABLE Company DROP COLUMN Language"); // as an older release left it
            }
            // other stays open for the rest of the pass: exclusively for HeldExclusively, shared
            // otherwise.
            other.open(path, c.setup == HeldExclusively ? Connection::Mode::Exclusive : Connection::Mode::Shared);
        }
        HeardOpening listener;
        RunStore s;
        s.setListener(listener);
        EXPECT_EQ(s.openDatabase(), c.opens) << c.setup;
        EXPECT_EQ(s.isOpen(), c.opens) << c.setup;
        std::string heard = c.heard;
        // The %s placeholder becomes the path, so the expected event is "empty " followed by the
        // database path.
        if (const auto at = heard.find("%s"); at != std::string::npos)
            heard.replace(at, 2, path.toStdString());
        EXPECT_EQ(listener.heard, std::vector<std::string>{heard}) << c.setup;
        // Nothing reached the user's transcript; everything went to the listener.
        EXPECT_TRUE(f.user.transcript().empty()) << c.setup;
    }
}

TEST(StoreOpen, FirstStartCreatesTheFileWithTheDeclaredLayouts)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    EXPECT_TRUE(QFileInfo::exists(f.path("Klv2011.mdb")));
    EXPECT_EQ(s.companyRs().recordCount(), 0);
    EXPECT_FALSE(s.currentCompany());

    const auto cols = s.db().columns("Vehicle");
    // Column 27 is the last of the 28, PSTRate.
    ASSERT_EQ(cols.size(), 28u);
    EXPECT_EQ(cols[0].name, "CompanyNumber");
    EXPECT_EQ(cols[2].declaredType, "INTEGER");
    EXPECT_EQ(cols[3].declaredType, "TEXT(40)");
    EXPECT_EQ(cols[27].name, "PSTRate");
    EXPECT_EQ(cols[27].declaredType, "CURRENCY");
    EXPECT_EQ(s.db().columns("Company").size(), 17u);
    EXPECT_EQ(s.db().columns("Employee").size(), 18u);
    EXPECT_TRUE(f.user.transcript().empty());
}

TEST(StoreOpen, RecordsRoundTripExactlyAndTheRememberedCompanyBecomesCurrent)
{
    StoreFixture f;
    qint32 second = 0;
    {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        // Zeta Ltd is added before alpha inc, but alpha inc sorts first when case is ignored.
        addCompany(s, "Zeta Ltd");
        second = addCompany(s, "alpha inc", "QC");
        s.selectCompany(second);
        s.saveCurrentCompany();
    }
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    const auto c = s.currentCompany();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CompanyNumber, second);
    EXPECT_EQ(c->Name1, "alpha inc");
    EXPECT_EQ(c->AveCostCurr, Money::fromUnits(123456789));
    EXPECT_TRUE(c->Dealership);
    // Listed by Name1 without regard to case.
    EXPECT_EQ(s.companyRs().absolutePosition(), 0);

    // 999 names no company, so the first company by name is chosen.
    settings().setInt(setting::CurrentCompany, 999);
    RunStore again;
    ASSERT_TRUE(again.openDatabase());
    EXPECT_EQ(again.currentCompany()->Name1, "alpha inc"); // first by name when the number is gone

    // A remembered number that is not a number is told, naming its key.
    settings().set(setting::CurrentCompany, QStringLiteral("2x"));
    // The bad number brings one message, answered OK, and the opening goes on.
    f.user.ok();
    RunStore told;
    ASSERT_TRUE(told.openDatabase());
    EXPECT_EQ(told.currentCompany()->Name1, "alpha inc");
    ASSERT_FALSE(f.user.transcript().empty());
    EXPECT_EQ(f.user.transcript().back().title, "KlvW.OpenDatabase");
    EXPECT_NE(f.user.transcript().back().text.find("[CurrentCompany] Number is \"2x\""), std::string::npos);
}

TEST(StoreOpen, EmployeeAndVehicleCursorsFollowTheCurrentRecords)
{
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    const qint32 co = addCompany(s, "Acme");
    s.selectCompany(co);
    for (const char* name : {"Smith", "Adams"}) {
        Employee e;
        e.CompanyNumber = co;
        e.Name = name;
        s.employeeRs().addNew();
        writeRecord(s.employeeRs(), e);
        s.employeeRs().update();
    }
    // Reopening selects Adams although Smith was added first, so the employee cursor is ordered by
    // name.
    s.openEmployeeRecordset();
    ASSERT_EQ(s.employeeRs().recordCount(), 2);
    EXPECT_EQ(s.currentEmployee()->Name, "Adams");
    const qint32 emp = s.currentEmployeeNumber();
    for (int day : {1, 15}) {
        Vehicle v;
        v.CompanyNumber = co;
        v.EmployeeNumber = emp;
        v.Description = "Car " + std::to_string(day);
        v.DateAvailable = *Date::fromYmd(2011, 3, day);
        // 31999.99 is stored as 319999900, checked below: 10000 units per currency unit.
        v.Cost = Money::fromDecimalText("31999.99").value();
        s.vehicleRs().addNew();
        writeRecord(s.vehicleRs(), v);
        s.vehicleRs().update();
    }
    // Car 15 becomes current, the vehicle with the later DateAvailable.
    s.openVehicleRecordset();
    ASSERT_EQ(s.vehicleRs().recordCount(), 2);
    const Vehicle newest = *s.currentVehicle();
    EXPECT_EQ(newest.Description, "Car 15");
    EXPECT_TRUE(newest.DateReturned.isNoDate());
    EXPECT_EQ(newest.Cost, Money::fromDecimalText("31999.99").value());
    // Stored as ISO text and exact units.
    auto q = s.db().select("SELECT DateAvailable, DateReturned, Cost FROM Vehicle ORDER BY DateAvailable DESC");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2011-03-15");
    // A vehicle with no return date stores 0100-01-01, which isNoDate reads as no date.
    EXPECT_EQ(q.value(1).toString(), "0100-01-01");
    EXPECT_EQ(q.value(2).toLongLong(), 319999900);
}

TEST(StoreOpen, BooleansWrittenByOtherSqlReadAsTrue)
{
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    // Plain SQL may write 1 or -1 for true; both must read as true, and 0 as false.
    s.db().execute("INSERT INTO Company (Name1, Dealership) VALUES ('A', 1), ('B', -1), ('C', 0)");
    // The requery is needed so the recordset sees rows inserted by plain SQL.
    s.companyRs().requery();
    std::vector<bool> got;
    for (s.companyRs().moveFirst(); !s.companyRs().eof(); s.companyRs().moveNext())
        got.push_back(readCompany(s.companyRs()).Dealership);
    EXPECT_EQ(got, (std::vector<bool>{true, true, false}));
}

TEST(StoreOpen, AFileThatIsNotADatabaseIsReported)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    QFile junk(f.path("Klv2011.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' with no database header; the opening is refused and its message carries
    // (3049).
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    RunStore s;
    s.setListener(f.talk);
    EXPECT_FALSE(s.openDatabase());
    ASSERT_FALSE(f.user.transcript().empty());
    EXPECT_EQ(f.user.transcript().back().title, "KlvW.OpenDatabase");
    EXPECT_NE(f.user.transcript().back().text.find("(3049)"), std::string::npos);
}

TEST(StoreOpen, AFileHeldExclusivelyByAnotherUserEndsTheProgramWithItsMessage)
{
    StoreFixture f;
    { RunStore s; ASSERT_TRUE(s.openDatabase()); }
    Connection other;
    // The exclusive holder makes the opening throw ProgramEnded after showing a message with
    // (3045).
    other.open(databasePath(f.ws.dataDir()), Connection::Mode::Exclusive);
    RunStore s;
    s.setListener(f.talk);
    EXPECT_THROW(s.openDatabase(), ProgramEnded);
    ASSERT_FALSE(f.user.transcript().empty());
    EXPECT_NE(f.user.transcript().back().text.find("(3045)"), std::string::npos);
    EXPECT_NE(f.user.transcript().back().text.find("may be opened exclusively by another user"), std::string::npos);
}

TEST(StoreOpen, TheCompanyTreeListsEveryCompanyWithItsEmployees)
{
    // The employees are read while the companies still are: no company may
    // be lost to the second statement.
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1) VALUES ('Gamma'), ('Alpha'), ('Beta')");
    s.db().execute("INSERT INTO Employee (CompanyNumber, Name) VALUES (1, 'Zoe'), (1, 'Yan'), (2, 'Xia'), (3, 'Wu'), "
                   "(3, 'Vic')");
    QStringList tree;
    for (const CompanyNames& c : s.companyTree()) {
        QStringList names;
        for (const auto& e : c.employees)
            names << e.name;
        tree << c.name1 + ": " + names.join(", ");
    }
    // Companies and each company's employees are sorted by name: Gamma is company 1, so its
    // employees appear as Yan, Zoe.
    EXPECT_EQ(tree, (QStringList{"Alpha: Xia", "Beta: Vic, Wu", "Gamma: Yan, Zoe"}));
}

TEST(StoreOpen, CursorsCoverTheRecordsCurrentWhenTheyWereOpened)
{
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (CompanyNumber, Name1) VALUES (1, 'Alpha'), (2, 'Bravo')");
    s.db().execute("INSERT INTO Employee (CompanyNumber, EmployeeNumber, Name) VALUES "
                   "(1, 10, 'Adams'), (1, 11, 'Baker'), (2, 20, 'Cole')");
    s.db().execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) VALUES "
                   "(1, 10, 'A1'), (1, 10, 'A2'), (1, 11, 'B1')");
    s.companyRs().requery();
    ASSERT_TRUE(s.selectCompany(1));
    // The company moves on before the employees are first looked at.
    s.companyRs().moveNext();
    // Still Alpha's two employees, though Bravo is now current: the cursor was opened by
    // selectCompany, not by this first look.
    ASSERT_EQ(s.employeeRs().recordCount(), 2);
    EXPECT_EQ(s.currentEmployee()->Name, "Adams");
    s.companyRs().movePrevious();
    // The employee moves on before the vehicles are first looked at.
    s.employeeRs().moveNext();
    // Still Adams's two vehicles, though Baker is now current.
    EXPECT_EQ(s.vehicleRs().recordCount(), 2);
    s.openVehicleRecordset();
    // Reopening follows the current employee, Baker, who has one vehicle, B1.
    ASSERT_EQ(s.vehicleRs().recordCount(), 1);
    EXPECT_EQ(s.currentVehicle()->Description, "B1");
    s.companyRs().moveNext();
    s.openEmployeeRecordset();
    ASSERT_EQ(s.employeeRs().recordCount(), 1);
    EXPECT_EQ(s.currentEmployee()->Name, "Cole");
    // Reopening the employees for Bravo also refreshed the vehicles for Cole, who has none.
    EXPECT_EQ(s.vehicleRs().recordCount(), 0);
}
