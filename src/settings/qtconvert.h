#pragma once
// The common conversions and formats over Qt types, in the user's locale:
// the same family as core/convert.h (cCurX, formatCur0, ...), overloaded for
// QVariant and QLocale, which adapt to the rules there and add the locale's
// medium date.

#include "core/convert.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace kilvara {

// The separators of a locale (the default locale when none is given).
NumberFormat numberFormatOf(const QLocale& locale = QLocale());

// The locale of the dates shown in a language: the user's own locale, unless
// it is French and English is wanted or the other way round; then Canada's
// in that language (so a French user reads "1 juil. 2011" on any machine).
QLocale languageLocale(bool french);

// A field or setting value as the engine's Value. Null and invalid variants
// are Null; QDate and QDateTime are dates; bool is -1/0 when read as a number.
Value toValue(const QVariant& v);
QString toQString(std::string_view s);

QString cStrX(const QVariant& v);
qint16 cIntX(const QVariant& v, const QLocale& locale = QLocale());
qint32 cLngX(const QVariant& v, const QLocale& locale = QLocale());
Money cCurX(const QVariant& v, const QLocale& locale = QLocale());
Date cDateX(const QVariant& v);
int cB2Chk(const QVariant& v);
Money roundCur(const QVariant& v, const QLocale& locale = QLocale());

QString formatCur(const QVariant& v, const QLocale& locale = QLocale());
QString formatCur0(const QVariant& v, const QLocale& locale = QLocale());
QString formatCur4(const QVariant& v, const QLocale& locale = QLocale());
QString formatInt(const QVariant& v, const QLocale& locale = QLocale());
QString formatLong(const QVariant& v, const QLocale& locale = QLocale());
// The locale's medium date: "Jul 1, 2011" in English (Canada, United
// States), "1 juil. 2011" in French and "1 Jul 2011" elsewhere. Empty text
// for the no-date value and for anything that is not a date. Without a
// locale, the dates of the user's locale.
QString formatDate(const QVariant& v, const QLocale& locale = QLocale());
QString formatDate(Date d, const QLocale& locale = QLocale());
// "dd-mmm-yyyy": 01-Jul-2011, 01-juil.-2011 in French.
QString formatDateDMY(const QVariant& v, bool french);

QDate toQDate(Date d);   // invalid QDate for the no-date value
Date fromQDate(const QDate& d); // the no-date value for an invalid QDate

// How names are compared and sorted everywhere (the database, the lists of
// the windows): without regard to case, accented letters included ("école"
// equals "ÉCOLE"), in the order of the user's language ("École" among the
// E's, before "Zeta"). A machine without a language of its own (the C locale)
// sorts as Canadian English, whatever the working language: the database's
// indexes must not depend on who opened it.
QCollator textCollator();

// The date of the program file, as a medium date; empty when unreadable.
QString appExeDate();

} // namespace kilvara
