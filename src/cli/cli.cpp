/*
 * Front of the kilvara-auto command line. parseGlobalOptions takes the folder, database and
 * tax-year options that precede the command and keeps the rest. applyGlobalOptions turns them into
 * a settings store, data folder and server, refusing a year without a table. run then answers
 * --version, --help or help COMMAND, or runs the named command in a Workspace, mapping its
 * exceptions to exit codes. The small predicates tell the caller, from the leftover words, whether
 * a year, the command line or fonts are needed.
 */
#include "cli.h"


#include "command.h"

#include "settings/provincefiles.h"
#include "settings/qtconvert.h"
#include "settings/settings.h"
#include "core/interaction.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "workspace/workspace.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <iostream>

namespace kilvara::cli {

// parseGlobalOptions picks these by index 0 to 3, so their order must not change.
std::vector<Option> globalFolderOptions()
{
    return {
        {"--settings-dir", "D", "folder of the settings files (default KILVARA_SETTINGS_DIR,\nelse ~/.config/kilvara-auto)"},
        {"--data-dir", "D",
         "folder of the database and province files (default KILVARA_DATA_DIR,\n"
         "else the DataDir setting, else ~/.local/share/kilvara-auto)"},
        {"--database", "URI",
         "the data on a PostgreSQL server instead of the data folder's files:\n"
         "postgresql://user@host:port/database (default the Database setting);\n"
         "the password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD, never the URI"},
        {"--tax-year", "Y",
         "the current taxation year (default the TaxYear setting, else the first year);\n"
         "the planning year is the year after it"},
    };
}

GlobalOptions parseGlobalOptions(const QStringList& args)
{
    // The global options come before the command; everything from the
    // command's name on is the command's own, read by its parser.
    QCommandLineParser parser;
    // A single dash reads a word as a long option. Anything after the first positional word stays
    // positional, so the command's own options reach it untouched.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const auto folders = globalFolderOptions();
    const auto declared = [](const Option& o) {
        // The leading "--" is dropped for Qt; the non-empty value name makes each option take a
        // value.
        return QCommandLineOption(QString::fromUtf8(o.name).mid(2), QString(), QString::fromUtf8(o.value));
    };
    const QCommandLineOption settingsDir = declared(folders[0]);
    const QCommandLineOption dataDir = declared(folders[1]);
    const QCommandLineOption database = declared(folders[2]);
    const QCommandLineOption taxYear = declared(folders[3]);
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({settingsDir, dataDir, database, taxYear, version, help});

    GlobalOptions o;
    // The program name fills the first slot, which Qt treats as the executable.
    if (!parser.parse(QStringList{QStringLiteral("kilvara-auto")} + args)) {
        o.error = parser.errorText();
        return o;
    }
    // An explicitly empty folder, such as "--data-dir=", is refused as "--data-dir needs a folder"
    // rather than falling back to a default.
    for (const auto& [option, target] : {std::pair{&settingsDir, &o.settingsDir}, std::pair{&dataDir, &o.dataDir}}) {
        if (!parser.isSet(*option))
            continue;
        *target = parser.value(*option);
        if (target->isEmpty()) {
            o.error = QStringLiteral("--%1 needs a folder").arg(option->names().front());
            return o;
        }
    }
    if (parser.isSet(database)) {
        o.database = parser.value(database).trimmed();
        // A non-empty refusal text means the URI is not accepted.
        if (const QString refusal = refusalOfDatabaseUri(o.database); !refusal.isEmpty()) {
            o.error = QStringLiteral("--database: ") + refusal;
            return o;
        }
    }
    if (parser.isSet(taxYear)) {
        const auto year = taxYearOfText(parser.value(taxYear));
        if (!year) {
            o.error = QStringLiteral("--tax-year: \"%1\" is not a year").arg(parser.value(taxYear));
            return o;
        }
        o.taxYear = *year;
    }
    // --version wins over --help. Either is put back at the front of the rest so run handles it
    // like a command word.
    if (parser.isSet(version))
        o.rest << QStringLiteral("--version");
    else if (parser.isSet(help))
        o.rest << QStringLiteral("--help");
    o.rest << parser.positionalArguments();
    return o;
}

// Order matters. The year is set on the settings before the data folder is found, since the
// default folder comes from that year's settings, and nothing is started for a year without a
// table.
Start applyGlobalOptions(const GlobalOptions& options)
{
    Start start;
    const QString folder = options.settingsDir.isEmpty() ? defaultSettingsFolder()
                                                         : QDir(options.settingsDir).absolutePath();
    start.run.store = std::make_unique<SettingsStore>(folder);
    SettingsStore& settings = *start.run.store;
    const auto year = chosenTaxYear(settings, options.taxYear);
    if (!year) {
        start.refusal = taxYearSettingFault(settings);
        return start;
    }
    settings.setYear(*year);
    // Nothing is made for a year without a table: not its settings, not its
    // database. The data folder is the one the year's settings will name.
    const QString data = options.dataDir.isEmpty() ? defaultDataFolder(settings)
                                                   : QDir(options.dataDir).absolutePath();
    if (!hasYearTable(data, *year)) {
        start.refusal = missingYearTable(data, *year);
        return start;
    }
    // Unreadable settings only warn; the run goes on.
    if (const QString unread = settings.startYear(*year); !unread.isEmpty())
        start.warnings << unread;
    // The default is read again after settings.startYear, so an explicit --data-dir keeps the path
    // already checked.
    start.run.dataFolder = options.dataDir.isEmpty() ? defaultDataFolder(settings) : data;
    start.run.server = options.database;
    return start;
}

// Only the first word counts. No words means the windowed program, which needs a year, and so does
// any command; version and help requests do not.
bool needsTaxYear(const QStringList& rest)
{
    static const QStringList alone{QStringLiteral("--version"), QStringLiteral("-v"), QStringLiteral("--help"),
                                   QStringLiteral("-h"), QStringLiteral("help")};
    return rest.isEmpty() || !alone.contains(rest.front());
}

// Any leftover word means a command-line run instead of the window.
bool wantsCommandLine(const QStringList& rest)
{
    return !rest.isEmpty();
}

// Only the report command needs fonts.
bool needsFonts(const QStringList& rest)
{
    return !rest.isEmpty() && rest.front() == u"report";
}

// Lists the commands available for the given year; the commands section is left out when none
// exist.
QString helpText(int runYear)
{
    QString t;
    QTextStream s(&t);
    s << QString::fromStdString(applicationTitle(runYear)) << " " << QString::fromStdString(appVersion())
      << " - taxable benefits of employer-provided automobiles\n\n"
      << "Usage:\n";
    const QString folders = optionWords(globalFolderOptions());
    s << "  kilvara-auto " << folders << "   start the windowed program\n"
      << "  kilvara-auto " << folders << " COMMAND [OPTIONS]\n"
      << "  kilvara-auto --version | --help | help COMMAND\n\n"
      << "Global options:\n"
      << optionList(globalFolderOptions());
    const auto commands = allCommands(runYear);
    if (!commands.empty()) {
        s << "\nCommands:\n";
        for (const auto& c : commands)
            s << "  " << c->name().leftJustified(18) << " " << c->summary() << "\n";
        s << "\n\"kilvara-auto help COMMAND\" shows a command's options.\n";
    }
    return t;
}

int run(RunSettings& runSettings, const QStringList& rest)
{
    SettingsStore& settings = *runSettings.store;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // value(0) gives an empty string for no words, which matches no command and ends in the
    // unknown-command message.
    const QString first = rest.value(0);
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        out << QString::fromStdString(appVersion()) << Qt::endl;
        return kExitOk;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        out << helpText(settings.year());
        return kExitOk;
    }
    auto commands = allCommands(settings.year());
    if (first == QLatin1String("help")) {
        const QString which = rest.value(1);
        if (which.isEmpty()) {
            out << helpText(settings.year());
            return kExitOk;
        }
        for (const auto& c : commands)
            if (c->name() == which) {
                out << c->usage() << Qt::endl;
                return kExitOk;
            }
        err << "Unknown command: " << which << Qt::endl;
        return kExitUsage;
    }
    for (const auto& c : commands) {
        if (c->name() != first)
            continue;
        const QStringList args = rest.mid(1);
        // --help anywhere among the command's words shows its usage instead of running it.
        if (args.contains(QLatin1String("--help"))) {
            out << c->usage() << Qt::endl;
            return kExitOk;
        }
        // Questions of the layers below are answered by the command's flags;
        // one it has no answer for stops the run with its text.
        Workspace ws(settings, runSettings.dataFolder, runSettings.server);
        Context ctx{out, err, ws};
        try {
            return c->execute(args, ctx);
        } catch (const UnscriptedQuestion& e) {
            err << "Stopped: the command has no answer for a question (" << QString::fromUtf8(e.what()) << ")"
                << Qt::endl;
            return kExitFailure;
        } catch (const ProgramEnded& e) {
            // The exit code requested through the session's end-program hook becomes the command's
            // result.
            return e.exitCode;
        } catch (const std::exception& e) {
            // An unforeseen failure is told and fails the command, never an abort.
            const ErrorInfo info = errorInfoOf(e);
            err << c->name() << ": " << QString::fromStdString(info.description) << " (" << info.number << ")"
                << Qt::endl;
            return kExitFailure;
        }
    }
    err << "Unknown command or option: " << first << "\n\n" << helpText(settings.year());
    return kExitUsage;
}

} // namespace kilvara::cli
