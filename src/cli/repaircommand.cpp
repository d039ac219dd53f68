// kilvara-auto repair: the database repair steps on this year's file.

#include "workcommand.h"

#include "core/taxyear.h"

#include <QFileInfo>

namespace kilvara::cli {

namespace {

// The repair command takes no options and runs the workspace's repair on this year's database,
// reporting each step as it goes.
class RepairCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("repair"); }
    QString summary() const override { return QStringLiteral("check, compact and repair this year's database"); }
    std::vector<Option> options() const override { return {}; }
    QString description() const override
    {
        const QString base = QStringLiteral("Klv") + QString::number(runYear());
        return QStringLiteral(
            "Runs the database repair on %1.mdb in the data folder: removes rows without a\n"
            "record number, checks the file and rebuilds a damaged one from every row that can\n"
            "still be read (the damaged file is kept as %1-damaged-DATE-TIME.mdb), compacts\n"
            "it (through _TEMP.MDB), brings the tables up to date and replaces empty yes/no and\n"
            "number fields by false or zero. No other user may have the file open. Prints each\n"
            "step and the result.").arg(base);
    }

    // Any argument at all is a usage error. Otherwise the start-up is told not to open the
    // existing file, so repairDatabase works on the closed file.
    int execute(const QStringList& args, Context& ctx) override
    {
        if (!args.isEmpty()) {
            ctx.err << "repair takes no options\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        FlagAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        // The repair starts from the closed file: a damaged file is not
        // opened first. Only a missing file is made as at any start.
        StartUp steps;
        // Only a missing database is created during start-up; an existing one, damaged or not, is
        // left closed for the repair.
        steps.database = !ctx.ws.databaseExists();
        return startAndRun(ctx, answers, steps, [&] {
            const bool done = ctx.ws.repairDatabase([&](const std::string& step) {
                ctx.out << QString::fromStdString(step) << Qt::endl;
            });
            // The exit is success only if the repair reports done and the database is open
            // afterwards.
            return done && ctx.ws.isOpen() ? kExitOk : kExitFailure;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeRepairCommand()
{
    return std::make_unique<RepairCommand>();
}

} // namespace kilvara::cli
