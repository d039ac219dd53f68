// kilvara-auto roll-forward: last year's database becomes this year's.

#include "workcommand.h"

#include "settings/settings.h"
#include "core/taxyear.h"

#include <QDir>
#include <QFileInfo>

namespace kilvara::cli {

namespace {

QString thisFile(int runYear)
{
    return databaseFileName(runYear);
}

// Last year's file: a run year N gives the name databaseFileName gives for year N-1.
QString lastFile(int runYear)
{
    return databaseFileName(runYear - 1);
}

// The end of a first start of the year: brought forward by this run, or
// made meanwhile by another user starting the year at the same moment (used
// as it is: what others wrote into it since stays).
int broughtForward(Context& ctx, bool byThisRun)
{
    // The year comes from the workspace's tax year rather than runYear(), and the message names
    // the year before it.
    const int year = ctx.ws.taxYear();
    if (byThisRun)
        ctx.out << QString::number(year - 1) << " data has been brought forward." << Qt::endl;
    else
        ctx.out << thisFile(year) << " was made meanwhile by another user: it is used as it is, and "
                << QString::number(year - 1) << " data was not brought forward again." << Qt::endl;
    // Both cases end in success: a file made by another user is accepted as this year's database.
    return kExitOk;
}

class RollForwardCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("roll-forward"); }
    // The summary names last year's file, which is worked out from the run year each time it is
    // shown.
    QString summary() const override { return QStringLiteral("bring last year's database (%1) forward").arg(lastFile(runYear())); }
    // The two figure flags are marked OneOf. Giving both is refused in execute. Giving neither
    // leaves the roll-forward question unanswered, and it then stops the command with a hint.
    std::vector<Option> options() const override
    {
        return {
            {"--bring-planning", "", "last year's planning figures become this year's current figures",
             Option::Need::OneOf},
            {"--zero-current", "", "this year's current figures are set to zero", Option::Need::OneOf},
            {"--from", "FOLDER", "the folder of last year's database (default: the data folder)"},
            {"--yes", "", "replace an existing database of this year (ALL DATA ENTERED IN IT IS LOST)"},
        };
    }
    QString description() const override
    {
        return QStringLiteral(
                   "Copies %1 (from FOLDER, or from the data folder) to %2 in the data\n"
                   "folder and rolls it forward. Companies, employees and vehicles are kept.")
            .arg(lastFile(runYear()), thisFile(runYear()));
    }

    int execute(const QStringList& args, Context& ctx) override
    {
        const StoreArgs a = parseStoreArgs(args, options());
        // Three cases show the usage and return kExitUsage: a parse error, any word that is not an
        // option, or both exclusive flags together. Without a parser error, the message asks for
        // one of the two flags.
        if (!a.error.isEmpty() || !a.words.isEmpty() || (a.flag("--bring-planning") && a.flag("--zero-current"))) {
            ctx.err << (a.error.isEmpty() ? QStringLiteral("give one of --bring-planning and --zero-current") : a.error)
                    << "\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        // bring stays empty when neither flag is given, which leaves the question to stop the
        // command. Otherwise it is true for --bring-planning and false for --zero-current.
        std::optional<bool> bring;
        if (a.flag("--bring-planning") || a.flag("--zero-current"))
            bring = a.flag("--bring-planning");
        FlagAnswers answers(ctx);
        const std::string replaceHint = thisFile(runYear()).toStdString() + " exists and would be replaced: add --yes to replace it";
        const std::string hint = "answer with --bring-planning or --zero-current";
        answers.answer(Question::BringPlanningForward, bring, hint);
        // Replacing an existing database is only ever answered yes, through --yes. Without that
        // flag the question stops the command, so nothing is replaced unasked.
        answers.answer(Question::ReplaceThisYearsDatabase, a.flag("--yes") ? std::optional(true) : std::nullopt,
                       replaceHint);
        // The database is this command's own work: it is made from last
        // year's file, or opened before last year's is brought into it.
        StartUp steps;
        steps.database = false;
        return startAndRun(ctx, answers, steps, [&] {
            // A --from folder is made absolute against the current directory before it is compared
            // with the data folder.
            const QString folder = a.has("--from") ? QDir(a.value("--from")).absolutePath() : ctx.ws.dataFolder();
            // A first start is a run where this year's database does not exist yet.
            const bool firstStart = !ctx.ws.databaseExists();
            // From the data folder itself, opening the database brings last year forward, as the
            // windowed program does at a first start. broughtForward() then tells whether this run
            // or another user made the file.
            if (firstStart && folder == ctx.ws.dataFolder()) {
                // As at the program's first start of the year.
                if (!ctx.ws.lastYearExists(folder)) {
                    ctx.err << "The data folder holds no " << lastFile(runYear()) << " to bring forward." << Qt::endl;
                    return kExitFailure;
                }
                if (!ctx.ws.openDatabase())
                    return kExitFailure;
                return broughtForward(ctx, ctx.ws.broughtForward());
            }
            if (firstStart) {
                if (!ctx.ws.lastYearExists(folder)) {
                    ctx.err << "The selected folder does not contain a " << QString::number(runYear() - 1)
                            << " Kilvara Auto database file." << Qt::endl;
                    return kExitFailure;
                }
                // When the source is another folder, the data folder may not exist yet, so it is
                // created before last year's file is brought into it.
                QDir().mkpath(ctx.ws.dataFolder());
                const YearStart made = ctx.ws.bringLastYearForward(folder);
                // Any YearStart other than Failed or Brought means the file was made meanwhile and
                // is used as it is.
                if (made == YearStart::Failed || !ctx.ws.openDatabase())
                    return kExitFailure;
                return broughtForward(ctx, made == YearStart::Brought);
            }
            // This year's database already exists. It is opened first, then last year's data from
            // the folder is brought into it, and the boolean result becomes the exit code.
            if (!ctx.ws.openDatabase())
                return kExitFailure;
            return ctx.ws.bringForwardFrom(folder) ? kExitOk : kExitFailure;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeRollForwardCommand()
{
    return std::make_unique<RollForwardCommand>();
}

} // namespace kilvara::cli
