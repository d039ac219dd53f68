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

    std::map<Year, Selection> quebec; // the QST tables' own selections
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
            if (std::all_of(quebec.begin(), quebec.end(), [](const auto& s) { return s.second.rows.empty(); })) {
                tellNoMatch();
                return result;
            }
        }
        for (Year y : years) {
            Selection& chosen = table == ExportTable::Qst ? quebec[y] : selections[y];
            const TableLines lines = exportTable(table, ReportModel(company, y, rates, chosen.rows));
            csv::AppendWriter writer(request.path);
            for (const QStringList& line : lines)
                writer.addLine(line);
            QString why;
            if (!writer.flush(&why)) {
                errorMsg(std::string("PrintReports.") + exportProcedureName(table), {}, ErrorInfo{75, why.toStdString()});
                ++result.tablesFailed;
                continue;
            }
            ++result.tablesWritten;
            result.linesWritten += static_cast<int>(lines.size());
        }
    }
    inform("Export of data is complete.", "Le rapport a été exporté.");
    result.completed = true;
    return result;
}

} // namespace kilvara::exchange
