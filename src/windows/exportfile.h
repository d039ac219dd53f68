#pragma once
// Choosing the file an export writes (GetExportFileName): the file dialog
// opens in the folder of the last export, and an existing file is replaced
// only when the user agrees.

#include "core/session.h"
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kilvara {

class SettingsStore;

// Shows the file dialog in `folder`; the chosen path, or nothing when the
// user cancelled.
using ExportFileDialog = std::function<std::optional<QString>(const QString& folder)>;

// The system's file dialog: "Select Export File", CSV files, ".csv" added
// to a name without an extension.
ExportFileDialog exportFileDialog(QWidget* parent);

// The full path of the export file, or an empty text when the user
// cancelled. The chosen folder is remembered ("ExportDir") whether or not
// the export then runs. An existing file is deleted once the user agreed
// to overwrite it; No, or a file that cannot be deleted, shows the dialog
// again.
QString getExportFileName(const Session& session, SettingsStore& settings, const ExportFileDialog& dialog);

} // namespace kilvara
