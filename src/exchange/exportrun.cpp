#include "exportrun.h"

#include "csv.h"

#include "core/session.h"
#include "reportmodel/runmessages.h"
#include "store/engineerror.h"

#include <algorithm>
#include <map>

namespace kilvara::exchange {

using namespace reportmodel;

ExportResult runExport(store::Connection& db, const Company& company, const ExportRequest& request,
                       const PerKmRates& rates)
{
    ExportResult result;
    const ReportChoices& choices = request.choices;
    if (!choices.yearCur && !choices.yearPlan) {
        tellNoYear();
        return result;
    }
    std::vector<Year> years;
    if (choices.yearCur)
        years.push_back(Year::Cur);
    if (choices.yearPlan)
        years.push_back(Year::Plan);

    std::map<Year, Selection> selections;
    try {
        for (Year y : years)
            selections[y] = selectRecords(db, company, choices, y);
    } catch (const store::EngineError& e) {
        errorMsg("PrintReports.SelectRecords", {}, e.info());
        return result;
    }
    const Selection& first = selections[years.front()];
    const bool anyRow = std::any_of(selections.begin(), selections.end(),
                                    [](const auto& s) { return !s.second.rows.empty(); });
    if (!anyRow) {
        tellNoMatch();
        return result;
    }
    if (choices.sort == SortOrder::Cost)
        tellCostSort();
    if (choices.combine && first.unCombinableCount > 0)
        tellUnCombinable(first.unCombinableCount, first.rows.size());
    if (request.tables.empty()) {
        tellNoReport();
        return result;
    }

    // The file is written whole: a failure leaves no cut file behind.
    csv::FileWriter out(request.path);
    csv::FileError fileError;
    const auto reportFile = [&](const std::string& context) {
        errorMsg(context, {}, ErrorInfo{fileError.number, fileError.description.toStdString()});
    };
    std::string context; // the procedure of the table being written
    std::map<Year, Selection> quebec; // the QST tables' own selections
    std::map<Year, ReportModel> models, quebecModels;
    for (ExportTable table : kAllTables) {
        if (std::find(request.tables.begin(), request.tables.end(), table) == request.tables.end())
            continue;
        if (table == ExportTable::Qst) {
            try {
                for (Year y : years)
                    quebec[y] = selectRecords(db, company, choices, y, true);
            } catch (const store::EngineError& e) {
                errorMsg("PrintReports.SelectRecords", {}, e.info());
                return result;
            }
            if (!request.skipEmptyTables &&
                std::all_of(quebec.begin(), quebec.end(), [](const auto& s) { return s.second.rows.empty(); })) {
                tellNoMatch();
                return result;
            }
        }
        context = std::string("PrintReports.") + exportProcedureName(table);
        if (!out.isOpen() && !out.open(&fileError)) {
            reportFile(context);
            return result;
        }
        for (Year y : years) {
            // One model per year and selection, whatever the number of
            // tables: the figures of a row are worked out once.
            const bool qst = table == ExportTable::Qst;
            std::map<Year, ReportModel>& cache = qst ? quebecModels : models;
            auto model = cache.find(y);
            if (model == cache.end()) {
                Selection& chosen = qst ? quebec[y] : selections[y];
                model = cache.emplace(y, ReportModel(company, y, rates, std::move(chosen.rows))).first;
            }
            if (request.skipEmptyTables && model->second.empty()) {
                result.emptyTables.emplace_back(table, y);
                continue;
            }
            TableLines lines;
            try {
                lines = exportTable(table, model->second);
            } catch (const std::overflow_error& e) {
                // An amount of the file beyond what the figures can hold.
                errorMsg(context, {}, errorInfoOf(e));
                ++result.tablesFailed;
                continue;
            }
            for (QStringList& line : lines)
                for (QString& cell : line)
                    cell = csv::spreadsheetText(cell);
            if (!out.addLines(lines, &fileError)) {
                reportFile(context);
                return result;
            }
            ++result.tablesWritten;
            result.linesWritten += static_cast<int>(lines.size());
        }
    }
    if (result.tablesWritten == 0 && result.tablesFailed == 0 && !result.emptyTables.empty())
        return result; // every chosen table was empty: no file
    if (!out.commit(&fileError)) {
        reportFile(context);
        return result;
    }
    inform("Export of data is complete.", "Le rapport a été exporté.");
    result.completed = true;
    return result;
}

} // namespace kilvara::exchange
