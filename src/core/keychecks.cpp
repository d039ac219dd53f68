/*
 * Checks what is typed into a box. isValidCur passes an amount that isCurInRange accepts under the
 * session's number format; otherwise it beeps and shows a warning in the working language.
 * isValidKey passes a key code through a series of flag rules and beeps on any refusal.
 */
#include "keychecks.h"

#include "dialogue.h"

namespace kilvara {

bool isValidCur(const Session& session, const Value& value)
{
    if (isCurInRange(value, session.numbers))
        return true;
    errorSound(session);
    session.ui().tell(session.tr("Value must be in the range -999,999,999.99 to 999,999,999.99",
                 "La valeur doit être entre -999.999.999.99 et 999.999.999.99"),
              session.tr("Invalid Entry", ""), Icon::Warning);
    return false;
}

bool isValidKey(const Session& session, int keyCode, std::string_view flags)
{
    // Case-blind for letter flags: asking for 'N' also matches an 'n' in flags; non-letter flags
    // such as '+' match only themselves.
    const auto has = [&](char f) {
        for (char c : flags)
            if (c == f || (f >= 'A' && f <= 'Z' && c == f + ('a' - 'A')))
                return true;
        return false;
    };
    // The ASCII backspace, tab and carriage-return codes pass whatever the flags are.
    if (keyCode == 8 || keyCode == 9 || keyCode == 13)
        return true;
    if (has('F')) {
        const std::string_view forbidden = " :;,./\\|<>*?";
        if (keyCode < 0 || keyCode > 255 || forbidden.find(static_cast<char>(keyCode)) == std::string_view::npos)
            return true;
    }
    if ((has('N') || has('P') || has('Z')) && (keyCode == 32 || (keyCode >= '0' && keyCode <= '9')))
        return true;
    if (has('P') && (keyCode == '-' || keyCode == '(' || keyCode == ')'))
        return true;
    // The rules are permissive, so any one that matches accepts the key. With "NZ+", '5' passes,
    // '-' fails because '+' is present, and '.' fails because 'Z' is present. With "N", all three
    // pass.
    if (!has('+') && keyCode == '-')
        return true;
    if (!has('Z') && (keyCode == '.' || keyCode == ','))
        return true;
    if (has('Y') && (keyCode == 'Y' || keyCode == 'y' || keyCode == 'N' || keyCode == 'n'))
        return true;
    errorSound(session);
    return false;
}

} // namespace kilvara
