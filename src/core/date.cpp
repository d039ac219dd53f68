/*
 * Converts between calendar dates and the day serials of Date, and reads and writes dates as text.
 * A serial becomes days from 1970-01-01 by adding kEpochOffset, then goes through civilFromDays to
 * year, month and day; fromYmd takes the opposite path through daysFromCivil. parseDate trims the
 * text and cuts off a valid time of day. It splits the rest into letter words and digit runs and
 * picks the field order from which of the three parts are all digits. Every accepted text ends in
 * fromYmd, which rejects days that do not exist, and the month tables serve both parsing and
 * formatting.
 */
#include "date.h"


#include "text.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace kilvara {

namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counts the year from March so the leap day falls at its end: January and February belong to
    // the previous year. For 2000-03-01 the result is 5 × 146097 − 719468 = 11017, which is 10957
    // (2000-01-01) plus 60 days.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days; for negative years the subtraction makes the
    // division round toward minus infinity.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: (153 × month index + 2) / 5 gives the days before that
    // month, with March as index 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // The inverse of daysFromCivil: adding 719468 moves the origin from 1970-01-01 to 0000-03-01,
    // day 0 of era 0.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Year within the era, correcting 365-day years for the leap days of the four-, hundred- and
    // four-hundred-year cycles.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so indices 10 and 11 are January and February, which belong to
    // the following year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

const std::array<const char*, 12> kEnShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kFrShort = {"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                              "juil.", "août", "sept.", "oct.", "nov.", "déc."};

// Month from an English or French name or abbreviation; 0 when none.
int monthFromName(std::string word)
{
    // Lowercased byte by byte and stripped of trailing dots, so "JUIL." and "juil" both match.
    for (auto& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!word.empty() && word.back() == '.')
        word.pop_back();
    if (word.empty())
        return 0;
    static const std::array<std::vector<std::string>, 12> names = {{
        {"january", "janvier", "janv"},
        {"february", "février", "fevrier", "févr", "fevr", "fév", "fev"},
        {"march", "mars", "mar"},
        {"april", "avril", "avr"},
        {"may", "mai"},
        {"june", "juin"},
        {"july", "juillet", "juil"},
        {"august", "août", "aout", "aoû"},
        {"september", "septembre", "sept"},
        {"october", "octobre"},
        {"november", "novembre"},
        {"december", "décembre", "decembre", "déc"},
    }};
    for (int m = 0; m < 12; ++m) {
        // The English three-letter abbreviations come from kEnShort and are not repeated in names;
        // a word matching nothing gives 0, which parseDate rejects.
        std::string en = kEnShort[m];
        for (auto& c : en)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == en)
            return m + 1;
        for (const auto& n : names[m])
            if (word == n)
                return m + 1;
    }
    return 0;
}

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int expandYear(const std::string& s)
{
    // Only called on runs of two or four digits, so stoi always has a number to read. Two digits
    // pivot at 30: "29" gives 2029, "30" gives 1930.
    const int y = std::stoi(s);
    if (s.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 for a month outside 1..12.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::fromYmd(int year, int month, int day)
{
    // Year 100 passes this check, so the no-date day, 1 January 100, can be built and read back
    // from its ISO text.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > daysInMonth(year, month))
        return std::nullopt;
    return Date(static_cast<std::int32_t>(daysFromCivil(year, month, day) - kEpochOffset));
}

// Each of year, month and day runs the whole serial-to-date conversion anew.
int Date::year() const
{
    int y, m, d;
    civilFromDays(m_serial + kEpochOffset, y, m, d);
    return y;
}

int Date::month() const
{
    int y, m, d;
    civilFromDays(m_serial + kEpochOffset, y, m, d);
    return m;
}

int Date::day() const
{
    int y, m, d;
    civilFromDays(m_serial + kEpochOffset, y, m, d);
    return d;
}

std::string Date::toIso() const
{
    int y, m, d;
    civilFromDays(m_serial + kEpochOffset, y, m, d);
    // Years outside 0..9999 do not fit the four-digit fast path below; snprintf also writes a
    // minus sign.
    if (y < 0 || y > 9999) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
        return buf;
    }
    // Written digit by digit: large files write a date per field.
    const auto digit = [](int v) { return static_cast<char>('0' + v); };
    return {digit(y / 1000), digit(y / 100 % 10), digit(y / 10 % 10), digit(y % 10), '-', digit(m / 10),
            digit(m % 10),   '-',                 digit(d / 10),       digit(d % 10)};
}

std::optional<Date> Date::fromIso(std::string_view t)
{
    // Only the exact form with four, two and two digits; a sign, a blank or another width is
    // rejected before any digit is read.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    const auto digits = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            // -1 marks a non-digit; a field of digits is never negative.
            if (t[i] < '0' || t[i] > '9')
                return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    // fromYmd rejects days such as 2011-02-30 and years below 100, such as 0099.
    return fromYmd(y, m, d);
}

std::string monthAbbrev(int month, bool french)
{
    if (month < 1 || month > 12)
        return {};
    return french ? kFrShort[month - 1] : kEnShort[month - 1];
}

std::string formatDateDMY(Date d, bool french)
{
    // A real date always has a month in 1..12, so the table index below stays in range.
    if (d.isNoDate())
        return {};
    char buf[32];
    const char* month = french ? kFrShort[d.month() - 1] : kEnShort[d.month() - 1];
    std::snprintf(buf, sizeof buf, "%02d-%s-%04d", d.day(), month, d.year());
    return buf;
}

namespace {
// "hh:mm" or "hh:mm:ss", with an optional fraction of a second.
bool isTimeOfDay(const std::string& t)
{
    int fields[3] = {0, 0, 0};
    int n = 0;
    std::size_t i = 0;
    // Reads up to three fields of exactly two digits joined by colons: "9:30" fails on its
    // one-digit hour, and "123:00" fails because no colon follows the first two digits.
    while (n < 3) {
        const std::size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - start < 2)
            fields[n] = fields[n] * 10 + (t[i++] - '0');
        if (i - start != 2)
            return false;
        ++n;
        if (i == t.size() || t[i] != ':')
            break;
        ++i;
    }
    // A fraction is allowed only after seconds: "10:30:15.5" is a time of day, "10:30.5" is not.
    if (n == 3 && i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
    }
    return n >= 2 && i == t.size() && fields[0] < 24 && fields[1] < 60 && fields[2] < 60;
}
} // namespace

