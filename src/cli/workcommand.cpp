/*
 * Runs a command's start-up steps in a fixed order and then the command's own part, with the
 * command's answers installed for the whole call. The order is province tables, rates, database,
 * the empty-company warning, then the company choice.
 */
#include "workcommand.h"

#include "exchangecommandsupport.h"

#include "core/session.h"

namespace kilvara::cli {

int WorkCommand::startAndRun(Context& ctx, FlagAnswers& answers, const StartUp& steps,
                             const std::function<int()>& part) const
{
    // scope lives until the function returns, so it covers every step and part() too.
    SessionScope scope(ctx.ws.session(), answers);
    if (const auto refused = ctx.ws.installProvinceTables()) {
        ctx.err << name() << ": " << *refused << Qt::endl;
        return kExitFailure;
    }
    if (steps.rates) {
        if (const auto badKey = ctx.ws.loadRates()) {
            ctx.err << name() << ": the stored per-km rate " << *badKey << " is not a number" << Qt::endl;
            return kExitFailure;
        }
    }
    const auto run = [&] {
        if (steps.database && !ctx.ws.openDatabase())
            return kExitFailure;
        // The no-company warning only informs; the run goes on to the company step.
        if (steps.noCompany && ctx.ws.companyCount() == 0)
            ctx.ws.session().ui().tell(steps.noCompany, "", Icon::Warning);
        if (steps.company && !chooseCompany(ctx.ws, *steps.company, ctx, name()))
            return kExitFailure;
        return part();
    };
    // Without tellsStops, an UnscriptedQuestion or ProgramEnded passes out to the caller.
    if (!steps.tellsStops)
        return run();
    try {
        return run();
    } catch (const UnscriptedQuestion& q) {
        ctx.err << name() << ": " << q.what() << Qt::endl;
        return kExitFailure;
    } catch (const ProgramEnded&) {
        return kExitFailure;
    }
}

} // namespace kilvara::cli
