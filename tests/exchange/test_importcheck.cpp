// The checks of an import file: every refusal with its message, and the
// counts of the confirmation.

#include "exchangefixture.h"

namespace kilvara::exchange::testing {
namespace {

// One expected refusal: the import type and key choice passed to the check, the input, and the
// dialog title and text the user must be shown last.
struct Refusal {
    const char* name;
    DataType type;
    KeyChoice key;
    // The driver treats a value ending in ".csv" as a name under the test data directory; any
    // other value is written as is to a fresh "in.csv". The inline texts all end in a newline, so
    // they never take the file branch.
    const char* fileOrText; // a file of tests/data/exchange, or the text itself
    const char* title;
    // The driver compares only a prefix when the message ends in four dots, so those dots must be
    // part of the string.
    const char* message;    // the whole message, or its start when it ends in "..."
};

const Refusal kRefusals[] = {
    {"dotted heading", DataType::Employees, KeyChoice::EmployeeFileNumber, "heading_prov_dotted.csv", "Invalid Heading",
     "The heading PROV. is not valid for a EMPLOYEE import file . You must modify the heading on line 1 of the file.  "
     "(To ignore a column in the file, change the heading to the word 'NULL'.)"},
    {"record number heading", DataType::Vehicles, KeyChoice::SerialNumber, "SERIALNUMBER,VEHICLENUMBER\nS1,4\n",
     "Invalid Heading", "The heading VEHICLENUMBER is not valid for a VEHICLE import file ...."},
    {"blank heading", DataType::Employees, KeyChoice::EmployeeFileNumber, "FILENUMBER,,NAME\nE1,x,Roy\n",
     "Invalid Heading", "There is a blank heading in the header line.  You must modify the heading in the import file.  "
                        "(To ignore a column in the file, change the heading to the word 'NULL'.)"},
    {"key missing", DataType::Employees, KeyChoice::EmployeeName, "FILENUMBER,PROV\nE1,QC\n",
     "Key Field Is Missing - Import Stopped",
     "The import file requires a key field--either 'NAME' or 'FILENUMBER'. You can choose which key field to use in "
     "the 'Update employees with matching' selection list."},
    {"no employee link", DataType::Vehicles, KeyChoice::SerialNumber, "SERIALNUMBER,COST\nS1,100\n",
     "Employee Linking Field is Missing - Import Stopped",
     "The Vehicle import file requires a field to link to the related employee record--either 'NAME' or 'FILENUMBER'."},
    {"one long and one short record", DataType::Employees, KeyChoice::EmployeeFileNumber, "ragged.csv",
     "Fields per Row Error",
     "The number of comma-separated values in each line must be the same as the number of header values in row 1. "
     "(The file is 'ragged'.) Line 2 has 4 values; row 1 has 3."},
    {"a quote left open at the line end", DataType::Employees, KeyChoice::EmployeeFileNumber,
     "FILENUMBER,NAME\r\nF1,\"Adams\r\nF2,Baker\r\n", "Fields per Row Error",
     "The number of comma-separated values in each line must be the same as the number of header values in row 1. "
     "(The file is 'ragged'.) Line 2 has a double quote that is not closed on that line."},
    {"a quoted name over two lines", DataType::Employees, KeyChoice::EmployeeFileNumber,
     "FILENUMBER,NAME\nE1,\"Jo\nSmith\"\n", "Fields per Row Error",
     "The number of comma-separated values in each line...."},
    {"unquoted thousands", DataType::Vehicles, KeyChoice::SerialNumber, "vehicles_cost_unquoted.csv",
     "Fields per Row Error", "The number of comma-separated values in each line...."},
    {"empty number", DataType::Employees, KeyChoice::EmployeeFileNumber, "FILENUMBER,PAYPERIODS\nE1,26\nE2,\n",
     "Import Stopped", "Line  3, column  2 (PAYPERIODS) must be numeric."},
    {"text too long", DataType::Employees, KeyChoice::EmployeeFileNumber, "FILENUMBER,PROV\nE1,ONT\n", "Import Stopped",
     "Line  2, column  2 (PROV) is too long. Maximum length is  2 characters."},
    {"not a date", DataType::Vehicles, KeyChoice::SerialNumber, "SERIALNUMBER,NAME,DATEAVAILABLE\nS1,Roy,2011-02-30\n",
     "Import Stopped", "Line  2, column  3 (DATEAVAILABLE) is not a valid date."},
    {"empty key", DataType::Employees, KeyChoice::EmployeeFileNumber, "NAME,FILENUMBER\nRoy,E1\nLee,  \n",
     "Key Field Missing--Import Stopped",
     "The key field (FILENUMBER) is missing on line  3. It is required and must be unique."},
    {"leased oui with C", DataType::Vehicles, KeyChoice::SerialNumber, "vehicles_leased_oui_c.csv", "Import Stopped",
     "Error on line  3: For leased vehicles, the COSTTYPE must be 'M' (monthly) or 'P' (period)."},
    {"purchased with lower-case c", DataType::Vehicles, KeyChoice::SerialNumber,
     "SERIALNUMBER,NAME,LEASED,COSTTYPE\nS1,Roy,No,c\n", "Import Stopped",
     "Error on line  2: For purchased vehicles (Leased is 'No'), the COSTTYPE must be 'C'."},
    {"pay periods to date above the line's pay periods", DataType::Employees, KeyChoice::EmployeeFileNumber,
     "FILENUMBER,PAYPERIODS,PAYPERIODSTODATECUR\nE1,26,26\nE2,26,35\n", "Import Stopped",
     "Error on line  3: Pay periods to date (2011) cannot be more than the pay periods per year (26)."},
    {"planning year's above the company's pay periods", DataType::Employees, KeyChoice::EmployeeName,
     "NAME,PAYPERIODSTODATEPLAN\nRoy,27\n", "Import Stopped",
     "Error on line  2: Pay periods to date (2012) cannot be more than the pay periods per year (26)."},
};

// Each refusal must make the check fail, show the expected dialog, and leave both the employee and
// vehicle tables empty.
TEST(ImportCheck, RefusesWithTheMessageOfTheFault)
{
    for (const Refusal& r : kRefusals) {
        // A fresh fixture per entry keeps one entry's stored records and transcript from reaching
        // the next.
        ExchangeFixture f;
        const QString text = QString::fromUtf8(r.fileOrText);
        const QString path = text.endsWith(QLatin1String(".csv")) ? dataFile(r.fileOrText) : f.file("in.csv", text);
        EXPECT_FALSE(f.check(r.type, r.key, path)) << r.name;
        // The ASSERT ends the whole test, not just this entry, so the first entry that shows no
        // dialog stops the remaining entries from running.
        ASSERT_FALSE(f.user.transcript().empty()) << r.name;
        const auto& shown = f.user.transcript().back();
        EXPECT_EQ(shown.title, r.title) << r.name;
        std::string expected = r.message;
        // Four dots are stripped. In "...import file ...." the prefix kept is "...import file "
        // with its trailing space, so the real text must continue right after that space.
        if (expected.ends_with("...."))
            EXPECT_TRUE(shown.text.starts_with(expected.substr(0, expected.size() - 4))) << r.name << ": " << shown.text;
        else
            EXPECT_EQ(shown.text, expected) << r.name;
        // A refused file must store nothing, not even the records on the lines before the fault.
        EXPECT_TRUE(f.employees().empty() && f.vehicles().empty()) << r.name;
    }
}

// The refusals in French, for a French user: the file check's texts, a
// value's and a line's.
TEST(ImportCheck, RefusalsAreWordedInTheWorkingLanguage)
{
    // These texts are matched exactly, without the prefix rule. The headings and values named
    // inside them, such as PAYPERIODS, COSTTYPE and 'No', stay untranslated.
    const Refusal french[] = {
        {"blank heading", DataType::Employees, KeyChoice::EmployeeFileNumber, "FILENUMBER,,NAME\nE1,x,Roy\n",
         "En-tête invalide",
         "Il y a un en-tête vide dans la ligne d'en-têtes. Vous devez modifier l'en-tête dans le fichier "
         "d'importation. (Pour ignorer une colonne du fichier, remplacez son en-tête par le mot 'NULL'.)"},
        {"empty number", DataType::Employees, KeyChoice::EmployeeFileNumber, "FILENUMBER,PAYPERIODS\nE1,26\nE2,\n",
         "Importation arrêtée", "Ligne  3, colonne  2 (PAYPERIODS) doit être numérique."},
        {"purchased with lower-case c", DataType::Vehicles, KeyChoice::SerialNumber,
         "SERIALNUMBER,NAME,LEASED,COSTTYPE\nS1,Roy,No,c\n", "Importation arrêtée",
         "Erreur à la ligne  2 : pour un véhicule acheté (Leased est 'No'), COSTTYPE doit être 'C'."},
        {"one long and one short record", DataType::Employees, KeyChoice::EmployeeFileNumber, "ragged.csv",
         "Erreur du nombre de champs par ligne",
         "Chaque ligne doit avoir autant de valeurs séparées par des virgules que la ligne 1 a d'en-têtes. "
         "(Le fichier est irrégulier.) La ligne 2 a 4 valeurs; la ligne 1 en a 3."},
    };
    for (const Refusal& r : french) {
        ExchangeFixture f;
        // The language is taken from the session when the dialog is built, so it is set before the
        // check runs.
        f.session.french = true;
        const QString text = QString::fromUtf8(r.fileOrText);
        const QString path = text.endsWith(QLatin1String(".csv")) ? dataFile(r.fileOrText) : f.file("in.csv", text);
        EXPECT_FALSE(f.check(r.type, r.key, path)) << r.name;
        ASSERT_FALSE(f.user.transcript().empty()) << r.name;
        EXPECT_EQ(f.user.transcript().back().title, r.title) << r.name;
        EXPECT_EQ(f.user.transcript().back().text, r.message) << r.name;
    }
}

// Values no field can hold, after fifty good lines: the file is refused
// whole and the database stays byte for byte as it was.
struct Unstorable {
    // The import type. For vehicles the driver adds a SERIALNUMBER column; for employees that
    // column is headed NULL and ignored.
    DataType type;
    // The heading of the third column, which holds the value under test.
    const char* heading;
    const char* good; // the value of the fifty lines before
    // A string_view so that a value with an embedded NUL, such as "Sa\0les" of length 6, keeps its
    // full length.
    std::string_view bad; // written in quotes
    const char* message;
};

// The limits shown are those of a 16-bit integer, a 32-bit integer and an amount of up to nine
// digits with two decimals. Values written with thousands separators, such as "-32,769", are
// parsed as numbers and only then found out of range. Overflowing exponent forms such as "1e999"
// are reported as not numeric.
const Unstorable kUnstorable[] = {
    {DataType::Employees, "PAYPERIODS", "26", "40000",
     "Line  52, column  3 (PAYPERIODS) is out of range. Value must be in the range -32,768 to 32,767."},
    {DataType::Employees, "PAYPERIODSTODATECUR", "0", "-32,769",
     "Line  52, column  3 (PAYPERIODSTODATECUR) is out of range. Value must be in the range -32,768 to 32,767."},
    {DataType::Employees, "TBINCLUDEDCUR", "10", "1e15",
     "Line  52, column  3 (TBINCLUDEDCUR) is out of range. Value must be in the range -999,999,999.99 to "
     "999,999,999.99."},
    {DataType::Employees, "TBINCLUDEDQPLAN", "10", "-1,000,000,000",
     "Line  52, column  3 (TBINCLUDEDQPLAN) is out of range. Value must be in the range -999,999,999.99 to "
     "999,999,999.99."},
    {DataType::Employees, "PAYPERIODS", "26", "0e9999", "Line  52, column  3 (PAYPERIODS) must be numeric."},
    {DataType::Employees, "TBINCLUDEDPLAN", "10", "1e999", "Line  52, column  3 (TBINCLUDEDPLAN) must be numeric."},
    {DataType::Vehicles, "COST", "100", "900000000000000",
     "Line  52, column  3 (COST) is out of range. Value must be in the range -999,999,999.99 to 999,999,999.99."},
    {DataType::Vehicles, "TOTALKMCUR", "100", "3000000000",
     "Line  52, column  3 (TOTALKMCUR) is out of range. Value must be in the range -2,147,483,648 to 2,147,483,647."},
    {DataType::Employees, "NAME", "Ann", "Jo\tSmith",
     "Line  52, column  3 (NAME) contains a control character (code 9), which a text field cannot hold."},
    {DataType::Employees, "DEPARTMENT", "Sales", std::string_view("Sa\0les", 6),
     "Line  52, column  3 (DEPARTMENT) contains a control character (code 0), which a text field cannot hold."},
    {DataType::Vehicles, "DESCRIPTION", "Van", "Van\x7f",
     "Line  52, column  3 (DESCRIPTION) contains a control character (code 127), which a text field cannot hold."},
    {DataType::Vehicles, "DATEAVAILABLE", "2011-07-01", "-2011-07-01",
     "Line  52, column  3 (DATEAVAILABLE) is not a valid date."},
    {DataType::Vehicles, "DATERETURNED", "2011-07-01", "2011-07-01 25:00",
     "Line  52, column  3 (DATERETURNED) is not a valid date."},
};

// Returns an empty array when the file cannot be opened. If the database cannot be read, the
// before and after comparison is then between two empty arrays.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pay periods an employee is left with: each number from the line when
// it gives one, else from the employee it updates, else from the company's
// defaults of a new employee; a line that adds nothing is not looked at.
TEST(ImportCheck, PayPeriodsToDateMayNotExceedThePayPeriodsTheEmployeeIsLeftWith)
{
    // One input file, run against a stored E1 with 26 pay periods and 20 paid, and a company whose
    // new employees start with 4 paid.
    struct Case {
        const char* text;
        MissingAction action;
        bool french;
        // The exact English or French text expected; its title is checked against the language
        // chosen by the french flag.
        const char* refusal; // nullptr: accepted
    };
    // Case 1: E1's stored 20 exceeds the line's 12. Case 2: the line's own 12 replaces the 20.
    // Case 4: a new E9 takes the company's 4, which exceeds 3. Case 5: with Skip, E9 is never
    // added, so its line is not checked. Case 6: 52 of 52 passes.
    const Case cases[] = {
        // E1 is stored with 26 pay periods, 20 of them paid in 2011.
        {"FILENUMBER,PAYPERIODS\nE1,12\n", MissingAction::Add, false,
         "Error on line  2: Pay periods to date (2011) cannot be more than the pay periods per year (12)."},
        {"FILENUMBER,PAYPERIODS,PAYPERIODSTODATECUR\nE1,12,12\n", MissingAction::Add, false, nullptr},
        {"FILENUMBER,PAYPERIODSTODATEPLAN\ne1,27\n", MissingAction::Add, true,
         "Erreur à la ligne  2 : Les périodes de paie à date (2012) ne peuvent pas dépasser les périodes de paie par "
         "année (26)."},
        // A new employee takes the company's 26 pay periods, 4 paid in 2011.
        {"FILENUMBER,PAYPERIODS\nE9,3\n", MissingAction::Add, false,
         "Error on line  2: Pay periods to date (2011) cannot be more than the pay periods per year (3)."},
        {"FILENUMBER,PAYPERIODS\nE9,3\n", MissingAction::Skip, false, nullptr},
        {"FILENUMBER,PAYPERIODS,PAYPERIODSTODATEPLAN\nE9,52,52\n", MissingAction::Add, false, nullptr},
    };
    for (const Case& k : cases) {
        Company c = ExchangeFixture::defaultCompany();
        // Sets the count a new employee starts with to 4, while the defaults keep the 26 pay
        // periods the refusals quote.
        c.PayPeriodsToDateCur = 4;
        ExchangeFixture f(c);
        f.session.french = k.french;
        Employee e;
        e.FileNumber = "E1";
        e.PayPeriods = 26;
        e.PayPeriodsToDateCur = 20;
        f.addEmployee(e);
        const auto plan =
            f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, f.file("in.csv", QString::fromUtf8(k.text)), k.action);
        // A plan is returned exactly when the case expects acceptance.
        EXPECT_EQ(plan.has_value(), k.refusal == nullptr) << k.text;
        if (k.refusal) {
            ASSERT_FALSE(f.user.transcript().empty()) << k.text;
            EXPECT_EQ(f.user.transcript().back().text, k.refusal);
            EXPECT_EQ(f.user.transcript().back().title, k.french ? "Importation arrêtée" : "Import Stopped");
        }
        f.session.french = false;
    }
}

// For each unstorable value, the file is refused on its last line, after fifty lines that would be
// stored on their own.
TEST(ImportCheck, RefusesValuesNoFieldCanHoldAndLeavesTheDatabaseAsItWas)
{
    for (const Unstorable& u : kUnstorable) {
        ExchangeFixture f;
        Employee e;
        e.FileNumber = "E1";
        f.addEmployee(e);
        const bool vehicles = u.type == DataType::Vehicles;
        // Gives the header FILENUMBER, then SERIALNUMBER or NULL, then the column under test, so
        // the bad value is always in column 3.
        QString text = QStringLiteral("FILENUMBER,KEY,%1\n").arg(QLatin1String(u.heading));
        text.replace(QStringLiteral("KEY"), vehicles ? QStringLiteral("SERIALNUMBER") : QStringLiteral("NULL"));
        // For vehicles every line links to the stored E1 and uses serial S1 to S50. For employees
        // the lines use keys E1 to E50, so E1 is updated and E2 to E50 would be added.
        for (int i = 1; i <= 50; ++i)
            text += QStringLiteral("E%1,S%1,%2\n").arg(vehicles ? 1 : i).arg(QString::fromUtf8(u.good));
        // The quotes keep a value that contains commas, such as "-1,000,000,000", in a single
        // field, so the refusal comes from the value and not from the field count.
        text += QStringLiteral("E99,S99,\"%1\"\n").arg(QString::fromUtf8(u.bad.data(), u.bad.size()));
        const QString db = f.store.databasePath();
        // The raw bytes of the database file, so that any write at all, even one later undone,
        // would show as a difference.
        const QByteArray before = fileBytes(db);
        const auto plan = f.check(u.type, vehicles ? KeyChoice::SerialNumber : KeyChoice::EmployeeFileNumber,
                                  f.file("in.csv", text));
        EXPECT_FALSE(plan) << u.heading << " " << u.bad;
        ASSERT_FALSE(f.user.transcript().empty());
        EXPECT_EQ(f.user.transcript().back().title, "Import Stopped") << u.heading;
        EXPECT_EQ(f.user.transcript().back().text, u.message) << u.heading;
        // Only the fixture's E1 may remain: no employee from the fifty good lines, and no vehicle.
        EXPECT_EQ(fileBytes(db), before) << u.heading;
        EXPECT_EQ(f.employees().size(), 1u);
        EXPECT_TRUE(f.vehicles().empty());
    }
}

// The extremes from the unstorable table, one step inside: 32767 and ±999,999,999.99. The quoted
// amount carries thousands separators, and the stored amount comes back without them.
TEST(ImportCheck, TheLargestValuesTheFieldsHoldPassAndAreStored)
{
    ExchangeFixture f;
    const QString path = f.file("in.csv", QStringLiteral("FILENUMBER,PAYPERIODS,TBINCLUDEDCUR,TBINCLUDEDQCUR\n"
                                                         "E1,32767,\"999,999,999.99\",-999999999.99\n"));
    const ImportCounts counts = f.import(DataType::Employees, KeyChoice::EmployeeFileNumber, path);
    // The import must reach the last line. An assert is used because the field checks below mean
    // nothing if it stops early.
    ASSERT_TRUE(counts.reachedEnd);
    const auto e = f.employees();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].PayPeriods, 32767);
    EXPECT_EQ(e[0].TBIncludedCur.toPlainString(), "999999999.99");
    EXPECT_EQ(e[0].TBIncludedQCur.toPlainString(), "-999999999.99");
}

