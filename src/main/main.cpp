// kilvara-auto: the windowed program, or the command line when given a
// command or --version/--help.

#include "records/records.h"
#include "windows/application.h"
#include "cli/cli.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <QDir>
#include <QFile>

#include <cstdio>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // A large report draws page after page, each with a large buffer of its
    // own: the allocator keeps such buffers for the next page instead of
    // giving them back to the system and asking again, which would cost a
    // quarter of the run.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const auto options = kilvara::cli::parseGlobalOptions(args);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    // The command line tells what the start has to say on its error output:
    // a refusal as for a bad option, a warning before the command runs.
    const auto commandLine = [&options] {
        auto start = kilvara::cli::applyGlobalOptions(options);
        if (!start.refusal.isEmpty() && kilvara::cli::needsTaxYear(options.rest)) {
            std::fprintf(stderr, "%s\n", qPrintable(start.refusal));
            return 2;
        }
        for (const QString& warning : start.warnings)
            std::fprintf(stderr, "%s\n", qPrintable(warning));
        start.run.store->setUnsavedListener(
            [](const QString& warning) { std::fprintf(stderr, "%s\n", qPrintable(warning)); });
        return kilvara::cli::run(start.run, options.rest);
    };
    if (kilvara::cli::wantsCommandLine(options.rest)) {
        if (!kilvara::cli::needsFonts(options.rest)) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("kilvara-auto"));
            return commandLine();
        }
        // The reports need fonts but no screen: without a display they are
        // drawn off screen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A run from cron or a service has no session folder; the fonts'
        // caches go to a private one instead of a warning on every run.
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            const QString runtime = QDir::temp().filePath(QStringLiteral("kilvara-auto-runtime-%1").arg(getuid()));
            if (QDir().mkpath(runtime) && QFile::setPermissions(runtime, QFileDevice::ReadOwner |
                                                                      QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kilvara-auto"));
        return commandLine();
    }
    kilvara::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kilvara-auto"));
    auto start = kilvara::cli::applyGlobalOptions(options);
    return kilvara::runWindowedProgram(app, start.run, start.refusal, start.warnings,
                                       [](kilvara::MainWindow& w) { kilvara::Records::install(w); });
}
