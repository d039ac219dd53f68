// Applying import files: matching, adding, linking vehicles, the
// calculations on request, and a failing line.

#include "exchangefixture.h"

#include <algorithm>

#include "engine/days.h"
#include "engine/provinces.h"
#include "engine/salestax.h"

namespace kilvara::exchange::testing {
namespace {

// Employee E1 with a vehicle "OLD".
void employeeWithOldVehicle(ExchangeFixture& f, Money cost = {})
{
    // An employee with file number E1 and nothing else set, holding one vehicle OLD whose cost
    // defaults to an empty Money.
    Employee e;
    e.FileNumber = "E1";
    Vehicle old;
    old.EmployeeNumber = f.addEmployee(e);
    old.SerialNumber = "OLD";
    old.Cost = cost;
    f.addVehicle(old);
}

// A company that sells or leases automobiles, whose employees may be
// salespersons.
Company dealership()
{
    Company c = ExchangeFixture::defaultCompany();
    c.Dealership = true;
    return c;
}

TEST(ImportApply, AddsEmployeesWithCompanyDefaultsAndTellsToRestart)
{
    Company c = ExchangeFixture::defaultCompany();
    c.Dealership = true;
    // Company values that added employees must take: four pay periods to date and language F.
    c.PayPeriodsToDateCur = 4;
    c.Language = "F";
    ExchangeFixture f(c);
    // The quoted name holds a semicolon and doubled quotes, each read as one quote; E2's
    // SALESPERSON value is empty.
    const QString path = f.file("e.csv", QStringLiteral("FILENUMBER,NAME,SALESPERSON\n"
                                                        "E1,\"O'Brien; \"\"Pat\"\"\",no\n"
                                                        "E2,Roy,\n"));
    const ImportCounts counts = f.import(DataType::Employees, KeyChoice::EmployeeFileNumber, path);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.added, 2);
    const auto list = f.employees();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "O'Brien; \"Pat\"");
    EXPECT_FALSE(list[0].Salesperson); // "no" from the file
    EXPECT_TRUE(list[1].Salesperson);  // empty value: the dealership default stays
    // Columns the file lacks come from the company: province ON, 26 pay periods, 4 to date, the
    // optional calculation on and language F.
    EXPECT_EQ(list[1].Prov, "ON");
    EXPECT_EQ(list[1].PayPeriods, 26);
    EXPECT_EQ(list[1].PayPeriodsToDateCur, 4);
    EXPECT_TRUE(list[1].UseOptionalCalc);
    EXPECT_EQ(list[1].Language, "F");
    // The second-to-last message gives the counts on CRLF-separated lines, and an import that
    // added employees ends by asking for a restart.
    const auto texts = f.user.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Procedure complete.\r\nRecords imported:  2\r\nRecords added:  2");
    EXPECT_EQ(texts.back(), "You must restart Kilvara Auto for the changes to be finalized.");
}

// The import's questions and closing messages follow the working language.
TEST(ImportApply, ItsQuestionsAndClosingMessagesAreInTheWorkingLanguage)
{
    ExchangeFixture f(dealership());
    // session.french sets the working language; the company's own language is not changed.
    f.session.french = true;
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,NAME\nE1,Roy\n"));
    const auto plan = f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, path);
    ASSERT_TRUE(plan);
    // The scripted user answers yes to the next question.
    f.user.yes();
    ASSERT_TRUE(confirmUpdateCompany(f.session, f.company()));
    EXPECT_EQ(f.user.transcript().back().title, "Mettre à jour la compagnie courante?");
    EXPECT_EQ(f.user.transcript().back().question, Question::UpdateCurrentCompany);
    importFile(f.session, f.store, *plan, {}, f.workspace.tables());
    const auto texts = f.user.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Le procédé est fini.\r\nEnregistrements importés :  1\r\n"
                                       "Enregistrements ajoutés :  1");
    EXPECT_EQ(texts.back(), "Vous devez redémarrer Kilvara Auto pour que les changements soient finalisés.");
}

