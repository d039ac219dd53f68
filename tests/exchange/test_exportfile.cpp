// The export file as a whole: written completely or not at all, readable
// for a user who may not write the database, and safe to open in a
// spreadsheet.

#include "exchangefixture.h"
#include "support/testsupport.h"

#include "settings/perkmrates.h"
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "exchange/exportrun.h"


namespace kilvara::exchange::testing {
namespace {

using namespace reportmodel;

// Reads a whole file, giving an empty array when it cannot be opened, so a missing file compares
// as empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds one Ontario employee with a vehicle costing 30,000 from 2011-01-01 with 365 current days.
// Every employee gets file number F1; only the name and serial vary.
void addEmployeeWithCar(ExchangeFixture& f, const char* name, const char* serial)
{
    Employee e;
    e.Name = name;
    e.FileNumber = "F1";
    e.Prov = "ON";
    e.PayPeriods = 26;
    Vehicle v;
    v.EmployeeNumber = f.addEmployee(e);
    v.SerialNumber = serial;
    v.Description = serial;
    v.CostType = "C";
    v.Cost = Money::fromInt(30000);
    v.DateAvailable = *Date::fromYmd(2011, 1, 1);
    v.DaysAvailableCur = 365;
    v.TotalKmCur = 20000;
    v.PersonalKmCur = 15000;
    f.addVehicle(v);
}

// True when any message shown to the user contains the text.
bool shown(const ExchangeFixture& f, const std::string& text)
{
    for (const std::string& t : f.user.texts())
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(ExportFile, AFullDiskLeavesTheOlderFileAndNoCompletionMessage)
{
    ExchangeFixture f;
    // Two hundred rows make the list larger than the 8192-byte limit set below, so the write runs
    // out of room part-way.
    for (int i = 0; i < 200; ++i)
        addEmployeeWithCar(f, QStringLiteral("Employee %1").arg(i).toUtf8().constData(),
                           QStringLiteral("S%1").arg(i).toUtf8().constData());
    const QString path = f.ws.file(QStringLiteral("out.csv"));
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older export\r\n");
    older.close();
    ExportResult r;
    {
        // The limit lives only in this block, so the checks below read files without it.
        const test::FileSizeLimit full(8192);
        r = runExport(f.session, f.store.db(), f.company(), {{}, {reportId("list")}, path}, test::shippedTables(), test::shippedRates());
    }
    EXPECT_FALSE(r.completed);
    // The failure message carries the title of the table being exported.
    EXPECT_EQ(f.user.transcript().back().title, "PrintReports.ExportEmployeeVehicleList");
    // The message quotes the target path and appends the error number in brackets.
    EXPECT_NE(f.lastText().find("Disk full: '" + path.toStdString() + "' (61)"), std::string::npos) << f.lastText();
    EXPECT_FALSE(shown(f, "Export of data is complete."));
    EXPECT_EQ(bytesOf(path), QByteArray("older export\r\n"));
    // No working file is left beside the target.
    EXPECT_EQ(QDir(f.ws.path()).entryList({QStringLiteral("out.csv*")}, QDir::Files),
              QStringList{QStringLiteral("out.csv")});
}

TEST(ExportFile, AFolderThatCannotBeWrittenIsNamedAsTheCause)
{
    ExchangeFixture f;
    addEmployeeWithCar(f, "Ann", "A");
    // The path lies under folders that do not exist.
    const QString path = f.ws.file(QStringLiteral("no/such/folder/out.csv"));
    const ExportResult r = runExport(f.session, f.store.db(), f.company(), {{}, {reportId("summary")}, path}, test::shippedTables(), test::shippedRates());
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(f.user.transcript().back().title, "PrintReports.ExportTBSummaryReport");
    EXPECT_NE(f.lastText().find("Path not found: '" + path.toStdString() + "' (76)"), std::string::npos);
    EXPECT_FALSE(shown(f, "Export of data is complete."));
}

TEST(ExportFile, ExportingNeitherWritesNorLocksTheDatabase)
{
    ExchangeFixture f;
    addEmployeeWithCar(f, "Ann", "A");
    addEmployeeWithCar(f, "Bea", "B");
    const QString db = f.store.databasePath();
    const QByteArray before = bytesOf(db);
    // Another user is writing meanwhile: an export that wanted to write
    // the file would wait for them and fail.
    store::Connection other;
    other.open(db, store::Connection::Mode::Shared);
    store::UnitOfWork writing(other);
    other.execute(QStringLiteral("UPDATE Company SET Name2 = 'busy'"));
    ReportChoices combined;
    // Combining is asked for too, and the last check expects no CVehicle table in the database
    // afterwards.
    combined.combine = true;
    const QString path = f.ws.file(QStringLiteral("out.csv"));
    const ExportResult r =
        runExport(f.session, f.store.db(), f.company(), {combined, {reportId("summary"), reportId("vehicles")}, path},
                  test::shippedTables(), test::shippedRates());
    EXPECT_TRUE(r.completed) << f.lastText();
    EXPECT_EQ(r.tablesWritten, 2);
    // Byte-for-byte equality shows the export left the database file untouched.
    EXPECT_EQ(bytesOf(db), before);
    EXPECT_TRUE(f.store.db().findTable(QStringLiteral("CVehicle")).isEmpty()) << "no work table in the file";
}

// The file is written under a working name beside its place: a name as
// long as the folder takes is written all the same, whole and alone.
TEST(ExportFile, NamesUpToTheLongestTheFolderTakesAreWritten)
{
    ExchangeFixture f;
    addEmployeeWithCar(f, "Ann", "A");
    struct Case {
        QString name;
        int bytes;
    } cases[] = {
        {QString(236, u'a') + ".csv", 240},
        {QString(238, u'b') + ".csv", 242},
        {QString(247, u'c') + ".csv", 251},
        {QString(251, u'd') + ".csv", 255},
        {QString(125, u'\u00e9') + "e.csv", 255}, // two bytes a letter, cut only between letters
        {QString::fromUcs4(U"\U0001F697").repeated(62) + "xyz.csv", 255}, // four bytes a character
    };
    for (const Case& c : cases) {
        // Each name's encoded length is checked first, so every case really is 240 to 255 bytes
        // long.
        ASSERT_EQ(QFile::encodeName(c.name).size(), c.bytes) << c.name.toStdString();
        // The case's index in the array names its folder, out0 to out5, so each run has a folder
        // of its own.
        const QString folder = f.ws.file(QStringLiteral("out%1").arg(&c - cases));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/" + c.name;
        const ExportResult r = runExport(f.session, f.store.db(), f.company(),
                                         {{}, {reportId("summary"), reportId("vehicles")}, path}, test::shippedTables(), test::shippedRates());
        EXPECT_TRUE(r.completed) << c.bytes << ": " << f.lastText();
        EXPECT_EQ(r.tablesWritten, 2) << c.bytes;
        // Only the target name is left in the folder, so no working file remains.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.name}) << c.bytes;
        const auto doc = csv::readFile(path);
        ASSERT_TRUE(doc) << c.bytes;
        EXPECT_EQ(doc->records.at(0).values[0], QStringLiteral("Automobile Taxable Benefits Summary (2011)"));
    }
}

TEST(ExportFile, TextThatASpreadsheetWouldRunStartsWithAnApostropheAndAmountsStayAsTheyAre)
{
    ExchangeFixture f;
    // The name begins with = and the serial with @; both must come back with an apostrophe in
    // front.
    addEmployeeWithCar(f, "=cmd|' /C calc'!A0", "@SUM(1)");
    const QString path = f.ws.file(QStringLiteral("out.csv"));
    ASSERT_TRUE(
        runExport(f.session, f.store.db(), f.company(), {{}, {reportId("vehicles")}, path}, test::shippedTables(), test::shippedRates()).completed);
    const auto doc = csv::readFile(path);
    ASSERT_TRUE(doc);
    // Record 3 is the first vehicle row, after the title, company and headings.
    const QStringList line = doc->records.at(3).values;
    EXPECT_EQ(line[0], QStringLiteral("'=cmd|' /C calc'!A0"));
    EXPECT_EQ(line[3], QStringLiteral("'@SUM(1)"));
    // An amount is written as formatted, with no apostrophe.
    EXPECT_EQ(line[6], QStringLiteral("30,000"));
}

TEST(ExportFile, AnAmountBeyondTheFiguresIsReportedForItsTableAndTheOthersAreWritten)
{
    ExchangeFixture f;
    for (int i = 0; i < 20; ++i)
        addEmployeeWithCar(f, QStringLiteral("E%1").arg(i).toUtf8().constData(), "A");
    // Stored by another program: costs whose benefits add up to more than
    // an amount holds.
    f.store.db().execute(QStringLiteral("UPDATE Vehicle SET Cost = 9000000000000000000, GST = 9000000000000000000"));
    const QString path = f.ws.file(QStringLiteral("out.csv"));
    const ExportResult r = runExport(f.session, f.store.db(), f.company(),
                                     {{}, {reportId("summary"), reportId("employees")}, path}, test::shippedTables(), test::shippedRates());
    // The run still counts as completed, with one table failed and one written.
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.tablesFailed, 1);
    EXPECT_EQ(r.tablesWritten, 1);
    EXPECT_TRUE(shown(f, "Overflow (6)"));
    const auto doc = csv::readFile(path);
    ASSERT_TRUE(doc);
    // The failed summary leaves nothing in the file: its first record is the employee list's
    // title.
    EXPECT_EQ(doc->records.at(0).values[0], QStringLiteral("Employee List (2011)"));
}

} // namespace
} // namespace kilvara::exchange::testing
