#pragma once
// The settings store and the catalogue of every persistent setting.
//
// Settings are text values addressed by an application name, a section and a
// key. Each application name is one INI file in the settings folder:
// "Kilvara Auto (2011).ini" for the program's own settings of a taxation year
// (the year in the name follows the run's year), "Klv11W.ini" for the
// developer switch and "Kilvara Auto.ini" for the taxation year itself.
// Numbers are stored as decimal text, Booleans as "True" or "False".

#include "core/taxyear.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kilvara {
struct Session;
}

namespace kilvara {

enum class SettingsApp {
    Title,   // ApplicationTitle: "Kilvara Auto (2011)"
    IniFile, // the developer switch's application name (Klv11W.ini)
    Program, // "Kilvara Auto": what holds for every year
};

struct SettingKey {
    SettingsApp app;
    const char* section;
    const char* key;
    const char* defaultValue; // nullptr: no default (absent reads as empty)
};

// The catalogue. Other parts read and write only these.
namespace setting {
inline constexpr SettingKey Language{SettingsApp::Title, "Settings", "Language", nullptr};
inline constexpr SettingKey MainLeft{SettingsApp::Title, "Settings", "MainLeft", "1000"};
inline constexpr SettingKey MainTop{SettingsApp::Title, "Settings", "MainTop", "1000"};
inline constexpr SettingKey MainWidth{SettingsApp::Title, "Settings", "MainWidth", "6300"};
inline constexpr SettingKey MainHeight{SettingsApp::Title, "Settings", "MainHeight", "4000"};
inline constexpr SettingKey CurrentCompany{SettingsApp::Title, "CurrentCompany", "Number", "0"};
// The per-km rates default to the rate in memory (the engine's built-in value);
// callers pass it.
inline constexpr SettingKey KmRateThisYear{SettingsApp::Title, "Factors", "KmRateThisYear", nullptr};
inline constexpr SettingKey KmRateThisYearSman{SettingsApp::Title, "Factors", "KmRateThisYearSman", nullptr};
inline constexpr SettingKey KmRateNextYear{SettingsApp::Title, "Factors", "KmRateNextYear", nullptr};
inline constexpr SettingKey KmRateNextYearSman{SettingsApp::Title, "Factors", "KmRateNextYearSman", nullptr};
inline constexpr SettingKey ImportDir{SettingsApp::Title, "Settings", "ImportDir", ""};
inline constexpr SettingKey ExportDir{SettingsApp::Title, "Settings", "ExportDir", ""};
// The report window's box of each company report ("Report0" to "Report4",
// default "0") is remembered under the key its row in the registry of
// reports names (reportmodel/registry.h).
inline constexpr SettingKey Combined{SettingsApp::Title, "Settings", "Combined", "0"};
inline constexpr SettingKey ReportYearCurr{SettingsApp::Title, "Settings", "ReportYearCurr", "1"};
inline constexpr SettingKey ReportYearPlan{SettingsApp::Title, "Settings", "ReportYearPlan", "0"};
inline constexpr SettingKey ReportSortName{SettingsApp::Title, "Settings", "ReportSortName", "True"};
inline constexpr SettingKey ReportSortFile{SettingsApp::Title, "Settings", "ReportSortFile", "False"};
inline constexpr SettingKey ReportSortProv{SettingsApp::Title, "Settings", "ReportSortProv", "False"};
inline constexpr SettingKey ReportSortDept{SettingsApp::Title, "Settings", "ReportSortDept", "False"};
inline constexpr SettingKey ReportSortCost{SettingsApp::Title, "Settings", "ReportSortCost", "False"};
inline constexpr SettingKey ReportProvAll{SettingsApp::Title, "Settings", "ReportProvAll", "True"};
inline constexpr SettingKey ReportProvSelected{SettingsApp::Title, "Settings", "ReportProvSelected", ""};
inline constexpr SettingKey ReportDeptAll{SettingsApp::Title, "Settings", "ReportDeptAll", "True"};
inline constexpr SettingKey ReportDeptEntered{SettingsApp::Title, "Settings", "ReportDeptEntered", ""};
inline constexpr SettingKey ReportEmpAll{SettingsApp::Title, "Settings", "ReportEmpAll", "False"};
inline constexpr SettingKey ReportQueBoth{SettingsApp::Title, "Settings", "ReportQueBoth", "True"};
inline constexpr SettingKey ReportQueQueOnly{SettingsApp::Title, "Settings", "ReportQueQueOnly", "False"};
inline constexpr SettingKey ReportQueFedOnly{SettingsApp::Title, "Settings", "ReportQueFedOnly", "False"};
// The developer form of error messages: "Y" switches it on. Never written by
// the program; set by hand.
inline constexpr SettingKey DeveloperErrorMsg{SettingsApp::IniFile, "NorvikTest", "ErrorMsg", ""};
// The folder of the database files and the province tables. Empty means the
// per-user default (see defaultDataFolder()).
inline constexpr SettingKey DataDir{SettingsApp::Title, "Settings", "DataDir", ""};
// A database server instead of the files of the data folder: a PostgreSQL
// connection URI (postgresql://user@host:port/database) without a password.
// Empty means the files.
inline constexpr SettingKey Database{SettingsApp::Title, "Settings", "Database", ""};
// The current taxation year of the runs that do not choose one with
// --tax-year; absent means the default year.
inline constexpr SettingKey TaxYear{SettingsApp::Program, "Settings", "TaxYear", nullptr};
} // namespace setting

class SettingsStore {
public:
    static constexpr std::string_view kSettingContext = "KlvW.GetSetting";

