/*
 * Maps any exception to the number and text an error message shows.
 */
#include "errors.h"

#include <stdexcept>

namespace kilvara {

ErrorInfo errorInfoOf(const std::exception& e)
{
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&e))
        return numbered->info();
    if (dynamic_cast<const std::overflow_error*>(&e))
        return ErrorInfo{6, "Overflow"};
    return ErrorInfo{5, e.what()};
}

} // namespace kilvara
