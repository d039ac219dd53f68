#pragma once
// The three records the program keeps, field for field as they are stored,
// and the year selector that picks a field of the current year or of the
// planning year (the year after it) without duplicating the rules for each
// year.

#include "core/date.h"
#include "core/money.h"
#include "core/session.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kilvara {

// A taxation year of a run: its number, and whether it is the run's current
// year or the planning year after it. The stored records keep two fields of
// each figure, one per year (TotalKmCur, TotalKmPlan); the slot picks which,
// and this is the one place where the pairs meet the years' numbers.
class Year {
public:
    enum Slot { Cur, Plan };
    constexpr Year(int runYear, Slot slot) : m_number(slot == Cur ? runYear : runYear + 1), m_slot(slot) {}
    // The current year and the planning year of a run of `runYear`.
    static constexpr Year cur(int runYear) { return {runYear, Cur}; }
    static constexpr Year plan(int runYear) { return {runYear, Plan}; }

    constexpr int number() const { return m_number; }
    constexpr Slot slot() const { return m_slot; }
    // The run's taxation year (the current year's number).
    constexpr int runYear() const { return m_slot == Cur ? m_number : m_number - 1; }
    // The other year of the same run.
    constexpr Year other() const { return {runYear(), m_slot == Cur ? Plan : Cur}; }
    constexpr bool operator==(Slot s) const { return m_slot == s; }
    constexpr auto operator<=>(const Year&) const = default;

private:
    int m_number;
    Slot m_slot;
};

// The year's number (2011).
inline int yearNumber(Year y) { return y.number(); }
// The days of the year: 365, or 366 in a leap year.
inline int daysInYear(Year y) { return isLeapYear(y.number()) ? 366 : 365; }
inline bool isCur(Year y) { return y == Year::Cur; }
inline bool isCur(Year::Slot s) { return s == Year::Cur; }

// Picks the field of the year: pick(y, v.TotalKmCur, v.TotalKmPlan).
template <typename T>
T& pick(Year y, T& cur, T& plan) { return isCur(y) ? cur : plan; }
template <typename T>
const T& pick(Year y, const T& cur, const T& plan) { return isCur(y) ? cur : plan; }

struct Company {
    std::int32_t CompanyNumber = 0; // auto-increment
    std::int32_t CurrentEmployeeNumber = 0;
    std::string FileNumber;         // 15
    std::string Name1;              // 40
    std::string Name2;              // 40
    std::string Address1;           // 30
    std::string Address2;           // 30
    std::string City;               // 30
    std::string Prov;               // 2
    std::string Postal;             // 10
    bool Dealership = false;
    Money AveCostCurr;
    Money AveCostPlan;
    std::int16_t PayPeriods = 0;
    std::int16_t PayPeriodsToDateCur = 0;
    std::int16_t PayPeriodsToDatePlan = 0;
    std::string Language;           // 1: "F" French, "E" or "A" English

    const std::int16_t& payPeriodsToDate(Year y) const { return pick(y, PayPeriodsToDateCur, PayPeriodsToDatePlan); }
};

struct Employee {
    std::int32_t CompanyNumber = 0;
    std::int32_t EmployeeNumber = 0; // auto-increment
    std::int32_t CurrentVehicleNumber = 0;
    std::string Name;                // 30
    std::string FileNumber;          // 15
    std::string Prov;                // 2
    bool Salesperson = false;
    std::int16_t PayPeriods = 0;
    std::int16_t PayPeriodsToDateCur = 0;
    Money TBIncludedCur;
    Money TBIncludedQCur;
    std::int16_t PayPeriodsToDatePlan = 0;
    Money TBIncludedPlan;
    Money TBIncludedQPlan;
    bool UseOptionalCalc = false;
    bool MultipleVehicle = false;
    std::string Department;          // 6
    std::string Language;            // 1

    const std::int16_t& payPeriodsToDate(Year y) const { return pick(y, PayPeriodsToDateCur, PayPeriodsToDatePlan); }
    const Money& tbIncluded(Year y) const { return pick(y, TBIncludedCur, TBIncludedPlan); }
    const Money& tbIncludedQ(Year y) const { return pick(y, TBIncludedQCur, TBIncludedQPlan); }
};

// Also the layout of the combined-vehicle work table CVehicle.
struct Vehicle {
    std::int32_t CompanyNumber = 0;
    std::int32_t EmployeeNumber = 0;
    std::int32_t VehicleNumber = 0; // auto-increment in Vehicle only
    std::string Description;        // 40
    std::string SerialNumber;       // 20
    Date DateAvailable;             // the no-date value when not entered
    Date DateReturned;
    bool Leased = false;
    std::string CostType;           // 1: "C" owned, "M" monthly lease, "P" period lease
    Money Cost;
    Money PST;                      // current year
    Money GST;                      // current year
    std::int16_t DaysAvailableCur = 0;
    std::int16_t DaysAvailablePlan = 0;
    std::int32_t TotalKmCur = 0;
    std::int32_t TotalKmPlan = 0;
    std::int32_t PersonalKmCur = 0;
    std::int32_t PersonalKmPlan = 0;
    Money SBCReimbCur;
    Money SBCReimbPlan;
    Money OpCostReimbCur;
    Money OpCostReimbPlan;
    Money ActualCostCur;
    Money ActualCostPlan;
    Money GSTRate;                  // current year
    Money PSTPlan;
    Money GSTPlan;
    Money PSTRate;                  // current year