TEST(ImportApply, YesNoWordsAndSkippedLines)
{
    ExchangeFixture f(dealership());
    // The stored file numbers are A to D in upper case; the file gives them in lower case.
    for (const char* file : {"A", "B", "C", "D"}) {
        Employee e;
        e.FileNumber = file;
        f.addEmployee(e);
    }
    // Traced: a to d match A to D without regard to case. yes and OUI make a salesperson, while N
    // and 1 do not. Z matches no one, and with MissingAction::Skip it is passed over.
    const QString path = f.file("e.csv", QStringLiteral("FILENUMBER,SALESPERSON\na,yes\nb,N\nc,1\nd,OUI\nZ,yes\n"));
    const ImportCounts counts =
        f.import(DataType::Employees, KeyChoice::EmployeeFileNumber, path, {}, MissingAction::Skip);
    EXPECT_EQ(counts.imported, 5); // the skipped line counts
    EXPECT_EQ(counts.added, 0);
    const auto list = f.employees();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[0].Salesperson);
    EXPECT_FALSE(list[1].Salesperson);
    EXPECT_FALSE(list[2].Salesperson);
    EXPECT_TRUE(list[3].Salesperson);
    EXPECT_EQ(list[0].FileNumber, "a"); // the key is written as the file gives it
    // Nothing was added, so the import does not end by asking for a restart.
    EXPECT_NE(f.lastText(), "You must restart Kilvara Auto for the changes to be finalized.");
}

TEST(ImportApply, EveryEmployeeOfTheSameNameIsUpdated)
{
    ExchangeFixture f(dealership());
    Employee e;
    e.Name = "Martin Lee";
    f.addEmployee(e);
    e.Name = "MARTIN LEE";
    // Two stored employees whose names differ only in case both match the name key.
    f.addEmployee(e);
    const ImportCounts counts =
        f.import(DataType::Employees, KeyChoice::EmployeeName, dataFile("employees_same_name.csv"));
    EXPECT_EQ(counts.added, 0);
    for (const Employee& x : f.employees()) {
        EXPECT_EQ(x.Department, "SHOP");
        EXPECT_TRUE(x.Salesperson);
        EXPECT_EQ(x.Name, "martin lee");
    }
}

// Only an employee of a dealership can be a salesperson: elsewhere the lines
// that make one are named before the import, written as not a salesperson,
// and named again when it is done.
TEST(ImportApply, ASalespersonOfACompanyThatIsNotADealershipIsImportedAsNotOne)
{
    // The same file runs against a company that is not a dealership and against one that is; the
    // expectations differ only by dealer.
    for (const bool dealer : {false, true}) {
        ExchangeFixture f(dealer ? dealership() : ExchangeFixture::defaultCompany());
        Employee stored;
        // E1 and E5 are stored as salespersons, so the file can turn the flag off as well as on.
        stored.FileNumber = "E1";
        stored.Salesperson = true;
        f.addEmployee(stored);
        stored.FileNumber = "E5";
        f.addEmployee(stored);
        const QString path =
            f.file("e.csv", QStringLiteral("FILENUMBER,SALESPERSON\nE1,yes\nE2,no\nE3,OUI\nE4,\nE5,no\n"));
        const auto plan = f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, path);
        ASSERT_TRUE(plan);
        const std::string note = "2 input line(s) make an employee a salesperson, but the company is not an auto "
                                 "dealership or leasing business: those employees are imported as not a salesperson "
                                 "(line(s) 2, 4).";
        // The note appears in the confirmation text before the import only when the company is not
        // a dealership.
        EXPECT_EQ(confirmationText(*plan).find(note) != std::string::npos, !dealer) << confirmationText(*plan);
        const ImportCounts counts = importFile(f.session, f.store, *plan, {}, f.workspace.tables());
        const std::vector<int> named = dealer ? std::vector<int>() : std::vector<int>({2, 4});
        EXPECT_EQ(counts.notSalespersonLines, named) << dealer;
        const auto texts = f.user.texts();
        // After the import the same note is shown again, under the same condition.
        EXPECT_EQ(std::find(texts.begin(), texts.end(), note) != texts.end(), !dealer) << dealer;
        std::vector<bool> salespersons;
        for (const Employee& e : f.employees())
            salespersons.push_back(e.Salesperson);
        // E1, E5 (stored), then E2, E3, E4 added.
        const std::vector<bool> expected = dealer ? std::vector<bool>({true, false, false, true, true})
                                                  : std::vector<bool>({false, false, false, false, false});
        // Outside a dealership every employee ends as not a salesperson, E1 included despite its
        // yes.
        EXPECT_EQ(salespersons, expected) << dealer;
    }
}

