// The registry of reports is whole: every report can be drawn and written
// as its row says, is titled in both languages and is named on the command
// line by a name of its own.

#include "reportsfixture.h"
#include "support/testsupport.h"

#include "exchange/exporttables.h"
#include "reports/pagerenderers.h"
#include "reportmodel/registry.h"

#include <algorithm>
#include <set>

namespace kilvara::reports::testing {
namespace {

using reportmodel::ReportEntry;
using reportmodel::ReportMode;

TEST(ReportRegistry, EveryReportHasTheRenderersTitlesAndNameItsRowPromises)
{
    const Rows rows{row(1, "Ann", "ON", 30000, 20000, 15000), row(2, "Luc", "QC", 20000, 20000, 15000)};
    std::set<QString> names;
    for (const ReportEntry& r : reportmodel::kReports) {
        SCOPED_TRACE(r.commandName);
        EXPECT_FALSE(reportmodel::reportTitle(r.id, false).isEmpty());
        EXPECT_FALSE(reportmodel::reportTitle(r.id, true).isEmpty());
        const QString name = QString::fromLatin1(r.commandName).toLower();
        EXPECT_TRUE(names.insert(name).second) << "a second report is named " << r.commandName;
        ASSERT_NE(reportmodel::reportNamed(name.toUpper()), nullptr);
        EXPECT_EQ(reportmodel::reportNamed(name.toUpper())->id, r.id);
        EXPECT_TRUE(r.printed || r.exported);

        // A printed report draws its pages: a company report from the model
        // of the selection, a one-page document from one row.
        const PageRenderer* page = pageRenderer(r.id);
        ASSERT_EQ(page != nullptr, r.printed);
        if (page) {
            Drawing d;
            const bool company = r.mode == ReportMode::CompanySummaries;
            ASSERT_EQ(page->company != nullptr, company);
            ASSERT_EQ(page->row != nullptr, !company);
            const ReportEnd end =
                company ? page->company(d.ctx, d.model(rows)) : page->row(d.ctx, rows[1], true, test::cur());
            EXPECT_EQ(end, ReportEnd::Completed);
            EXPECT_GE(d.canvas.pageEnds(), 1);
            const auto& texts = d.canvas.texts();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [](const auto& t) { return t.text.contains(QStringLiteral("Luc")); }))
                << "the employee is drawn";
        }

        // An exported report writes its table, titled with its year, under
        // the name of its own procedure.
        const exchange::CsvRenderer* csv = exchange::csvRenderer(r.id);
        ASSERT_EQ(csv != nullptr, r.exported);
        if (csv) {
            EXPECT_EQ(r.mode, ReportMode::CompanySummaries) << "the export is a company summary";
            EXPECT_TRUE(QString::fromLatin1(csv->procedure).startsWith(QStringLiteral("Export")));
            Drawing d;
            const exchange::TableLines lines = exchange::exportTable(r.id, d.model(rows));
            ASSERT_FALSE(lines.empty());
            EXPECT_TRUE(lines.front().front().endsWith(QStringLiteral(" (2011)")));
            EXPECT_EQ(lines.back(), QStringList{QString()});
        }
    }
    // Every other mode prints one document of its own per row and year.
    for (ReportMode mode : {ReportMode::EmployeeDetail, ReportMode::DataEntryForm, ReportMode::MileageLog}) {
        const ReportEntry& r = reportmodel::reportEntry(reportmodel::rowReportOf(mode));
        EXPECT_EQ(r.mode, mode);
        EXPECT_TRUE(r.printed);
    }
}

} // namespace
} // namespace kilvara::reports::testing
