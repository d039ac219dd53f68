#pragma once
// Text procedures used by the import, the province tables and the windows.
// Texts are UTF-8; case-blind comparisons fold ASCII letters only, which is
// what codes, keys and headings need.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilvara {

std::string allTrim(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

// Upper case of Latin letters, accented ones included ("école" -> "ÉCOLE").
std::string toUpperLatin(std::string_view s);
// The value without leading and trailing spaces, in upper case (accented
// letters too).
std::string upperAllTrim(std::string_view value);
// The value followed by spaces, cut to `width` characters (UTF-8 characters,
// not bytes).
std::string padR(std::string_view value, int width);
// Every occurrence of `find` (case-blind) replaced; the search restarts at the
// beginning after each replacement, so a replacement containing `find` is
// refused (returned unchanged) rather than looping for ever.
std::string strTran(std::string_view value, std::string_view find, std::string_view replacement = {});
// Position (from 1) of the n-th occurrence of `find`; 0 when fewer or n <= 0.
int atNum(std::string_view find, std::string_view text, int n);
// The n-th field of `text` split by `delimiter` (default " ", n default 1).
// A delimiter in first position is dropped first; too few delimiters give the
// first field.
std::string token(std::string_view text, std::string_view delimiter = " ", int n = 1);
// Occurrences of the delimiter plus one.
int tokenCount(std::string_view text, std::string_view delimiter);
// The folder part of a path (before the last "/" or "\"), without the
// separator; empty text when there is none.
std::string stripFileName(std::string_view path);
// A whole number as the messages write it: a leading space for a value that
// is not negative (" 3", "-3").
std::string strNum(long long n);
// True for a missing value or one made only of spaces.
bool isEmptyString(const std::optional<std::string>& value);
bool isEmptyString(std::string_view value);
inline bool isEmptyString(const char* value) { return isEmptyString(std::string_view(value)); }

template <typename T>
T maximum(const T& a, const T& b) { return a > b ? a : b; }
template <typename T>
T minimum(const T& a, const T& b) { return a < b ? a : b; }

// Appends an item at the end of a growable list.
template <typename T>
void listSetup(std::vector<T>& list, const T& item) { list.push_back(item); }

} // namespace kilvara
