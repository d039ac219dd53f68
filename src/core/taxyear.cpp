#include "taxyear.h"


namespace kilvara {

std::string applicationTitle(int runYear)
{
    return std::string(kProgramTitle) + " (" + std::to_string(runYear) + ")";
}

std::string appVersion()
{
    // Version 2011.1.0.2: major, minor and revision.
    static const std::string version = "2011.1.2";
    return version;
}

} // namespace kilvara
