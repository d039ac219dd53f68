/*
 * Tests the settings store reached through settings(): the defaults a read returns when a key is
 * absent, the text the values take in the application's ini file, and a developer switch read from
 * a separate file. They also cover how numbers and Booleans that do not convert are reported
 * through the session and read as defaults, and the order in which the data folder is chosen. Each
 * test first creates a TempWorkspace, so its reads and writes go to that workspace's settings
 * folder.
 */
#include "settings/settings.h"
#include "core/session.h"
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
    // A fallback passed to get is returned without being stored, so the key is still absent
    // afterwards.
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
    // The Boolean is written as the word False, and CurrentCompany is kept under a section of its
    // own, with its value under the key Number.
    EXPECT_TRUE(text.contains(QStringLiteral("ReportProvAll=False"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Number=42"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[CurrentCompany]"))) << text.toStdString();
}

TEST(Settings, DeveloperSwitchLivesUnderItsOwnName)
{
    test::TempWorkspace ws;
    QFile f(ws.settingsDir() + QStringLiteral("/Klv11W.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written by hand before any read, so the value can only come from this file.
    f.write("[NorvikTest]\nErrorMsg=y\n");
    f.close();
    EXPECT_EQ(settings().get(setting::DeveloperErrorMsg), QStringLiteral("y"));
    // Language is looked up in the application's own file rather than this one, so it stays empty.
    EXPECT_EQ(settings().get(setting::Language), QString()); // another file
}

TEST(Settings, BadNumbersAndBooleansAreReportedWithTheirKeyAndReadAsDefaults)
{
    test::TempWorkspace ws;
    ScriptedInteraction user;
    Session session;
    SessionScope scope(session, user);
    // Conversion faults are reported only through an attached session.
    settings().setSession(&session);
    struct Forget {
        // Forget is declared after session, so it is destroyed first and detaches the session
        // before the session is destroyed, even when an ASSERT leaves the test early.
        ~Forget() { settings().setSession(nullptr); }
    } forget;
    // The standing Ok answers every report, so no case needs a reply scripted for it.
    user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    struct Case {
        const SettingKey& key;
        const char* stored;
        bool isInt;
        long long read;  // the value read back (a Boolean as 1 or 0)
        const char* reported; // nullptr: nothing reported
    } cases[] = {
        {setting::CurrentCompany, "abc", true, 0, "The remembered setting [CurrentCompany] Number is \"abc\", "
                                                  "which does not convert. The default, 0, is used instead."},
        {setting::MainLeft, "12x", true, 1000, "[Settings] MainLeft is \"12x\""},
        {setting::CurrentCompany, "", true, 0, "[CurrentCompany] Number is \"\""},
        {setting::CurrentCompany, " 7 ", true, 7, nullptr},
        {setting::ReportSortName, "maybe", false, 1, "[Settings] ReportSortName is \"maybe\", which does not "
                                                     "convert. The default, True, is used instead."},
        {setting::ReportSortName, "false", false, 0, nullptr},
    };
    // The " 7 " case reads as 7 with no report, so spaces around a number are accepted. "12x" is
    // refused whole and reads as MainLeft's default of 1000, and lowercase "false" reads as 0.
    for (const Case& c : cases) {
        settings().set(c.key, QString::fromLatin1(c.stored));
        // The transcript size taken before each read lets the case check for exactly one new
        // message, or none.
        const std::size_t shownBefore = user.transcript().size();
        // The second argument becomes the message's title, as the check on its title below shows.
        const long long read = c.isInt ? settings().getInt(c.key, "KlvW.OpenDatabase")
                                       : (settings().getBool(c.key, "KlvW.OpenDatabase") ? 1 : 0);
        EXPECT_EQ(read, c.read) << c.stored;
        if (!c.reported) {
            EXPECT_EQ(user.transcript().size(), shownBefore) << c.stored;
            continue;
        }
        ASSERT_EQ(user.transcript().size(), shownBefore + 1) << c.stored;
        const auto& shown = user.transcript().back();
        EXPECT_EQ(shown.title, "KlvW.OpenDatabase");
        // rfind from position 0 matches only at the start, so this checks that the text begins
        // with the mismatch wording.
        EXPECT_EQ(shown.text.rfind("Type mismatch (13)", 0), 0u) << shown.text;
        EXPECT_NE(shown.text.find(c.reported), std::string::npos) << shown.text;
    }
}

TEST(Settings, DataFolderFollowsEnvironmentThenSetting)
{
    test::TempWorkspace ws;
    qputenv("KILVARA_DATA_DIR", "/tmp/from-env");
    settings().set(setting::DataDir, QStringLiteral("/tmp/from-setting"));
    // The environment variable wins over the stored DataDir.
    EXPECT_EQ(defaultDataFolder(settings()), QStringLiteral("/tmp/from-env"));
    qunsetenv("KILVARA_DATA_DIR");
    EXPECT_EQ(defaultDataFolder(settings()), QStringLiteral("/tmp/from-setting"));
    settings().set(setting::DataDir, QString());
    // With neither the variable nor the setting present, a folder ending in kilvara-auto is used.
    EXPECT_TRUE(defaultDataFolder(settings()).endsWith(QStringLiteral("/kilvara-auto")));
}
