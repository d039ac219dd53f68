#include "settings/functions.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {
const QLocale enCA(QLocale::English, QLocale::Canada);
const QLocale frCA(QLocale::French, QLocale::Canada);
} // namespace

TEST(Functions, QtValuesConvert)
{
    EXPECT_EQ(CIntX(QVariant(QStringLiteral("abc")), enCA), 0);
    EXPECT_EQ(CIntX(QVariant(40000), enCA), 32767);
    EXPECT_EQ(CIntX(QVariant(2.5), enCA), 2);
    EXPECT_EQ(CLngX(QVariant(), enCA), 0);
    EXPECT_EQ(CStrX(QVariant()), QString());
    EXPECT_EQ(CB2Chk(QVariant(-1)), 1);
    EXPECT_EQ(CB2Chk(QVariant(true)), 1);
    EXPECT_EQ(RoundCur(QVariant(QStringLiteral("12.355")), enCA).toPlainString(), "12.36");
    EXPECT_EQ(CDateX(QVariant(QDate(2011, 7, 1))).toIso(), "2011-07-01");
    EXPECT_TRUE(CDateX(QVariant(QString())).isNoDate());
}

TEST(Functions, FormatsInEnglishAndFrenchLocales)
{
    EXPECT_EQ(FormatCur(QVariant(-1234.5), enCA), QStringLiteral("(1,234.50)"));
    EXPECT_EQ(FormatCur(QVariant(0), enCA), QStringLiteral("0.00"));
    // The decimal-comma fix: a stored "1234.5" reads as 1234,5 in French.
    EXPECT_EQ(FormatCur(QVariant(QStringLiteral("1234.5")), frCA), QString::fromUtf8("1\u00a0234,50"));
    EXPECT_EQ(FormatCur0(QVariant(QStringLiteral("-2.5")), frCA), QStringLiteral("(2)"));
    EXPECT_EQ(FormatCur4(QVariant(QStringLiteral("0,6667")), frCA), QStringLiteral("0,6667"));
    EXPECT_EQ(FormatLong(QVariant(-1234567), enCA), QStringLiteral("(1,234,567)"));
    EXPECT_EQ(FormatInt(QVariant(12345), enCA), QStringLiteral("12,345"));
}

TEST(Functions, MediumDateAndNoDate)
{
    const QVariant d(QDate(2011, 7, 1));
    EXPECT_EQ(FormatDate(d, enCA), QStringLiteral("Jul 1, 2011"));
    EXPECT_EQ(FormatDate(d, frCA), QStringLiteral("1 juil. 2011"));
    EXPECT_EQ(FormatDate(d, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("1 Jul 2011"));
    EXPECT_EQ(FormatDate(QVariant(QString()), enCA), QString());
    EXPECT_EQ(FormatDate(kNoDate, enCA), QString());
    EXPECT_EQ(FormatDateDMY(d), QStringLiteral("01-Jul-2011"));
    // What the program writes, it reads back.
    EXPECT_EQ(CDateX(QVariant(FormatDate(d, frCA))).toIso(), "2011-07-01");
    EXPECT_EQ(CDateX(QVariant(FormatDate(d, enCA))).toIso(), "2011-07-01");
}

TEST(Functions, VersionTexts)
{
    EXPECT_EQ(AppVersion(), QStringLiteral("2011.1.2"));
}
