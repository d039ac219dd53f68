/*
 * Shared pieces for the report pages. These are the language choice, the printed-on, version and
 * year texts, amounts formatted through reportmodel::Figures with the canvas's number settings,
 * the plan-rates notice, totals rows, and ending a one-page document. CompanyPage carries the page
 * number and the running y of a multi-page report. startPage draws the header and counts the page,
 * companyLine prints the company names, and endPage prints the footer, starts a new printer page
 * and tells the caller whether to go on. reportFailed reports an exception and discards the print
 * document.
 */
#include "pageframe.h"

#include "core/convert.h"
#include "core/date.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "engine/taxyear.h"
#include "settings/qtconvert.h"

namespace kilvara::reports {

Texts textsFor(std::string_view languageCode)
{
    return Texts{isFrenchCode(languageCode)};
}

QString printedOnText(const Texts& t, const QDateTime& at)
{
    // The day and year % 100 are padded to two digits. For example, day 5 gives "05" and a year
    // ending in 7 gives "07". The month abbreviation in the chosen language has its dots removed,
    // and the time is shown as 24-hour HH:mm.
    const QDate d = at.date();
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(d.day(), 2, 10, QLatin1Char('0'))
                             .arg(toQString(monthAbbrev(d.month(), t.french)).remove(QLatin1Char('.')))
                             .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    const QString time = at.time().toString(QStringLiteral("HH:mm"));
    return t("Printed on ", "Imprimé ") + date + t(" at ", " à ") + time;
}

QString programVersionText()
{
    return QStringLiteral("Kilvara Auto ") + toQString(appVersion());
}

QString yearText(Year y)
{
    return QString::number(yearNumber(y));
}

QString taxationYearText(const Texts& t, Year y)
{
    return t("Taxation Year ", "Année Fiscale ") + yearText(y);
}

// Prints a notice only for a year that is not current, and only when the tables give a non-empty
// notice for the "F" or "E" code. Otherwise y is left unchanged. The notice is printed at 8 point,
// right-aligned, 0.2 line below y, and y then moves down one 8-point line. The caller's size and
// bold are restored afterwards.
void printPlanRatesNotice(Canvas& c, double right, double& y, const Texts& t, const YearTables& tables, Year year)
{
    const std::string notice = isCur(year) ? std::string() : planRatesNotice(tables, t.french ? "F" : "E");
    if (notice.empty())
        return;
    const FontState font = c.font();
    c.setFontSize(8);
    c.setBold(false);
    y += c.lineHt(0.2);
    c.printTextR(right, y, toQString(notice));
    y += c.lineHt(1);
    c.setFontSize(font.size);
    c.setBold(font.bold);
}

// y is passed by value, so the caller's position does not move.
void printNoticeInGap(Canvas& c, double right, double y, const Texts& t, const YearTables& tables, Year year)
{
    printPlanRatesNotice(c, right, y, t, tables, year);
}

reportmodel::Figures reportFigures(const Canvas& c)
{
    return reportmodel::Figures(c.numbers(), QLocale());
}

QString dollars(const Canvas& c, Money m)
{
    return reportFigures(c).dollars(m);
}

QString dollars(const Canvas& c, std::int64_t n)
{
    return reportFigures(c).dollars(n);
}

// Goes through as many columns as both the column span and the row's amounts have. Columns without
// an amount are skipped. Each amount gets a single rule 1.5 lines above it and a double rule below
// it, with both rules as wide as `sample`.
void printTotals(Canvas& c, double y, const Texts& t, double labelX, bool boldLabel, std::span<const double> columns,
                 const reportmodel::TotalsRow& row, const QString& sample)
{
    c.setBold(boldLabel);
    c.printText(labelX, y, t(reportmodel::TotalsRow::labelEn, reportmodel::TotalsRow::labelFr));
    c.setBold(false);
    for (std::size_t i = 0; i < columns.size() && i < row.amounts.size(); ++i) {
        if (!row.amounts[i])
            continue;
        c.underLine(columns[i], y - c.lineHt(1.5), sample);
        c.printTextR(columns[i], y, dollars(c, *row.amounts[i]));
        c.underLineDbl(columns[i], y, sample);
    }
}

QString wholeNumber(const Canvas& c, std::int64_t n)
{
    return reportFigures(c).count(n);
}

bool cancelRequestStands(const Session& session)
{
    return session.ui().cancelRequested();
}

// Prints the program version right-aligned at `top` and starts a new printer page.
void endOnePageDocument(Canvas& canvas, double right, double top)
{
    canvas.printTextR(right, top, programVersionText());
    canvas.printerNewPage();
}

CompanyPage::CompanyPage(ReportContext& ctx, const Texts& texts, Year y, Layout layout)
    : m_ctx(ctx), m_t(texts), m_year(y), m_layout(std::move(layout))
{
}

// The report font is set only on a printer. The page number goes up, y returns to the layout's
// top, and the header is drawn. y ends `after` lines below the rule, or below the notice when
// there is one.
void CompanyPage::startPage(double after)
{
    Canvas& c = m_ctx.canvas;
    if (c.isPrinter())
        c.setFontName(QString::fromLatin1(kReportFont));
    ++m_page;
    y = m_layout.top;
    c.printStandardLine(m_layout.left, y, m_layout.right, y);
    y += c.lineHt(0.5);
    c.setFontSize(12);
    c.setBold(true);
    c.setUnderline(false);
    c.printText(m_layout.left, y, m_layout.title);
    c.printTextR(m_layout.right, y, taxationYearText(m_t, m_year));
    y += c.lineHt(1.5);
    c.printStandardLine(m_layout.left, y, m_layout.right, y);
    printPlanRatesNotice(c, m_layout.right, y, m_t, m_ctx.tables, m_year);
    y += c.lineHt(after);
}

void CompanyPage::companyLine()
{
    Canvas& c = m_ctx.canvas;
    const QString label = m_t("Company:  ", "Compagnie : ");
    c.printText(m_layout.left, y, label + toQString(m_ctx.company.Name1));
    if (!m_ctx.company.Name2.empty()) {
        y += c.lineHt(1);
        c.printText(m_layout.left + c.textWidth(label), y, toQString(m_ctx.company.Name2));
    }
}

// The footer goes at the layout's fixed footerY, not at y. The result is false when a cancel
// request stands, so the caller stops before another page.
bool CompanyPage::endPage()
{
    Canvas& c = m_ctx.canvas;
    c.setFontSize(8);
    c.setBold(false);
    c.setUnderline(false);
    c.printText(m_layout.left, m_layout.footerY,
                printedOnText(m_t, m_ctx.printedAt) + QStringLiteral(" (") + programVersionText() + QLatin1Char(')'));
    c.printTextR(m_layout.right, m_layout.footerY, QStringLiteral("Page ") + QString::number(m_page));
    c.printerNewPage();
    return !cancelRequestStands(m_ctx.session);
}

} // namespace kilvara::reports

namespace kilvara::reports {

namespace {
// Every '.' in the text becomes the canvas's decimal character.
QString withDecimalSeparator(const Canvas& c, QString text)
{
    return text.replace(QLatin1Char('.'), QChar::fromLatin1(c.numbers().decimal));
}
} // namespace

QString plainNumber(const Canvas& c, Money m)
{
    return withDecimalSeparator(c, toQString(m.toPlainString()));
}

QString plainNumber(const Canvas& c, float f)
{
    // Uses up to seven significant digits. For example, 12.5f gives "12.5", or "12,5" when the
    // decimal character is ','.
    return withDecimalSeparator(c, QString::number(static_cast<double>(f), 'g', 7));
}

// Reports the exception's message through errorMsg and discards the print document, so nothing
// partial is printed. The report then ends as Failed.
ReportEnd reportFailed(const char* context, ReportContext& ctx, const std::exception& e)
{
    errorMsg(ctx.session, context, {}, ErrorInfo{5, e.what()});
    ctx.canvas.printerKillDoc();
    return ReportEnd::Failed;
}

} // namespace kilvara::reports