    // `folder` holds one INI file per application name; it is created on the
    // first write.
    explicit SettingsStore(QString folder);

    const QString& folder() const { return m_folder; }

    // The two operations of the store.
    QString read(const QString& appName, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    void write(const QString& appName, const QString& section, const QString& key, const QString& value);
    bool contains(const QString& appName, const QString& section, const QString& key) const;

    // Catalogue access.
    QString get(const SettingKey& k) const;
    QString get(const SettingKey& k, const QString& defaultValue) const;
    void set(const SettingKey& k, const QString& value);
    bool contains(const SettingKey& k) const;
    // Integer value. Text that is not a whole number is reported through
    // errorMsg under `context`, naming the key, and reads as the default.
    long long getInt(const SettingKey& k, std::string_view context = kSettingContext) const;
    void setInt(const SettingKey& k, long long value);
    // "True"/"False" (any case); another text is reported as above and reads
    // as the default.
    bool getBool(const SettingKey& k, std::string_view context = kSettingContext) const;
    void setBool(const SettingKey& k, bool value);

    // The first run of a taxation year starts from the settings of the year
    // before (language, window, folders, server, report choices): when the
    // year has no settings file yet, the latest earlier year's is copied. The
    // per-km rates follow the year: last year's planning-year rates become
    // this year's current-year rates, and the others start at the table.
    // When that file cannot be read, the year starts from the defaults and
    // the returned text says so (empty otherwise).
    // The store then reads and writes that year's settings.
    QString startYear(int year);
    // The taxation year whose settings the store reads (the default year
    // until a year is started).
    int year() const { return m_year; }
    // Reads that year's settings from now on (startYear also copies them
    // at the year's first start).
    void setYear(int year) { m_year = year; }
    // The same folder's settings of another taxation year, as a store of its
    // own (nothing is copied or written).
    SettingsStore ofYear(int year) const
    {
        SettingsStore other(m_folder);
        other.m_year = year;
        return other;
    }

    // The run's session: a stored setting whose text does not convert is
    // reported through it (errorMsg, Type mismatch, under the reader's
    // context, naming the key, the text and the default the reader goes on
    // with), and the store's messages take its language. Without one, such
    // a setting reads as the default without a word, and the messages are
    // in English (the run's start, before its session exists).
    void setSession(const Session* session) { m_session = session; }
    // The language of the store's messages.
    bool french() const;

    // Told once, at the first write the store cannot save (its folder cannot
    // be made or written): the text names the folder. Nothing is told
    // without a listener.
    void setUnsavedListener(std::function<void(const QString&)> listener) { m_unsaved = std::move(listener); }

    // The settings file of a year: its own, or before the year's first start
    // the latest earlier year's (the one startYear takes over).
    QString yearSettingsFile(int year) const;

    // The file that holds an application name's settings.
    QString fileFor(const QString& appName) const;
    QString appName(SettingsApp app) const;

private:
    QString yearFile(int year) const;
    int settingsYear(int year) const;
    void reportUnreadable(std::string_view context, const SettingKey& k, const QString& text,
                          const QString& defaultText) const;

    QString m_folder;
    int m_year = kDefaultTaxYear;
    std::function<void(const QString&)> m_unsaved;
    bool m_unsavedTold = false;
    const Session* m_session = nullptr;
};

// The year a text names: four digits, 1901 or later ("2026"); none for
// anything else ("2026x", "0", "99999", "2025, 2026", empty).
std::optional<int> taxYearOfText(const QString& text);
// The run's taxation year: `option` (--tax-year) when given, else the
// "TaxYear" setting, else the default year. None when the setting holds a
// text that is not a year: taxYearSettingFault says what is wrong.
std::optional<int> chosenTaxYear(const SettingsStore& store, int option = 0);
// "The TaxYear setting "2026x" in .../Kilvara Auto.ini is not a year".
QString taxYearSettingFault(const SettingsStore& store);

// Where the settings live: the KILVARA_SETTINGS_DIR environment variable when
// set, otherwise ~/.config/kilvara-auto (following XDG_CONFIG_HOME).
QString defaultSettingsFolder();
// Where the database files and province tables live: KILVARA_DATA_DIR when
// set, otherwise the "DataDir" setting, otherwise ~/.local/share/kilvara-auto
// (following XDG_DATA_HOME).
QString defaultDataFolder(const SettingsStore& store);

// What a run starts from, made once by the program's start and handed to
// the run's workspace: the settings store of the run's year, the folder of
// its databases and year tables (--data-dir, else defaultDataFolder), and
// the database server the command line names (--database; empty: the
// "Database" setting decides, and an empty one means the folder's files).
struct RunSettings {
    std::unique_ptr<SettingsStore> store;
    QString dataFolder;
    QString server;
};

} // namespace kilvara
