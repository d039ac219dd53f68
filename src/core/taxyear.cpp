#include "taxyear.h"


namespace kilvara {

std::string applicationTitle(int runYear)
{
    return std::string(kProgramTitle) + " (" + std::to_string(runYear) + ")";
}

std::string appVersion()
{
    // The project's version (CMakeLists.txt): major, minor and revision.
    return KILVARA_VERSION;
}

} // namespace kilvara
