#pragma once
// One running copy per user: a lock file held while the program runs. A copy
// that crashed leaves a file behind that names a process no longer running;
// the next start sees that and takes the lock over.

#include <QString>

#include <memory>

class QLockFile;

namespace kilvara {

class SettingsStore;

class SingleInstance {
public:
    explicit SingleInstance(QString lockFile);
    ~SingleInstance();

    // True when this copy now holds the lock (or already did).
    bool acquire();
    bool held() const;

    // The lock of this user: "kilvara-auto.lock" in the settings folder.
    static QString defaultLockFile(const SettingsStore& settings);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kilvara
