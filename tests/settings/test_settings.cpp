#include "settings/settings.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kilvara;

TEST(Settings, CatalogueDefaultsWhenAbsent)
{
    test::TempWorkspace ws;
    EXPECT_EQ(settings().get(setting::Language), QString());
    EXPECT_EQ(settings().getInt(setting::MainWidth), 6300);
    EXPECT_EQ(settings().getInt(setting::MainHeight), 4000);
    EXPECT_EQ(settings().getInt(setting::CurrentCompany), 0);
    EXPECT_EQ(settings().getInt(setting::ReportYearCurr), 1);
    EXPECT_TRUE(settings().getBool(setting::ReportSortName));
    EXPECT_FALSE(settings().getBool(setting::ReportSortCost));
    EXPECT_EQ(settings().get(setting::KmRateThisYear, QStringLiteral("0.24")), QStringLiteral("0.24"));
    EXPECT_FALSE(settings().contains(setting::KmRateThisYear));
}

TEST(Settings, StoredAsTextInOneIniFilePerApplicationName)
{
    test::TempWorkspace ws;
    settings().setBool(setting::ReportProvAll, false);
    settings().setInt(setting::CurrentCompany, 42);
    settings().set(setting::Language, QStringLiteral("f"));
    EXPECT_FALSE(settings().getBool(setting::ReportProvAll));
    EXPECT_EQ(settings().getInt(setting::CurrentCompany), 42);

    QFile f(ws.settingsDir() + QStringLiteral("/Kilvara Auto (2011).ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("ReportProvAll=False"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Number=42"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[CurrentCompany]"))) << text.toStdString();
}

TEST(Settings, DeveloperSwitchLivesUnderItsOwnName)
{
    test::TempWorkspace ws;
    QFile f(ws.settingsDir() + QStringLiteral("/Klv11W.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NorvikTest]\nErrorMsg=y\n");
    f.close();
    EXPECT_EQ(settings().get(setting::DeveloperErrorMsg), QStringLiteral("y"));
    EXPECT_EQ(settings().get(setting::Language), QString()); // another file
}

TEST(Settings, BadNumbersAndBooleansReadAsDefaults)
{
    test::TempWorkspace ws;
    settings().set(setting::MainLeft, QStringLiteral("abc"));
    settings().set(setting::ReportSortName, QStringLiteral("maybe"));
    EXPECT_EQ(settings().getInt(setting::MainLeft), 1000);
    EXPECT_TRUE(settings().getBool(setting::ReportSortName));
    settings().set(setting::ReportSortName, QStringLiteral("false"));
    EXPECT_FALSE(settings().getBool(setting::ReportSortName));
}

TEST(Settings, DataFolderFollowsEnvironmentThenSetting)
{
    test::TempWorkspace ws;
    qputenv("KILVARA_DATA_DIR", "/tmp/from-env");
    settings().set(setting::DataDir, QStringLiteral("/tmp/from-setting"));
    EXPECT_EQ(defaultDataFolder(settings()), QStringLiteral("/tmp/from-env"));
    qunsetenv("KILVARA_DATA_DIR");
    EXPECT_EQ(defaultDataFolder(settings()), QStringLiteral("/tmp/from-setting"));
    settings().set(setting::DataDir, QString());
    EXPECT_TRUE(defaultDataFolder(settings()).endsWith(QStringLiteral("/kilvara-auto")));
}