TEST(ImportApply, VehicleKeysMatchWithoutCaseWithinTheirEmployeeAndLinesMatchWhatTheFileAdded)
{
    ExchangeFixture f;
    Employee e;
    e.FileNumber = "E1";
    const qint32 e1 = f.addEmployee(e);
    e.FileNumber = "E2";
    const qint32 e2 = f.addEmployee(e);
    Vehicle v;
    v.EmployeeNumber = e1;
    v.SerialNumber = "abc";
    f.addVehicle(v);
    // Both employees hold a vehicle of the same serial in different case.
    v.EmployeeNumber = e2;
    v.SerialNumber = "ABC";
    f.addVehicle(v);
    // Traced: E1,ABC matches E1's abc and rewrites its serial. E2,new finds no match among E2's
    // vehicles and is added, and E2,NEW then matches that added vehicle. E1,Abc matches E1's
    // vehicle again, leaving cost 400 and serial Abc.
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,COST\n"
                                                        "E1,ABC,100\nE2,new,200\nE2,NEW,300\nE1,Abc,400\n"));
    const ImportCounts counts = f.import(DataType::Vehicles, KeyChoice::SerialNumber, path);
    EXPECT_EQ(counts.imported, 4);
    // Of the four lines only E2,new adds a vehicle.
    EXPECT_EQ(counts.added, 1);
    const auto list = f.vehicles();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].SerialNumber, "Abc");
    EXPECT_EQ(list[0].Cost, Money::fromInt(400));
    EXPECT_EQ(list[1].SerialNumber, "ABC"); // another employee's vehicle of the same serial number
    EXPECT_EQ(list[1].Cost, Money());
    EXPECT_EQ(list[2].SerialNumber, "NEW"); // added by the file, then updated by its next line
    EXPECT_EQ(list[2].Cost, Money::fromInt(300));
    EXPECT_EQ(list[2].EmployeeNumber, e2);
}

TEST(ImportApply, VehiclesLinkByFileNumberThenNameAndListTheUnlinked)
{
    ExchangeFixture f;
    Employee e;
    e.Name = "Martin Lee";
    e.FileNumber = "E-1";
    const qint32 lee = f.addEmployee(e);
    // Lines that link to no employee are counted in notLinked, not in imported.
    const ImportCounts counts = f.import(DataType::Vehicles, KeyChoice::SerialNumber, dataFile("vehicles_links.csv"));
    EXPECT_EQ(counts.imported, 1);
    EXPECT_EQ(counts.notLinked, 2);
    const auto v = f.vehicles();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].EmployeeNumber, lee);
    EXPECT_EQ(v[0].Cost, Money::fromInt(1250));
    // A vehicle added without a description gets Vehicle followed by its number.
    EXPECT_EQ(v[0].Description, "Vehicle " + std::to_string(v[0].VehicleNumber));
    EXPECT_EQ(f.user.transcript().back().title, "Unable to Add Vehicles");
    // The message lists each unlinked line by name and file number with CRLF after each; an empty
    // file number is left blank.
    EXPECT_EQ(f.lastText(), " 2 vehicle(s) could not be added or updated because the associated employee could not "
                            "be found using the linking field. The linking fields in the input file are as follows:\r\n"
                            "Name: Nobody / FileNumber: E-404\r\nName: Ghost / FileNumber: \r\n");
}

TEST(ImportApply, SalespersonVehicleAtAverageCostAndDefaultDays)
{
    ExchangeFixture f(dealership());
    Employee e;
    e.FileNumber = "S-1";
    e.Salesperson = true;
    f.addEmployee(e);
    // The line gives only a date available: no cost, description or days.
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,DATEAVAILABLE\nS-1,DEMO,2011-03-01\n"));
    f.import(DataType::Vehicles, KeyChoice::SerialNumber, path); // days not worked out
    const auto v = f.vehicles();
    ASSERT_EQ(v.size(), 1u);
    // A salesperson's new vehicle takes this description, cost 30,000 and cost type C.
    EXPECT_EQ(v[0].Description, "Vehicle at average cost");
    EXPECT_EQ(v[0].Cost, Money::fromInt(30000));
    EXPECT_EQ(v[0].CostType, "C");
    // With no days calculation requested, the days stay at full years despite the March date: 365
    // and 366.
    EXPECT_EQ(v[0].DaysAvailableCur, 365);
    EXPECT_EQ(v[0].DaysAvailablePlan, 366);
}

