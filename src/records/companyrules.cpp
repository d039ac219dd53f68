/*
 * Holds the company rules that need no widgets: the items of the language list and the stored
 * E/A/F codes they map to, and the dealership, average-cost and delete steps. Each step asks or
 * tells the user through the session's dialogs and then acts through the RecordService.
 */
#include "companyrules.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "core/text.h"
#include "settings/captions.h"
#include "settings/qtconvert.h"
#include "workspace/recordservice.h"

namespace kilvara {

QString unnamedCompany(const Session& session)
{
    return captions::unnamedCompany(session.french);
}

QStringList languageItems(const Session& session)
{
    return {QString::fromUtf8(session.tr("English", "Anglais")), QString::fromUtf8(session.tr("French", "Français"))};
}

std::optional<int> languageItemOf(std::string_view code)
{
    if (equalsNoCase(code, "F"))
        return 1;
    // "A" also reads as English. It is the first letter of "Anglais", which languageCodeOf stores
    // when the items are in French.
    if (equalsNoCase(code, "E") || equalsNoCase(code, "A"))
        return 0;
    return std::nullopt;
}

int workingLanguageItem(const Session& session)
{
    return session.french ? 1 : 0;
}

QString languageCodeOf(const QString& itemText)
{
    return itemText.left(1);
}

bool fixEmployeeRecords(RecordService& records, bool storedDealership, bool dealershipTicked)
{
    const Session& session = records.session();
    // The question arises only when a stored dealership has been unticked and the company has
    // employees. In every other case the tick stands as it is.
    if (!storedDealership || dealershipTicked || records.count(RecordKind::Employee) == 0)
        return dealershipTicked;
    // With no salespersons there is nothing to change, so the company stops being a dealership
    // without a question.
    if (records.salespersonCount() == 0)
        return false;
    const bool yes = confirmNo(session, 
        std::string(session.tr("Because this company is no longer an auto dealership "
                       "or leasing business, employees must be changed to "
                       "non-salespeople.  Click Yes to accept this change, No to leave "
                       "this company as a dealership/leasing business.",
                       "Puisque cette compagnie n'est plus un concessionnaire automobile, "
                       "des employés doivent être changés en non-vendeurs. Cliquez Oui pour "
                       "accepter ce changement, ou Non pour annuler ce changement.")),
        session.tr("Change All Employees to Non-Salespeople?", "Changer tous les employés?"), Question::MakeEmployeesNonSalespeople);
    if (!yes) {
        session.ui().tell(session.tr("Company will remain a dealership/leasing business.",
                     "La compagnie et les employés n'ont pas été changés."),
                  session.ui().programTitle(), Icon::None);
        // Returning true puts the tick back: the caller sets its box from this result, so the
        // company is still saved as a dealership.
        return true;
    }
    // Yes makes every employee a non-salesperson, and the company is saved as not a dealership.
    records.clearSalespersons();
    return false;
}

void fixVehicleRecords(RecordService& records, std::optional<Money> storedAveCostCurr, Money typed)
{
    const Session& session = records.session();
    // Nothing changes when the stored amount is null, when it equals the typed amount, or when the
    // company has no employees.
    if (!storedAveCostCurr || *storedAveCostCurr == typed || records.count(RecordKind::Employee) == 0)
        return;
    records.setSalespersonVehicleCost(typed);
}

bool deleteCurrentCompany(RecordService& records)
{
    const Session& session = records.session();
    const auto company = records.company();
    if (!company) {
        session.ui().tell(session.tr("There are no companies on file.", "Il n'y a aucune compagnie."), session.ui().programTitle(), Icon::None);
        return false;
    }
    const std::string& name = company->Name1;
    const int employees = records.count(RecordKind::Employee);
    // A company with employees gets a first question that names it, and a second that gives the
    // count only when there are two or more. A No to either question keeps the company.
    if (employees > 0) {
        if (!confirmNo(session, std::string(session.tr("OK to delete the company ", "Voulez-vous supprimer la compagnie ")) + name
                       + session.tr(" and all its employee records?", " et tous les renseignements des employés?"),
                       {}, Question::DeleteCompany))
            return false;
        if (employees > 1
            && !confirmNo(session, strNum(employees)
                              + session.tr(" employee records will be permanently deleted. Are you sure?",
                                   " employés seront supprimés. Êtes-vous sûr?"),
                          session.tr("Delete Current Company?", "Supprimer la compagnie courante?"),
                          Question::DeleteCompanyEmployees))
            return false;
    } else if (!confirmNo(session, std::string(session.tr("OK to delete company ", "Voulez-vous supprimer la compagnie ")) + name
                          + "?",
                          {}, Question::DeleteCompany)) {
        return false;
    }
    records.deleteCompany();
    return true;
}

} // namespace kilvara
