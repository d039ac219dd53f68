#include "taxyear.h"

#include "session.h"

namespace kilvara {

int currentTaxYear()
{
    return session().taxYear;
}

std::string yearCurText()
{
    return std::to_string(currentTaxYear());
}

std::string yearPlanText()
{
    return std::to_string(planningTaxYear());
}

std::string yearLastText()
{
    return std::to_string(lastTaxYear());
}

std::string applicationTitle()
{
    return std::string(kProgramTitle) + " (" + yearCurText() + ")";
}

std::string appVersion()
{
    // Version 2011.1.0.2: major, minor and revision.
    static const std::string version = "2011.1.2";
    return version;
}

} // namespace kilvara