TEST(ImportApply, DaysAndTaxesWorkedOutOnRequest)
{
    ExchangeFixture f;
    Employee e;
    e.FileNumber = "Q-1";
    e.Prov = "QC";
    f.addEmployee(e);
    // The cost is quoted because of its thousands separator.
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,DATEAVAILABLE,DATERETURNED,COST\n"
                                                        "Q-1,S1,2011-07-01,2012-01-31,\"20,000\"\n"));
    CalcChoices calc;
    // Days for both years and the sales taxes are asked for.
    calc.daysCur = calc.daysPlan = calc.taxes = true;
    f.import(DataType::Vehicles, KeyChoice::SerialNumber, path, calc);
    const auto v = f.vehicles();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].DaysAvailableCur, daysAvail(test::cur(), v[0].DateAvailable, v[0].DateReturned));
    // Worked: July 1 to December 31 is 31 + 31 + 30 + 31 + 30 + 31 = 184 days, and the return on
    // January 31 leaves the planning year 31.
    EXPECT_EQ(v[0].DaysAvailableCur, 184);
    EXPECT_EQ(v[0].DaysAvailablePlan, 31);
    ASSERT_TRUE(isTaxOnTax(test::shippedTables(), "QC"));
    // The reference taxes come from the same engine function at GST 5 % and Quebec's PST rate,
    // with the flag that isTaxOnTax reported set.
    const SalesTaxes t = salesTaxesInCents(Money::fromInt(20000), 0.05f, pstRate(test::shippedTables(), test::cur(), "QC"), true);
    EXPECT_EQ(v[0].GST, t.gst);
    EXPECT_EQ(v[0].PST, t.pst);
    EXPECT_GT(v[0].PST, Money::fromDouble(20000 * pstRate(test::shippedTables(), test::cur(), "QC"))); // on cost plus GST
    EXPECT_EQ(v[0].GSTPlan, v[0].GST);
    EXPECT_EQ(v[0].PSTPlan, v[0].PST);
    // The GST rate is stored as a Money of 0.05.
    EXPECT_EQ(v[0].GSTRate, Money::fromDouble(0.05));
}

// A vehicle that comes in the planning year pays the rates of that year's
// table, after any change within it; a planning year without a table takes
// the last published year's rates at its end and says so.
TEST(ImportApply, TaxesOfAVehicleOfThePlanningYearComeFromItsTable)
{
    struct Case {
        int runYear;
        const char* prov;
        const char* line; // DATEAVAILABLE,LEASED,COSTTYPE,COST
        double gst, pst;
        bool notice;
    };
    const Case cases[] = {
        {2016, "SK", "2017-06-06,No,C,20000", 1000, 1200, false}, // PST 6 % from 2017-03-23
        {2024, "NS", "2025-05-01,Yes,M,600", 84, 0, false},       // HST 14 % from 2025-04-01
        {2012, "BC", "2013-05-01,Yes,M,600", 30, 42, false},      // GST and PST from 2013-04-01
        {2011, "QC", "2012-03-01,No,C,40000", 2000, 3990, false}, // QST 9.5 % on 42,000
        {2026, "NS", "2027-02-01,Yes,M,600", 84, 0, true},        // 2026's rates, said so
    };
    // Worked: SK at 5 % and 6 % of 20,000 gives 1,000 and 1,200. NS at 14 % of 600 gives 84 with
    // no PST, and BC at 5 % and 7 % of 600 gives 30 and 42. QC at 5 % of 40,000 is 2,000, and 9.5
    // % of 42,000 is 3,990.
    for (const Case& k : cases) {
        // The fixture's second argument sets the run year, so each vehicle's date falls in the
        // year after it.
        ExchangeFixture f(ExchangeFixture::defaultCompany(), k.runYear);
        Employee e;
        e.FileNumber = "E1";
        e.Prov = k.prov;
        f.addEmployee(e);
        // The case's line fills the four columns after FILENUMBER and SERIALNUMBER.
        const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,DATEAVAILABLE,LEASED,COSTTYPE,COST\n"
                                                            "E1,S1,%1\n").arg(QLatin1String(k.line)));
        CalcChoices calc;
        calc.taxes = true;
        f.import(DataType::Vehicles, KeyChoice::SerialNumber, path, calc);
        const auto v = f.vehicles();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].GST, Money::fromDouble(k.gst)) << k.runYear << " " << k.prov;
        EXPECT_EQ(v[0].PST, Money::fromDouble(k.pst)) << k.runYear << " " << k.prov;
        // With taxes worked out, the planning-year amounts equal the current ones.
        EXPECT_EQ(v[0].GSTPlan, v[0].GST);
        EXPECT_EQ(v[0].PSTPlan, v[0].PST);
        const auto texts = f.user.texts();
        // Only the last case, whose year 2027 has no table, shows the notice about using 2026
        // rates.
        const bool said = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
            return t.find("2027 rates are not yet published: 2026 rates used") != std::string::npos;
        });
        EXPECT_EQ(said, k.notice) << k.runYear << " " << k.prov;
    }
}

