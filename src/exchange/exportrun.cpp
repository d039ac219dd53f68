/*
 * Drives one export. It opens the year rows for the chosen tables, then, for each exported report
 * in chosenReports order and each year of the rows, builds that year's model and streams its lines
 * into one FileWriter. The file is opened only after the first table's prepare succeeds. Each
 * table's lines are flushed once the table is done, and commit runs at the very end, so the file
 * takes its name only when every step got through. An overflow in one table's figures cuts the
 * file back to where that table began and the run goes on; a database or file error ends the run
 * without completing it.
 */
#include "exportrun.h"

#include "csvwriter.h"
#include "exporttables.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "reportmodel/runmessages.h"
#include "reportmodel/runrows.h"
#include "store/engines/engineerror.h"
#include "store/store.h"

#include <optional>

namespace kilvara::exchange {

using namespace reportmodel;

ExportResult runExport(const Session& session, store::Connection& db, const Company& company,
                       const ExportRequest& request, const YearTables& tables, const PerKmRates& rates)
{
    ExportResult result;
    std::optional<RunRows> rows =
        RunRows::open(session, db, company, request.choices, tables, rates, RowsKept::Walked, &request.tables);
    // A result with completed false and no counts.
    if (!rows)
        return result;

    // The file is written whole: a failure leaves no cut file behind.
    csv::FileWriter out(request.path, request.replace);
    csv::FileError fileError;
    // Reports whatever the last failing writer call stored in the shared fileError.
    const auto reportFile = [&](const std::string& context) {
        errorMsg(session, context, {}, ErrorInfo{fileError.number, fileError.description.toStdString()});
    };
    // Declared outside the loop so that a commit failure after the loop is still reported under
    // the last table's procedure.
    std::string context; // the procedure of the table being written
    for (const ReportEntry* entry : chosenReports(request.tables, &ReportEntry::exported)) {
        const ReportId table = entry->id;
        // A table that cannot be prepared ends the whole run, with nothing committed.
        if (!rows->prepare(*entry, request.skipEmptyTables))
            return result;
        context = std::string("PrintReports.") + exportProcedureName(table);
        if (!out.isOpen() && !out.open(&fileError)) {
            reportFile(context);
            return result;
        }
        for (Year y : rows->years()) {
            const ReportModel model = rows->model(*entry, y);
            // A table left out here is listed in emptyTables and writes no line at all, not even
            // its title.
            if (request.skipEmptyTables && model.empty()) {
                result.emptyTables.emplace_back(table, y);
                continue;
            }
            // Each line goes to the file as it is made.
            const qint64 start = out.size();
            int lines = 0;
            bool fileFailed = false;
            try {
                exportTable(table, model, [&](const QStringList& line) {
                    // A copy of the line only when a cell is marked as text.
                    QStringList marked;
                    for (qsizetype i = 0; i < line.size(); ++i) {
                        if (!csv::needsTextMark(line[i], session.numbers))
                            continue;
                        if (marked.isEmpty())
                            marked = line;
                        marked[i] = csv::spreadsheetText(line[i], session.numbers);
                    }
                    fileFailed = !out.addLine(marked.isEmpty() ? line : marked, &fileError);
                    ++lines;
                    // Returning false tells exportTable to stop making lines for this table.
                    return !fileFailed;
                });
            } catch (const std::overflow_error& e) {
                // An amount of the file beyond what the figures can hold:
                // the table leaves nothing of itself.
                if (!out.cutTo(start, &fileError)) {
                    reportFile(context);
                    return result;
                }
                errorMsg(session, context, {}, errorInfoOf(e));
                ++result.tablesFailed;
                // Moves on to the next year of the same table; the earlier tables stay in the
                // file.
                continue;
            } catch (const store::EngineError& e) {
                // Database errors end the run under a fixed procedure context, without committing.
                errorMsg(session, "PrintReports.SelectRecords", {}, e.info());
                return result;
            }
            // A write failure inside the sink or in the final flush of the table ends the run
            // before the counts are updated.
            if (fileFailed || !out.flush(&fileError)) {
                reportFile(context);
                return result;
            }
            ++result.tablesWritten;
            result.linesWritten += lines;
        }
    }
    // Only when nothing was written or failed and at least one table was skipped as empty does the
    // run end here without commit, leaving completed false.
    if (result.tablesWritten == 0 && result.tablesFailed == 0 && !result.emptyTables.empty())
        return result; // every chosen table was empty: no file
    if (!out.commit(&fileError)) {
        reportFile(context);
        return result;
    }
    // Shown only after commit succeeded.
    inform(session, "Export of data is complete.", "Le rapport a été exporté.");
    result.completed = true;
    return result;
}

ExportResult runExport(Workspace& ws, const Company& company, const ExportRequest& request)
{
    // Supplies the workspace's session, database, year tables and per-km rates to the full
    // overload.
    return runExport(ws.session(), ws.store().db(), company, request, ws.tables(), ws.rates());
}

} // namespace kilvara::exchange
