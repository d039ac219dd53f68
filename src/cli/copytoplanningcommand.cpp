// kilvara-auto copy-to-planning: current year vehicle figures to the planning year.

#include "workcommand.h"

#include "core/taxyear.h"

namespace kilvara::cli {

namespace {

// cur and plan give the run's year and the next one as text: a run year Y reads as Y and Y+1 in
// the summary and description.
QString cur(int runYear)
{
    return QString::number(runYear);
}

QString plan(int runYear)
{
    return QString::number(runYear + 1);
}

class CopyToPlanningCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("copy-to-planning"); }
    QString summary() const override
    {
        return QStringLiteral("copy %1 kilometres (and reimbursements) to %2").arg(cur(runYear()), plan(runYear()));
    }
    std::vector<Option> options() const override
    {
        return {
            {"--reimbursements", "", "also copy the reimbursements and the actual operating cost"},
            {"--yes", "", "proceed", Option::Need::Required},
        };
    }
    QString description() const override
    {
        return QStringLiteral(
                   "For every vehicle of every company still available at the end of %1 (no date\n"
                   "returned, or returned after 1 January %2), copies the total and personal\n"
                   "kilometres of %1 to %2. Prints the number of vehicles copied.")
            .arg(cur(runYear()), plan(runYear()));
    }

    int execute(const QStringList& args, Context& ctx) override
    {
        const StoreArgs a =
            parseStoreArgs(args, options());
        // The command takes no words. The first stray word is named, unless parsing already
        // failed, in which case its error is shown instead.
        if (!a.error.isEmpty() || !a.words.isEmpty()) {
            ctx.err << (a.error.isEmpty() ? QStringLiteral("unexpected argument %1").arg(a.words.value(0)) : a.error)
                    << "\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        FlagAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        // With --yes both copy questions are answered yes. Without it they get nullopt together
        // with the hint "add --yes to copy". The reimbursement question is always answered from
        // its own flag.
        const std::optional<bool> go = a.flag("--yes") ? std::optional(true) : std::nullopt;
        answers.answer(Question::CopyToPlanning, go, "add --yes to copy");
        answers.answer(Question::ProceedWithCopy, go, "add --yes to copy");
        answers.answer(Question::CopyReimbursements, a.flag("--reimbursements"), {});
        return startAndRun(ctx, answers, StartUp{}, [&] {
            const int copied = ctx.ws.copyToPlanning();
            // A negative count from copyToPlanning ends the command with kExitFailure and prints
            // no count.
            if (copied < 0)
                return kExitFailure;
            ctx.out << "Vehicles copied: " << copied << Qt::endl;
            return kExitOk;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeCopyToPlanningCommand()
{
    return std::make_unique<CopyToPlanningCommand>();
}

} // namespace kilvara::cli
