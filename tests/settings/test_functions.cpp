/*
 * Tests the helpers that convert QVariants and format numbers and dates, against fixed English and
 * French Canadian locales. The conversions turn values of mixed types into integers, strings,
 * checkbox states, rounded money and dates; an empty or unreadable value gives zero, an empty
 * string or no date. Formatting puts negative amounts in parentheses and groups thousands as each
 * locale does. Dates written in either language are expected to read back as the same day.
 */
#include "settings/qtconvert.h"
#include "core/session.h"
#include "core/taxyear.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {
// Locales are built explicitly, so the results do not depend on the machine's own settings.
const QLocale enCA(QLocale::English, QLocale::Canada);
const QLocale frCA(QLocale::French, QLocale::Canada);
} // namespace

TEST(Functions, QtValuesConvert)
{
    EXPECT_EQ(cIntX(QVariant(QStringLiteral("abc")), enCA), 0);
    // 40000 is beyond the 16-bit range and is expected to come back as 32767, while 2.5 gives 2.
    EXPECT_EQ(cIntX(QVariant(40000), enCA), 32767);
    EXPECT_EQ(cIntX(QVariant(2.5), enCA), 2);
    EXPECT_EQ(cLngX(QVariant(), enCA), 0);
    EXPECT_EQ(cStrX(QVariant()), QString());
    // Both -1 and true are expected to give the checked state 1.
    EXPECT_EQ(cB2Chk(QVariant(-1)), 1);
    EXPECT_EQ(cB2Chk(QVariant(true)), 1);
    // 12.355 is expected to round up to 12.36.
    EXPECT_EQ(roundCur(QVariant(QStringLiteral("12.355")), enCA).toPlainString(), "12.36");
    EXPECT_EQ(cDateX(QVariant(QDate(2011, 7, 1))).toIso(), "2011-07-01");
    EXPECT_TRUE(cDateX(QVariant(QString())).isNoDate());
}

TEST(Functions, FormatsInEnglishAndFrenchLocales)
{
    EXPECT_EQ(formatCur(QVariant(-1234.5), enCA), QStringLiteral("(1,234.50)"));
    EXPECT_EQ(formatCur(QVariant(0), enCA), QStringLiteral("0.00"));
    // The decimal-comma fix: a stored "1234.5" reads as 1234,5 in French.
    EXPECT_EQ(formatCur(QVariant(QStringLiteral("1234.5")), frCA), QString::fromUtf8("1\u00a0234,50"));
    // Unlike formatCur, formatCur0 shows no decimals, so -2.5 is expected as (2). formatCur4 is
    // expected to accept a French decimal comma in its input.
    EXPECT_EQ(formatCur0(QVariant(QStringLiteral("-2.5")), frCA), QStringLiteral("(2)"));
    EXPECT_EQ(formatCur4(QVariant(QStringLiteral("0,6667")), frCA), QStringLiteral("0,6667"));
    EXPECT_EQ(formatLong(QVariant(-1234567), enCA), QStringLiteral("(1,234,567)"));
    EXPECT_EQ(formatInt(QVariant(12345), enCA), QStringLiteral("12,345"));
}

TEST(Functions, MediumDateAndNoDate)
{
    const QVariant d(QDate(2011, 7, 1));
    EXPECT_EQ(formatDate(d, enCA), QStringLiteral("Jul 1, 2011"));
    EXPECT_EQ(formatDate(d, frCA), QStringLiteral("1 juil. 2011"));
    EXPECT_EQ(formatDate(d, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("1 Jul 2011"));
    // An empty string and kNoDate both format as an empty string, not as a default date.
    EXPECT_EQ(formatDate(QVariant(QString()), enCA), QString());
    EXPECT_EQ(formatDate(kNoDate, enCA), QString());
    EXPECT_EQ(formatDateDMY(d, false), QStringLiteral("01-Jul-2011"));
    // What the program writes, it reads back.
    EXPECT_EQ(cDateX(QVariant(formatDate(d, frCA))).toIso(), "2011-07-01");
    EXPECT_EQ(cDateX(QVariant(formatDate(d, enCA))).toIso(), "2011-07-01");
}

// Dates in a language: French months for a French user whatever the
// machine's own language.
TEST(Functions, DatesOfALanguage)
{
    const Date d = *Date::fromYmd(2011, 7, 1);
    // languageLocale(true) gives French month names whatever language the machine uses.
    EXPECT_EQ(formatDate(d, languageLocale(true)), QStringLiteral("1 juil. 2011"));
    EXPECT_EQ(formatDateDMY(QVariant(QDate(2011, 12, 1)), true), QString::fromUtf8("01-déc.-2011"));
    // A French day-month-year text, with its abbreviated month, must parse back to the same day.
    EXPECT_EQ(cDateX(QVariant(formatDateDMY(QVariant(QDate(2011, 2, 28)), true))).toIso(), "2011-02-28");
    EXPECT_EQ(formatDateDMY(QVariant(QDate(2011, 12, 1)), false), QStringLiteral("01-Dec-2011"));
    // languageLocale(false) is expected to equal the machine's locale, except on a French machine,
    // where Canadian English is used instead.
    EXPECT_EQ(formatDate(d, languageLocale(false)), formatDate(d, QLocale().language() == QLocale::French
                                                                     ? QLocale(QLocale::English, QLocale::Canada)
                                                                     : QLocale()));
}

TEST(Functions, VersionTexts)
{
    EXPECT_EQ(toQString(appVersion()), QStringLiteral("2011.1.2"));
}
