/*
 * Runs f and turns any std::exception into an error message with code 5 under the given context.
 * ProgramEnded and UnscriptedQuestion are rethrown, and exceptions not derived from std::exception
 * pass through.
 */
#include "reported.h"

#include "core/dialogue.h"
#include "core/errors.h"

#include <exception>

namespace kilvara {

void runReported(const Session& session, const std::string& context, const std::function<void()>& f)
{
    try {
        f();
    } catch (const ProgramEnded&) {
        throw;
    } catch (const UnscriptedQuestion&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(session, context, {}, ErrorInfo{5, e.what()});
    }
}

} // namespace kilvara
