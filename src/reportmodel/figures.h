#pragma once
// The figures of the printed reports and of the export files as texts, by
// one set of rules: whole dollars with the digits grouped and a negative
// amount in brackets ("1,235", "(1,235)"), counts with the digits grouped
// and a minus sign, and dates in a locale's medium format (empty for the
// no-date value). Both renderers write through it, so a figure reads the
// same on paper and in the file.
//
// The separators and the date locale are given: the formatter reads no
// setting and no session, and a test can hold it to any language.

#include "core/convert.h"
#include "core/date.h"
#include "core/money.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace kilvara::reportmodel {

class Figures {
public:
    // `numbers`: the separators of the digits; `dates`: the locale whose
    // medium date format dates are written in.
    Figures(NumberFormat numbers, QLocale dates) : m_numbers(numbers), m_dates(std::move(dates)) {}
    // The dates of a language (languageLocale): the report of a French
    // employee dates its lines in French.
    static Figures inLanguage(NumberFormat numbers, bool french);

    QString dollars(Money m) const;
    QString dollars(std::int64_t n) const;
    QString count(std::int64_t n) const;
    QString date(Date d) const;

private:
    NumberFormat m_numbers;
    QLocale m_dates;
};

} // namespace kilvara::reportmodel
