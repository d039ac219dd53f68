#pragma once
// What the import window offers and what its Start button does, without the
// window: the items of its three lists in the working language, the request
// they describe, and the run from the file check to the closing messages.

#include "importrequest.h"

#include "workspace/workspace.h"

#include <QStringList>

#include <optional>

namespace kilvara::exchange {

struct ImportPlan;

// "Employees", "Vehicles" (French "Employés", "Véhicules").
QStringList dataTypeItems(bool french);
// The key choices of a data type, the file number or serial number first.
QStringList keyItems(DataType type, bool french);
// "Add employee" / "Add vehicle", then "Skip".
QStringList actionItems(DataType type, bool french);
// "Type of data", "When matching record not found" (the key list's label is
// linkCaption).
QString dataTypeCaption(bool french);
QString actionCaption(bool french);

// The request the lists describe, by the positions of their items.
ImportRequest importRequest(const QString& path, int dataType, int key, int action);

// Start: the file must exist and the workspace's database hold a company;
// the file is checked and its counts confirmed, the calculation questions
// asked, the company confirmed, and the file applied. Nullopt when it
// stopped before anything was written (every stop was told to the user).
std::optional<ImportCounts> startImport(Workspace& ws, const ImportRequest& request,
                                        const ImportProgress& progress = {});

// The file check of Start against the workspace's database (checkImportFile).
std::optional<ImportPlan> checkImportFile(Workspace& ws, const Company& company, const ImportRequest& request);

// The steps of Start after the file check, for the company the file was
// checked for: the counts confirmed, the calculation questions asked, the
// company confirmed, and the file applied. Nullopt when the user stopped
// before anything was written.
std::optional<ImportCounts> applyCheckedImport(Workspace& ws, const Company& company, const ImportPlan& plan,
                                               const ImportProgress& progress = {});

} // namespace kilvara::exchange
