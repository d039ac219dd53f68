#pragma once
// The manual page kilvara-auto(1), written from the same option
// declarations that the parsers read and --help shows, so the page cannot
// describe an option the program no longer has or miss a new one.

#include <QString>

namespace kilvara::cli {

// The whole page in man(7) markup.
QString manPage();

// Text as roff reads it literally: backslashes and minus signs escaped (so
// options print as ASCII hyphens), no line starting with a control character.
QString roffText(const QString& text);

} // namespace kilvara::cli
