/*
 * Checks a vehicle record's typed fields and works out its sales taxes. checkVehicleEntries goes
 * in a fixed order: date available, date returned, their order, the days limits for the current
 * and plan years, then personal against total kilometres for each year. It returns the first
 * problem with the field to return to and its message, or nothing when all pass. calculateTax
 * takes provincial taxes from each year's tables for a leased vehicle, and otherwise applies the
 * typed rates once and uses the same amounts for both years.
 */
#include "vehiclerules.h"

#include "entry.h"

#include "core/session.h"
#include "core/taxyear.h"
#include "engine/days.h"
#include "engine/provinces.h"
#include "engine/salestax.h"

namespace kilvara {

QString unnamedVehicle(const Session& session)
{
    return QString::fromUtf8(session.tr("(Unnamed vehicle)", "(Nouveau véhicule)"));
}

namespace {
// Surrounding spaces are removed before parsing; text parseDate does not accept gives nothing.
std::optional<Date> dateOf(const QString& text)
{
    return parseDate(text.trimmed().toStdString());
}

// The limit is the smaller of the year's length and daysAvail's count for the dates; typed days up
// to it pass. E.g. 365 and 200 give a limit of 200, so 210 is a problem with resetTo 200.
std::optional<EntryProblem> daysProblem(const Session& session, Year y, int typed, Date available, Date returned, VehicleField field)
{
    const int most = std::min(daysInYear(y), daysAvail(y, available, returned));
    if (typed <= most)
        return std::nullopt;
    const std::string year = std::to_string(y.number());
    EntryProblem p;
    p.field = field;
    p.text = session.tr("Based on the dates available and returned, the maximum days available in ",
                "A basé la date de mise en disponibilité et la date de retour, "
                "le nombre maximum des jours de la disponibilité en ")
             + year + session.tr(" is", " est") + " " + std::to_string(most) + session.tr(".", "");
    p.title = isCur(y) ? session.tr("Days Available Current Year", "") : session.tr("Days Available Next Year", "");
    p.resetTo = most;
    return p;
}

// Personal equal to total passes. The field returned is the total box when the total is zero, else
// the personal box, and no resetTo is given.
std::optional<EntryProblem> kmProblem(const Session& session, const VehicleEntries& e, VehicleField totalBox, VehicleField personalBox)
{
    const std::int32_t t = readLong(session, e[totalBox]);
    if (readLong(session, e[personalBox]) <= t)
        return std::nullopt;
    return EntryProblem{t == 0 ? totalBox : personalBox,
                        session.tr("Personal kilometres may not be more than total kilometres.",
                           "Les kilomètres personnels peuvent ne pas être plus des kilomètres totaux."),
                        session.tr("Personal Kilometres", ""), std::nullopt};
}
} // namespace

// Each step returns at the first problem, so the days checks always get valid dates.
std::optional<EntryProblem> checkVehicleEntries(const Session& session, const VehicleEntries& e, int runYear)
{
    using F = VehicleField;
    const auto available = dateOf(e[F::DateAvailable]);
    if (!available)
        return EntryProblem{F::DateAvailable,
                            session.tr("Enter a valid date available. For example, enter "
                               "May 31, 1999 as 5-31-99, 5/31/99, 31-may-99 or 31/may/99.",
                               "Écrivez la date disponible dans un format valide."),
                            session.tr("Invalid Date", "La date est inadmissible"), std::nullopt};
    // An empty returned date is allowed and stands for Date::noDate(); the order check is then
    // skipped, and the days limits take noDate as the return date.
    const bool noReturn = e[F::DateReturned].trimmed().isEmpty();
    const auto returned = noReturn ? std::optional(Date::noDate()) : dateOf(e[F::DateReturned]);
    if (!returned)
        return EntryProblem{F::DateReturned,
                            session.tr("Enter a valid date returned. For example, enter "
                               "May 31, 1999 as 5-31-99, 5/31/99, 31-may-99 or 31/may/99.",
                               "Écrivez la date de retour dans un format valide."),
                            session.tr("Invalid Date", "La date est inadmissible"), std::nullopt};
    if (!noReturn && *available > *returned)
        return EntryProblem{F::DateAvailable,
                            session.tr("Date returned may not be earlier than date available.",
                               "La date de retour peut ne pas être antérieure à la date disponible."),
                            session.tr("Date Out of Range", ""), std::nullopt};
    // runYear sets both years; the plan year's limit uses the same two dates.
    if (auto p = daysProblem(session, Year::cur(runYear), readShort(session, e[F::DaysAvailableCur]), *available, *returned, F::DaysAvailableCur))
        return p;
    if (auto p = daysProblem(session, Year::plan(runYear), readShort(session, e[F::DaysAvailablePlan]), *available, *returned, F::DaysAvailablePlan))
        return p;
    if (auto p = kmProblem(session, e, F::TotalKmCur, F::PersonalKmCur))
        return p;
    return kmProblem(session, e, F::TotalKmPlan, F::PersonalKmPlan);
}

bool kmInRange(std::int32_t km)
{
    // Both ends count: 0 and 999999 pass, -1 and 1000000 do not.
    return km >= 0 && km <= 999999;
}

VehicleTaxes calculateTax(const YearTables& tables, Money cost, bool leased, std::string_view prov, float typedGstRate,
                          float typedPstRate, Date available)
{
    // Leased: the province's taxes are worked out separately from the current and plan year tables
    // on the date available.
    if (leased) {
        const SalesTaxes cur = provinceSalesTaxes(tables, cost, true, prov, tables.year(Year::Cur), available);
        const SalesTaxes plan = provinceSalesTaxes(tables, cost, true, prov, tables.year(Year::Plan), available);
        return {cur.gst, cur.pst, plan.gst, plan.pst};
    }
    // Otherwise the typed GST and PST rates are applied once in dollars, with tax on tax as the
    // province's tables give it for that date.
    const SalesTaxes t = salesTaxesInDollars(cost, typedGstRate, typedPstRate, isTaxOnTax(tables, prov, available));
    return {t.gst, t.pst, t.gst, t.pst};
}

} // namespace kilvara
