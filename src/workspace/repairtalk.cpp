/*
 * Turns the repair's listener calls into what the user sees and answers. Step lines go to an
 * optional callback, while the rebuilt file and the end are shown in information boxes. The null
 * scan gets a status box with a gauge, and a pressed Cancel is confirmed before the repair stops.
 * Each failure gets an error message keyed by where it happened, with advice added for some.
 * m_scanShown carries the scan box's state between calls, so the three kinds of scanProgress call
 * must come in the order open, update, close.
 */
#include "repairtalk.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"

#include "store/engines/engineerror.h"
#include "store/maintenance/recovery.h"

namespace kilvara {

namespace {

using store::RepairFailure;

const char* title(const Session& session)
{
    return session.tr("Database Repair", "Réparer la base de données");
}

// The three engine errors that mean the file is held elsewhere; only these bring the advice about
// other users.
bool inUse(int n)
{
    using namespace store::engine;
    return n == kFileInUse || n == kExclusiveInUse || n == kExclusiveByOther;
}

// The name of a failure's place in the messages and the advice that goes
// with it.
struct FailureText {
    const char* where;
    std::string extra;
};

// Maps a failure's place to the message key errorMsg is given and to extra advice. The advice is
// chosen by the failure alone, or for OpenExclusive and Check by whether the error's number is an
// in-use one.
FailureText failureText(const Session& session, RepairFailure where, const ErrorInfo& error)
{
    switch (where) {
    case RepairFailure::OpenExclusive:
        return {"Repair.OpenDbExclusive",
                inUse(error.number) ? session.tr("No other users may access the database during this operation. "
                                         "Have other users close the database and try again.",
                                         "Aucun autre utilisateur peut ne pas accéder à la base de données pendant "
                                         "cette opération.")
                                    : ""};
    case RepairFailure::BadRecords:
        return {"Repair.DeleteBadRecords", ""};
    case RepairFailure::CompanyDamaged:
        return {"Repair.DeleteBadRecords",
                session.tr("There is unrecoverable damage in the Company table. "
                   "You should restore the file from a backup.  Database Repair is aborted.",
                   "Il y a des dommages irrémédiables dans la table de compagnie. "
                   "La réparation de base de données est avortée. ")};
    case RepairFailure::Check:
        return {"Functions.RepairDb", inUse(error.number) ? kHeldByAnotherUser : ""};
    case RepairFailure::NotADatabase:
        return {"Functions.RepairDb",
                "This database cannot be opened. It may not be a database. You should restore it from a backup."};
    case RepairFailure::CannotRepair:
        return {"Functions.RepairDb", "This database cannot be repaired. You should restore it from a backup."};
    // A leftover compact file and a failed compact share the compact key and carry no advice.
    case RepairFailure::LeftoverCompactFile:
    case RepairFailure::Compact:
        return {"Functions.CompactDb", ""};
    case RepairFailure::NullValues:
        return {"Functions.FixDbNullFlds", ""};
    case RepairFailure::OnServer:
        return {"Repair.RepairDb", ""};
    }
    // Reached only for a value outside the listed enumerators: the general repair key, no advice.
    return {"Repair.RepairDb", ""};
}

} // namespace

void RepairTalk::stepBegun(store::RepairStep step)
{
    // Without a callback, step lines are dropped rather than shown elsewhere.
    if (!m_stepBegun)
        return;
    switch (step) {
    case store::RepairStep::LowLevel: m_stepBegun(m_session.tr("Low-level repair", "Étape 1")); break;
    case store::RepairStep::Compacting: m_stepBegun(m_session.tr("Compacting database", "Étape 2")); break;
    case store::RepairStep::Structures: m_stepBegun(m_session.tr("Checking database structures", "Étape 3")); break;
    case store::RepairStep::NullValues: m_stepBegun(m_session.tr("Fixing null values", "Étape 4")); break;
    }
}

void RepairTalk::rebuilt(const store::Recovery& r)
{
    std::string text = m_session.tr("The database file was damaged. It has been rebuilt from the rows that could still be read:",
                          "La base de données était endommagée. Elle a été reconstruite avec les enregistrements "
                          "encore lisibles :");
    // One line per table with its count of rows kept, such as a table name, a colon and 12; the
    // colon's spacing follows the working language.
    for (const auto& [table, rows] : r.rowsSaved)
        text += "\r\n" + table.toStdString() + m_session.tr(": ", " : ") + std::to_string(rows);
    // The unplaced-rows line appears only when the count is above zero.
    if (r.rowsUnplaced > 0)
        text += "\r\n" + std::string(m_session.tr("Rows whose table could not be told: ", "Enregistrements sans table connue : ")) +
                std::to_string(r.rowsUnplaced);
    // The kept file's name ends the message, after a blank line.
    text += "\r\n\r\n" + std::string(m_session.tr("The damaged file is kept as ", "Le fichier endommagé est conservé sous le nom ")) +
            r.keptAs.toStdString() + ".";
    m_session.ui().tell(text, title(m_session), Icon::Information);
}

void RepairTalk::scanProgress(std::optional<int> percent)
{
    // An empty percent closes the box and resets the flag, so a later scan opens a new box.
    if (!percent) {
        statusBox(m_session, false);
        m_scanShown = false;
    } else if (!m_scanShown) {
        statusBox(m_session, true, "Scanning for null values", true, "Database Repair", true);
        m_scanShown = true;
    } else {
        statusBoxGaugeUpdate(m_session, *percent);
    }
}

bool RepairTalk::stopWanted()
{
    // True only when Cancel was pressed and the user confirms. The request is cleared before
    // asking, so a No lets the repair go on and is not asked again until Cancel is pressed again.
    if (!m_session.ui().cancelRequested())
        return false;
    m_session.ui().clearCancelRequest();
    return confirm(m_session, "Do you want to cancel Database Repair?", "Cancel", Question::CancelRepair);
}

int RepairTalk::failed(RepairFailure where, const ErrorInfo& error)
{
    // Passes errorMsg's answer back to the repair unchanged.
    const FailureText t = failureText(m_session, where, error);
    return errorMsg(m_session, t.where, t.extra, error);
}

void RepairTalk::completed(const store::RepairCounts& counts)
{
    std::string text = m_session.tr("Procedure complete.", "Le procédé est fini.");
    // Adds a count's line only when it is above zero. For example, 2 employees removed and nothing
    // else gives the first line plus one line ending in 2.
    const auto line = [&](int n, const char* english, const char* french) {
        if (n > 0)
            text += std::string("\r\n") + m_session.tr(english, french) + std::to_string(n);
    };
    line(counts.employeesRemoved, "Employees of no company removed: ", "Employés sans compagnie supprimés : ");
    line(counts.vehiclesRemoved, "Vehicles of no employee removed: ", "Véhicules sans employé supprimés : ");
    line(counts.nullsReplaced, "Occurrences of null values: ", "Occurrences des valeurs nulles : ");
    m_session.ui().tell(text, title(m_session), Icon::Information);
}

} // namespace kilvara
