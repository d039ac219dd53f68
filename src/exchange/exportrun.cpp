#include "exportrun.h"

#include "csv.h"

#include "core/session.h"
#include "store/engineerror.h"

#include <algorithm>
#include <map>

namespace kilvara::exchange {

using namespace reportmodel;

namespace {

void inform(const char* en, const char* fr, const char* titleEn = "", const char* titleFr = "")
{
    ui().tell(tr(en, fr), tr(titleEn, titleFr), Icon::Information);
}

void tellNoMatch()
{
    inform("No employees with vehicles match the criteria you have selected.",
           "Aucun employé n'a les critères que vous avez choisis.");
}

void tellUnCombinable(int unCombinable, std::size_t rowCount)
{
    std::string text;
    if (rowCount < 2) {
        text = tr("This employee does not qualify for a combined "
                  "vehicle report because there are both purchased and leased vehicles.",
                  "Cet employé ne qualifie pas pour le reportage combiné "
                  "parce que il a les véhicules achetés et les véhicules loués.");
    } else if (session().french) {
        text = "Non tous les employés avec les véhicules multiples qualifient pour le reportage combiné.";
    } else {
        text = "Not all employees with multiple vehicles qualify for combined vehicle reporting. ";
        text += unCombinable > 1 ? " " + std::to_string(unCombinable) + " employees have" : " One employee has";
        text += " both purchased and leased vehicles which cannot be combined.";
    }
    ui().tell(text, tr("Combined Vehicle Reports", ""), Icon::Information);
}

} // namespace

ExportResult runExport(store::Connection& db, const Company& company, const ExportRequest& request,
                       const PerKmRates& rates)
{
    ExportResult result;
    const ReportChoices& choices = request.choices;
    if (!choices.yearCur && !choices.yearPlan) {
        inform("Select either current year or planning year.", "Choisissez l'année en cours ou l'année de planification.");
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
        inform("The report will be sorted by vehicle cost. Employees with "
               "multiple vehicles during the period may appear more than once.",
               "Le rapport sera assorti par coût de véhicule. "
               "Les employés avec les véhicules multiples pendant la période peuvent apparaître plus d'une fois.",
               "Report Sorted by Cost", "");
    if (choices.combine && first.unCombinableCount > 0)
        tellUnCombinable(first.unCombinableCount, first.rows.size());
    if (request.tables.empty()) {
        inform("At least one report must be selected.", "Vous devez choisir au moins un rapport.");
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
