// The export file: table order, layouts, languages, and figures from the
// benefit engine.

#include "exchangefixture.h"
#include "support/testsupport.h"

#include "settings/perkmrates.h"
#include "exchange/csvreader.h"
#include "exchange/exportrun.h"

namespace kilvara::exchange::testing {
namespace {

using namespace reportmodel;

// What one export left behind: the records read back through csv::readFile, the raw bytes for
// checks of quoting and encoding, and whether runExport reported completion.
struct Exported {
    std::vector<QStringList> lines;
    bool completed = false;
    QByteArray bytes;
};

// Runs one export of the given report ids into out.csv of the fixture's workspace and reads the
// result back; choices default to a plain run.
Exported exportTables(ExchangeFixture& f, std::vector<ReportId> tables, ReportChoices choices = {})
{
    const QString path = f.ws.file(QStringLiteral("out.csv"));
    // Removing the file first means a run that writes nothing leaves lines and bytes empty, not an
    // earlier test's output.
    QFile::remove(path);
    const ExportResult r = runExport(f.session, f.store.db(), f.company(), {choices, tables, path}, test::shippedTables(), test::shippedRates());
    Exported out;
    out.completed = r.completed;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        out.bytes = file.readAll();
    // A file that cannot be read leaves lines empty, while completed still reflects runExport.
    if (const auto doc = csv::readFile(path))
        for (const csv::Record& rec : doc->records)
            out.lines.push_back(rec.values);
    return out;
}

// Builds a vehicle of cost type C available from 2011-01-01, with 365 current and 366 planning
// days and the same kilometres in both years; the serial doubles as its description.
Vehicle car(const char* serial, int cost, int totalKm, int personalKm)
{
    Vehicle v;
    v.SerialNumber = serial;
    v.Description = serial;
    v.CostType = "C";
    v.Cost = Money::fromInt(cost);
    v.DateAvailable = *Date::fromYmd(2011, 1, 1);
    v.DaysAvailableCur = 365;
    v.DaysAvailablePlan = 366;
    v.TotalKmCur = v.TotalKmPlan = totalKm;
    v.PersonalKmCur = v.PersonalKmPlan = personalKm;
    return v;
}

// Adds an employee paid over 26 periods whose file number is F- followed by the name, and returns
// the number that vehicles link by.
qint32 employee(ExchangeFixture& f, const char* name, const char* prov, const char* dept = "")
{
    Employee e;
    e.Name = name;
    e.FileNumber = std::string("F-") + name;
    e.Prov = prov;
    e.Department = dept;
    e.PayPeriods = 26;
    return f.addEmployee(e);
}

TEST(Export, SummaryWithoutQuebecEmployeesLeavesTheQuebecColumnEmpty)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    f.addVehicle(v);
    const Exported out = exportTables(f, {reportId("summary")});
    ASSERT_TRUE(out.completed);
    // Six records: title, company, column headings, Ann's row, the totals and a closing line
    // holding one empty value.
    ASSERT_EQ(out.lines.size(), 6u);
    EXPECT_EQ(out.lines[0], QStringList{QStringLiteral("Automobile Taxable Benefits Summary (2011)")});
    EXPECT_EQ(out.lines[1], QStringList{QStringLiteral("Company:  Kilvara Test Ltd")});
    EXPECT_EQ(out.lines[2].back(), QString());
    // Standby charge 2 % × 30,000 × 12 and 15,000 personal km at 0.24.
    EXPECT_EQ(out.lines[3], (QStringList{"Ann", "F-Ann", "ON", "", "10,800", ""}));
    EXPECT_EQ(out.lines[4][0], QStringLiteral("COMPANY TOTALS:"));
    EXPECT_EQ(out.lines[5], QStringList{QString()});
    // The closing empty value is written as a quoted empty field, so the file ends in two quotes
    // and CRLF.
    EXPECT_TRUE(out.bytes.endsWith("\"\"\r\n"));
}

TEST(Export, GstTableByProvinceAndRowsWithoutADayLeftOut)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    f.addVehicle(v);
    v.EmployeeNumber = employee(f, "Luc", "QC");
    f.addVehicle(v);
    Vehicle later = car("B", 30000, 20000, 15000);
    later.DaysAvailableCur = 0; // available from 2012 only
    later.EmployeeNumber = employee(f, "Bob", "ON");
    f.addVehicle(later);
    // Bob's vehicle has no day in the current year, so only Ann and Luc appear between the
    // headings and the totals.
    const Exported out = exportTables(f, {reportId("gst")});
    ASSERT_TRUE(out.completed);
    ASSERT_EQ(out.lines.size(), 7u);
    // HST 12/112 and 9 % in Ontario; GST 4/104 and 3 % in Quebec.
    EXPECT_EQ(out.lines[3], (QStringList{"Ann", "ON", "", "F-Ann", "7,200", "3,600", "771", "324", "1,095"}));
    // Luc: 7,200 × 4/104 = 276.9, shown as 277, and 3,600 × 3 % = 108, together 385.
    EXPECT_EQ(out.lines[4], (QStringList{"Luc", "QC", "", "F-Luc", "7,200", "3,600", "277", "108", "385"}));
    // Totals add the rows: 771 + 277 = 1,048, 324 + 108 = 432, and 1,095 + 385 = 1,480.
    EXPECT_EQ(out.lines[5], (QStringList{"COMPANY TOTALS:", "", "", "", "14,400", "7,200", "1,048", "432", "1,480"}));
}

