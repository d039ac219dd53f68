#pragma once
// What the reports share. Each report draws on a canvas from the rows of a run's
// selection and the figures of the benefit engine; none computes a tax
// figure itself. A report ends with the page end of its last page and
// leaves the document open for the next report of the run.

#include "canvas.h"

#include "core/session.h"
#include "engine/opcost.h"
#include "engine/records.h"
#include "reportmodel/reportmodel.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace kilvara::reports {

using Row = reportmodel::JoinedRow;
using Rows = std::vector<Row>;

// What every report of a run shares.
struct ReportContext {
    // The run's session: its interaction (cancel requests, errors).
    const Session& session;
    Canvas& canvas;
    const Company& company;
    const PerKmRates& rates;
    const YearTables& tables; // the run's published figures
    // The time the footers give ("Printed on ... at ...").
    QDateTime printedAt = QDateTime::currentDateTime();
    // Mode 2: an election form follows a detail page whose optional method
    // is the lower one.
    bool electionForms = false;
    // Modes 3 and 4: every field a blank line.
    bool blankForm = false;
};

enum class ReportEnd {
    Completed,
    // The cancel request stood at a page end: the report stopped there.
    CancelRequested,
    // An error was reported and the document ended.
    Failed,
};

// The election form that follows a detail page of one row. bFed: the
// federal page, else the provincial (Quebec) one. (The reports themselves
// are listed with their renderers, pagerenderers.h.)
ReportEnd printElectionForm(ReportContext& ctx, const Row& row, bool bFed, Year y);

// A text of underscores at least `width` inches wide in the canvas's
// current font: the blank line of a form.
QString inPutLine(const Canvas& canvas, double width);

} // namespace kilvara::reports
