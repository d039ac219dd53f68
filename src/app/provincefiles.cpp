/*
 * Finds the province files shipped with the program and copies any that are missing into the data
 * folder. It then points the province tables at that folder. The shipped folder is located first,
 * so a copy happens only when one exists.
 */
#include "provincefiles.h"

#include "settings.h"

#include "calc/provinces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kilvara {

QString shippedDataFolder()
{
    // The build folder is tried before the installed one. The first that holds the current-year
    // file is the source, even if it lacks the planning file.
    for (const char* folder : {KILVARA_SHIPPED_DATA_BUILD, KILVARA_SHIPPED_DATA_INSTALLED}) {
        const QString path = QString::fromUtf8(folder);
        if (QFileInfo::exists(path + QLatin1Char('/') + QLatin1String(kProvFileCur)))
            return path;
    }
    return {};
}

QStringList copyMissingProvinceFiles(const QString& dataFolder)
{
    QStringList copied;
    const QString from = shippedDataFolder();
    if (from.isEmpty() || dataFolder.isEmpty())
        return copied;
    QDir().mkpath(dataFolder);
    for (const char* name : {kProvFileCur, kProvFilePlan}) {
        const QString target = QDir(dataFolder).filePath(QLatin1String(name));
        const QString source = QDir(from).filePath(QLatin1String(name));
        // An existing target is never overwritten, so an administrator's edited file survives
        // later starts. A shipped file that is absent is skipped.
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        if (QFile::copy(source, target)) {
            // The shipped copy may be read-only; the administrator's copy is not.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            copied << QLatin1String(name);
        }
    }
    return copied;
}

void installProvinceFiles()
{
    copyMissingProvinceFiles(dataFolder());
    // The tables are read from the data folder even when nothing was copied, so files placed there
    // by hand are used.
    setProvinceFolder(QDir(dataFolder()).absolutePath().toStdString());
}

} // namespace kilvara
