#include "importrun.h"

#include "importapply.h"

#include "store/store.h"

#include "core/session.h"

#include <QFileInfo>

namespace kilvara::exchange {

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

QStringList dataTypeItems()
{
    return {u(tr("Employees", "Employés")), u(tr("Vehicles", "Véhicules"))};
}

QStringList keyItems(DataType type)
{
    if (type == DataType::Employees)
        return {u(tr("Employee file number", "Numéro de dossier")), u(tr("Employee name", "Nom de l'employé(e)"))};
    return {u(tr("Serial # / Unit #", "Numéro de série")), u(tr("Vehicle description", "Description"))};
}

QStringList actionItems(DataType type)
{
    return {type == DataType::Employees ? u(tr("Add employee", "Ajouter un(e) employé(e)"))
                                        : u(tr("Add vehicle", "Ajouter un véhicule")),
            u(tr("Skip", "Sauter"))};
}

QString dataTypeCaption()
{
    return u(tr("Type of data", "Le type de données"));
}

QString actionCaption()
{
    return u(tr("When matching record not found", "Si les données sont manquantes"));
}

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
    // These messages are in English in both languages.
    if (request.path.isEmpty() || !QFileInfo(request.path).isFile()) {
        ui().tell("Please select a file to import data from.", "", Icon::Information);
        return std::nullopt;
    }
    const auto company = ws.currentCompany();
    if (!company) {
        ui().tell("You need a company in this database in order to import data.", "", Icon::Warning);
        return std::nullopt;
    }
    const auto plan = checkImportFile(ws, *company, request);
    if (!plan)
        return std::nullopt;
    return applyCheckedImport(ws, *company, *plan, progress);
}

std::optional<ImportPlan> checkImportFile(Workspace& ws, const Company& company, const ImportRequest& request)
{
    return checkImportFile(ws.store().db(), company, request, ws.taxYear());
}

std::optional<ImportCounts> applyCheckedImport(Workspace& ws, const Company& company, const ImportPlan& plan,
                                               const ImportProgress& progress)
{
    if (!confirmImport(plan))
        return std::nullopt;
    const CalcChoices calc = askAboutCalculations(plan);
    if (!confirmUpdateCompany(company))
        return std::nullopt;
    return importFile(ws.store(), plan, calc, ws.tables(), progress);
}

} // namespace kilvara::exchange
