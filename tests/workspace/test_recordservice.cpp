// The current records as values: moves keep an employee's vehicles the
// employee's own, whatever another user did meanwhile, and a save never
// overwrites another user's change.

#include "workspace/recordservice.h"

#include "store/engines/connection.h"
#include "store/store.h"
#include "workspace/workspace.h"

#include "core/session.h"
#include "settings/settings.h"
#include "store/engines/engineerror.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace kilvara {
namespace {

// Fixture shared by every test: each gets a temporary folder, a scripted user bound to the session
// for the test's lifetime, and one company Acme with employees Al, Bob and Cy. Al has two
// vehicles, Bob one and Cy none. The members are declared so that folders and user are built
// before ws and scope, which use them.
struct RecordServiceTest : ::testing::Test {
    test::TempWorkspace folders;
    ScriptedInteraction user;
    Workspace ws{settings(), folders.dataDir()};
    SessionScope scope{ws.session(), user};
    RecordService records{ws};
    // Row ids of what SetUp inserts; they stay zero until SetUp runs.
    long acme = 0, al = 0, bob = 0, cy = 0;

    store::Connection& db() { return ws.store().db(); }
    // Writes straight through the connection, past the RecordService, and returns the new row's
    // id. The tests use the same connection to play the other user, whose changes the service has
    // not seen.
    long insert(const char* sql, const QVariantList& params)
    {
        db().execute(QLatin1String(sql), params);
        return db().lastInsertRowId();
    }
    long addEmployee(const char* name)
    {
        return insert("INSERT INTO Employee (CompanyNumber, Name, Prov) VALUES (?, ?, 'ON')",
                      {static_cast<qlonglong>(acme), QLatin1String(name)});
    }
    // DateAvailable is an ISO date string; it is what orders Al's two vehicles newest first.
    void addVehicle(long employee, const char* description, const char* available)
    {
        insert("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, DateAvailable, Cost) "
               "VALUES (?, ?, ?, ?, 0)",
               {static_cast<qlonglong>(acme), static_cast<qlonglong>(employee), QLatin1String(description),
                QLatin1String(available)});
    }
    // Counts the employee's vehicles as stored in the file, so the service's list can be checked
    // against it; -1 if the query gives no row.
    int vehiclesInFile(long employee)
    {
        QSqlQuery q = db().select(QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE EmployeeNumber = ?"),
                                  {static_cast<qlonglong>(employee)});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The database must be open before the inserts. companyRs is requeried so the new company can
    // be found by moveToCompany; the ASSERT stops the test there if it cannot.
    void SetUp() override
    {
        ASSERT_TRUE(ws.openDatabase());
        acme = insert("INSERT INTO Company (Name1, Prov, Language) VALUES ('Acme', 'ON', 'E')", {});
        al = addEmployee("Al");
        bob = addEmployee("Bob");
        cy = addEmployee("Cy");
        addVehicle(al, "Al old", "2010-01-01");
        addVehicle(al, "Al new", "2011-03-01");
        addVehicle(bob, "Bob's", "2011-01-01");
        ws.store().companyRs().requery();
        ASSERT_TRUE(ws.moveToCompany(acme));
    }

    // Every vehicle listed is the current employee's, and all of the
    // employee's vehicles in the file are listed.
    void expectOwnVehicles(const char* step)
    {
        SCOPED_TRACE(step);
        const auto e = records.employee();
        ASSERT_TRUE(e);
        const std::vector<Vehicle> listed = records.employeeVehicles();
        for (const Vehicle& v : listed)
            EXPECT_EQ(v.EmployeeNumber, e->EmployeeNumber) << v.Description;
        // Checks completeness: the listed count must equal the file's COUNT(*) for that employee
        // number, not merely the vehicles the service happened to keep.
        EXPECT_EQ(static_cast<int>(listed.size()), vehiclesInFile(e->EmployeeNumber));
        // The record count the service reports for vehicles must agree with the list it returns.
        EXPECT_EQ(records.count(RecordKind::Vehicle), static_cast<int>(listed.size()));
    }
};

TEST_F(RecordServiceTest, MovesAlwaysListTheCurrentEmployeesOwnVehicles)
{
    struct Step {
        RecordMove move;
        const char* name;
        bool withinEnds;
    };
    // withinEnds false marks a move past an end: move returns false and the employee stays put,
    // e.g. Next from Cy stays on Cy and Previous from Al stays on Al. canMove is checked only for
    // moves within the ends.
    const Step steps[] = {{RecordMove::Next, "Bob", true},      {RecordMove::Next, "Cy", true},
                          {RecordMove::Next, "Cy", false},      {RecordMove::First, "Al", true},
                          {RecordMove::Previous, "Al", false},  {RecordMove::Last, "Cy", true},
                          {RecordMove::Previous, "Bob", true}};
    expectOwnVehicles("start");
    EXPECT_EQ(records.employee()->Name, "Al");
    // "Al new" (2011-03-01) comes before "Al old" (2010-01-01).
    EXPECT_EQ(records.employeeVehicles().front().Description, "Al new"); // newest first
    for (const Step& s : steps) {
        if (s.withinEnds) {
            EXPECT_TRUE(records.canMove(RecordKind::Employee, s.move)) << s.name;
        }
        EXPECT_EQ(records.move(RecordKind::Employee, s.move), s.withinEnds) << s.name;
        EXPECT_EQ(records.employee()->Name, s.name);
        expectOwnVehicles(s.name);
    }
    // Position 0 is the first employee in list order, Al.
    records.moveTo(RecordKind::Employee, 0);
    EXPECT_EQ(records.employee()->Name, "Al");
    expectOwnVehicles("moveTo");
}

TEST_F(RecordServiceTest, VehiclesStayTheEmployeesOwnWhenAnotherUserMovesOrDeletesThem)
{
    // Another user gives one of Al's vehicles to Cy, and deletes Bob with his
    // vehicle, while this user's employee list still holds Bob.
    ASSERT_EQ(records.count(RecordKind::Employee), 3);
    expectOwnVehicles("Al");
    // These changes go in after this user's employee list is loaded, so the list still holds Bob.
    db().execute(QStringLiteral("UPDATE Vehicle SET EmployeeNumber = ? WHERE Description = 'Al old'"),
                 {static_cast<qlonglong>(cy)});
    db().execute(QStringLiteral("DELETE FROM Vehicle WHERE EmployeeNumber = ?"), {static_cast<qlonglong>(bob)});
    db().execute(QStringLiteral("DELETE FROM Employee WHERE EmployeeNumber = ?"), {static_cast<qlonglong>(bob)});

    // Next still lands on Bob from the held list, while his vehicles are read from the file, where
    // none are left.
    records.move(RecordKind::Employee, RecordMove::Next);
    EXPECT_EQ(records.employee()->EmployeeNumber, bob);
    expectOwnVehicles("Bob, deleted by the other user");
    EXPECT_TRUE(records.employeeVehicles().empty());
    records.move(RecordKind::Employee, RecordMove::Next);
    expectOwnVehicles("Cy");
    // Cy now shows "Al old", so vehicles are read from the file on each move rather than kept from
    // before.
    ASSERT_EQ(records.employeeVehicles().size(), 1u);
    EXPECT_EQ(records.employeeVehicles()[0].Description, "Al old");
    records.move(RecordKind::Employee, RecordMove::First);
    expectOwnVehicles("Al");
    EXPECT_EQ(records.count(RecordKind::Vehicle), 1);

    // This user deletes Al: the employee at Al's place (Cy, Bob being gone
    // from the file) follows with Cy's vehicles.
    records.deleteEmployee();
    EXPECT_EQ(records.employee()->EmployeeNumber, cy);
    expectOwnVehicles("after deleting Al");
    EXPECT_EQ(vehiclesInFile(al), 0);
}

TEST_F(RecordServiceTest, ASaveOverAnotherUsersChangeFailsAndKeepsTheirs)
{
    // A copy is edited (Postal only) while the other user changes City in the file, so the save
    // must not go through.
    Company mine = *records.company();
    mine.Postal = "H0H 0H0";
    db().execute(QStringLiteral("UPDATE Company SET City = 'Montreal' WHERE CompanyNumber = ?"),
                 {static_cast<qlonglong>(acme)});
    try {
        records.saveCompany(mine);
        FAIL() << "the save must not overwrite the other user's change";
    } catch (const store::EngineError& e) {
        // The test expects exactly this engine error number.
        EXPECT_EQ(e.number(), 3197);
    }
    // The record now reads as the other user left it; saving it again keeps both.
    Company again = *records.company();
    EXPECT_EQ(again.City, "Montreal");
    again.Postal = "H0H 0H0";
    records.saveCompany(again);
    QSqlQuery q = db().select(QStringLiteral("SELECT City, Postal FROM Company WHERE CompanyNumber = ?"),
                              {static_cast<qlonglong>(acme)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Montreal"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("H0H 0H0"));
}

TEST_F(RecordServiceTest, TheVehicleSavedLastComesBackWithItsEmployee)
{
    // Position 1 is Al's second listed vehicle, "Al old", because the list runs newest first.
    records.moveTo(RecordKind::Vehicle, 1);
    Vehicle v = *records.vehicle();
    EXPECT_EQ(v.Description, "Al old");
    v.TotalKmCur = 12000;
    records.saveVehicle(v);
    // Moving away and back to Al must restore vehicle position 1 and read the saved km back.
    records.move(RecordKind::Employee, RecordMove::Next);
    records.move(RecordKind::Employee, RecordMove::First);
    EXPECT_EQ(records.position(RecordKind::Vehicle), 1);
    EXPECT_EQ(records.vehicle()->TotalKmCur, 12000);
}

TEST_F(RecordServiceTest, AnEmptyFieldIsToldApartFromAZero)
{
    // Empty fields come from files made before every field had a default.
    if (test::onServer())
        GTEST_SKIP() << "the data folder's files only";
    // The NULL is written straight to the file and companyRs is requeried so storedCompany sees
    // it. The null flag tells it apart from the value, which reads as 0.
    db().execute(QStringLiteral("UPDATE Company SET PayPeriods = NULL"));
    ws.store().companyRs().requery();
    const auto stored = records.storedCompany();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isNull("PayPeriods"));
    EXPECT_EQ(stored->record.PayPeriods, 0);
    EXPECT_FALSE(stored->isNull("Name1"));
}

} // namespace
} // namespace kilvara
