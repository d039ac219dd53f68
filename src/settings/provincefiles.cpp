#include "provincefiles.h"

#include "settings.h"

#include "engine/provinces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kilvara {

QString shippedDataFolder()
{
    QStringList folders;
    // An installed program finds its tables beside itself, wherever the
    // installation was put ("bin/../share/kilvara-auto/data").
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kilvara-auto/data");
    folders << QString::fromUtf8(KILVARA_SHIPPED_DATA_BUILD) << QString::fromUtf8(KILVARA_SHIPPED_DATA_INSTALLED);
    for (const QString& path : folders) {
        if (QFileInfo::exists(path + QLatin1Char('/') + QLatin1String(kProvFileCur)))
            return QDir::cleanPath(path);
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

} // namespace kilvara
