#pragma once
// A record window's boxes as one table: a row a box, in the order of the
// window's fields (fields.h), holding the record member the box shows, its
// caption in both languages, how it shows and reads its value, its length,
// the keys it takes, its look and its place on the form. The window makes,
// places, captions, loads, formats and saves its boxes from the table (see
// RecordWindow's box functions and loadBoxes / saveBoxes below). What
// depends on the data or on other boxes (a caption that follows the lease, a
// box enabled by another, the checks across boxes) stays in the window.

#include "core/session.h"
#include "core/date.h"
#include "core/money.h"

#include <QString>
#include <Qt>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class QLineEdit;

namespace kilvara {

// How a box shows its value and reads it back.
enum class BoxKind {
    Text,    // the text as stored
    Whole,   // a whole number as it is (pay periods, days)
    Grouped, // a whole number with thousands separators (kilometres)
    Dollars, // an amount in whole dollars, thousands separators, negatives in parentheses
    Percent, // a fraction (0.05) shown in percent with two decimals (5.00)
    Date,    // "dd-mmm-yyyy"; a text that is not a date reads as no date
};

// The year a caption names in place of its "%1".
enum class CaptionYear { None, Cur, Plan };

// A box's caption, beside it in the column before it: English, French.
struct Caption {
    const char* en = nullptr; // none: the box has no caption of its own
    const char* fr = nullptr;
    CaptionYear year = CaptionYear::None;
};

// A box's width: `count` times the width of `sample` in the window's font,
// fixed or at least; no sample: as the layout makes it.
struct BoxWidth {
    const char* sample = nullptr;
    int count = 0;
    bool atLeast = false;
};

// Where a box goes: the grid (by its place in the list the window gives),
// row, column and the columns it spans.
struct BoxPlace {
    int grid = 0;
    int row = 0;
    int column = 0;
    int span = 1;
};

// Everything about a box but its record member.
struct BoxTraits {
    Caption caption;
    BoxKind kind;
    int maxLength;
    const char* keys;     // the key filter's flags (isValidKey); nullptr: any key
    bool upper;           // letters turned to upper case as they are typed
    Qt::Alignment align;  // of the text in the box
    BoxWidth width;
    BoxPlace place;
};

// The record member a box shows and saves; none for a box that shows a
// figure worked out from others.
template <class Record>
using BoxMember = std::variant<std::monostate, std::string Record::*, std::int16_t Record::*,
                               std::int32_t Record::*, Money Record::*, Date Record::*>;

template <class Record, class Field>
struct BoxRow {
    Field field;
    const char* stored; // the field's stored name, for its null (nullptr: the box stores nothing)
    BoxMember<Record> member;
    BoxTraits box;
};

// The caption in the working language, the year put in (the run's year for
// the current year, the next for the planning year).
QString captionText(const Session& session, const Caption& caption, int runYear);

// A value as its box shows it when loaded, and the box's text read back.
QString shownValue(const Session& session, BoxKind kind, const std::string& value);
QString shownValue(const Session& session, BoxKind kind, std::int16_t value);
QString shownValue(const Session& session, BoxKind kind, std::int32_t value);
QString shownValue(const Session& session, BoxKind kind, Money value);
QString shownValue(const Session& session, BoxKind kind, Date value);
void readValue(const Session& session, BoxKind kind, const QString& text, std::string& into);
void readValue(const Session& session, BoxKind kind, const QString& text, std::int16_t& into);
void readValue(const Session& session, BoxKind kind, const QString& text, std::int32_t& into);
void readValue(const Session& session, BoxKind kind, const QString& text, Money& into);
void readValue(const Session& session, BoxKind kind, const QString& text, Date& into);

// A box's text in its display format; none when the kind leaves the text
// as typed (text, whole numbers, a date that is not one).
std::optional<QString> formattedText(const Session& session, BoxKind kind, const QString& text);

// Whether a table's rows follow its fields' order (a window checks its table
// with it at compile time).
template <class Record, class Field, std::size_t N>
constexpr bool inFieldOrder(const BoxRow<Record, Field> (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].field) != i)
            return false;
    return true;
}

// The traits of a table, in its order.
template <class Record, class Field, std::size_t N>
std::vector<const BoxTraits*> boxTraits(const BoxRow<Record, Field> (&table)[N])
{
    std::vector<const BoxTraits*> traits;
    for (const auto& row : table)
        traits.push_back(&row.box);
    return traits;
}

// For a record that is never stored with nulls.
inline bool neverNull(const char*)
{
    return false;
}

namespace detail {
void setBoxText(QLineEdit* box, const QString& text);
QString boxText(const QLineEdit* box);
} // namespace detail

// Copies each member of the record into its box: empty when the stored
// record holds no value for it (isNull, by the stored field's name).
template <class Record, class Field, std::size_t N, class IsNull>
void loadBoxes(const Session& session, const BoxRow<Record, Field> (&table)[N], const Record& record, const std::vector<QLineEdit*>& boxes,
               IsNull isNull)
{
    for (std::size_t i = 0; i < N && i < boxes.size(); ++i) {
        const auto& row = table[i];
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    const bool null = row.stored && isNull(row.stored);
                    detail::setBoxText(boxes[i], null ? QString() : shownValue(session, row.box.kind, record.*member));
                }
            },
            table[i].member);
    }
}

// Reads each box back into its record member.
template <class Record, class Field, std::size_t N>
void saveBoxes(const Session& session, const BoxRow<Record, Field> (&table)[N], Record& record, const std::vector<QLineEdit*>& boxes)
{
    for (std::size_t i = 0; i < N && i < boxes.size(); ++i) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    readValue(session, table[i].box.kind, detail::boxText(boxes[i]), record.*member);
            },
            table[i].member);
    }
}

} // namespace kilvara
