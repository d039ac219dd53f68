/*
 * Information messages of the report and export runs. Each is put in the session's language
 * through session.tr and shown by the session's UI with the information icon. inform does the
 * choosing and showing for the fixed texts.
 */
#include "runmessages.h"

#include "core/session.h"

#include <string>

namespace kilvara::reportmodel {

void inform(const Session& session, const char* en, const char* fr, const char* titleEn, const char* titleFr)
{
    // tr picks the English or French text by the session's language, for both the message and the
    // caption.
    session.ui().tell(session.tr(en, fr), session.tr(titleEn, titleFr), Icon::Information);
}

void tellNoYear(const Session& session)
{
    inform(session, "Select either current year or planning year.", "Choisissez l'année en cours ou l'année de planification.");
}

void tellNoMatch(const Session& session)
{
    inform(session, "No employees with vehicles match the criteria you have selected.",
           "Aucun employé n'a les critères que vous avez choisis.");
}

void tellCostSort(const Session& session)
{
    inform(session, "The report will be sorted by vehicle cost. Employees with "
           "multiple vehicles during the period may appear more than once.",
           "Le rapport sera assorti par coût de véhicule. "
           "Les employés avec les véhicules multiples pendant la période peuvent apparaître plus d'une fois.",
           "Report Sorted by Cost", "");
}

void tellUnCombinable(const Session& session, int unCombinable, std::size_t rowCount)
{
    std::string text;
    // Fewer than two rows get the text about this employee, in either language. With more rows,
    // French gives a general sentence without the count.
    if (rowCount < 2) {
        text = session.tr("This employee does not qualify for a combined "
                  "vehicle report because there are both purchased and leased vehicles.",
                  "Cet employé ne qualifie pas pour le reportage combiné "
                  "parce qu'il a les véhicules achetés et les véhicules loués.");
    } else if (session.french) {
        text = "Non tous les employés avec les véhicules multiples qualifient pour le reportage combiné.";
    } else {
        text = "Not all employees with multiple vehicles qualify for combined vehicle reporting. ";
        // English adds the count: 3 gives " 3 employees have", while any count below 2 reads as
        // one employee.
        text += unCombinable > 1 ? " " + std::to_string(unCombinable) + " employees have" : " One employee has";
        text += " both purchased and leased vehicles which cannot be combined.";
    }
    // The message is shown here directly rather than through inform, because the text is put
    // together at run time as a std::string.
    session.ui().tell(text, session.tr("Combined Vehicle Reports", ""), Icon::Information);
}

void tellNoReport(const Session& session)
{
    inform(session, "At least one report must be selected.", "Vous devez choisir au moins un rapport.");
}

} // namespace kilvara::reportmodel