TEST(ImportApply, AFailingLineStopsTheImportAndKeepsTheLinesBefore)
{
    // The refusal is a TEMP TRIGGER of the file database, so the test runs only when not on a
    // server.
    if (kilvara::test::onServer())
        GTEST_SKIP() << "the failure is injected through a trigger of the file's engine";
    ExchangeFixture f;
    Employee e;
    e.FileNumber = "E1";
    f.addEmployee(e);
    // The database refuses the second line's record.
    f.store.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Vehicle "
                                        "WHEN NEW.SerialNumber = 'S2' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // S1 is added, S2 is refused at insert, and S3 is never reached.
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,DAYSAVAILABLECUR\n"
                                                        "E1,S1,100\nE1,S2,300\nE1,S3,200\n"));
    const ImportCounts counts = f.import(DataType::Vehicles, KeyChoice::SerialNumber, path);
    // reachedEnd is false because the import stopped at S2's line.
    EXPECT_FALSE(counts.reachedEnd);
    // Only the line before the failure counts and stays, with its 100 days.
    EXPECT_EQ(counts.imported, 1);
    EXPECT_EQ(counts.added, 1);
    const auto v = f.vehicles();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].SerialNumber, "S1");
    EXPECT_EQ(v[0].DaysAvailableCur, 100);
    EXPECT_EQ(f.user.transcript().back().title, "Import.ImportFile");
}

TEST(ImportApply, ALineThatFailsHalfWayLeavesNothingOfItself)
{
    ExchangeFixture f;
    // OLD starts at cost 1000.
    employeeWithOldVehicle(f, Money::fromInt(1000));
    // An amount stored by another program, beyond what the tax arithmetic
    // holds: working out the taxes of the updated vehicle fails.
    f.store.db().execute(QStringLiteral("UPDATE Vehicle SET GSTRate = 9000000000000000000"));
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER,COST\nE1,OLD,5000\n"));
    CalcChoices taxes;
    taxes.taxes = true;
    // The line sets OLD's cost to 5000, then working out taxes on the huge rate fails, and the
    // whole line is undone.
    const ImportCounts counts = f.import(DataType::Vehicles, KeyChoice::SerialNumber, path, taxes);
    EXPECT_FALSE(counts.reachedEnd);
    // The failing line is not counted.
    EXPECT_EQ(counts.imported, 0);
    ASSERT_EQ(f.vehicles().size(), 1u);
    EXPECT_EQ(f.vehicles()[0].Cost, Money::fromInt(1000)) << "the new cost without its taxes is not kept";
    EXPECT_NE(f.lastText().find("Overflow (6)"), std::string::npos) << f.lastText();
}

