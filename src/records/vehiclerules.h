#pragma once
// The rules of the vehicle window that do not depend on its widgets: a new
// vehicle's defaults, the check of the entries before a save, and Calculate
// Tax (the taxes themselves are the engine's).

#include "core/session.h"
#include "fields.h"

#include "engine/records.h"
#include "engine/taxyear.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kilvara {

// "(Unnamed vehicle)", or "(Nouveau véhicule)" in French.
QString unnamedVehicle(const Session& session);

// The window's boxes as typed, by field: what the check before a save reads.
struct VehicleEntries {
    std::array<QString, kVehicleFieldCount> typed;
    const QString& operator[](VehicleField f) const { return typed[boxIndex(f)]; }
};

// The first entry that stops a save: the box to go back to, the message and
// its title, and for a day count above what the dates allow the count the
// box is set to.
struct EntryProblem {
    VehicleField field = VehicleField::DateAvailable;
    std::string text;
    std::string title;
    std::optional<int> resetTo;
};
// Checks, in order: the date available, the date returned, their order, the
// days of each year against the dates, personal against total km of each
// year. nullopt when the entries may be saved.
std::optional<EntryProblem> checkVehicleEntries(const Session& session, const VehicleEntries& e, int runYear);

// Kilometres above 999,999 are refused ("Kilometres must be from 0 to 999,999").
bool kmInRange(std::int32_t km);

// Calculate Tax: a leased vehicle pays each year's rates of the province of
// employment; a purchased one the rates typed on the window (those in force
// when it was bought) in both columns. Rates and the tax-on-tax flag are
// those in force on the date available (the year's first day when it was
// available earlier). Whole dollars.
struct VehicleTaxes {
    Money gstCur, pstCur, gstPlan, pstPlan;
};
VehicleTaxes calculateTax(const YearTables& tables, Money cost, bool leased, std::string_view prov, float typedGstRate,
                          float typedPstRate, Date available);

} // namespace kilvara
