#pragma once
// A report run: the choices of the report window turned into a selection,
// and the reports drawn over it on one canvas, with the run's messages and
// questions and its cancellation points. The report window and the
// command line both run it.

#include "canvas.h"

#include "reportmodel/registry.h"
#include "reportmodel/choices.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace kilvara {
class Workspace;
}

namespace kilvara::reports {

// Mode 2: which detail pages a Quebec employee gets.
enum class QuebecPages { Both, FederalOnly, QuebecOnly };

enum class RunOutput {
    Printer,
    Preview,
    File, // a PDF file: like the printer, but told as saved
};

struct ReportRequest {
    // The mode, the years, the sort, the filters and "Combine vehicles".
    reportmodel::ReportChoices choices;
    // The company summaries: the printed reports of that mode, drawn in the
    // order of the registry.
    std::vector<reportmodel::ReportId> reports;
    // The employee detail; the data entry form and the mileage log are
    // federal only.
    QuebecPages quebec = QuebecPages::Both;
    // Employee detail "Print election forms"; data entry form and mileage
    // log "Print a single blank form".
    bool blankForm = false;
    RunOutput output = RunOutput::Printer;
    QString fileName; // RunOutput::File: told in the closing message
    QDateTime printedAt = QDateTime::currentDateTime();
};

// Set while a run goes on by whatever stops it from outside (closing the
// report window or the preview): the run stops after the report being drawn.
struct RunFlags {
    bool printCancelled = false;
};

struct RunResult {
    bool finished = false;  // the run reached its end and ended the document
    bool cancelled = false; // stopped by the user
    bool failed = false;    // a report failed (reported) and the document was ended
    int documents = 0;      // reports and one-page documents drawn
};

RunResult runReports(Workspace& ws, const ReportRequest& request, Canvas& canvas, RunFlags& flags);
RunResult runReports(Workspace& ws, const ReportRequest& request, Canvas& canvas);

} // namespace kilvara::reports
