#pragma once
// The page renderer of each report the registry marks as printed
// (reportmodel/registry.h): a company report is drawn once per year from the
// report model of the run's selection; a one-page document once per row,
// year and jurisdiction. A report has one of the two. A new report's
// drawing is declared here and listed in the table (pagerenderers.cpp).

#include "reports.h"

#include "reportmodel/registry.h"

namespace kilvara::reports {

using reportmodel::ReportId;
using reportmodel::reportId;

// The company reports of one year, drawn from the report model of the
// run's selection (for the QST report, the Quebec employees' selection).
// bGst: the GST/HST report, else the QST one.
ReportEnd printTBSummaryReport(ReportContext& ctx, const reportmodel::ReportModel& model);
ReportEnd printEmployeeVehicleList(ReportContext& ctx, const reportmodel::ReportModel& model);
ReportEnd printPayPeriodReport(ReportContext& ctx, const reportmodel::ReportModel& model);
ReportEnd printTaxReport(ReportContext& ctx, const reportmodel::ReportModel& model, bool bGst);

// The one-page documents of one row. bFed: the federal page, else the
// provincial (Quebec) one.
ReportEnd printDetailReport(ReportContext& ctx, const Row& row, bool bFed, Year y);
ReportEnd printDEForm(ReportContext& ctx, const Row& row, Year y);
ReportEnd printMileageLog(ReportContext& ctx, const Row& row, Year y);

// The table of the renderers, keyed by the report (its command name).
struct PageRenderer {
    ReportEnd (*company)(ReportContext& ctx, const reportmodel::ReportModel& model) = nullptr;
    // bFed: the federal page, else the provincial (Quebec) one.
    ReportEnd (*row)(ReportContext& ctx, const Row& row, bool bFed, Year y) = nullptr;
};

// The renderer of a printed report; null for a report without pages.
const PageRenderer* pageRenderer(ReportId id);

} // namespace kilvara::reports
