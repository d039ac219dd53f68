#include "text.h"

#include <cctype>

namespace kilvara {

namespace {
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Case-blind find of `needle` in `hay` starting at `from`; npos when absent.
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from)
{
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

std::string upperAllTrim(std::string_view value)
{
    return toUpperAscii(allTrim(value));
}

std::string padR(std::string_view value, int width)
{
    if (width <= 0)
        return {};
    // Counted in characters, not bytes: an accented letter is one character
    // and is never cut in half.
    std::string r;
    int count = 0;
    for (std::size_t i = 0; i < value.size() && count < width; ++count) {
        std::size_t len = 1;
        while (i + len < value.size() && (static_cast<unsigned char>(value[i + len]) & 0xC0) == 0x80)
            ++len;
        r.append(value.substr(i, len));
        i += len;
    }
    r.append(static_cast<std::size_t>(width - count), ' ');
    return r;
}

std::string strTran(std::string_view value, std::string_view find, std::string_view replacement)
{
    std::string r(value);
    if (find.empty() || findNoCase(replacement, find, 0) != std::string_view::npos)
        return r;
    for (auto pos = findNoCase(r, find, 0); pos != std::string::npos; pos = findNoCase(r, find, 0))
        r.replace(pos, find.size(), replacement);
    return r;
}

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
        from = pos + 1;
    }
    return static_cast<int>(pos) + 1;
}

std::string token(std::string_view text, std::string_view delimiter, int n)
{
    if (delimiter.empty())
        return std::string(text);
    if (text.substr(0, delimiter.size()) == delimiter)
        text.remove_prefix(delimiter.size());
    if (n < 1)
        n = 1;
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const auto pos = text.find(delimiter, start);
        if (pos == std::string_view::npos) { // too few delimiters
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
    for (auto pos = text.find(delimiter); pos != std::string_view::npos;
         pos = text.find(delimiter, pos + delimiter.size()))
        ++count;
    return count;
}

std::string stripFileName(std::string_view path)
{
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
    return value.find_first_not_of(' ') == std::string_view::npos;
}

bool isEmptyString(const std::optional<std::string>& value)
{
    return !value || isEmptyString(std::string_view(*value));
}

} // namespace kilvara
