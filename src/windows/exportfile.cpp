/*
 * Chooses the file an export writes. exportFileDialog returns a closure that shows a save dialog
 * for CSV files. getExportFileName repeats this cycle: show the dialog, remember the chosen
 * folder, return a path that does not exist yet, or ask before deleting an existing file and
 * return its path.
 */
#include "exportfile.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace kilvara {

ExportFileDialog exportFileDialog(QWidget* parent)
{
    // The closure keeps the parent pointer, so it must be called only while that widget exists.
    return [parent](const QString& folder) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Select Export File"), folder,
                           QStringLiteral("CSV Files (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is the program's own, asked afterwards.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without an extension gets ".csv", so "report" becomes "report.csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    };
}

QString getExportFileName(const Session& session, SettingsStore& settings, const ExportFileDialog& dialog)
{
    const QString folder = settings.get(setting::ExportDir);
    for (;;) {
        const std::optional<QString> chosen = dialog(folder);
        // An empty path counts as a cancel.
        if (!chosen || chosen->isEmpty())
            return {};
        const QFileInfo file(*chosen);
        // The folder is saved before any question, so it is remembered even if the user then
        // declines or cancels.
        settings.set(setting::ExportDir, file.absolutePath());
        if (!file.exists())
            return file.absoluteFilePath();
        // These texts are English in both languages, as the dialog is.
        if (!confirm(session, "The selected file will be overwritten. OK?", "OK to Overwrite File?", Question::OverwriteFile))
            continue;
        // The existing file is deleted here, before the export runs. If it cannot be deleted, a
        // warning is shown and the dialog opens again.
        if (QFile::remove(file.absoluteFilePath()))
            return file.absoluteFilePath();
        session.ui().tell("The selected file cannot be replaced: " + file.absoluteFilePath().toStdString(), {},
                  Icon::Warning);
    }
}

} // namespace kilvara
