/*
 * Adapts Qt values to the engine's conversion and formatting family. Each QVariant overload turns
 * its argument into a Value with toValue and the QLocale into a NumberFormat with numberFormatOf,
 * then calls the core overload of the same name. Text results come back as QString through
 * toQString. Dates pass between QDate and the engine's Date, and the no-date value maps to an
 * invalid QDate in both directions. formatDate builds the medium date itself from monthAbbrev
 * instead of using QLocale's date formats, and appExeDate formats the program file's date the same
 * way.
 */
#include "qtconvert.h"



#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace kilvara {

NumberFormat numberFormatOf(const QLocale& locale)
{
    NumberFormat f;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    // NumberFormat holds single chars, so only a one-character ASCII decimal point is kept;
    // anything else falls back to '.'.
    f.decimal = dec.size() == 1 && dec.at(0).unicode() < 128 ? dec.at(0).toLatin1() : '.';
    // A non-ASCII group separator, such as the no-break space of French locales, becomes a plain
    // space.
    if (grp.size() == 1 && grp.at(0).unicode() < 128)
        f.group = grp.at(0).toLatin1();
    else
        f.group = ' '; // no-break or narrow no-break space
    // The two separators must differ so a number stays readable. A clash on ',' gives a space, and
    // any other clash gives ','; for example, decimal ',' with group ',' ends with group ' '.
    if (f.group == f.decimal)
        f.group = f.decimal == ',' ? ' ' : ',';
    return f;
}

QString toQString(std::string_view s)
{
    // The explicit size converts exactly the view's bytes, even when the view is not
    // null-terminated.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLocale languageLocale(bool french)
{
    // The default QLocale is the application's current locale. For example, a German user asking
    // for English keeps German, because ownFrench and french are both false, while the same user
    // asking for French gets French Canada.
    const QLocale own;
    const bool ownFrench = own.language() == QLocale::French;
    if (french == ownFrench)
        return own;
    return french ? QLocale(QLocale::French, QLocale::Canada) : QLocale(QLocale::English, QLocale::Canada);
}

Value toValue(const QVariant& v)
{
    // Invalid and null variants both become the empty monostate.
    if (!v.isValid() || v.isNull())
        return std::monostate{};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return static_cast<std::int64_t>(v.toLongLong());
    // Unsigned 64-bit values can exceed int64, so they go through double along with the floating
    // types.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return fromQDate(v.toDate());
    case QMetaType::QDateTime:
        return fromQDate(v.toDateTime().date());
    // Any other type is passed as its text, which the core converters then parse.
    default:
        return v.toString().toStdString();
    }
}

QString cStrX(const QVariant& v)
{
    return toQString(cStrX(toValue(v)));
}

qint16 cIntX(const QVariant& v, const QLocale& locale)
{
    // The core converter reads with the separators taken from the locale, and it does so again on
    // every call.
    return cIntX(toValue(v), numberFormatOf(locale));
}

qint32 cLngX(const QVariant& v, const QLocale& locale)
{
    return cLngX(toValue(v), numberFormatOf(locale));
}

Money cCurX(const QVariant& v, const QLocale& locale)
{
    return cCurX(toValue(v), numberFormatOf(locale));
}

Date cDateX(const QVariant& v)
{
    return cDateX(toValue(v));
}

int cB2Chk(const QVariant& v)
{
    return cB2Chk(toValue(v));
}

Money roundCur(const QVariant& v, const QLocale& locale)
{
    return roundCur(toValue(v), numberFormatOf(locale));
}

QString formatCur(const QVariant& v, const QLocale& locale)
{
    return toQString(formatCur(toValue(v), numberFormatOf(locale)));
}

QString formatCur0(const QVariant& v, const QLocale& locale)
{
    return toQString(formatCur0(toValue(v), numberFormatOf(locale)));
}

QString formatCur4(const QVariant& v, const QLocale& locale)
{
    return toQString(formatCur4(toValue(v), numberFormatOf(locale)));
}

QString formatInt(const QVariant& v, const QLocale& locale)
{
    return toQString(formatInt(toValue(v), numberFormatOf(locale)));
}

QString formatLong(const QVariant& v, const QLocale& locale)
{
    return toQString(formatLong(toValue(v), numberFormatOf(locale)));
}

QDate toQDate(Date d)
{
    if (d.isNoDate())
        return {};
    return QDate(d.year(), d.month(), d.day());
}

Date fromQDate(const QDate& d)
{
    if (!d.isValid())
        return kNoDate;
    // fromYmd yields nothing for a date the engine cannot hold, and that case becomes the no-date
    // value.
    return Date::fromYmd(d.year(), d.month(), d.day()).value_or(kNoDate);
}

QString formatDate(Date d, const QLocale& locale)
{
    if (d.isNoDate())
        return {};
    int year = d.year();
    int month = d.month();
    int day = d.day();
    if (year < 1) {
        // Before the common era, as the calendar of QDate counts the years.
        const QDate qd = toQDate(d);
        year = qd.year();
        month = qd.month();
        day = qd.day();
    }
    const bool french = locale.language() == QLocale::French;
    const auto territory = locale.territory();
    // Month-first applies only to English in Canada or the United States. For example, 2011-07-01
    // under en_US builds "Jul" + " 1, " + "2011", and under en_GB builds "1 Jul 2011".
    const bool monthFirst = !french && locale.language() == QLocale::English &&
                            (territory == QLocale::Canada || territory == QLocale::UnitedStates);
    const QString name = toQString(monthAbbrev(month, french));
    QString text;
    // The extra 12 characters cover the day, the separators and the year.
    text.reserve(name.size() + 12);
    if (monthFirst) {
        text += name;
        text += QLatin1Char(' ');
        text += QString::number(day);
        text += QLatin1String(", ");
    } else {
        text += QString::number(day);
        text += QLatin1Char(' ');
        text += name;
        text += QLatin1Char(' ');
    }
    text += QString::number(year);
    return text;
}

QString formatDate(const QVariant& v, const QLocale& locale)
{
    return formatDate(cDateX(v), locale);
}

QString formatDateDMY(const QVariant& v, bool french)
{
    return toQString(formatDateDMY(cDateX(v), french));
}

QCollator textCollator()
{
    QLocale locale;
    // The C locale has no language order, so Canadian English is used instead.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::Canada);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString appExeDate()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // A missing program file gives empty text; otherwise the date uses the default locale.
    if (!exe.exists())
        return {};
    return formatDate(fromQDate(exe.lastModified().date()));
}

} // namespace kilvara
