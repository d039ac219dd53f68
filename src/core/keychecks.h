#pragma once
// The checks of what is typed into a box: amounts in range, keys a box takes.

#include "convert.h"
#include "session.h"

#include <string_view>

namespace kilvara {

// Amounts between -999,999,999.99 and 999,999,999.99 pass; others beep and
// show "Value must be in the range ..." and fail.
bool isValidCur(const Session& session, const Value& value);
// Whether a key typed into a text box is accepted under the flag letters
// ("N" signed decimal, "NZ+" whole number without sign, "P" phone, "Y" yes/no
// letter, "F" file name). A refused key beeps.
bool isValidKey(const Session& session, int keyCode, std::string_view flags);

} // namespace kilvara
