/*
 * Maps each printed report's id to the function that draws it, for pageRenderer to look up. The
 * first slot holds a company report, drawn from the report model; the second holds a one-page
 * document, drawn per row. The GST and QST reports share printTaxReport through two wrappers that
 * fix its bGst flag.
 */
#include "pagerenderers.h"

#include <utility>

namespace kilvara::reports {

namespace {

ReportEnd printGstReport(ReportContext& ctx, const reportmodel::ReportModel& model)
{
    return printTaxReport(ctx, model, true);
}
ReportEnd printQstReport(ReportContext& ctx, const reportmodel::ReportModel& model)
{
    return printTaxReport(ctx, model, false);
}
// The data entry form and the mileage log are federal pages only.
ReportEnd printDEFormPage(ReportContext& ctx, const Row& row, bool, Year y)
{
    return printDEForm(ctx, row, y);
}
ReportEnd printMileageLogPage(ReportContext& ctx, const Row& row, bool, Year y)
{
    return printMileageLog(ctx, row, y);
}

// Each entry sets exactly one of the two slots and leaves the other null.
const std::pair<ReportId, PageRenderer> kPageRenderers[] = {
    {reportId("summary"), {printTBSummaryReport, nullptr}},
    {reportId("list"), {printEmployeeVehicleList, nullptr}},
    {reportId("payperiod"), {printPayPeriodReport, nullptr}},
    {reportId("gst"), {printGstReport, nullptr}},
    {reportId("qst"), {printQstReport, nullptr}},
    {reportId("detail"), {nullptr, printDetailReport}},
    {reportId("dataentry"), {nullptr, printDEFormPage}},
    {reportId("mileage"), {nullptr, printMileageLogPage}},
};

} // namespace

const PageRenderer* pageRenderer(ReportId id)
{
    return reportmodel::rendererOf(kPageRenderers, id);
}

} // namespace kilvara::reports
