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

const std::pair<ReportId, PageRenderer> kPageRenderers[] = {
    {ReportId::Summary, {printTBSummaryReport, nullptr}},
    {ReportId::EmployeeVehicleList, {printEmployeeVehicleList, nullptr}},
    {ReportId::PayPeriod, {printPayPeriodReport, nullptr}},
    {ReportId::Gst, {printGstReport, nullptr}},
    {ReportId::Qst, {printQstReport, nullptr}},
    {ReportId::Detail, {nullptr, printDetailReport}},
    {ReportId::DataEntryForm, {nullptr, printDEFormPage}},
    {ReportId::MileageLog, {nullptr, printMileageLogPage}},
};

} // namespace

const PageRenderer* pageRenderer(ReportId id)
{
    return reportmodel::rendererOf(kPageRenderers, id);
}

} // namespace kilvara::reports
