/*
 * Keeps the program's remembered settings in INI files inside one folder, one file per application
 * name, opening a fresh QSettings for each read, write or lookup. Keys come from SettingKey
 * catalogue entries: appName maps their SettingsApp to a name, and fileFor maps that name to a
 * path in m_folder. The typed getters fall back to the key's default and report text that does not
 * convert. Yearly settings live in "<program title> (<year>).ini"; startYear sets m_year, which
 * appName uses, and seeds a new year's file from the latest earlier one. Free functions pick the
 * tax year and the settings and data folders, and the folders can be overridden by environment
 * variables.
 */
#include "settings.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kilvara {

namespace {
// QSettings treats "General" specially and "/" as a group separator; the
// catalogue uses neither, so names pass through as they are.
QString qualifiedKey(const QString& section, const QString& key)
{
    // QSettings reads "section/key" as key inside group section, which matches the INI section.
    return section + QLatin1Char('/') + key;
}
} // namespace

SettingsStore::SettingsStore(QString folder) : m_folder(std::move(folder)) {}

QString SettingsStore::appName(SettingsApp app) const
{
    // The title follows m_year, so it reflects the year given to startYear.
    if (app == SettingsApp::Title)
        return QString::fromStdString(applicationTitle(m_year));
    if (app == SettingsApp::Program)
        return QString::fromLatin1(kProgramTitle);
    // The developer switch lives under the name of "Klv11W.ini" in the
    // program folder: "Klv" + the last two digits of the year + "W.ini".
    return QStringLiteral("Klv") + QString::number(m_year).right(2) + QStringLiteral("W.ini");
}

bool SettingsStore::french() const
{
    // Without a session, messages are in English.
    return m_session && m_session->french;
}

void SettingsStore::reportUnreadable(std::string_view context, const SettingKey& k, const QString& text,
                                     const QString& defaultText) const
{
    // errorMsg needs a session, so without one the caller silently gets the default.
    if (!m_session)
        return;
    const std::string key = std::string("[") + k.section + "] " + k.key;
    const std::string extra =
        m_session->french
            ? "Le paramètre mémorisé " + key + " vaut « " + text.toStdString() +
                  " », qui ne se convertit pas. La valeur par défaut, " + defaultText.toStdString() +
                  ", est utilisée."
            : "The remembered setting " + key + " is \"" + text.toStdString() +
                  "\", which does not convert. The default, " + defaultText.toStdString() + ", is used instead.";
    errorMsg(*m_session, context, extra, ErrorInfo{13, "Type mismatch"});
}