// Counterparts of refusals above: a heading with spaces is trimmed to PROV instead of being
// rejected, quoted thousands keep their column count, and a leased "oui" line with a blank
// COSTTYPE passes where one with C is refused.
TEST(ImportCheck, AcceptsSpacedHeadingsQuotedThousandsAndABlankCostType)
{
    ExchangeFixture f;
    const auto plan = f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, dataFile("heading_prov_spaced.csv"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->columns[1].heading, QStringLiteral("PROV"));
    EXPECT_TRUE(f.check(DataType::Vehicles, KeyChoice::SerialNumber, dataFile("vehicles_cost_quoted.csv")));
    EXPECT_TRUE(f.check(DataType::Vehicles, KeyChoice::SerialNumber, dataFile("vehicles_leased_oui_blank.csv")));
}

// The stored names contain an apostrophe, and a semicolon with double quotes. The count of two
// matches shows that both are found from their values in the file.
TEST(ImportCheck, ConfirmationCountsMatchesWhateverTheQuotesInTheKey)
{
    ExchangeFixture f;
    Employee e;
    e.Name = "O'BRIEN";
    f.addEmployee(e);
    e.Name = "Roy; \"Ace\"";
    f.addEmployee(e);

    auto plan = f.check(DataType::Employees, KeyChoice::EmployeeName, dataFile("employees_obrien.csv"));
    ASSERT_TRUE(plan);
    // Each count is written with a leading space, and the lines end in CRLF. The line for added
    // records ends in a space before its CRLF.
    EXPECT_EQ(confirmationText(*plan), " 3 input lines in total.\r\n"
                                       " 2 input lines will update a matching employee record, based on Employee Name.\r\n"
                                       " 1 employee records will be added (if the required information is available). \r\n"
                                       "OK to proceed with import?");
    plan = f.check(DataType::Employees, KeyChoice::EmployeeName, dataFile("employees_obrien.csv"), MissingAction::Skip);
    ASSERT_TRUE(plan);
    // With Skip, the line for added records is left out and replaced by an empty CRLF line, so the
    // question still follows a blank line.
    EXPECT_EQ(confirmationText(*plan), " 3 input lines in total.\r\n"
                                       " 2 input lines will update a matching employee record, based on Employee Name.\r\n"
                                       "\r\nOK to proceed with import?");
    // Queues a "no" answer before the confirmation is asked; confirmImport must then return false
    // after showing its dialog.
    f.user.no();
    EXPECT_FALSE(confirmImport(f.session, *plan));
    EXPECT_EQ(f.user.transcript().back().title, "Proceed with Import?");
}

