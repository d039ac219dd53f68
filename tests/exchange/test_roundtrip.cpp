// Employees and vehicles imported from the example files come back out of
// the vehicle list field by field, and the vehicle list imports again into
// another company unchanged.

#include "exchangefixture.h"
#include "support/testsupport.h"

#include "settings/perkmrates.h"
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "exchange/exportrun.h"

namespace kilvara::exchange::testing {
namespace {

// Reads a CSV file into one list of values per record. If the reader returns no document, the
// result is an empty list rather than a failure, so the caller's size check catches it.
std::vector<QStringList> records(const QString& path)
{
    std::vector<QStringList> list;
    if (const auto doc = csv::readFile(path))
        for (const csv::Record& r : doc->records)
            list.push_back(r.values);
    return list;
}

// Removes any earlier file first, so the records read back can only come from this export. The
// export must report that it completed before its file is read.
std::vector<QStringList> vehicleList(ExchangeFixture& f, const QString& path)
{
    QFile::remove(path);
    ExportRequest request{{}, {reportId("vehicles")}, path};
    EXPECT_TRUE(runExport(f.session, f.store.db(), f.company(), request, test::shippedTables(), test::shippedRates()).completed);
    return records(path);
}

// Employees go in first so the vehicles have employees to link to. Vehicles are then imported with
// both day choices set. A notLinked count of zero means no vehicle line was left without its
// employee.
void importExamples(ExchangeFixture& f, const QString& vehicles)
{
    f.import(DataType::Employees, KeyChoice::EmployeeFileNumber,
             QStringLiteral(KILVARA_SOURCE_DIR "/examples/employees.csv"));
    CalcChoices calc;
    calc.daysCur = calc.daysPlan = true;
    const ImportCounts counts = f.import(DataType::Vehicles, KeyChoice::SerialNumber, vehicles, calc);
    EXPECT_EQ(counts.notLinked, 0);
}

TEST(RoundTrip, ExampleFilesThroughTheVehicleList)
{
    ExchangeFixture f;
    const QString examples = QStringLiteral(KILVARA_SOURCE_DIR "/examples/vehicles.csv");
    importExamples(f, examples);
    const auto exported = vehicleList(f, f.ws.file(QStringLiteral("a.csv")));
    const auto input = records(examples);
    // The export writes three lines the input lacks: two above the header and a closing line after
    // the records. So the export's header is exported[2], and its records run from index 3 to the
    // line before the last.
    ASSERT_EQ(exported.size(), input.size() + 3); // title, company, closing

    // Each input line, by serial number, against its exported line.
    const QStringList inHead = input[0];
    // The exported header names are upper-cased so that the same upper-case names index the
    // columns of both files.
    QStringList outHead = exported[2];
    for (QString& h : outHead)
        h = h.toUpper();
    auto in = [&](const QStringList& line, const char* h) { return line[inHead.indexOf(QLatin1String(h))]; };
    auto out = [&](const QStringList& line, const char* h) {
        return line[outHead.indexOf(QString::fromLatin1(h))];
    };
    for (std::size_t i = 1; i < input.size(); ++i) {
        const QStringList& src = input[i];
        // Lines are matched by serial number rather than by position, so the test does not depend
        // on the order the export writes them in.
        const auto match = std::find_if(exported.begin() + 3, exported.end() - 1, [&](const QStringList& l) {
            return out(l, "SERIALNUMBER") == in(src, "SERIALNUMBER");
        });
        ASSERT_NE(match, exported.end() - 1) << in(src, "SERIALNUMBER").toStdString();
        const QStringList& dst = *match;
        for (const char* h : {"NAME", "FILENUMBER", "COSTTYPE", "COST"})
            EXPECT_EQ(out(dst, h), in(src, h)) << h;
        // An empty description in the input is not compared.
        if (!in(src, "DESCRIPTION").isEmpty()) {
            EXPECT_EQ(out(dst, "DESCRIPTION"), in(src, "DESCRIPTION"));
        }
        EXPECT_EQ(out(dst, "LEASED"), in(src, "LEASED"));
        // Dates are compared after parsing, so two written forms of the same date still match.
        for (const char* h : {"DATEAVAILABLE", "DATERETURNED"})
            EXPECT_EQ(parseDate(out(dst, h).toStdString()), parseDate(in(src, h).toStdString())) << h;
        // Exported figures carry thousands commas, which are removed before comparing. For
        // example, "20,000" is compared as "20000".
        for (const char* h : {"TOTALKMCUR", "PERSONALKMCUR", "SBCREIMBCUR", "OPCOSTREIMBCUR"})
            EXPECT_EQ(out(dst, h).remove(QLatin1Char(',')), in(src, h)) << h;
    }

    // The exported list (without its title lines) imports into a second
    // company and exports the same again.
    QStringList lines;
    // Drops the two title lines and the closing line, keeping the header and every record line.
    for (std::size_t i = 2; i + 1 < exported.size(); ++i)
        lines << csv::formatLine(exported[i]);
    const QString again = f.file("again.csv", lines.join(QString()));
    Company b = ExchangeFixture::defaultCompany();
    b.Name1 = "Second Company";
    f.addCompany(b);
    importExamples(f, again);
    auto second = vehicleList(f, f.ws.file(QStringLiteral("b.csv")));
    // The second line names the company, which differs for the second company, so it is copied
    // over before the whole lists are compared.
    second[1] = exported[1];
    EXPECT_EQ(second, exported);
}

} // namespace
} // namespace kilvara::exchange::testing
