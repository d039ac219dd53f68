#include "runmessages.h"

#include "core/session.h"

#include <string>

namespace kilvara::reportmodel {

void inform(const char* en, const char* fr, const char* titleEn, const char* titleFr)
{
    ui().tell(tr(en, fr), tr(titleEn, titleFr), Icon::Information);
}

void tellNoYear()
{
    inform("Select either current year or planning year.", "Choisissez l'année en cours ou l'année de planification.");
}

void tellNoMatch()
{
    inform("No employees with vehicles match the criteria you have selected.",
           "Aucun employé n'a les critères que vous avez choisis.");
}

void tellCostSort()
{
    inform("The report will be sorted by vehicle cost. Employees with "
           "multiple vehicles during the period may appear more than once.",
           "Le rapport sera assorti par coût de véhicule. "
           "Les employés avec les véhicules multiples pendant la période peuvent apparaître plus d'une fois.",
           "Report Sorted by Cost", "");
}

void tellUnCombinable(int unCombinable, std::size_t rowCount)
{
    std::string text;
    if (rowCount < 2) {
        text = tr("This employee does not qualify for a combined "
                  "vehicle report because there are both purchased and leased vehicles.",
                  "Cet employé ne qualifie pas pour le reportage combiné "
                  "parce qu'il a les véhicules achetés et les véhicules loués.");
    } else if (session().french) {
        text = "Non tous les employés avec les véhicules multiples qualifient pour le reportage combiné.";
    } else {
        text = "Not all employees with multiple vehicles qualify for combined vehicle reporting. ";
        text += unCombinable > 1 ? " " + std::to_string(unCombinable) + " employees have" : " One employee has";
        text += " both purchased and leased vehicles which cannot be combined.";
    }
    ui().tell(text, tr("Combined Vehicle Reports", ""), Icon::Information);
}

void tellNoReport()
{
    inform("At least one report must be selected.", "Vous devez choisir au moins un rapport.");
}

} // namespace kilvara::reportmodel