TEST(ImportCheck, ReadsWindows1252AndUtf8WithByteOrderMark)
{
    ExchangeFixture f;
    const QString path = f.ws.file(QStringLiteral("latin.csv"));
    QFile out(path);
    // Writes raw bytes rather than going through f.file, so the file holds single-byte
    // Windows-1252 accents (é is 0xE9) that are not valid UTF-8.
    out.open(QIODevice::WriteOnly);
    out.write("FILENUMBER,NAME\r\nE1,H\xe9l\xe8ne C\xf4t\xe9\r\n");
    out.close();
    const auto plan = f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, path);
    ASSERT_TRUE(plan);
    // Column 1 is NAME. Its value must come back decoded from Windows-1252, not as replacement
    // characters.
    EXPECT_EQ(plan->records[0].values[1], QStringLiteral("Hélène Côté"));

    // The byte order mark sits before the first heading, so a parse that kept it would fail to
    // find the FILENUMBER key.
    const QString bom = f.file("bom.csv", QStringLiteral("\uFEFFFILENUMBER,NAME\nE1,Hélène\n"));
    const auto plan2 = f.check(DataType::Employees, KeyChoice::EmployeeFileNumber, bom);
    ASSERT_TRUE(plan2);
    EXPECT_EQ(plan2->records[0].values[1], QStringLiteral("Hélène"));
}

} // namespace
} // namespace kilvara::exchange::testing
