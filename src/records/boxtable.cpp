/*
 * Turns a box table's values into the text its boxes show and reads that text back, choosing the
 * conversion by the kind of the box, and puts a box's caption into the working language with a
 * year filled in. loadBoxes and saveBoxes pick the shownValue or readValue overload by the type of
 * the record member. formattedText reformats typed text, and the company window calls it when
 * focus leaves a box.
 */
#include "boxtable.h"

#include "entry.h"

#include "core/division.h"
#include "core/session.h"
#include "settings/qtconvert.h"

#include <QLineEdit>

namespace kilvara {

QString captionText(const Session& session, const Caption& caption, int runYear)
{
    // The one place the boxes' captions take the working language.
    const QString text = QString::fromUtf8(session.tr(caption.en, caption.fr));
    // Cur fills "%1" with runYear itself and Plan with the year after it; a caption with None
    // keeps its text as written.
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

QString shownValue(const Session& session, BoxKind, const std::string& value)
{
    return toQString(value);
}

QString shownValue(const Session& session, BoxKind, std::int16_t value)
{
    return QString::number(value);
}

QString shownValue(const Session& session, BoxKind, std::int32_t value)
{
    return QString::number(value);
}

QString shownValue(const Session& session, BoxKind kind, Money value)
{
    // A Percent box holds a fraction, so 0.05 times 100 becomes 5 and showCur shows it with its
    // decimals; readValue divides by 100 again.
    if (kind == BoxKind::Percent)
        return showCur(session, Money::fromUnits(value.units() * 100));
    return QString::fromStdString(value.toPlainString());
}

QString shownValue(const Session& session, BoxKind, Date value)
{
    return toQString(formatDateDMY(value, session.french));
}

void readValue(const Session& session, BoxKind, const QString& text, std::string& into)
{
    into = text.toStdString();
}

void readValue(const Session& session, BoxKind, const QString& text, std::int16_t& into)
{
    into = readShort(session, text);
}

void readValue(const Session& session, BoxKind, const QString& text, std::int32_t& into)
{
    into = readLong(session, text);
}

void readValue(const Session& session, BoxKind kind, const QString& text, Money& into)
{
    // This undoes the Percent scaling: a typed 5.00 reads as 5 and divideRounded turns it into
    // 0.05. Every other kind stores the amount as it was read.
    into = kind == BoxKind::Percent ? divideRounded(readAmount(session, text), 100, 4) : readAmount(session, text);
}

void readValue(const Session& session, BoxKind, const QString& text, Date& into)
{
    // Text that parseDate cannot read stores Date::noDate(), so the member's old value is never
    // kept.
    into = parseDate(text.trimmed().toStdString()).value_or(Date::noDate());
}

std::optional<QString> formattedText(const Session& session, BoxKind kind, const QString& text)
{
    // Each kind that reformats reads the text with its own reader and shows the result. Returning
    // nullopt for Text, Whole and an unreadable date tells the caller to leave the text as it was
    // typed.
    switch (kind) {
    case BoxKind::Dollars:
        return showCur0(session, readAmount(session, text));
    case BoxKind::Grouped:
        return showLong(session, readLong(session, text));
    case BoxKind::Percent:
        return showCur(session, readAmount(session, text));
    case BoxKind::Date:
        if (const auto d = parseDate(text.trimmed().toStdString()))
            return toQString(formatDateDMY(*d, session.french));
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
