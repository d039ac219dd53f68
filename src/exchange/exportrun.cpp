#include "exportrun.h"

#include "csvwriter.h"
#include "exporttables.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "reportmodel/runmessages.h"
#include "store/engines/engineerror.h"
#include "store/store.h"

#include <algorithm>
#include <map>

namespace kilvara::exchange {

using namespace reportmodel;

ExportResult runExport(const Session& session, store::Connection& db, const Company& company,
                       const ExportRequest& request, const YearTables& tables, const PerKmRates& rates)
{
    ExportResult result;
    const ReportChoices& choices = request.choices;
    if (!choices.yearCur && !choices.yearPlan) {
        tellNoYear(session);
        return result;
    }
    std::vector<Year> years;
    if (choices.yearCur)
        years.push_back(tables.year(Year::Cur));
    if (choices.yearPlan)
        years.push_back(tables.year(Year::Plan));

    // What each year's selection holds; its rows are read when a table
    // walks them, so that nothing of the fleet is held.
    YearSelections selections;
    try {
        selections = openSelections(db, company, choices, years);
    } catch (const store::EngineError& e) {
        errorMsg(session, "PrintReports.SelectRecords", {}, e.info());
        return result;
    }
    const SelectionSource& first = selections[years.front()];
    if (noRows(selections)) {
        tellNoMatch(session);
        return result;
    }
    if (choices.sort == SortOrder::Cost)
        tellCostSort(session);
    if (choices.combine && first.unCombinableCount > 0)
        tellUnCombinable(session, first.unCombinableCount, first.rowsUpToTwo);
    if (request.tables.empty()) {
        tellNoReport(session);
        return result;
    }

    // The file is written whole: a failure leaves no cut file behind.
    csv::FileWriter out(request.path, request.replace);
    csv::FileError fileError;
    const auto reportFile = [&](const std::string& context) {
        errorMsg(session, context, {}, ErrorInfo{fileError.number, fileError.description.toStdString()});
    };
    std::string context; // the procedure of the table being written
    YearSelections quebec; // the Quebec-only tables' own selections
    for (const ReportEntry& entry : kReports) {
        const ReportId table = entry.id;
        if (!entry.exported ||
            std::find(request.tables.begin(), request.tables.end(), table) == request.tables.end())
            continue;
        const bool quebecOnly = entry.quebecOnly;
        if (quebecOnly) {
            try {
                quebec = openSelections(db, company, choices, years, true);
            } catch (const store::EngineError& e) {
                errorMsg(session, "PrintReports.SelectRecords", {}, e.info());
                return result;
            }
            if (!request.skipEmptyTables && noRows(quebec)) {
                tellNoMatch(session);
                return result;
            }
        }
        context = std::string("PrintReports.") + exportProcedureName(table);
        if (!out.isOpen() && !out.open(&fileError)) {
            reportFile(context);
            return result;
        }
        for (Year y : years) {
            ReportModel model(company, y, tables, rates, (quebecOnly ? quebec : selections)[y].rows);
            model.setNumbers(session.numbers);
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
                continue;
            } catch (const store::EngineError& e) {
                errorMsg(session, "PrintReports.SelectRecords", {}, e.info());
                return result;
            }
            if (fileFailed || !out.flush(&fileError)) {
                reportFile(context);
                return result;
            }
            ++result.tablesWritten;
            result.linesWritten += lines;
        }
    }
    if (result.tablesWritten == 0 && result.tablesFailed == 0 && !result.emptyTables.empty())
        return result; // every chosen table was empty: no file
    if (!out.commit(&fileError)) {
        reportFile(context);
        return result;
    }
    inform(session, "Export of data is complete.", "Le rapport a été exporté.");
    result.completed = true;
    return result;
}

ExportResult runExport(Workspace& ws, const Company& company, const ExportRequest& request)
{
    return runExport(ws.session(), ws.store().db(), company, request, ws.tables(), ws.rates());
}

} // namespace kilvara::exchange