QString SettingsStore::fileFor(const QString& appName) const
{
    // The directory part is dropped and the suffix is matched without regard to case, so
    // "C:/x/Foo.INI" becomes "Foo" and then m_folder/Foo.ini.
    QString base = QFileInfo(appName).fileName(); // a path names its file
    if (base.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        base.chop(4);
    return QDir(m_folder).filePath(base + QStringLiteral(".ini"));
}

QString SettingsStore::read(const QString& appName, const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    QSettings s(fileFor(appName), QSettings::IniFormat);
    const QVariant v = s.value(qualifiedKey(section, key));
    // Only an absent key takes the default; a key stored with empty text returns empty text.
    if (!v.isValid())
        return defaultValue;
    // A value written by hand as a list ("a, b") reads back as its text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SettingsStore::write(const QString& appName, const QString& section, const QString& key,
                          const QString& value)
{
    // mkpath also succeeds when the folder already exists, so made is false only when the folder
    // is missing and cannot be created.
    const bool made = QDir().mkpath(m_folder);
    QSettings s(fileFor(appName), QSettings::IniFormat);
    s.setValue(qualifiedKey(section, key), value);
    s.sync();
    // The sync status reveals a failed write. The user is told at most once per store, and only
    // when an m_unsaved callback is set.
    if ((made && s.status() == QSettings::NoError) || m_unsavedTold || !m_unsaved)
        return;
    m_unsavedTold = true;
    // When made is true, the folder exists, so the fault lies in writing it rather than in
    // creating it.
    m_unsaved(QString::fromUtf8(made ? trIn(french(), "Settings cannot be saved: the folder %1 cannot be written.",
                                          "Les paramètres ne peuvent pas être enregistrés : le dossier %1 "
                                          "ne peut pas être écrit.")
                                     : trIn(french(), "Settings cannot be saved: the folder %1 cannot be made.",
                                          "Les paramètres ne peuvent pas être enregistrés : le dossier %1 "
                                          "ne peut pas être créé."))
                  .arg(QDir::toNativeSeparators(m_folder)));
}

bool SettingsStore::contains(const QString& appName, const QString& section, const QString& key) const
{
    QSettings s(fileFor(appName), QSettings::IniFormat);
    return s.contains(qualifiedKey(section, key));
}

QString SettingsStore::get(const SettingKey& k) const
{
    // A key without a default passes a null QString as its default.
    return get(k, k.defaultValue ? QString::fromUtf8(k.defaultValue) : QString());
}

QString SettingsStore::get(const SettingKey& k, const QString& defaultValue) const
{
    return read(appName(k.app), QString::fromLatin1(k.section), QString::fromLatin1(k.key), defaultValue);
}

void SettingsStore::set(const SettingKey& k, const QString& value)
{
    write(appName(k.app), QString::fromLatin1(k.section), QString::fromLatin1(k.key), value);
}

bool SettingsStore::contains(const SettingKey& k) const
{
    return contains(appName(k.app), QString::fromLatin1(k.section), QString::fromLatin1(k.key));
}

long long SettingsStore::getInt(const SettingKey& k, std::string_view context) const
{
    // Surrounding spaces are ignored, so " 42 " reads as 42. Text such as "4x", or an absent key
    // with no default (which reads as empty), is reported, and the default is used instead, or "0"
    // when there is none.
    const QString text = get(k).trimmed();
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (ok)
        return v;
    const QString fallback = QString::fromLatin1(k.defaultValue ? k.defaultValue : "0");
    reportUnreadable(context, k, text, fallback);
    // A default that is not itself a number yields 0.
    return fallback.toLongLong();
}

void SettingsStore::setInt(const SettingKey& k, long long value)
{
    set(k, QString::number(value));
}

bool SettingsStore::getBool(const SettingKey& k, std::string_view context) const
{
    const QString v = get(k).trimmed();
    // Only "true" and "false" are accepted, in any case; "1", "Yes" and empty text are reported.
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // The default counts as true only when it is exactly "True"; this check is case-sensitive,
    // unlike the read above.
    const bool fallback = k.defaultValue && QString::fromLatin1(k.defaultValue) == QLatin1String("True");
    reportUnreadable(context, k, v, fallback ? QStringLiteral("True") : QStringLiteral("False"));
    return fallback;
}

void SettingsStore::setBool(const SettingKey& k, bool value)
{
    set(k, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString SettingsStore::yearFile(int year) const
{
    // For example, year 2011 gives m_folder/"<program title> (2011).ini".
    return fileFor(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kProgramTitle)).arg(year));
}

// The loop checks year, year-1, and so on down to year-99, and the first existing file wins. For
// example, asking for 2012 when only 2010 exists gives 2010; when nothing exists, the year itself
// is returned.
int SettingsStore::settingsYear(int year) const
{
    // The latest earlier year with settings (a year may have been skipped).
    for (int y = year; y > year - 100; --y)
        if (QFileInfo::exists(yearFile(y)))
            return y;
    return year;
}

QString SettingsStore::yearSettingsFile(int year) const
{
    return yearFile(settingsYear(year));
}

QString SettingsStore::startYear(int year)
{
    m_year = year;
    const int from = settingsYear(year);
    // Either the year's own file exists, or no earlier year has a file, so there is nothing to
    // copy.
    if (from == year)
        return {};
    const QString file = yearFile(year);
    const QString last = yearFile(from);
    const QFileInfo lastInfo(last);
    if (!lastInfo.isFile() || !lastInfo.isReadable() || !QDir().mkpath(m_folder) || !QFile::copy(last, file)) {
        // A leftover partial file would later be found by settingsYear and taken as this year's
        // settings.
        QFile::remove(file); // never half a copy
        // The placeholders are the source year, the source path and the new year, in that order.
        return QString::fromUtf8(trIn(french(), "The settings of %1 (%2) cannot be read: %3 starts from the default settings.",
                                    "Les paramètres de %1 (%2) ne peuvent pas être lus : %3 commence avec les "
                                    "paramètres par défaut."))
            .arg(from)
            .arg(QDir::toNativeSeparators(last))
            .arg(year);
    }
    // Owner write permission is added so later writes to the new year's file can succeed even when
    // the source file was read-only.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    QSettings s(file, QSettings::IniFormat);
    // The per-km pairs move forward one year. Going from 2010 to 2011, 2010's next-year rate
    // becomes 2011's this-year rate; going from 2009 to 2011, both values are removed. In every
    // case the next-year value is cleared.
    const std::pair<const SettingKey*, const SettingKey*> moves[] = {
        {&setting::KmRateThisYear, &setting::KmRateNextYear},
        {&setting::KmRateThisYearSman, &setting::KmRateNextYearSman},
    };
    for (const auto& [cur, next] : moves) {
        const QString curKey = qualifiedKey(QLatin1String(cur->section), QLatin1String(cur->key));
        const QString nextKey = qualifiedKey(QLatin1String(next->section), QLatin1String(next->key));
        if (from == year - 1 && s.contains(nextKey))
            s.setValue(curKey, s.value(nextKey));
        else
            s.remove(curKey);
        s.remove(nextKey);
    }
    // The changes are written to the file before startYear returns.
    s.sync();
    return {};
}

std::optional<int> taxYearOfText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int year = t.toInt(&ok);
    // The text must be exactly four characters starting with a digit and give a year of at least
    // 1901. For example, "2011" passes, while "11", "+999" and "1900" all give nothing.
    if (!ok || t.size() != 4 || !t.front().isDigit() || year < 1901)
        return std::nullopt;
    return year;
}