    const std::int16_t& daysAvailable(Year y) const { return pick(y, DaysAvailableCur, DaysAvailablePlan); }
    const std::int32_t& totalKm(Year y) const { return pick(y, TotalKmCur, TotalKmPlan); }
    const std::int32_t& personalKm(Year y) const { return pick(y, PersonalKmCur, PersonalKmPlan); }
    const Money& sbcReimb(Year y) const { return pick(y, SBCReimbCur, SBCReimbPlan); }
    const Money& opCostReimb(Year y) const { return pick(y, OpCostReimbCur, OpCostReimbPlan); }
    const Money& actualCost(Year y) const { return pick(y, ActualCostCur, ActualCostPlan); }
    const Money& gst(Year y) const { return pick(y, GST, GSTPlan); }
    const Money& pst(Year y) const { return pick(y, PST, PSTPlan); }
};

// Whether the salesperson rules apply to an employee: only an employee of an
// auto dealership or leasing business who sells or leases automobiles is
// charged on the employer's average cost at the salesperson's rates. The
// flag stored with an employee of any other company counts for nothing, so
// the windows, the reports and the export work out the same figures.
inline bool countsAsSalesperson(const Employee& e, const Company& c) { return e.Salesperson && c.Dealership; }

// Which average cost a planning year without one of its own takes.
enum class AveCostFallback {
    None,         // the planning year's as it is, 0 when not entered
    ToCurrentYear // the current year's when the planning year's is not above 0
};
// The company's average cost of automobiles for the year, the cost basis of
// an employee who sells or leases them. Every charge and every printed or
// exported cost basis uses ToCurrentYear; the combined row of the report run
// holds the planning year's figure as it is (None).
inline Money salespersonAveCost(const Company& c, Year y,
                                AveCostFallback fallback = AveCostFallback::ToCurrentYear)
{
    if (isCur(y))
        return c.AveCostCurr;
    if (fallback == AveCostFallback::None || c.AveCostPlan > Money())
        return c.AveCostPlan;
    return c.AveCostCurr;
}

// A new employee of a company, before anything is typed or imported: the
// company's province, pay periods and language, a salesperson at a
// dealership, the optional calculation when it is lower.
inline Employee newEmployeeDefaults(const Company& company)
{
    Employee e;
    e.CompanyNumber = company.CompanyNumber;
    e.Prov = company.Prov;
    e.PayPeriods = company.PayPeriods;
    e.PayPeriodsToDateCur = company.PayPeriodsToDateCur;
    e.PayPeriodsToDatePlan = company.PayPeriodsToDatePlan;
    e.Salesperson = company.Dealership;
    e.UseOptionalCalc = true;
    e.MultipleVehicle = false;
    e.Language = company.Language;
    return e;
}

// A new vehicle of an employee, before anything is typed or imported:
// purchased, available from 1 January of the run's current year, not
// returned, every day of both years; a salesperson's costs the company's
// current average cost. (Its description is the window's or the import's to
// give.)
inline Vehicle newVehicleDefaults(const Company& company, const Employee& employee, int runYear)
{
    Vehicle v;
    v.CompanyNumber = company.CompanyNumber;
    v.EmployeeNumber = employee.EmployeeNumber;
    v.CostType = "C";
    v.DateAvailable = *Date::fromYmd(runYear, 1, 1);
    v.DateReturned = kNoDate;
    v.DaysAvailableCur = static_cast<std::int16_t>(daysInYear(Year::cur(runYear)));
    v.DaysAvailablePlan = static_cast<std::int16_t>(daysInYear(Year::plan(runYear)));
    if (countsAsSalesperson(employee, company))
        v.Cost = company.AveCostCurr;
    return v;
}

// The description a salesperson's vehicle at the company's average cost is
// given, in the language the employee's pages are printed in.
inline std::string averageCostDescription(const Employee& employee)
{
    return trFor(employee.Language, "Vehicle at average cost", "Véhicule au coût moyen");
}

// The Quebec figures (Quebec benefit, QST) are those of employees whose
// province of employment is Quebec: "QC" in any case.
inline bool isQuebecProvince(std::string_view prov)
{
    return prov.size() == 2 && (prov[0] == 'Q' || prov[0] == 'q') && (prov[1] == 'C' || prov[1] == 'c');
}
inline bool isQuebec(const Employee& e) { return isQuebecProvince(e.Prov); }

} // namespace kilvara