TEST(ImportApply, AFileChangedAfterItsCheckWritesNothingAndSaysSo)
{
    // The file is read again as it is applied: whatever changed in it, in
    // place, at its end or in its shape, nothing of it is kept.
    const QByteArray checked = "FILENUMBER,SERIALNUMBER,COST\nE1,S1,100\nE1,OLD,200\nE1,S3,300\n";
    struct Case {
        const char* what;
        QByteArray now; // empty: the file is removed
        bool french;
    } cases[] = {
        {"a value changed in place", "FILENUMBER,SERIALNUMBER,COST\nE1,S1,100\nE1,OLD,999\nE1,S3,300\n", false},
        {"a line added", checked + "E1,S4,400\n", true},
        {"the last line cut", "FILENUMBER,SERIALNUMBER,COST\nE1,S1,100\nE1,OLD,200\n", false},
        {"a line made ragged", "FILENUMBER,SERIALNUMBER,COST\nE1,S1,100\nE1,OLD,200,9\nE1,S3,300\n", false},
        {"a line put before the others", "FILENUMBER,SERIALNUMBER,COST\nE1,S0,0\nE1,S1,100\nE1,OLD,200\nE1,S3,300\n",
         false},
        {"a value the check would refuse", "FILENUMBER,SERIALNUMBER,COST\nE1,S1,100\nE1,OLD,abc\nE1,S3,300\n", false},
        {"the file removed", "", false},
    };
    for (const Case& c : cases) {
        ExchangeFixture f;
        // The stored OLD costs 50, and the checked file's OLD line would change it to 200.
        employeeWithOldVehicle(f, Money::fromInt(50));
        const QString path = f.ws.file(QStringLiteral("v.csv"));
        // Truncates and rewrites the file; the QFile closes when the lambda returns.
        const auto write = [&](const QByteArray& bytes) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        };
        write(checked);
        const auto plan = f.check(DataType::Vehicles, KeyChoice::SerialNumber, path);
        ASSERT_TRUE(plan) << c.what;
        if (c.now.isEmpty())
            QFile::remove(path);
        else
            write(c.now);
        // The message language is read at apply time, so french is set only around importFile and
        // reset afterwards.
        f.session.french = c.french;
        const ImportCounts counts = importFile(f.session, f.store, *plan, {}, f.workspace.tables());
        f.session.french = false;
        // Even unchanged lines such as S1 are not kept: OLD stays at 50 and no vehicle is added.
        EXPECT_FALSE(counts.reachedEnd) << c.what;
        EXPECT_EQ(counts.imported, 0) << c.what;
        const auto v = f.vehicles();
        ASSERT_EQ(v.size(), 1u) << c.what;
        EXPECT_EQ(v[0].Cost, Money::fromInt(50)) << c.what;
        EXPECT_EQ(f.user.transcript().back().title, c.french ? "Importer les données" : "Import Data") << c.what;
        EXPECT_EQ(f.lastText(), c.french ? "Le fichier a changé pendant son importation : rien n'en a été importé. "
                                           "Vérifiez le fichier et importez-le de nouveau."
                                         : "The file changed while it was being imported, so nothing of it was "
                                           "imported. Check the file and import it again.")
            << c.what;
    }
}

TEST(ImportApply, EndingTheProgramFromAnErrorKeepsTheLinesApplied)
{
    if (kilvara::test::onServer())
        GTEST_SKIP() << "the failure is injected through a trigger of the file's engine";
    ExchangeFixture f;
    // OLD is stored, so the third line is an update, while S1, S2 and S4 would be inserts.
    employeeWithOldVehicle(f);
    // The completing step of the third line is refused by the database.
    f.store.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF GSTPlan ON main.Vehicle "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Traced: S1 and S2 are added, OLD's update hits the trigger, the user cancels, and S4 is
    // never applied.
    const QString path = f.file("v.csv", QStringLiteral("FILENUMBER,SERIALNUMBER\nE1,S1\nE1,S2\nE1,OLD\nE1,S4\n"));
    const auto plan = f.check(DataType::Vehicles, KeyChoice::SerialNumber, path);
    ASSERT_TRUE(plan);
    // The scripted cancel chooses to end the program, which importFile signals by throwing
    // ProgramEnded.
    f.user.cancel(); // "Cancel to exit"
    EXPECT_THROW(importFile(f.session, f.store, *plan, {}, f.workspace.tables()), ProgramEnded);
    std::vector<std::string> serials;
    for (const Vehicle& v : f.vehicles())
        serials.push_back(v.SerialNumber);
    // S1 and S2 survive the ending of the program, so lines applied before the error are kept.
    EXPECT_EQ(serials, (std::vector<std::string>{"OLD", "S1", "S2"}));
}

} // namespace
} // namespace kilvara::exchange::testing
