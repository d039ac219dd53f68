/*
 * Converts between the program's Value and the QVariant a driver binds or returns, by field type
 * code. toStored and fromStored are the entry points. The money and date readers also serve
 * values, such as sums, that come from no single field.
 */
#include "store/schema/storedvalue.h"

#include "store/schema/schema.h"

#include <cmath>

namespace kilvara::store {

QVariant storedDate(Date d)
{
    return QString::fromStdString(d.toIso());
}

Money moneyFromStored(const QVariant& raw)
{
    // A real counts units and is rounded half to even, so 123400.0 stays 123400 units. Text is
    // read as a decimal amount, and a default Money results when it does not parse.
    switch (raw.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromUnits(static_cast<std::int64_t>(roundHalfEven(raw.toDouble())));
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Written by hand as a decimal amount.
        const auto m = Money::fromDecimalText(raw.toString().trimmed().toStdString());
        return m ? *m : Money();
    }
    default:
        return Money::fromUnits(raw.toLongLong());
    }
}

Date dateFromStored(const QVariant& raw)
{
    if (raw.isNull())
        return kNoDate;
    // A number is a day serial, with any fraction of a day floored away: 40725.75 gives 40725.
    // Text tries ISO, then parseDate, else gives the no-date value.
    switch (raw.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Date::fromSerial(static_cast<std::int32_t>(std::floor(raw.toDouble())));
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Date::fromSerial(static_cast<std::int32_t>(raw.toLongLong()));
    default: {
        const QString t = raw.toString();
        const std::string text = t.toStdString();
        // The form the program writes: YYYY-MM-DD.
        if (const auto date = Date::fromIso(text))
            return *date;
        const auto d = parseDate(text);
        return d ? *d : kNoDate;
    }
    }
}

QVariant toStored(int type, const Value& v)
{
    if (isNull(v))
        return QVariant();
    switch (type) {
    case kBoolean:
        if (const bool* b = std::get_if<bool>(&v))
            return storedBool(*b);
        return storedBool(cIntX(v) != 0);
    case kInteger:
        return QVariant(static_cast<int>(cIntX(v)));
    case kLong:
        return QVariant(static_cast<int>(cLngX(v)));
    case kCurrency:
        // Goes through storedInteger, which stops an amount at the field's limit.
        return QVariant(static_cast<qlonglong>(storedInteger(cCurX(v))));
    case kDate:
        return storedDate(cDateX(v));
    default:
        return QString::fromStdString(cStrX(v));
    }
}

Value fromStored(int type, const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid())
        return std::monostate{};
    switch (type) {
    case kBoolean: {
        // Text reads true for "true" in any case or for a non-zero number such as "-1"; "yes"
        // reads false.
        if (raw.typeId() == QMetaType::QString) {
            const QString t = raw.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok && d != 0;
        }
        return raw.toDouble() != 0;
    }
    case kInteger:
    case kLong:
        if (raw.typeId() == QMetaType::QString)
            return static_cast<std::int64_t>(cLngX(Value(raw.toString().toStdString())));
        return static_cast<std::int64_t>(raw.toLongLong());
    case kCurrency:
        return moneyFromStored(raw);
    case kDate:
        return dateFromStored(raw);
    default:
        return raw.toString().toStdString();
    }
}

} // namespace kilvara::store
