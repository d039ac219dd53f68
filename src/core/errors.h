#pragma once
// A failure's number and text, as error messages show them.

#include <stdexcept>
#include <string>

namespace kilvara {

struct ErrorInfo {
    int number = 0;           // 0: no current error
    std::string description;
};

// A failure that carries the number and text errorMsg shows for it (the
// database's errors are such), so a window reports it without knowing
// where it came from.
class NumberedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual ErrorInfo info() const = 0;
};

// The number and text errorMsg shows for a failure: a numbered error's own;
// "Overflow" (6) for an amount beyond what the figures hold, 5 for anything
// else.
ErrorInfo errorInfoOf(const std::exception& e);

// The choices after an error: stop the failing procedure (0), run the
// failing step again (4), go on with the next step (5).
enum ErrorResult { kErrorStop = 0, kErrorRetry = 4, kErrorIgnore = 5 };

} // namespace kilvara
