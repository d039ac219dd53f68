#pragma once
// A report run: the choices of the report window turned into a selection,
// and the reports drawn over it on one canvas, with the run's messages and
// questions and its cancellation points. The report window and the
// command line both run it.

#include "canvas.h"

#include "reportmodel/selection.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace kilvara {
class Workspace;
}

namespace kilvara::reports {

// The company reports, in the order a run draws them.
enum class CompanyReport {
    Summary,             // "Taxable Benefits Summary"
    EmployeeVehicleList, // "Employee/Vehicle  List"
    PayPeriod,           // "Taxable Benefits per Pay Period"
    Gst,                 // "Remittable G.S.T."
    Qst,                 // "Remittable Q.S.T."
};

// Mode 2: which detail pages a Quebec employee gets.
enum class QuebecPages { Both, FederalOnly, QuebecOnly };

enum class RunOutput {
    Printer,
    Preview,
    File, // a PDF file: like the printer, but told as saved
};

struct ReportRequest {
    // The mode (1 company reports, 2 detail, 3 data entry form, 4 mileage
    // log), the years, the sort, the filters and "Combine vehicles".
    reportmodel::ReportChoices choices;
    std::vector<CompanyReport> reports; // mode 1; drawn in the order of CompanyReport
    QuebecPages quebec = QuebecPages::Both; // mode 2; modes 3 and 4 are federal only
    // Mode 2 "Print election forms"; modes 3 and 4 "Print a single blank form".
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
