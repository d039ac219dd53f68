#pragma once
// The common conversions and formats over Qt types, in the user's locale.
// The rules themselves live in calc/convert.h; these adapt QVariant and
// QString to them and add the locale's medium date.

#include "core/convert.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace kilvara {

// The separators of a locale (the default locale when none is given).
NumberFormat numberFormatOf(const QLocale& locale = QLocale());

// A field or setting value as the engine's Value. Null and invalid variants
// are Null; QDate and QDateTime are dates; bool is -1/0 when read as a number.
Value toValue(const QVariant& v);
QString toQString(std::string_view s);

QString CStrX(const QVariant& v);
qint16 CIntX(const QVariant& v, const QLocale& locale = QLocale());
qint32 CLngX(const QVariant& v, const QLocale& locale = QLocale());
Money CCurX(const QVariant& v, const QLocale& locale = QLocale());
Date CDateX(const QVariant& v);
int CB2Chk(const QVariant& v);
Money RoundCur(const QVariant& v, const QLocale& locale = QLocale());

QString FormatCur(const QVariant& v, const QLocale& locale = QLocale());
QString FormatCur0(const QVariant& v, const QLocale& locale = QLocale());
QString FormatCur4(const QVariant& v, const QLocale& locale = QLocale());
QString FormatInt(const QVariant& v, const QLocale& locale = QLocale());
QString FormatLong(const QVariant& v, const QLocale& locale = QLocale());
// The locale's medium date: "Jul 1, 2011" in English (Canada, United
// States), "1 juil. 2011" in French and "1 Jul 2011" elsewhere. Empty text
// for the no-date value and for anything that is not a date.
QString FormatDate(const QVariant& v, const QLocale& locale = QLocale());
QString FormatDate(Date d, const QLocale& locale = QLocale());
// "dd-mmm-yyyy": 01-Jul-2011.
QString FormatDateDMY(const QVariant& v);

QDate toQDate(Date d);   // invalid QDate for the no-date value
Date fromQDate(const QDate& d); // the no-date value for an invalid QDate

// How names are compared and sorted everywhere (the database, the lists of
// the windows): without regard to case, accented letters included ("école"
// equals "ÉCOLE"), in the order of the user's language ("École" among the
// E's, before "Zeta"). A machine without a language of its own (the C locale)
// sorts as Canadian English, or Canadian French in the French working language.
QCollator textCollator();

// The date of the program file, as a medium date; empty when unreadable.
QString AppExeDate();
QString AppVersion();

} // namespace kilvara
