#include "figures.h"

#include "settings/qtconvert.h"

namespace kilvara::reportmodel {

Figures Figures::inLanguage(NumberFormat numbers, bool french)
{
    return Figures(numbers, languageLocale(french));
}

QString Figures::dollars(Money m) const
{
    return toQString(formatCur0(m, m_numbers));
}

QString Figures::dollars(std::int64_t n) const
{
    // Held as it is: a count beyond the money range is still written whole.
    return toQString(formatCur0(Value(n), m_numbers));
}

QString Figures::count(std::int64_t n) const
{
    return toQString(formatInt(n, m_numbers));
}

QString Figures::date(Date d) const
{
    return formatDate(d, m_dates);
}

} // namespace kilvara::reportmodel