TEST(Export, QuebecColumnsAndTheQuebecOnlySelection)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    f.addVehicle(v);
    v.EmployeeNumber = employee(f, "Luc", "QC");
    f.addVehicle(v);
    ReportChoices onlyOntario;
    // The province choice is given in lower case yet selects Ann's ON row.
    onlyOntario.province = QStringLiteral("on");
    // The summary's six records come first, so record 6 is the QST table's title and record 9 its
    // first row.
    const Exported out = exportTables(f, {reportId("summary"), reportId("qst")}, onlyOntario);
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(out.lines[2][5], QString()); // no Quebec employee in this selection
    EXPECT_EQ(out.lines[3][0], QStringLiteral("Ann"));
    // The QST table replaces the province choice by Quebec.
    EXPECT_EQ(out.lines[6][0], QStringLiteral("Net Remittable QST Re. Automobile Taxable Benefits (2011)"));
    EXPECT_EQ(out.lines[9][0], QStringLiteral("Luc"));
}

TEST(Export, OtherEmployeesShowZeroQuebecBenefit)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    f.addVehicle(v);
    // Province qc in lower case still counts as Quebec for both tables.
    v.EmployeeNumber = employee(f, "Luc", "qc");
    f.addVehicle(v);
    const Exported out = exportTables(f, {reportId("summary"), reportId("qst")});
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(out.lines[2][5], QStringLiteral("Quebec Benefit"));
    // Once the column has a heading, Ann, outside Quebec, shows 0 in it instead of an empty cell.
    EXPECT_EQ(out.lines[3][5], QStringLiteral("0"));
    // Record 4 is Luc's row: all of his benefit is Quebec benefit.
    EXPECT_EQ(out.lines[4][5], out.lines[4][4]);
    // The QST table lists Luc alone.
    EXPECT_EQ(out.lines[7][0], QStringLiteral("Net Remittable QST Re. Automobile Taxable Benefits (2011)"));
    EXPECT_EQ(out.lines[10][0], QStringLiteral("Luc"));
    EXPECT_EQ(out.lines[11][0], QStringLiteral("COMPANY TOTALS:"));
}

TEST(Export, BothYearsOfTwoTablesInOrder)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    f.addVehicle(v);
    ReportChoices both;
    // yearCur stays on by default, so setting yearPlan makes each table come out twice.
    both.yearPlan = true;
    const Exported out = exportTables(f, {reportId("vehicles"), reportId("summary")}, both);
    QStringList titles;
    // Titles are the one-value records that carry a year in brackets.
    for (const QStringList& line : out.lines)
        if (line.size() == 1 && line[0].contains(QLatin1String(" (201")))
            titles << line[0];
    // Though vehicles is requested first, the summary is written first, and within each table the
    // current year precedes the planning year.
    EXPECT_EQ(titles, (QStringList{"Automobile Taxable Benefits Summary (2011)", "Automobile Taxable Benefits Summary (2012)",
                                   "Vehicle List (2011)", "Vehicle List (2012)"}));
}

