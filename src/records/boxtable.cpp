#include "boxtable.h"

#include "entry.h"

#include "core/division.h"
#include "core/session.h"
#include "settings/qtconvert.h"

#include <QLineEdit>

namespace kilvara {

QString captionText(const Caption& caption, int runYear)
{
    // The one place the boxes' captions take the working language.
    const QString text = QString::fromUtf8(tr(caption.en, caption.fr));
    switch (caption.year) {
    case CaptionYear::Cur:
        return text.arg(QString::number(runYear));
    case CaptionYear::Plan:
        return text.arg(QString::number(runYear + 1));
    case CaptionYear::None:
        break;
    }
    return text;
}

QString shownValue(BoxKind, const std::string& value)
{
    return toQString(value);
}

QString shownValue(BoxKind, std::int16_t value)
{
    return QString::number(value);
}

QString shownValue(BoxKind, std::int32_t value)
{
    return QString::number(value);
}

QString shownValue(BoxKind kind, Money value)
{
    if (kind == BoxKind::Percent)
        return showCur(Money::fromUnits(value.units() * 100));
    return QString::fromStdString(value.toPlainString());
}

QString shownValue(BoxKind, Date value)
{
    return toQString(formatDateDMY(value));
}

void readValue(BoxKind, const QString& text, std::string& into)
{
    into = text.toStdString();
}

void readValue(BoxKind, const QString& text, std::int16_t& into)
{
    into = readShort(text);
}

void readValue(BoxKind, const QString& text, std::int32_t& into)
{
    into = readLong(text);
}

void readValue(BoxKind kind, const QString& text, Money& into)
{
    into = kind == BoxKind::Percent ? divideRounded(readAmount(text), 100, 4) : readAmount(text);
}

void readValue(BoxKind, const QString& text, Date& into)
{
    into = parseDate(text.trimmed().toStdString()).value_or(Date::noDate());
}

std::optional<QString> formattedText(BoxKind kind, const QString& text)
{
    switch (kind) {
    case BoxKind::Dollars:
        return showCur0(readAmount(text));
    case BoxKind::Grouped:
        return showLong(readLong(text));
    case BoxKind::Percent:
        return showCur(readAmount(text));
    case BoxKind::Date:
        if (const auto d = parseDate(text.trimmed().toStdString()))
            return toQString(formatDateDMY(*d));
        break;
    case BoxKind::Text:
    case BoxKind::Whole:
        break;
    }
    return std::nullopt;
}

namespace detail {
void setBoxText(QLineEdit* box, const QString& text)
{
    box->setText(text);
}

QString boxText(const QLineEdit* box)
{
    return box->text();
}
} // namespace detail

} // namespace kilvara
