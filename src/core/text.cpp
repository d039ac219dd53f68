/*
 * Text helpers. ASCII case folding goes through upper, the Latin upper-casing decodes two-byte
 * UTF-8, and the search and split helpers return 1-based or field results.
 */
#include "text.h"

#include <cctype>

namespace kilvara {

namespace {
// std::toupper on a negative char other than EOF is undefined, hence the unsigned char cast.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Case-blind find of `needle` in `hay` starting at `from`; npos when absent.
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from)
{
    // An empty needle counts as absent, not as found at position 0.
    if (needle.empty() || needle.size() > hay.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && upper(hay[i + j]) == upper(needle[j]))
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::string_view::npos;
}
} // namespace

std::string allTrim(std::string_view s)
{
    // Only the space character is trimmed; tabs stay.
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string toUpperAscii(std::string_view s)
{
    std::string r(s);
    for (auto& c : r)
        c = upper(c);
    return r;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

namespace {

// The capital of a Latin letter, accented ones included (é -> É, œ -> Œ,
// ÿ -> Ÿ); any other character as it is.
char32_t upperLetter(char32_t c)
{
    // Code points 0xE0 to 0xFE, except the division sign 0xF7, sit exactly 0x20 above their
    // Latin-1 capitals.
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    switch (c) {
    case 0xFF: return 0x178;
    case 0x131: return 'I';
    case 0x17F: return 'S';
    default: break;
    }
    // Latin Extended-A pairs its capitals and small letters: the capital
    // first on an even code, then from U+0139 to U+0148 and from U+0179 on
    // an odd one.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    // For example, 0x13A (even) maps to 0x139, and 0x139 (odd) stays as it is. 0x149 and 0x178
    // fall through unchanged.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    return c;
}

// Writes one byte below 0x80, two below 0x800 and three otherwise. upperLetter never returns more
// than 0x178.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string toUpperLatin(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // Two-byte UTF-8 sequences hold every letter that changes; anything
        // else (ASCII aside) is copied as it stands.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            // For example, the bytes C3 A9 decode to 0xE9, which upper-cases to 0xC9 and is
            // re-encoded as C3 89.
            const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            appendUtf8(out, upperLetter(c));
            i += 2;
        } else {
            // ASCII is upper-cased. Any other lone byte is copied, so longer sequences pass
            // through one byte at a time.
            out += b0 < 0x80 ? static_cast<char>(upperLetter(b0)) : s[i];
            ++i;
        }
    }
    return out;
}

std::string upperAllTrim(std::string_view value)
{
    return toUpperLatin(allTrim(value));
}

std::string padR(std::string_view value, int width)
{
    if (width <= 0)
        return {};
    // Counted in characters, not bytes: an accented letter is one character
    // and is never cut in half.
    std::string r;
    int count = 0;
    // Each character is a lead byte plus its continuation bytes. padR("é", 3) gives "é" and two
    // spaces, 4 bytes in all.
    for (std::size_t i = 0; i < value.size() && count < width; ++count) {
        std::size_t len = 1;
        while (i + len < value.size() && (static_cast<unsigned char>(value[i + len]) & 0xC0) == 0x80)
            ++len;
        r.append(value.substr(i, len));
        i += len;
    }
    // count never exceeds width here, so the pad length is never negative.
    r.append(static_cast<std::size_t>(width - count), ' ');
    return r;
}

std::string strTran(std::string_view value, std::string_view find, std::string_view replacement)
{
    std::string r(value);
    if (find.empty() || findNoCase(replacement, find, 0) != std::string_view::npos)
        return r;
    // Folding only ASCII keeps a case-blind match as long as find, so replacing find.size() bytes
    // replaces exactly the match. strTran("aXbx", "x") gives "ab".
    for (auto pos = findNoCase(r, find, 0); pos != std::string::npos; pos = findNoCase(r, find, 0))
        r.replace(pos, find.size(), replacement);
    return r;
}

// Case-sensitive, unlike strTran.
int atNum(std::string_view find, std::string_view text, int n)
{
    if (n <= 0 || find.empty())
        return 0;
    std::size_t from = 0;
    std::size_t pos = std::string_view::npos;
    for (int k = 0; k < n; ++k) {
        pos = text.find(find, from);
        if (pos == std::string_view::npos)
            return 0;
        // The next search starts one past the match, so overlapping hits count: atNum("aa", "aaa",
        // 2) is 2.
        from = pos + 1;
    }
    return static_cast<int>(pos) + 1;
}

std::string token(std::string_view text, std::string_view delimiter, int n)
{
    if (delimiter.empty())
        return std::string(text);
    // Only one leading delimiter is dropped: token(",a,b", ",", 2) is "b".
    if (text.substr(0, delimiter.size()) == delimiter)
        text.remove_prefix(delimiter.size());
    if (n < 1)
        n = 1;
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const auto pos = text.find(delimiter, start);
        if (pos == std::string_view::npos) { // too few delimiters
            // token("a,b", ",", 5) falls back to the first field, "a".
            start = 0;
            break;
        }
        start = pos + delimiter.size();
    }
    const auto end = text.find(delimiter, start);
    return std::string(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
}

int tokenCount(std::string_view text, std::string_view delimiter)
{
    if (delimiter.empty())
        return 1;
    int count = 1;
    // The search skips whole delimiters and, unlike token, keeps a leading one: tokenCount(",a",
    // ",") is 2, and empty text gives 1.
    for (auto pos = text.find(delimiter); pos != std::string_view::npos;
         pos = text.find(delimiter, pos + delimiter.size()))
        ++count;
    return count;
}

std::string stripFileName(std::string_view path)
{
    // Both separators count. "C:\\a\\b.txt" gives "C:\\a", while "/x" gives empty text, the same
    // as a path with no separator.
    const auto pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos)
        return {};
    return std::string(path.substr(0, pos));
}

std::string strNum(long long n)
{
    return (n >= 0 ? " " : "") + std::to_string(n);
}

bool isEmptyString(std::string_view value)
{
    // Empty text counts as empty.
    return value.find_first_not_of(' ') == std::string_view::npos;
}

bool isEmptyString(const std::optional<std::string>& value)
{
    return !value || isEmptyString(std::string_view(*value));
}

} // namespace kilvara
