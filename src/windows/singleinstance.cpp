#include "singleinstance.h"

#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace kilvara {

SingleInstance::SingleInstance(QString lockFile) : m_path(std::move(lockFile)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (held())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_path);
    // The program may run for days: age alone never makes the lock stale;
    // only a holder that is no longer running does.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

bool SingleInstance::held() const
{
    return m_lock && m_lock->isLocked();
}

QString SingleInstance::defaultLockFile(const SettingsStore& settings)
{
    return QDir(settings.folder()).filePath(QStringLiteral("kilvara-auto.lock"));
}

} // namespace kilvara
