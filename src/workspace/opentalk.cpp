/*
 * Holds the words the store's opening and bring-forward work use to speak to the user, through the
 * session's interaction. StructureTalk keeps the structure-check messages as static functions
 * taking a session, so other works can use them as well. OpenTalk answers the store's listener
 * calls for one run year and passes the structure calls to StructureTalk with its own session and
 * year. Two messages end the session with status 1 after telling the user: another program release
 * holding the file, and the file being held exclusively.
 */
#include "opentalk.h"

#include "workspace.h"

#include "settings/qtconvert.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"

#include "store/engines/dialect.h"
#include "store/engines/engineerror.h"

#include <QDir>

namespace kilvara {

void StructureTalk::rowsRenumbered(const Session& session, const QString& table)
{
    // The "Press OK" hint is added only when the interaction shows buttons.
    session.ui().tell(QStringLiteral("An error has occurred while updating the structure of the database. "
                             "Please check %1 for duplicate records.%2")
                  .arg(table, session.ui().showsButtons() ? QStringLiteral("  Press OK to continue.") : QString())
                  .toStdString(),
              "Error", Icon::Warning);
}

int StructureTalk::structureFailed(const Session& session, const ErrorInfo& error)
{
    // Returns whatever errorMsg gives for the user's answer; the caller acts on it.
    return errorMsg(session, "KlvW.TblSetup", {}, error);
}

void StructureTalk::heldByOtherUser(const Session& session, int runYear)
{
    // The message names this build's version and executable date. Its title names the run year's
    // database file.
    session.ui().tell(QStringLiteral("Another user has this database open using a different version of "
                             "the program, so we are unable to update the database structure.  You are advised "
                             "to update all workstations with the latest version of the software. The program "
                             "currently running is revision %1 created on %2.  (Revision information can be "
                             "determined by accessing Help/About.)")
                  .arg(toQString(appVersion()), appExeDate())
                  .toStdString(),
              "Database: " + databaseFileName(runYear).toStdString(), Icon::Stop);
    // Ends the session with status 1; the header declares this function as never returning.
    session.end(1);
}

bool OpenTalk::bringPlanningForward()
{
    return askBringPlanningForward(m_session, m_year);
}

void OpenTalk::nothingToBringForward(const QString& source)
{
    // The source path is shown with native separators. Both languages place the file first and the
    // run year second.
    const QString file = QDir::toNativeSeparators(source);
    const QString year = QString::number(m_year);
    const QString text = m_session.french
                             ? QStringLiteral("Le fichier %1 ne contient aucune donnée de Kilvara Auto à avancer. "
                                              "La base de données de %2 n'a pas été modifiée.")
                                   .arg(file, year)
                             : QStringLiteral("%1 holds no Kilvara Auto data to bring forward: it is empty or "
                                              "not a Kilvara Auto database. The %2 database was not changed.")
                                   .arg(file, year);
    // Reported under the store's not-a-database error number, with the text built above as its
    // description.
    errorMsg(m_session, "KlvW.RollForward", {}, ErrorInfo{store::engine::kNotADatabase, text.toStdString()});
}

void OpenTalk::bringForwardFailed(store::BringForwardStep step, const ErrorInfo& error)
{
    // Holding this year's file is what another user can prevent.
    const bool inUse = step == store::BringForwardStep::Files && error.number == store::engine::kFileInUse;
    errorMsg(m_session, "KlvW.RollForward",
             inUse ? kHeldByAnotherUser : "",
             error);
}

void OpenTalk::emptyFileMadeNew(const QString& path)
{
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    // Told in the session's language, with the path in native separators.
    m_session.ui().tell(m_session.french
                  ? "Le fichier " + file + " est vide. Il devient une nouvelle base de données sans données."
                  : "The database file " + file + " is empty. It is made a new database without data.",
              m_session.ui().programTitle(), Icon::Warning);
}

void OpenTalk::heldExclusively(const ErrorInfo& error)
{
    // The error's description comes first, with its number in brackets, then the advice. "OK to
    // exit." is added only when buttons are shown.
    m_session.ui().tell(error.description + " (" + std::to_string(error.number) + ")\r\n\r\n" +
                  "The Kilvara Auto database file may be opened exclusively "
                  "by another user.  Correct the problem and start the program again." +
                  (m_session.ui().showsButtons() ? "  OK to exit." : ""),
              m_session.ui().programTitle(), Icon::Warning);
    // The session ends with status 1 once the user has been told.
    m_session.end(1);
}

void OpenTalk::openFailed(const ErrorInfo& error)
{
    errorMsg(m_session, "KlvW.OpenDatabase", {}, error);
}

void OpenTalk::dataFolderUnusable(const QString& folder, bool exists)
{
    // exists chooses between "cannot be written" and "cannot be made". The folder fills %1 with
    // native separators.
    const QString text =
        QString::fromUtf8(exists ? m_session.tr("The data folder %1 cannot be written: the database cannot be opened there.",
                                      "Le dossier des données %1 ne peut pas être écrit : la base de données ne "
                                      "peut pas y être ouverte.")
                                 : m_session.tr("The data folder %1 cannot be made: the database cannot be opened there.",
                                      "Le dossier des données %1 ne peut pas être créé : la base de données ne "
                                      "peut pas y être ouverte."))
            .arg(QDir::toNativeSeparators(folder));
    m_session.ui().tell(text.toStdString(), m_session.ui().programTitle(), Icon::Stop);
}

void OpenTalk::yearsSkipped(int latest, const QString& location)
{
    const int year = m_year;
    QStringList between;
    // Example: with run year 2025 and latest 2021, the list is "2022, 2023, 2024". When latest is
    // two years back, such as 2023, the list holds 2024 alone.
    for (int y = latest + 1; y < year; ++y)
        between << QString::number(y);
    const QString text =
        QString::fromUtf8(m_session.tr("There is no database of %1 nor of %2; the latest is that of %3 (%4). Each year is "
                             "brought forward from the year before it: start Kilvara Auto in %5 first, one year at "
                             "a time, then in %1. Nothing was created.",
                             "Il n'y a pas de base de données de %1 ni de %2 ; la plus récente est celle de %3 "
                             "(%4). Chaque année est reportée à partir de l'année précédente : démarrez d'abord "
                             "Kilvara Auto en %5, une année à la fois, puis en %1. Rien n'a été créé."))
            .arg(year)
            .arg(year - 1)
            .arg(latest)
            .arg(store::isServerLocation(location) ? store::serverSchema(location) : QDir::toNativeSeparators(location),
                 between.join(QStringLiteral(", ")));
    m_session.ui().tell(text.toStdString(), m_session.ui().programTitle(), Icon::Stop);
}

} // namespace kilvara
