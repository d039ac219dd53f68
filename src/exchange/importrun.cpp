/*
 * Supplies the import window's three lists and their captions in the working language, turns the
 * chosen list positions into an ImportRequest, and runs the Start button. Start first refuses a
 * missing file or a database without a company, then checks the file into an ImportPlan, and only
 * then hands that plan to applyCheckedImport. There the counts are confirmed, the calculation
 * questions asked and the company confirmed, in that order, before importFile writes anything.
 * Every stop before the write gives nullopt, after its message has been shown.
 */
#include "importrun.h"

#include "importapply.h"

#include "store/store.h"

#include "core/session.h"

#include <QFileInfo>

namespace kilvara::exchange {

namespace {
// The texts of this file hold accented French letters, so they are read as UTF-8.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

QStringList dataTypeItems(bool french)
{
    return {u(trIn(french, "Employees", "Employés")), u(trIn(french, "Vehicles", "Véhicules"))};
}

QStringList keyItems(DataType type, bool french)
{
    if (type == DataType::Employees)
        return {u(trIn(french, "Employee file number", "Numéro de dossier")), u(trIn(french, "Employee name", "Nom de l'employé(e)"))};
    return {u(trIn(french, "Serial # / Unit #", "Numéro de série")), u(trIn(french, "Vehicle description", "Description"))};
}

QStringList actionItems(DataType type, bool french)
{
    return {type == DataType::Employees ? u(trIn(french, "Add employee", "Ajouter un(e) employé(e)"))
                                        : u(trIn(french, "Add vehicle", "Ajouter un véhicule")),
            u(trIn(french, "Skip", "Sauter"))};
}

QString dataTypeCaption(bool french)
{
    return u(trIn(french, "Type of data", "Le type de données"));
}

QString actionCaption(bool french)
{
    return u(trIn(french, "When matching record not found", "Si les données sont manquantes"));
}

// A position of 1 picks the second item of its list, and any other value picks the first; for
// example dataType 1 and key 1 give a vehicle import keyed by Description, while key 0 or -1 gives
// Serial # / Unit #.
ImportRequest importRequest(const QString& path, int dataType, int key, int action)
{
    ImportRequest r;
    r.path = path;
    r.type = dataType == 1 ? DataType::Vehicles : DataType::Employees;
    if (r.type == DataType::Employees)
        r.key = key == 1 ? KeyChoice::EmployeeName : KeyChoice::EmployeeFileNumber;
    else
        r.key = key == 1 ? KeyChoice::Description : KeyChoice::SerialNumber;
    r.action = action == 1 ? MissingAction::Skip : MissingAction::Add;
    return r;
}

std::optional<ImportCounts> startImport(Workspace& ws, const ImportRequest& request, const ImportProgress& progress)
{
    // An empty path, a folder or a path that no longer exists stops here with only a message.
    if (request.path.isEmpty() || !QFileInfo(request.path).isFile()) {
        ws.session().ui().tell(ws.session().tr("Please select a file to import data from.",
                                                  "Veuillez choisir le fichier d'où importer les données."),
                               "", Icon::Information);
        return std::nullopt;
    }
    const auto company = ws.currentCompany();
    if (!company) {
        ws.session().ui().tell(ws.session().tr("You need a company in this database in order to import data.",
                                                  "Il vous faut une compagnie dans cette base de données pour "
                                                  "importer des données."),
                               "", Icon::Warning);
        return std::nullopt;
    }
    // A refusal of the check has already been shown to the user, so nullopt is passed on without a
    // message of its own.
    const auto plan = checkImportFile(ws, *company, request);
    if (!plan)
        return std::nullopt;
    return applyCheckedImport(ws, *company, *plan, progress);
}

std::optional<ImportPlan> checkImportFile(Workspace& ws, const Company& company, const ImportRequest& request)
{
    // The check uses the workspace's tax year as its run year.
    return checkImportFile(ws.session(), ws.store().db(), company, request, ws.taxYear());
}

std::optional<ImportCounts> applyCheckedImport(Workspace& ws, const Company& company, const ImportPlan& plan,
                                               const ImportProgress& progress)
{
    const Session& session = ws.session();
    // Saying no to the counts or to the company stops before importFile, so the database is left
    // as it was; the calculation questions cannot stop the run.
    if (!confirmImport(session, plan))
        return std::nullopt;
    const CalcChoices calc = askAboutCalculations(session, plan);
    if (!confirmUpdateCompany(session, company))
        return std::nullopt;
    return importFile(session, ws.store(), plan, calc, ws.tables(), progress);
}

} // namespace kilvara::exchange
