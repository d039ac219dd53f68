// The questions and messages around the work that moves data between the
// taxation years: bringing last year forward (at a first start, from
// another folder) and copying the current year to the planning year. The
// store does the work; what the user is asked and told is here.

#include "workspace.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "core/taxyear.h"

#include "opentalk.h"

#include "store/engines/dialect.h"
#include "store/store.h"
#include "store/maintenance/rollforward.h"

#include <QDir>
#include <QFileInfo>

namespace kilvara {

namespace {

// Two Windows line breaks, so each message leaves a blank line between its paragraphs; the long
// questions in both languages also end with one.
const std::string kCrLf2 = "\r\n\r\n";

} // namespace

// Asks whether last year's planning figures become this year's current figures, naming runYear - 1
// as the source year and runYear as the current one (runYear 2012 names 2011 and 2012), and
// returns confirm's answer. Both languages pass Question::BringPlanningForward; only the English
// text has a title.
bool askBringPlanningForward(const Session& session, int runYear)
{
    const std::string last = std::to_string(runYear - 1);
    const std::string cur = std::to_string(runYear);
    if (session.french)
        return confirm(session, "Les renseignements permanents (compagnies, employés et véhicules) écrits dans Kilvara Auto " +
                           last + " ont été avancés dans la base de données de Kilvara Auto " + cur + "." + kCrLf2 +
                           "Si vous écriviez l'information de planification pour l'année " + cur +
                           " (kilomètres, remboursements, périodes de paie, etc...) dans Kilvara Auto " + last +
                           ", vous avez l'option pour l'avancer. L'information PLANIFICATION de "
                           "l'année dernière devient l'information COURANTE de cette année. "
                           "Choisissez Oui pour avancer cette information, ou Non pour remettre à zéro les valeurs." +
                           kCrLf2,
                       "", Question::BringPlanningForward);
    return confirm(session, "The permanent information (companies, employees and vehicles) entered in the " + last +
                       " Kilvara Auto program has been brought forward into the " + cur +
                       " Kilvara Auto database." + kCrLf2 + "If you entered planning information for the year " +
                       cur + " (kilometers, reimbursements, pay periods to date, etc.) in the " + last +
                       " program, you have the option to bring it forward so that last year's PLANNING information "
                       "becomes this year's CURRENT information.  Select Yes to bring this information forward, "
                       "or No to set current year values to zero." +
                       kCrLf2,
                   "Bring Planning Information Forward?", Question::BringPlanningForward);
}

// Passes the previous year's database path in the given folder and this year's path in the
// workspace's own place to store::bringYearForward, with m_openTalk and the tax year. It then maps
// the store's three outcomes one for one onto YearStart.
YearStart Workspace::bringLastYearForward(const QString& folder)
{
    const store::FirstStart made = store::bringYearForward(store::yearDatabasePath(place(folder), taxYear() - 1),
                                   store::yearDatabasePath(place(), taxYear()), m_openTalk, taxYear());
    switch (made) {
    case store::FirstStart::Brought: return YearStart::Brought;
    case store::FirstStart::MadeByAnotherUser: return YearStart::MadeByAnotherUser;
    // Failed leaves the switch and reaches the return below, which also covers any value outside
    // the three listed.
    case store::FirstStart::Failed: break;
    }
    return YearStart::Failed;
}

// Replaces this year's database with last year's copy from folder, once the source is found and
// the user confirms. Returns true only when store::bringFileForward succeeded. A missing source or
// a No answer returns false before the store is closed. Once the copy has been tried, the store is
// reopened whether or not it worked.
bool Workspace::bringForwardFrom(const QString& folder)
{
    const std::string last = std::to_string(taxYear() - 1);
    const QString source = store::yearDatabasePath(place(folder), taxYear() - 1);
    // A server location is checked through the connection and a file path through the file system;
    // either way a missing source ends with a warning before any question is asked.
    if (store::isServerLocation(source) ? !store::Connection::exists(source) : !QFileInfo(source).isFile()) {
        m_session.ui().tell(m_session.french
                      ? "Le répertoire choisi ne contient pas une base de données Kilvara Auto de " + last + "."
                      : "The selected folder does not contain a " + last + " Kilvara Auto database file.",
                  "", Icon::Warning);
        return false;
    }
    const std::string cur = std::to_string(taxYear());
    // confirmNo is used here because a Yes replaces the current year's data. Only the English text
    // names the chosen folder, shown with native separators.
    const bool go =
        m_session.french
            ? confirmNo(m_session, "CECI DÉTRUIRA TOUTES LES DONNÉES QUE VOUS AVEZ SAISIES DANS LA BASE DE DONNÉES DE " + cur +
                            ". ÊTES-VOUS SÛR VOUS VOULEZ-VOUS FAIRE CECI?",
                        "AVERTISSEMENT!!", Question::ReplaceThisYearsDatabase)
            : confirmNo(m_session, "Selected folder: " + QDir::toNativeSeparators(folder).toStdString() + kCrLf2 +
                            "BRINGING FORWARD " + last +
                            " KILVARA AUTO DATA WILL DESTROY ANY DATA YOU HAVE ENTERED IN THE " + cur +
                            " DATABASE. ARE YOU SURE YOU WANT TO DO THIS?",
                        "WARNING!!", Question::ReplaceThisYearsDatabase);
    if (!go) {
        m_session.ui().tell(m_session.tr("Procedure cancelled", "Procédé décommandé"), "", Icon::Information);
        return false;
    }
    // The copy goes over the database that is open now; the standard path for this year in the
    // workspace's place is used only when the store reports no path.
    const QString target =
        m_store.databasePath().isEmpty() ? store::yearDatabasePath(place(), taxYear()) : m_store.databasePath();
    // The store is closed before the copy so the target file is not held open while it is
    // replaced.
    m_store.close();
    const bool done = store::bringFileForward(source, target, m_openTalk, taxYear());
    if (done)
        m_session.ui().tell(m_session.french ? "Les données de " + last + " ont été avancées." : last + " data has been brought forward.",
                  "", Icon::Information);
    // For a file path the store reopens in the target's folder, and a server location keeps
    // place() unchanged. This also runs after a failed copy.
    store::Place reopen = place();
    if (!store::isServerLocation(target))
        reopen.folder = QFileInfo(target).absolutePath();
    m_store.openDatabase(reopen);
    return done;
}

// Copies current-year vehicle figures to the planning year (taxYear() + 1) and returns the count
// from store::copyToPlanning. It returns -1 when no database is open, when any of the questions is
// declined or when the engine throws. Up to three questions are asked in order: continue,
// reimbursements (only when some vehicle has them), and a last go-ahead.
int Workspace::copyToPlanning()
{
    if (!m_store.isOpen())
        return -1;
    const std::string cur = std::to_string(taxYear());
    const std::string plan = std::to_string(taxYear() + 1);
    const bool go =
        m_session.french
            ? confirm(m_session, "Avancer les kilomètres totaux et les kilomètres personnels pour l'année courante (" + cur +
                          ") à l'année prochaine (" + plan + ")?",
                      "", Question::CopyToPlanning)
            : confirm(m_session, "This will copy the vehicle data for the current year (" + cur + ") to the planning year (" +
                          plan + ") for all vehicles that are available at the end of " + cur +
                          " (i.e. the Date Returned box is blank). The total kilometres, personal kilometres and, "
                          "optionally, the reimbursements,  will be copied. Do you want to continue?" +
                          kCrLf2,
                      "Copy Current Year Data to Planning Year?", Question::CopyToPlanning);
    if (!go)
        return -1;
    int copied = -1;
    try {
        bool reimbursements = false;
        // When no vehicle has reimbursements to copy, the question is skipped and reimbursements
        // stay false.
        if (store::vehiclesWithReimbursementsToCopy(m_store.db(), taxYear()) > 0)
            reimbursements = confirm(m_session, m_session.tr("Do you want to copy the reimbursements also?", "Avancer les remboursements aussi?"),
                                     m_session.tr("Copy Reimbursements?", "Avancer les remboursements?"),
                                     Question::CopyReimbursements);
        // Declining this last question returns -1 before the store writes anything.
        if (!confirm(m_session, m_session.tr("OK to proceed?", "Continuer?"), "", Question::ProceedWithCopy))
            return -1;
        copied = store::copyToPlanning(m_store.db(), reimbursements, taxYear());
    } catch (const store::EngineError& e) {
        errorMsg(m_session, "MainScrn.mnuFileCurrentToPlanning_Click", {}, e.info());
        return -1;
    }
    // Done is shown for any count the store returned, zero included.
    m_session.ui().tell(m_session.tr("Done", "Complet"), "", Icon::None);
    // The open vehicle cursor reads the copied figures.
    if (m_store.vehicleRs().isOpen())
        m_store.vehicleRs().requery();
    return copied;
}

} // namespace kilvara
