/*
 * Holds the English-to-French caption tables and the lookups over them. Tool tips, window captions
 * and control captions are matched by their English text, ignoring case, after a "\r\n" in the
 * looked-up text has become "\n"; menu items are matched exactly by their action name. Each table
 * is a function-local static built on the first call and returned by reference, so every caller
 * shares one copy for the run. A control caption holding a standalone four-digit number is looked
 * up a second time with that number replaced by "%1".
 */
#include "captions.h"

#include "core/session.h"

#include <QRegularExpression>

#include <utility>

namespace kilvara::captions {

namespace {

using Pair = std::pair<QString, QString>;

// Reads a literal as UTF-8, so the accented French texts in the tables keep their letters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Only "\r\n" is rewritten; a lone "\r" stays, and spaces are not touched, so "Name " still misses
// "Name".
QString normalized(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Scans the table in order; the first English entry equal to the normalized text, ignoring case,
// gives its French text. Only the looked-up text is normalized, because the table entries are
// already written with "\n". An empty French text, as for "Open Windows", still comes back as a
// present value, so a caller can tell "shown as nothing" from "not in the table".
std::optional<QString> find(const std::vector<Pair>& table, const QString& english)
{
    const QString key = normalized(english);
    for (const auto& [en, fr] : table)
        if (key.compare(en, Qt::CaseInsensitive) == 0)
            return fr;
    return std::nullopt;
}

// Built once, on the first call, and kept for the run. Tips are listed both with their shortcut
// ("Companies (Alt+C)") and without it ("Companies") because the lookup matches whole texts only.
const std::vector<Pair>& toolTips()
{
    static const std::vector<Pair> table = {
        {u("New (Ctrl+N)"), u("Nouveau (Ctrl+N)")},
        {u("Save (Ctrl+S)"), u("Enregistrer (Ctrl+S)")},
        {u("Print (Ctrl+P)"), u("Imprimer (Ctrl+P)")},
        {u("Delete (Ctrl+D)"), u("Effacer (Ctrl+D)")},
        {u("First (Ctrl+F)"), u("Premier (Ctrl+F)")},
        {u("Previous (Ctrl+<)"), u("Précédent (Ctrl+<)")},
        {u("Next (Ctrl+>)"), u("Suivant")},
        {u("Last (Ctrl+L)"), u("Dernier (Ctrl+L)")},
        {u("Companies (Alt+C)"), u("Compagnies (Alt+C)")},
        {u("Employees (Alt+E)"), u("Employés (Alt+E)")},
        {u("Vehicles (Alt+V)"), u("Véhicules (Alt+V)")},
        {u("Companies"), u("Compagnies")},
        {u("Employees"), u("Employés")},
        {u("Vehicles"), u("Véhicules")},
        {u("Next page"), u("Page suivante")},
        {u("Previous page"), u("Page précédente")},
        {u("Stop report preview"), u("Annuler")},
        {u("Print report"), u("Imprimer le rapport")},
        {u("Zoom in"), u("Agrandir")},
        {u("Zoom out"), u("Réduire")},
    };
    return table;
}

// Only the fixed window captions are here; the vehicle window's caption depends on the employee
// and is matched in windowCaptionFrench.
const std::vector<Pair>& windowCaptions()
{
    static const std::vector<Pair> table = {
        {u("Company Information"), u("Compagnies")},
        {u("Employee Information"), u("Employés")},
    };
    return table;
}

// A caption that names a year holds "%1" in its place: the windows of every
// run's year find it.
const std::vector<Pair>& controlCaptions()
{
    // Entries with "%1" are reached only through the second lookup in controlCaptionFrench, after
    // the year in the caption has been replaced. The "\n" entries match two-line captions.
    static const std::vector<Pair> table = {
        {u("Open Windows"), QString()},
        {u("File number"), u("Numéro de dossier")},
        {u("Name"), u("Nom")},
        {u("Address"), u("Adresse")},
        {u("City"), u("Ville")},
        {u("Postal code"), u("Code postal")},
        {u("Pay periods per year"), u("Périodes de paie par année")},
        {u("Pay periods to date"), u("Périodes de paie à date")},
        {u("Pay periods to date (%1)"), u("Périodes de paie à date (%1)")},
        {u("Average cost (%1)"), u("Coût moyen (%1)")},
        {u("Auto dealership or leasing business"), u("Concessionnaire automobile")},
        {u("Language (E / F)"), u("Langue (A / F)")},
        {u("Employee file number"), u("Numéro de dossier")},
        {u("Employee name"), u("Nom de l'employé(e)")},
        {u("Province of employment"), u("Province d'emploi")},
        {u("Department"), u("Département")},
        {u("Salesperson"), u("Vendeur ou agent de location")},
        {u("Use optional calculation, if beneficial"), u("Utiliser calcul facultatif, si avantageux")},
        {u("Show combined vehicles"), u("Montrer les véhicules combinés")},
        {u("Taxable Benefit"), u("Avantage Imposable")},
        {u("Taxable Benefit Per Pay Period"), u("Avantage par période de paie")},
        {u("Single Vehicle"), u("Véhicule Simple")},
        {u("Combined Vehicles"), u("Véhicules Combinés")},
        {u("Federal"), u("Fédéral")},
        {u("Quebec"), u("Québec")},
        {u("Current year (%1)"), u("L'année courante (%1)")},
        {u("Planning year (%1)"), u("L'année prochaine (%1)")},
        {u("Amount for the year (all vehicles)"), u("Montant pour l'année (tous les véhicules)")},
        {u("Amount included to date"), u("Montant inclus à ce jour")},
        {u("Amount per remaining pay period"), u("Montant par période de paie restante")},
        {u("Vehicles"), u("Véhicules")},
        {u("Serial number"), u("No. de série")},
        {u("Vehicle Cost"), u("Coût du véhicule")},
        {u("Monthly payment"), u("Paiement mensuel")},
        {u("Period payment"), u("Paiement périodique")},
        {u("Vehicle is leased"), u("Location")},
        {u("Lease cost"), u("Coût de location")},
        {u("Acquisition cost"), u("Coût")},
        {u("Average cost"), u("Coût moyen")},
        {u("GST"), u("TPS/TVH")},
        {u("PST"), u("TVP")},
        {u("Calculate &Tax"), u("Calculer les taxes")},
        {u("Usage and Reimbursements"), u("Utilisation et remboursements")},
        {u("Date available"), u("Date disponible")},
        {u("Date returned"), u("Date retournée")},
        {u("Current year\n%1"), u("L'année courante\n%1")},
        {u("Planning year\n%1"), u("L'année prochaine\n%1")},
        {u("Number of days available"), u("Nombre de jours de disponibilité")},
        {u("Total kilometres driven"), u("Kilomètres parcourus total")},
        {u("Personal kilometres driven"), u("Kilomètres parcourus personnel")},
        {u("Reimbursements re. standby charge"), u("Remboursements - droit d'usage")},
        {u("Reimbursements re. operating cost"), u("Remboursements - frais de fonctionnement")},
        {u("Actual operating cost"), u("Les coûts réels de fonctionnement")},
        {u("Refresh Calculations"), u("Recalculer")},
    };
    return table;
}

} // namespace

// Each row holds the item name, the English caption and the French caption. The language item is
// reversed: its English caption is "&Français" and its French one is "&English", so the menu
// offers the other language.
const std::vector<MenuCaption>& menuCaptions()
{
    static const std::vector<MenuCaption> table = {
        {"mnuFile", "&File", "&Fichier"},
        {"mnuFilePrinterSetup", "&Printer Setup...", "Configuration de l'im&primante"},
        {"mnuFileLanguage", "&Français", "&English"},
        {"mnuFileRollFwd", "&Bring Forward Previous Year Data", "Convertir les &données de l'année dernière"},
        {"mnuFileCurrentToPlanning", "&Copy Current Year Data to Planning Year", "&Avancer les données courantes"},
        {"mnuFileImport", "&Import Data", "&Importer les données"},
        {"mnuFileExport", "&Export Data", "E&xporter les données"},
        {"mnuFileDatabaseRepair", "&Database Repair", "&Réparer la base de données"},
        {"mnuFileGetConstants", "&Set per km rates for operating cost benefit", "&Gestion des coûts/km"},
        {"mnuFileResetConstants", "&Reset per km rates to default rates", "Remettre des &coûts/km par défaut"},
        {"mnuFileExit", "E&xit", "&Quitter"},
        {"mnuCompany", "&Company", "&Compagnies"},
        {"mnuCompanyNew", "&New", "&Nouveau"},
        {"mnuCompanyEdit", "&Edit", "&Modifier"},
        {"mnuCompanySelect", "&Select", "&Choisir"},
        {"mnuCompanyDelete", "&Delete", "E&ffacer"},
        {"mnuEmployee", "&Employee", "&Employés"},
        {"mnuEmployeeNew", "&New", "&Nouveau"},
        {"mnuEmployeeEdit", "&Edit", "&Modifier"},
        {"mnuEmployeeSelect", "&Select", "&Choisir"},
        {"mnuEmployeeDelete", "&Delete", "E&ffacer"},
        {"mnuVehicles", "&Vehicles", "&Véhicules"},
        {"mnuVehiclesNew", "&New", "&Nouveau"},
        {"mnuVehiclesEdit", "&Edit", "&Modifier"},
        {"mnuVehiclesDelete", "&Delete", "E&ffacer"},
        {"mnuReports", "&Reports", "&Rapports"},
        {"mnuReportsCompanySummaries", "&Company Summaries", "&Sommaires par compagnie"},
        {"mnuReportsEmployeeDetail", "&Employee Detailed Computation", "&Détails de calcul par employé(e)"},
        {"mnuReportsDataEntryForm", "&Data Entry Form", "&Formulaire de saisie"},
        {"mnuReportsMileageLog", "&Mileage Log", "&Registre du kilométrage"},
        {"mnuHelp", "&Help", "&?"},
        {"mnuHelpContents", "&Contents", "&Contenu"},
        {"mnuHelpSearchForHelpOn", "&Search For Help On...", "&Recherche"},
        {"mnuHelpAbout", "&About ", "&À propos de Kilvara Auto"},
    };
    return table;
}

// Matches the action name exactly, with case, and the first row wins. An unknown name gives an
// empty string, whereas menuFrench gives nullopt.
QString menuEnglish(const QString& item)
{
    for (const auto& m : menuCaptions())
        if (item == QLatin1String(m.item))
            return u(m.english);
    return {};
}

// Uses the same scan as menuEnglish but returns the French column; nullopt lets the caller leave
// an unknown item as it is.
std::optional<QString> menuFrench(const QString& item)
{
    for (const auto& m : menuCaptions())
        if (item == QLatin1String(m.item))
            return u(m.french);
    return std::nullopt;
}

std::optional<QString> toolTipFrench(const QString& englishTip)
{
    return find(toolTips(), englishTip);
}

// Tries the fixed captions first, then the caption built from the employee's name. Example: with
// the name "Test", the caption "vehicle information - test" matches because case is ignored, and
// the result is "Véhicules - Test"; the name comes from the argument, not from the caption.
std::optional<QString> windowCaptionFrench(const QString& caption, const QString& currentEmployeeName)
{
    if (auto fr = find(windowCaptions(), caption))
        return fr;
    const QString vehicle = QStringLiteral("Vehicle Information - ") + currentEmployeeName;
    if (normalized(caption).compare(vehicle, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Véhicules - ") + currentEmployeeName;
    return std::nullopt;
}

// Example: "Current year (2011)" is not in the table. The pattern finds "2011", the key becomes
// "Current year (%1)", that key is found, and arg gives "L'année courante (2011)".
std::optional<QString> controlCaptionFrench(const QString& caption)
{
    if (auto fr = find(controlCaptions(), caption))
        return fr;
    // Only the first standalone run of four digits is taken. "\b" keeps "12345" or "A2011" from
    // matching, and in a caption with two years only the first is replaced.
    static const QRegularExpression year(QStringLiteral("\\b(\\d{4})\\b"));
    const QRegularExpressionMatch m = year.match(caption);
    if (!m.hasMatch())
        return std::nullopt;
    QString key = caption;
    // The captured position refers to caption, and key is a copy of it, so the replacement lands
    // on the same characters; the "\r\n" normalization happens afterwards, inside find.
    key.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("%1"));
    if (auto fr = find(controlCaptions(), key))
        return fr->arg(m.captured(1));
    return std::nullopt;
}

// trIn is given both texts and the language flag, and the text it picks is read as UTF-8 so the
// accented French form survives.
QString unnamedCompany(bool french)
{
    return u(trIn(french, "(Unnamed company)", "(Nouvelle compagnie)"));
}

QString unnamedEmployee(bool french)
{
    return u(trIn(french, "(Unnamed employee)", "(Nouvel(le) employé(e))"));
}

} // namespace kilvara::captions