TEST(Export, FrenchCompanyFromAnEnglishInterface)
{
    Company c = ExchangeFixture::defaultCompany();
    // The company's language sets the titles and headings even though the session's interface is
    // English.
    c.Language = "f";
    ExchangeFixture f(c);
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Élise", "QC");
    f.addVehicle(v);
    const Exported out = exportTables(f, {reportId("list")});
    EXPECT_EQ(out.lines[0][0], QStringLiteral("Employés et Véhicules (2011)"));
    EXPECT_EQ(out.lines[1][0], QStringLiteral("Compagnie : Kilvara Test Ltd"));
    EXPECT_EQ(out.lines[2][0], QStringLiteral("Nom de l'employé(e)"));
    EXPECT_EQ(out.lines[3][0], QStringLiteral("Élise"));
    EXPECT_EQ(out.lines[3][4], QStringLiteral("No"));  // Salesperson
    EXPECT_EQ(out.lines[3][10], QStringLiteral("No")); // Leased
    EXPECT_TRUE(out.bytes.contains("Employ\xe9s et V\xe9hicules")); // Windows-1252
}

TEST(Export, ListAmountsCountsAndDatesInEachNumberFormat)
{
    ExchangeFixture f;
    Vehicle v = car("BIG", 0, -1234, 999);
    v.EmployeeNumber = employee(f, "Ann", "ON");
    v.Cost = Money::fromUnits(12345675000); // an exact half goes to the even dollar
    v.GST = Money::fromUnits(-15005000);
    v.PST = Money::fromInt(500'000'000'000'000); // beyond what an amount shows
    v.SBCReimbCur = Money::fromUnits(-4000);
    v.OpCostReimbCur = Money::fromUnits(-15000);
    v.ActualCostCur = Money::fromInt(1000);
    v.DateReturned = *Date::fromYmd(2012, 2, 29);
    f.addVehicle(v);
    // The fixture's number format and the default locale are saved so they can be restored for
    // later tests.
    const NumberFormat numbers = f.session.numbers;
    const QLocale locale;
    struct Case {
        NumberFormat numbers;
        QLocale locale;
        QStringList cells; // from the cost on
    };
    const QString nbsp(QChar(0x00A0));
    // Traced in the English case: the expected cell reads the cost as 1,234,567.5, and the half
    // rounds to the even 1,234,568. GST of -1,500.5 rounds to -1,500 and shows in brackets. -0.4
    // rounds to 0, and -1.5 rounds to the even -2, shown as (2). Counts such as -1,234 km keep a
    // minus sign.
    const Case cases[] = {
        {NumberFormat::english(), QLocale(QLocale::English, QLocale::Canada),
         {"1,234,568", "(1,500)", "100,000,000,000,000", "Jan 1, 2011", "Feb 29, 2012", "365", "-1,234", "999", "0",
          "(2)", "1,000"}},
        {NumberFormat::french(), QLocale(QLocale::French, QLocale::Canada),
         {"1" + nbsp + "234" + nbsp + "568", "(1" + nbsp + "500)",
          "100" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp + "000", "1 janv. 2011", "29 févr. 2012", "365",
          "-1" + nbsp + "234", "999", "0", "(2)", "1" + nbsp + "000"}},
    };
    for (const Case& c : cases) {
        f.session.numbers = c.numbers;
        // Each case sets the number format and the default QLocale together; the French cells use
        // a no-break space between thousands and French month names.
        QLocale::setDefault(c.locale);
        const Exported out = exportTables(f, {reportId("list"), reportId("vehicles")});
        ASSERT_EQ(out.lines.size(), 10u);
        // From column 12 on, the employee and vehicle list carries the same eleven cells the
        // vehicle list carries from column 6.
        EXPECT_EQ(out.lines[3].mid(12), c.cells); // the employee and vehicle list
        EXPECT_EQ(out.lines[3][6], QStringLiteral("26")); // pay periods
        EXPECT_EQ(out.lines[8].mid(6), c.cells);  // the vehicle list
    }
    f.session.numbers = numbers;
    QLocale::setDefault(locale);
}