std::optional<int> chosenTaxYear(const SettingsStore& store, int option)
{
    // A positive option overrides the stored setting.
    if (option > 0)
        return option;
    // An absent setting gives the default year; a setting that is present but not a year gives
    // nothing, which taxYearSettingFault can word.
    if (!store.contains(setting::TaxYear))
        return kDefaultTaxYear;
    return taxYearOfText(store.get(setting::TaxYear));
}

QString taxYearSettingFault(const SettingsStore& store)
{
    // The message names the Program settings file.
    const QString file = QDir::toNativeSeparators(store.fileFor(store.appName(SettingsApp::Program)));
    return QString::fromUtf8(trIn(store.french(), "The TaxYear setting \"%1\" in %2 is not a year",
                                "Le paramètre TaxYear « %1 » dans %2 n'est pas une année"))
        .arg(store.get(setting::TaxYear), file);
}

QString defaultSettingsFolder()
{
    // A non-empty environment variable overrides everything else.
    const QString env = qEnvironmentVariable("KILVARA_SETTINGS_DIR");
    if (!env.isEmpty())
        return env;
    // Otherwise the folder sits under the platform's generic configuration location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kilvara-auto");
}

QString defaultDataFolder(const SettingsStore& store)
{
    const QString env = qEnvironmentVariable("KILVARA_DATA_DIR");
    if (!env.isEmpty())
        return env;
    // A year's first start uses the folder of the settings it takes over.
    const QString stored =
        store.read(store.yearSettingsFile(store.year()), QString::fromLatin1(setting::DataDir.section),
                   QString::fromLatin1(setting::DataDir.key))
            .trimmed();
    if (!stored.isEmpty())
        return stored;
    // Otherwise the folder sits under the platform's generic data location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/kilvara-auto");
}

} // namespace kilvara
