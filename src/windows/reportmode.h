#pragma once
// The mode a report window opens in.

#include "reportmodel/registry.h"

namespace kilvara::reportform {

using reportmodel::ReportId;
using reportmodel::ReportMode;

// One of the four presets of the Reports menu; the company summaries'
// shows the export's boxes when `isExport` (File > Export Data).
struct Mode {
    ReportMode report = ReportMode::CompanySummaries;
    bool isExport = false;
    bool operator==(const Mode&) const = default;
};

struct Choices;

} // namespace kilvara::reportform