std::optional<Date> parseDate(std::string_view input)
{
    std::string text = allTrim(std::string(input));
    // A date/time text keeps its date part when the time is a time of day.
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 'T') && text[4] == '-') {
        if (!isTimeOfDay(allTrim(text.substr(11))))
            return std::nullopt;
        text.resize(10);
    }
    if (text.empty())
        return std::nullopt;

    // Split into words of letters (any byte >= 0x80 counts as a letter, for
    // accented French month names) and runs of digits.
    std::vector<std::string> parts;
    std::vector<char> seps; // separator seen before each part
    char pendingSep = 0;
    std::string cur;
    // 1 for digits, 2 for letter words, 0 for separators.
    auto kind = [](unsigned char c) {
        if (c >= '0' && c <= '9')
            return 1;
        if (std::isalpha(c) || c >= 0x80 || c == '.')
            return 2;
        return 0;
    };
    int curKind = 0;
    for (unsigned char c : text) {
        int k = kind(c);
        // A dot continues a letter word ("juil.") but separates fields after digits ("7.1.2011");
        // at the start it is rejected.
        if (c == '.' && curKind != 2) // a dot after digits separates fields
            k = 0;
        // Nothing may stand before the date ("-2011-07-01").
        if (k == 0 && parts.empty() && cur.empty())
            return std::nullopt;
        // A character of the same kind extends the current part; a change of kind, or a separator,
        // closes it.
        if (k != 0 && k == curKind) {
            cur += static_cast<char>(c);
            continue;
        }
        if (!cur.empty()) {
            parts.push_back(cur);
            seps.push_back(pendingSep);
            pendingSep = 0;
            cur.clear();
        }
        curKind = k;
        // A blank or comma is kept as the separator only when no other was seen, so "Jul 1, 2011"
        // and "1-Jul-2011" both split into three parts.
        if (k == 0) {
            if (c != ' ' && c != ',')
                pendingSep = static_cast<char>(c);
            else if (!pendingSep)
                pendingSep = ' ';
        } else {
            cur += static_cast<char>(c);
        }
    }
    if (!cur.empty()) {
        parts.push_back(cur);
        seps.push_back(pendingSep);
    } else if (pendingSep) {
        return std::nullopt; // nor after it ("2011-07-01-")
    }
    // "1er juillet 2011"
    if (parts.size() == 4 && allDigits(parts[0]) && parts[1] == "er") {
        parts.erase(parts.begin() + 1);
        seps.erase(seps.begin() + 1);
    }
    if (parts.size() != 3)
        return std::nullopt;

    int y = 0, m = 0, d = 0;
    const bool n0 = allDigits(parts[0]), n1 = allDigits(parts[1]), n2 = allDigits(parts[2]);
    // All three numeric: four digits first means year-month-day; otherwise month/day/year with a
    // two- or four-digit year, so "01/07/2011" is 7 January.
    if (n0 && n1 && n2) {
        if (parts[0].size() == 4) { // ISO order
            if (parts[1].size() > 2 || parts[2].size() > 2)
                return std::nullopt;
            y = std::stoi(parts[0]);
            m = std::stoi(parts[1]);
            d = std::stoi(parts[2]);
        } else { // month/day/year
            if (parts[0].size() > 2 || parts[1].size() > 2
                || (parts[2].size() != 2 && parts[2].size() != 4))
                return std::nullopt;
            m = std::stoi(parts[0]);
            d = std::stoi(parts[1]);
            y = expandYear(parts[2]);
        }
    } else if (n0 && !n1 && n2) { // 1-Jul-2011, 1 July 2011
        if (parts[0].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
            return std::nullopt;
        d = std::stoi(parts[0]);
        m = monthFromName(parts[1]);
        y = expandYear(parts[2]);
    } else if (!n0 && n1 && n2) { // Jul 1, 2011
        if (parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
            return std::nullopt;
        m = monthFromName(parts[0]);
        d = std::stoi(parts[1]);
        y = expandYear(parts[2]);
    } else {
        return std::nullopt;
    }
    // An unknown month name gives 0 here; fromYmd then checks the day against the month and year.
    if (m == 0)
        return std::nullopt;
    return Date::fromYmd(y, m, d);
}

} // namespace kilvara
