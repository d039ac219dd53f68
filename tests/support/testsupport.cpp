#include "testsupport.h"

#include "settings/settings.h"

#include <QDir>
#include <QProcess>

namespace kilvara::test {

TempWorkspace::TempWorkspace()
{
    QDir().mkpath(settingsDir());
    QDir().mkpath(dataDir());
    installSettings(std::make_unique<SettingsStore>(settingsDir()));
    setDataFolder(dataDir());
}

TempWorkspace::~TempWorkspace()
{
    installSettings(nullptr);
    setDataFolder({});
}

ProcessResult runProgram(const QStringList& args, const QByteArray& input, const QStringList& environment)
{
#ifdef KILVARA_BINARY
    const QString program = QStringLiteral(KILVARA_BINARY);
#else
    const QString program = QStringLiteral("kilvara-auto");
#endif
    QProcess p;
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : environment)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kilvara::test
