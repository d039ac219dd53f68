#pragma once
// The windows' handlers report their own unexpected errors.

#include "core/session.h"
#include <functional>
#include <string>

namespace kilvara {

// Runs an operation; an unexpected error is reported under the context
// ("Company.UpdateCompany") and the operation ends where it stood. The
// user's choice to end the program passes through.
void runReported(const Session& session, const std::string& context, const std::function<void()>& f);

} // namespace kilvara
