#pragma once
// Shared test fixtures: a temporary folder, a settings store and data folder
// inside it, and running the program as a separate process.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kilvara::test {

// A temporary folder with "settings" and "data" inside, installed as this
// run's settings store and data folder for the life of the object.
class TempWorkspace {
public:
    TempWorkspace();
    ~TempWorkspace();
    QString path() const { return m_dir.path(); }
    QString settingsDir() const { return m_dir.path() + QStringLiteral("/settings"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
};

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built kilvara-auto with the arguments (and optional standard
// input); `environment` entries ("NAME=value") replace or add variables.
ProcessResult runProgram(const QStringList& args, const QByteArray& input = {}, const QStringList& environment = {});

} // namespace kilvara::test
