// The registry of reports is whole: every report can be drawn and written
// as its row says, is titled in both languages and is named on the command
// line by a name of its own.

#include "reportsfixture.h"
#include "support/testsupport.h"

#include "exchange/exporttables.h"
#include "reports/pagerenderers.h"
#include "reportmodel/registry.h"

#include <algorithm>
#include <optional>
#include <vector>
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

TEST(ReportRegistry, TheRowsNameTheRememberedBoxesAndTheWindowsCaptions)
{
    // The boxes keep the keys the users' settings files already hold.
    std::vector<QString> keys;
    for (const ReportEntry& r : reportmodel::kReports) {
        const std::optional<SettingKey> key = reportmodel::rememberedSetting(r);
        ASSERT_EQ(key.has_value(), r.rememberedKey != nullptr);
        if (!key)
            continue;
        EXPECT_EQ(key->app, SettingsApp::Title);
        EXPECT_STREQ(key->section, "Settings");
        EXPECT_STREQ(key->defaultValue, "0");
        keys.push_back(QString::fromLatin1(key->key));
    }
    EXPECT_EQ(keys, (std::vector<QString>{"Report0", "Report1", "Report2", "Report3", "Report4"}));

    // A mode's window is captioned by the row it prints; the company
    // summaries and the export have captions of their own.
    const struct {
        ReportMode mode;
        bool isExport;
        const char* en;
        const char* fr;
    } captions[] = {
        {ReportMode::CompanySummaries, false, "Print Company Summary Reports", "Imprimer les rapports"},
        {ReportMode::CompanySummaries, true, "Export Kilvara Auto Data", "Exporter les données"},
        {ReportMode::EmployeeDetail, false, "Print Employee Detail Report", "Imprimer les rapports"},
        {ReportMode::DataEntryForm, false, "Print Data Entry Form", "Imprimer les rapports"},
        {ReportMode::MileageLog, false, "Print Mileage Log", "Imprimer les rapports"},
    };
    for (const auto& c : captions) {
        EXPECT_EQ(reportmodel::reportWindowTitle(c.mode, c.isExport, false), QString::fromUtf8(c.en));
        EXPECT_EQ(reportmodel::reportWindowTitle(c.mode, c.isExport, true), QString::fromUtf8(c.fr));
    }
    for (const ReportEntry& r : reportmodel::kReports)
        if (r.mode != ReportMode::CompanySummaries)
            EXPECT_EQ(reportmodel::reportWindowTitle(r.mode, false, false), QString::fromUtf8(r.windowTitleEn));
}

TEST(ReportRegistry, AReportIsKnownByItsCommandNameAndItsPlace)
{
    static_assert(reportmodel::reportId("summary").index() == 0);
    static_assert(reportmodel::reportId("mileage").index() == reportmodel::kReportCount - 1);
    for (std::size_t i = 0; i < reportmodel::kReportCount; ++i)
        EXPECT_EQ(reportmodel::kReports[i].id.index(), i);
}

} // namespace
} // namespace kilvara::reports::testing