TEST(Export, SalespersonAtAverageCostAndNoPeriodLeft)
{
    Company c = ExchangeFixture::defaultCompany();
    c.Dealership = true;
    c.AveCostPlan = Money();
    ExchangeFixture f(c);
    Employee e;
    e.Name = "Sam \"Deals\"";
    e.Salesperson = true;
    e.PayPeriods = 26;
    e.PayPeriodsToDatePlan = 26;
    Vehicle v = car("DEMO", 12345, 20000, 15000);
    v.EmployeeNumber = f.addEmployee(e);
    f.addVehicle(v);
    ReportChoices plan;
    // Only the planning year is exported, so the vehicle headings end in Plan.
    plan.yearCur = false;
    plan.yearPlan = true;
    const Exported out = exportTables(f, {reportId("payperiod"), reportId("vehicles")}, plan);
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(out.lines[3][0], QStringLiteral("Sam \"Deals\"")); // read back whole
    // In the raw bytes the name is quoted and its inner quotes doubled.
    EXPECT_TRUE(out.bytes.contains("\"Sam \"\"Deals\"\"\""));
    EXPECT_EQ(out.lines[3][8], QStringLiteral("0")); // 26 of 26 periods paid
    // The test expects a planning cost of 30,000, not the vehicle's own 12,345, even though the
    // company's planning average cost was emptied.
    EXPECT_EQ(out.lines[9][6], QStringLiteral("30,000"));
    EXPECT_EQ(out.lines[8].mid(11),
              (QStringList{"DaysAvailablePlan", "TotalKmPlan", "PersonalKmPlan", "SBCReimbPlan", "OpCostReimbPlan",
                           "ActualCostPlan"}));
}

TEST(Export, DepartmentWithAnApostropheAndTheRunMessages)
{
    ExchangeFixture f;
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = employee(f, "Ann", "ON", "R'D");
    f.addVehicle(v);
    v.EmployeeNumber = employee(f, "Bob", "ON", "OPS");
    f.addVehicle(v);
    ReportChoices dept;
    // The choice is matched after trimming spaces and without regard to case, so it selects R'D
    // and leaves Bob's OPS out.
    dept.department = QStringLiteral(" r'd ");
    Exported out = exportTables(f, {reportId("employees")}, dept);
    ASSERT_EQ(out.lines.size(), 5u);
    EXPECT_EQ(out.lines[3][0], QStringLiteral("Ann"));
    EXPECT_EQ(f.lastText(), "Export of data is complete.");

    // Accented letters of another case name the same department.
    v.EmployeeNumber = employee(f, "Cleo", "QC", "dév");
    f.addVehicle(v);
    dept.department = QStringLiteral("DÉV");
    out = exportTables(f, {reportId("employees")}, dept);
    ASSERT_EQ(out.lines.size(), 5u);
    EXPECT_EQ(out.lines[3][0], QStringLiteral("Cleo"));

    // A department no employee has ends the run without completion and with its own message.
    dept.department = QStringLiteral("NONE");
    out = exportTables(f, {reportId("employees")}, dept);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(f.lastText(), "No employees with vehicles match the criteria you have selected.");

    ReportChoices noYear;
    // With both years off, the run is refused with a message asking for one.
    noYear.yearCur = false;
    out = exportTables(f, {reportId("employees")}, noYear);
    EXPECT_EQ(f.lastText(), "Select either current year or planning year.");
}

TEST(Export, PurchasedAndLeasedVehiclesAreNotCombined)
{
    ExchangeFixture f;
    const qint32 ann = employee(f, "Ann", "ON");
    Vehicle v = car("A", 30000, 20000, 15000);
    v.EmployeeNumber = ann;
    f.addVehicle(v);
    v.SerialNumber = "L";
    v.Leased = true;
    v.CostType = "M";
    f.addVehicle(v);
    const qint32 bob = employee(f, "Bob", "ON");
    v = car("B1", 20000, 10000, 8000);
    v.EmployeeNumber = bob;
    f.addVehicle(v);
    v.SerialNumber = "B2";
    f.addVehicle(v);
    ReportChoices combine;
    // combine asks for an employee's vehicles to share one row where that is allowed.
    combine.combine = true;
    const Exported out = exportTables(f, {reportId("vehicles")}, combine);
    ASSERT_TRUE(out.completed);
    ASSERT_EQ(out.lines.size(), 7u); // Ann's two vehicles, Bob's combined row
    // Bob's B1 and B2 merge into one row marked COMBINED VEHICLES in the third column, while Ann
    // keeps two rows because one of her vehicles is leased.
    EXPECT_EQ(out.lines[5][2], QStringLiteral("COMBINED VEHICLES"));
    // The refusal for Ann is shown as a message; the run still completes.
    const auto texts = f.user.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Not all employees with multiple vehicles qualify for combined vehicle reporting.  One "
                        "employee has both purchased and leased vehicles which cannot be combined."),
              texts.end());
}

} // namespace
} // namespace kilvara::exchange::testing
