#pragma once
// Calendar dates as day numbers counted from 30 December 1899, the count the
// stored files and the rules of the program use. 1 January 100 stands for
// "no date" everywhere (records, SQL, imports) and is shown as empty text.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilvara {

class Date {
public:
    constexpr Date() = default; // the no-date value
    static constexpr std::int32_t kNoDateSerial = -657434;

    static constexpr Date fromSerial(std::int32_t serial) { return Date(serial); }
    // nullopt for a day that does not exist (31 April) or a year outside 100..9999.
    static std::optional<Date> fromYmd(int year, int month, int day);
    static Date noDate() { return Date(); }

    constexpr std::int32_t serial() const { return m_serial; }
    bool isNoDate() const { return m_serial == kNoDateSerial; }
    int year() const;
    int month() const;
    int day() const;

    Date addDays(std::int32_t n) const { return Date(m_serial + n); }
    friend std::int32_t operator-(Date a, Date b) { return a.m_serial - b.m_serial; }
    friend auto operator<=>(Date, Date) = default;
    friend bool operator==(Date, Date) = default;

    // "2011-07-01"; the no-date value gives "0100-01-01".
    std::string toIso() const;
    // The date of a text in exactly that form (four, two and two digits),
    // if it is a date.
    static std::optional<Date> fromIso(std::string_view text);

private:
    constexpr explicit Date(std::int32_t serial) : m_serial(serial) {}
    std::int32_t m_serial = kNoDateSerial;
};

inline constexpr Date kNoDate{};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Short English month name ("Jul") and French ("juil.").
std::string monthAbbrev(int month, bool french);

// Reads a date as a user of this program would type it. Accepted forms
// (surrounding blanks ignored, month names English or French, any case):
//   ISO            2011-07-01, 2011/07/01
//   month first    7/1/2011, 07-01-2011, 7.1.2011 (month/day/year)
//   named month    1-Jul-2011, 1 Jul 2011, 1 July 2011, 01-juil-2011,
//                  Jul 1, 2011, July 1 2011, 1er juillet 2011
//   two-digit years 00-29 mean 2000-2029, 30-99 mean 1930-1999.
// A date/time text ("2011-07-01 00:00:00", "2011-07-01T10:30") keeps its
// date when the time is a time of day. Anything else, text before or after
// the date ("-2011-07-01", "2011-07-01 25:00"), or a day that does not
// exist, gives nullopt.
std::optional<Date> parseDate(std::string_view text);

// "dd-mmm-yyyy" with the month abbreviations of the language:
// 01-Jul-2011, 01-juil.-2011 in French (parseDate reads both).
// Empty text for the no-date value.
std::string formatDateDMY(Date d, bool french);

} // namespace kilvara
