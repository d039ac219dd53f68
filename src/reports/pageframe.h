#pragma once
// What the reports share around their bodies: texts in the report's
// language, the footer texts, and the frame of the company reports (rules,
// title, taxation year, company line, footer, page number, page end).

#include "reports.h"

#include "reportmodel/figures.h"

#include <QString>

#include "core/interaction.h"

#include <exception>
#include <span>
#include <string_view>

namespace kilvara::reports {

// Texts in a report's language (the company's or the employee's).
struct Texts {
    bool french = false;
    QString operator()(const char* en, const char* fr) const { return QString::fromUtf8(french ? fr : en); }
};
Texts textsFor(std::string_view languageCode);

// "Printed on 05-Jul-11 at 14:03" / "Imprimé 05-juil-11 à 14:03".
QString printedOnText(const Texts& t, const QDateTime& at);
// "Kilvara Auto 2011.1.2".
QString programVersionText();
// "Taxation Year 2011" / "Année Fiscale 2011".
QString taxationYearText(const Texts& t, Year y);
QString yearText(Year y);
// Under a page's heading of a planning year without published rates, a small
// right-aligned line "2027 rates are not yet published: 2026 rates used" just
// below `y`, which then moves below it; nothing otherwise. The font is left as
// it was.
void printPlanRatesNotice(Canvas& c, double right, double& y, const Texts& t, const YearTables& tables, Year year);
// The same line in the gap below a one-page document's heading rule, whose
// layout stays as it is (`y` does not move).
void printNoticeInGap(Canvas& c, double right, double y, const Texts& t, const YearTables& tables, Year year);
// The figures of a page: the user's separators (reportmodel/figures.h).
reportmodel::Figures reportFigures(const Canvas& c);
// An amount in whole dollars, negatives in parentheses.
QString dollars(const Canvas& c, Money m);
QString dollars(const Canvas& c, std::int64_t n);
// A count with thousands separators.
QString wholeNumber(const Canvas& c, std::int64_t n);

// The company totals line at `y`: its label at `labelX` (bold when
// `boldLabel`), then each amount right-aligned at its column between a
// rule above and a double rule below, both as wide as `sample`; a column
// without an amount stays empty.
void printTotals(Canvas& c, double y, const Texts& t, double labelX, bool boldLabel, std::span<const double> columns,
                 const reportmodel::TotalsRow& row, const QString& sample);

// The cancel request of the status box stands (the report stops at the end
// of its current page).
bool cancelRequestStands(const Session& session);

// The one-page documents' last line: "Kilvara Auto 2011.1.2" right-aligned
// at (right, top), then the page end.
constexpr double kFooterTop = 10.0;
void endOnePageDocument(Canvas& canvas, double right, double top = kFooterTop);

// The frame of the company reports.
class CompanyPage {
public:
    struct Layout {
        double left = 0.5;
        double right = 7.7;
        double top = 0.5;
        double footerY = 10.0;
        QString title;
    };
    CompanyPage(ReportContext& ctx, const Texts& texts, Year y, Layout layout);

    // A new page: the font selected afresh on paper, the page number, the
    // rules with the title and the taxation year (12-point bold) between
    // them; y is left `after` lines below the second rule.
    void startPage(double after);
    // "Company:  " + Name1 at the left margin in the font in force; Name2 on
    // the next line under Name1 when there is one.
    void companyLine();
    // The 8-point footer ("Printed on ..." and "Page n") and the page end.
    // False when the cancel request stood: the report stops.
    bool endPage();
    // Before a body line or the totals: when y has passed `threshold`, the
    // footer, the page end and the next page's header. False when the
    // cancel request stood.
    template <class Header>
    bool breakBelow(double threshold, Header&& header)
    {
        if (y <= threshold)
            return true;
        if (!endPage())
            return false;
        header();
        return true;
    }

    Canvas& canvas() { return m_ctx.canvas; }
    int page() const { return m_page; }
    double y = 0.0;

private:
    ReportContext& m_ctx;
    Texts m_t;
    Year m_year;
    Layout m_layout;
    int m_page = 0;
};

} // namespace kilvara::reports

namespace kilvara::reports {

// A plain number as the detail page writes rates and months: the shortest
// decimal form without trailing zeros, with the locale's decimal separator.
QString plainNumber(const Canvas& c, Money m);
QString plainNumber(const Canvas& c, float f);

// Runs a report's drawing; an error is reported with the report's context
// ("PrintReports.PrintDEForm"), the document is ended (printerKillDoc) and
// Failed returned.
template <class F>
ReportEnd guardedReport(const char* context, ReportContext& ctx, F&& draw);
ReportEnd reportFailed(const char* context, ReportContext& ctx, const std::exception& e);

template <class F>
ReportEnd guardedReport(const char* context, ReportContext& ctx, F&& draw)
{
    try {
        return draw();
    } catch (const std::exception& e) {
        if (dynamic_cast<const ProgramEnded*>(&e))
            throw;
        return reportFailed(context, ctx, e);
    }
}

} // namespace kilvara::reports
