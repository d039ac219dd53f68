/*
 * Builds the parts of the employee window that need no widgets: the vehicle list's text, the
 * salesperson check that runs before a save, deletion of the current employee, and the figures of
 * the benefit panels. Each function reads the session, records and questions through the Session
 * or RecordService it is given, and none keeps state between calls. fixSalespersonVehicles may
 * rewrite and save vehicles before the employee itself is saved, and its result is the salesperson
 * flag the caller then stores.
 */
#include "employeerules.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "core/text.h"
#include "engine/benefit.h"
#include "engine/combined.h"
#include "engine/days.h"
#include "engine/perpay.h"
#include "settings/captions.h"
#include "settings/qtconvert.h"
#include "workspace/recordservice.h"

namespace kilvara {

QString unnamedEmployee(const Session& session)
{
    return captions::unnamedEmployee(session.french);
}

namespace {
// The date available's column: French dates ("15 févr. 2012") are longer.
int availableWidth(const Session& session)
{
    // The heading pads its label with the same width, so its column stays over the dates in every
    // row.
    return session.french ? 14 : 11;
}
} // namespace

// The description is padded to 35 and followed by a space, which matches the heading's padding of
// 36, so "Available" starts over the first date. leftJustified only pads a shorter date and keeps
// a longer one whole.
QString vehicleListRow(const Session& session, const Vehicle& v)
{
    // The date is padded, never cut.
    return QString::fromStdString(padR(v.Description, 35)) + QLatin1Char(' ')
           + formatDate(v.DateAvailable, languageLocale(session.french)).leftJustified(availableWidth(session)) + formatDate(v.DateReturned, languageLocale(session.french));
}

QString vehicleListHeading(const Session& session)
{
    if (session.french)
        return QString::fromStdString(padR("Véhicules", 36) + padR("Disponible", availableWidth(session)) + "Retourné");
    return QString::fromStdString(padR("Vehicles", 36) + padR("Available", availableWidth(session)) + "Returned");
}

bool fixSalespersonVehicles(RecordService& records, bool storedSalesperson, bool salespersonTicked,
                            Money companyAveCostCurr)
{
    const Session& session = records.session();
    // There is nothing to ask unless the employee is newly ticked. For example, a stored
    // salesperson who is now unticked gives false and no vehicle is touched.
    if (storedSalesperson || !salespersonTicked)
        return salespersonTicked;
    const std::vector<Vehicle> vehicles = records.employeeVehicles();
    // With no vehicles the employee becomes a salesperson without a question.
    if (vehicles.empty())
        return true;
    const Year cur = records.year(Year::Cur);
    const Year plan = records.year(Year::Plan);
    // A vehicle counts when it has at least one day available in the current year or the planning
    // year.
    const auto available = [&](const Vehicle& v) { return daysAvail(cur, v) > 0 || daysAvail(plan, v) > 0; };
    // Each vehicle is kept with its index in the list from employeeVehicles, and the save is given
    // that index with the vehicle.
    std::vector<std::pair<int, Vehicle>> changed;
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (available(vehicles[i]))
            changed.emplace_back(static_cast<int>(i), vehicles[i]);
    if (changed.empty())
        return true;
    // Vehicles with no days in either year are left out, and when none are left the employee is
    // made a salesperson without a question.
    const bool yes = confirmNo(session, 
        std::string(session.tr("You are changing this employee to a salesperson. "
                       "Vehicle costs and other vehicle information must be "
                       "updated.  Click Yes to make "
                       "the changes, No to leave this employee as a non-salesperson.",
                       "Vous avez demandé de changer cet employé en vendeur. "
                       "Les coûts de véhicule doivent être mis à jour. Cliquez "
                       "Oui pour faire les changements ou Non pour laisser cet employé en tant que non-vendeur")),
        session.tr("Update Vehicle Information for Salesperson?", "Changer les renseignements des véhicules?"),
        Question::MakeSalesperson);
    if (!yes) {
        session.ui().tell(session.tr("Employee NOT changed to salesperson.", "L'employé(e) n'a pas été changé."), session.ui().programTitle(),
                  Icon::None);
        // A No gives false, so the caller unticks the salesperson box and no vehicle is saved.
        return false;
    }
    // Every rewritten vehicle gets the same description, built from the stored employee or from a
    // default Employee when there is none.
    const std::string description = averageCostDescription(records.employee().value_or(Employee{}));
    for (auto& [row, v] : changed) {
        v.Description = description;
        v.SerialNumber.clear();
        v.Leased = false;
        v.CostType = "C";
        v.Cost = companyAveCostCurr;
        v.GST = Money();
        v.PST = Money();
    }
    // Only the vehicles available in a year are written; the others keep their own costs.
    records.saveEmployeeVehicles(changed);
    return true;
}

bool deleteCurrentEmployee(RecordService& records)
{
    const Session& session = records.session();
    // With no company there can be no employees, so the user is told and nothing is deleted.
    if (!records.company()) {
        session.ui().tell(session.tr("There are no employees on file.", "Il n'y a aucun employé."), session.ui().programTitle(), Icon::None);
        return false;
    }
    // A negative position means the company has no current employee.
    if (records.position(RecordKind::Employee) < 0) {
        session.ui().tell(session.tr("There are no employees on file for the current company.",
                     "Il n'y a aucun employé pour la compagnie courante."),
                  session.ui().programTitle(), Icon::None);
        return false;
    }
    // The question mentions vehicles only when the employee has at least one.
    const bool hasVehicles = records.count(RecordKind::Vehicle) > 0;
    if (!confirmNo(session, hasVehicles ? session.tr("OK to delete the current employee and associated vehicles?",
                                    "Voulez-vous supprimer l'employé courant et les véhicules associés?")
                               : session.tr("OK to delete the current employee?", "Voulez-vous supprimer l'employé courant?"),
                   {}, Question::DeleteEmployee))
        return false;
    records.deleteEmployee();
    return true;
}

BenefitPanel benefitPanel(const Company& company, const Employee& employee, const std::vector<Vehicle>& vehicles,
                          int selected, bool combinedTicked, const PerKmRates& rates, int runYear)
{
    BenefitPanel p;
    p.quebec = isQuebec(employee);
    p.hasVehicle = !vehicles.empty();
    p.combinedAllowed = isCombined(vehicles);
    p.showCombined = combinedTicked && p.combinedAllowed;
    // With no vehicle, only the flags are set, and every figure stays a default Money.
    if (!p.hasVehicle)
        return p;
    // A selection out of range falls back to the first vehicle. For example, -1, or 3 with two
    // vehicles, shows vehicle 0.
    const Vehicle& shown = vehicles[static_cast<std::size_t>(selected >= 0 && selected < int(vehicles.size()) ? selected : 0)];
    for (const Year y : {Year::cur(runYear), Year::plan(runYear)}) {
        const int i = isCur(y) ? 0 : 1;
        p.single[i] = calcTB(shown, employee, company, y, rates);
        // The combined benefit is only computed when it is shown; otherwise combined[i] stays a
        // default Money.
        if (p.showCombined)
            p.combined[i] = calcTBCombined(vehicles, employee, company, y, rates);
        p.total[i] = employeeYearTotal(vehicles, p.showCombined, employee, company, y, rates);
        // The federal and Quebec amounts per pay use the same pay periods and count to date and
        // differ only in the amount already included.
        const int toDate = employee.payPeriodsToDate(y);
        p.perPay[i] = perPayAmount(p.total[i], employee.tbIncluded(y), employee.PayPeriods, toDate);
        p.perPayQ[i] = perPayAmount(p.total[i], employee.tbIncludedQ(y), employee.PayPeriods, toDate);
    }
    return p;
}

} // namespace kilvara
