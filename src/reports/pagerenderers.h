#pragma once
// The page renderer of each report the registry marks as printed
// (reportmodel/registry.h): a company report is drawn once per year from the
// report model of the run's selection; a one-page document once per row,
// year and jurisdiction. A report has one of the two.

#include "reports.h"

#include "reportmodel/registry.h"

namespace kilvara::reports {

using reportmodel::ReportId;

struct PageRenderer {
    ReportEnd (*company)(ReportContext& ctx, const reportmodel::ReportModel& model) = nullptr;
    // bFed: the federal page, else the provincial (Quebec) one.
    ReportEnd (*row)(ReportContext& ctx, const Row& row, bool bFed, Year y) = nullptr;
};

// The renderer of a printed report; null for a report without pages.
const PageRenderer* pageRenderer(ReportId id);

} // namespace kilvara::reports
