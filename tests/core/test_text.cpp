/*
 * Checks the string helpers: splitting on delimiters, path trimming, trimming and upper-casing
 * across accented letters, replacement, finding the nth occurrence, padding by characters and not
 * bytes, and number text. The case tables print their input when a check fails.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace kilvara;

TEST(Text, TokenAndTokenCount)
{
    // A number past the last token gives the first token. An empty field in the middle is an empty
    // token. tokenCount is the number of delimiters plus one, so an empty text counts as 1.
    struct Case { const char* text; const char* delim; int n; const char* out; } cases[] = {
        {"a,b,c", ",", 2, "b"}, {",a,b", ",", 1, "a"}, {"a,b", ",", 5, "a"}, {"a,b,c", ",", 3, "c"},
        {"one two", " ", 1, "one"}, {"a,,c", ",", 2, ""}, {"", ",", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(token(c.text, c.delim, c.n), c.out) << c.text << " #" << c.n;
    EXPECT_EQ(tokenCount("a,b,c", ","), 3);
    EXPECT_EQ(tokenCount("", ","), 1);
    EXPECT_EQ(tokenCount(",", ","), 2);
}

TEST(Text, StripFileNameAcceptsBothSeparators)
{
    // The path is cut at the last separator of either kind. A bare file name gives an empty
    // string.
    EXPECT_EQ(stripFileName("C:\\data\\file.csv"), "C:\\data");
    EXPECT_EQ(stripFileName("/home/pay/file.csv"), "/home/pay");
    EXPECT_EQ(stripFileName("file.csv"), "");
}

TEST(Text, UpperAllTrimUpperCasesAccentedLetters)
{
    // Accented Latin letters are upper-cased, ß is kept as it is, and symbols and non-Latin
    // scripts pass through unchanged.
    struct Case { const char* in; const char* out; } cases[] = {
        {"  qc ", "QC"}, {" école ltée ", "ÉCOLE LTÉE"}, {"çàèìòùâêîôûëïüÿ", "ÇÀÈÌÒÙÂÊÎÔÛËÏÜŸ"},
        {"cœur", "CŒUR"}, {"ñandú", "ÑANDÚ"}, {"łódź žluť", "ŁÓDŹ ŽLUŤ"}, {"ÉCOLE", "ÉCOLE"},
        {"straße", "STRAßE"}, {"1 ÷ 2 × 3", "1 ÷ 2 × 3"}, {"日本", "日本"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperAllTrim(c.in), c.out) << c.in;
}

TEST(Text, StrTranAtNumPadRUpperAllTrim)
{
    EXPECT_EQ(strTran("1.234.5", ".", ","), "1,234,5");
    // With no replacement, each match is removed without regard to case.
    EXPECT_EQ(strTran("Abcabc", "B"), "Acac");
    EXPECT_EQ(strTran("aaa", "a", "aa"), "aaa"); // would never end: left alone
    // Positions are 1-based and 0 means not found. Occurrences may overlap, so the second "aa" in
    // "aaa" starts at 2.
    EXPECT_EQ(atNum(",", "a,b,c", 2), 4);
    EXPECT_EQ(atNum(",", "a,b,c", 3), 0);
    EXPECT_EQ(atNum(",", "a,b,c", 0), 0);
    EXPECT_EQ(atNum("aa", "aaa", 2), 2);
    EXPECT_EQ(padR("abc", 5), "abc  ");
    EXPECT_EQ(padR("abcdef", 3), "abc");
    EXPECT_EQ(padR("Émile", 6), "Émile ");
    EXPECT_EQ(padR("Québec", 3), "Qué");
    EXPECT_EQ(upperAllTrim("  qc "), "QC");
    EXPECT_TRUE(isEmptyString("   "));
    EXPECT_TRUE(isEmptyString(std::optional<std::string>{}));
    EXPECT_FALSE(isEmptyString(" x "));
    // Non-negative numbers get a leading space where negatives have their minus sign.
    EXPECT_EQ(strNum(3), " 3");
    EXPECT_EQ(strNum(-3), "-3");
    EXPECT_EQ(maximum(3, 5), 5);
    EXPECT_EQ(minimum(3, 5), 3);
    std::vector<std::string> list;
    listSetup(list, std::string("AB"));
    listSetup(list, std::string("BC"));
    EXPECT_EQ(list, (std::vector<std::string>{"AB", "BC"}));
}
