#pragma once
// The rules of the employee window that do not depend on its widgets: the
// defaults of a new employee, the salesperson rule, deletion, the vehicle
// list's rows, and the figures of the two benefit panels (all from the
// engine).

#include "core/session.h"
#include "engine/opcost.h"
#include "engine/records.h"

#include <QString>

#include <vector>

namespace kilvara {

class RecordService;

// "(Unnamed employee)", or "(Nouvel(le) employé(e))" in French.
QString unnamedEmployee(const Session& session);

// One row of the vehicle list: the description in 35 characters, a space,
// the date available in 11 (14 in French), then the date returned (medium
// dates of the working language).
QString vehicleListRow(const Session& session, const Vehicle& v);
// The heading over the list, in the working language.
QString vehicleListHeading(const Session& session);

// The salesperson rule, at the start of every save: an employee made a
// salesperson who has vehicles available in either year is asked whether
// those vehicles become "Vehicle at average cost" at the company's current
// average cost. Yes rewrites them; No tells the user and the employee stays
// a non-salesperson. Gives whether the employee is saved as a salesperson.
bool fixSalespersonVehicles(RecordService& records, bool storedSalesperson, bool salespersonTicked,
                            Money companyAveCostCurr);

// Deletes the current employee with its vehicles after the question; the
// next employee by name, or the new last one, becomes current. False when
// the user kept it, or there was none (told).
bool deleteCurrentEmployee(RecordService& records);

// The figures of the "Taxable Benefit" and "Taxable Benefit Per Pay Period"
// panels, index 0 for the current year and 1 for the planning year. The
// Quebec figures equal the federal ones; they are shown for Quebec only.
struct BenefitPanel {
    bool hasVehicle = false;
    bool quebec = false;
    bool combinedAllowed = false; // two or more vehicles, all purchased or all leased
    bool showCombined = false;    // ticked and allowed
    Money single[2];              // the selected vehicle
    Money combined[2];
    Money total[2];               // the year over all vehicles
    Money perPay[2];              // per remaining pay period, federal
    Money perPayQ[2];             // Quebec
};

// The employee as typed (pay periods and amounts included to date), the
// company, all the employee's vehicles and the one selected in the list.
BenefitPanel benefitPanel(const Company& company, const Employee& employee, const std::vector<Vehicle>& vehicles,
                          int selected, bool combinedTicked, const PerKmRates& rates, int runYear);

} // namespace kilvara
