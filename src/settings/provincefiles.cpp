#include "provincefiles.h"

#include "settings.h"

#include "core/convert.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "core/text.h"
#include "engine/provinces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <fstream>
#include <optional>
#include <vector>

namespace kilvara {

namespace {

bool containsNoCase(std::string_view line, std::string_view what)
{
    if (what.size() > line.size())
        return false;
    for (std::size_t i = 0; i + what.size() <= line.size(); ++i)
        if (equalsNoCase(line.substr(i, what.size()), what))
            return true;
    return false;
}

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    return line.size() >= prefix.size() && equalsNoCase(line.substr(0, prefix.size()), prefix);
}

bool isSectionBoundary(std::string_view line)
{
    return line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos;
}

// One line without its line break (LF or CR LF).
bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A table read whole: its lines, or none when it could not be read (told).
std::optional<std::vector<std::string>> readTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errorMsg("KlvW.GetIniSetting", path, ErrorInfo{53, "File not found"});
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    while (readLine(in, line))
        lines.push_back(line);
    if (in.bad()) {
        errorMsg("KlvW.GetIniSetting", path, ErrorInfo{57, "Device I/O error"});
        return std::nullopt;
    }
    return lines;
}

// The value of a key in the first section of that header, as getIniSetting.
std::string iniValue(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    const std::string header = "[" + std::string(section) + "]";
    std::size_t i = 0;
    while (i < lines.size() && !containsNoCase(lines[i], header))
        ++i;
    if (i == lines.size())
        return {};
    const std::string prefix = std::string(key) + "=";
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (isSectionBoundary(line))
            return {};
        const auto first = line.find_first_not_of(" \t");
        const std::string_view rest = first == std::string::npos ? std::string_view{} : line.substr(first);
        if (startsWithNoCase(rest, prefix))
            return std::string(rest.substr(prefix.size()));
    }
    return {};
}

bool hasSection(const std::vector<std::string>& lines, std::string_view section)
{
    const std::string header = "[" + std::string(section) + "]";
    for (const auto& line : lines)
        if (containsNoCase(line, header))
            return true;
    return false;
}

// The percent value of a rate text, as the formats read it: decimal-comma
// fix, not numeric counts as 0, four decimals.
Money percentOf(const std::string& text)
{
    const NumberFormat& fmt = session().numbers;
    const std::string fixed = decimalCommaFix(text, fmt);
    if (!isNumericText(fixed, fmt))
        return {};
    return cCurX(Value(fixed), fmt).roundTo(4);
}

bool flagOf(const std::string& v)
{
    return !v.empty() && (v[0] == 'Y' || v[0] == 'y');
}

std::optional<double> numberOf(std::string_view text)
{
    text = allTrim(text);
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// A share written as a fraction ("12/112") or a decimal.
std::optional<double> shareOf(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return numberOf(text);
    const auto a = numberOf(text.substr(0, slash));
    const auto b = numberOf(text.substr(slash + 1));
    if (!a || !b || *b == 0.0)
        return std::nullopt;
    return *a / *b;
}

// Reads one table; what does not read is told once under the table's name.
class TableReader {
public:
    TableReader(std::string path, std::vector<std::string> lines) : m_path(std::move(path)), m_lines(std::move(lines)) {}

    std::string value(std::string_view section, std::string_view key) const { return iniValue(m_lines, section, key); }
    bool has(std::string_view section) const { return hasSection(m_lines, section); }

    // The remittance factors of a section: none when both keys are absent.
    std::optional<RemitFactors> factors(std::string_view section, const char* standbyKey, const char* opKey)
    {
        const std::string standby = value(section, standbyKey);
        const std::string op = value(section, opKey);
        if (standby.empty() && op.empty())
            return std::nullopt;
        const auto s = shareOf(standby);
        const auto o = numberOf(op);
        if (!s || !o) {
            malformed(std::string(section) + ": " + standbyKey + "=" + standby + ", " + opKey + "=" + op);
            return std::nullopt;
        }
        return RemitFactors{static_cast<float>(*s), static_cast<float>(*o / 100.0)};
    }

    float rate(std::string_view section, const char* key)
    {
        const std::string text = value(section, key);
        const auto v = numberOf(text);
        if (!v) {
            malformed(std::string(section) + ": " + key + "=" + text);
            return 0.0f;
        }
        return static_cast<float>(*v);
    }

    // The days a province's rates change within the year: the headers
    // "[Prov" + code + " from YYYY-MM-DD]", in file order.
    std::vector<std::pair<std::string, Date>> changes(const std::string& code, int year)
    {
        std::vector<std::pair<std::string, Date>> out;
        const std::string lead = "[prov" + code + " from ";
        for (const auto& line : m_lines) {
            const std::string lower = toLower(line);
            const auto at = lower.find(toLower(lead));
            if (at == std::string::npos)
                continue;
            const auto end = line.find(']', at);
            if (end == std::string::npos)
                continue;
            const std::string section = line.substr(at + 1, end - at - 1);
            const auto day = Date::fromIso(allTrim(std::string_view(line).substr(at + lead.size(), end - at - lead.size())));
            if (!day || day->year() != year) {
                malformed(section);
                continue;
            }
            out.emplace_back(section, *day);
        }
        return out;
    }

    void malformed(const std::string& what)
    {
        errorMsg("KlvW.ReadYearTable", m_path + ": " + what, ErrorInfo{13, "Type mismatch"});
    }

private:
    static std::string toLower(std::string s)
    {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    }

    std::string m_path;
    std::vector<std::string> m_lines;
};

SalesTaxRates ratesIn(const TableReader& t, std::string_view section, SalesTaxRates r)
{
    // The opening section gives every key (absent counts as 0 or "N"); a
    // change section only the keys it names.
    const bool opening = r.from.isNoDate();
    const auto keep = [&](const char* key, auto apply) {
        const std::string v = t.value(section, key);
        if (opening || !v.empty())
            apply(v);
    };
    keep("GSTRate", [&](const std::string& v) { r.gstPercent = percentOf(v); });
    keep("PSTRate", [&](const std::string& v) { r.pstPercent = percentOf(v); });
    keep("HSTProv", [&](const std::string& v) { r.hst = flagOf(v); });
    keep("TaxOnTax", [&](const std::string& v) { r.taxOnTax = flagOf(v); });
    return r;
}

std::string pathIn(const QString& folder, int year)
{
    return QDir(folder).filePath(yearTableFileName(year)).toStdString();
}

TaxYear blankYear(int year)
{
    TaxYear y;
    y.year = year;
    y.days = calendarDays(year);
    return y;
}

// The year-wide figures: the table's own, else those of the shipped table.
void readYearWide(TaxYear& y, TableReader& table, const QString& folder)
{
    TableReader* from = &table;
    std::optional<TableReader> shipped;
    if (!table.has("Year")) {
        const QString shippedFolder = shippedDataFolder();
        const std::string path = pathIn(shippedFolder, y.year);
        if (!shippedFolder.isEmpty() && QDir(shippedFolder) != QDir(folder) && QFileInfo::exists(QString::fromStdString(path))) {
            if (auto lines = readTable(path))
                shipped.emplace(path, std::move(*lines));
        }
        if (!shipped) {
            table.malformed("[Year]");
            return;
        }
        from = &*shipped;
    }
    y.kmRate = from->rate("Year", "KmRate");
    y.kmRateSalesperson = from->rate("Year", "KmRateSalesperson");
    y.qstRemit = from->factors("Year", "QSTRemitStandby", "QSTRemitOperating").value_or(RemitFactors{});
    y.gstRemitOther = from->factors("Year", "GSTRemitStandby", "GSTRemitOperating").value_or(RemitFactors{});
    for (const std::string& code : provinceCodes()) {
        // An older copy without the year-wide figures lacks the factors too.
        TableReader& factorsFrom = from->has("Prov" + code) ? *from : table;
        if (const auto f = factorsFrom.factors("Prov" + code, "RemitStandby", "RemitOperating"))
            y.gstRemit[code] = *f;
    }
}

// The figures of a year standing for a later year whose own are not yet
// published: the rates in force at the end of the year apply from the later
// year's first day.
TaxYear asLaterYear(TaxYear y, int laterYear)
{
    y.year = laterYear;
    y.days = calendarDays(laterYear);
    for (auto& [code, rates] : y.provinces) {
        SalesTaxRates last = rates.back();
        last.from = {};
        rates = {last};
    }
    return y;
}

TaxYear readYear(const QString& folder, int year)
{
    TaxYear y = blankYear(year);
    const std::string path = pathIn(folder, year);
    auto lines = readTable(path);
    if (!lines)
        return y;
    TableReader table(path, std::move(*lines));
    for (const std::string& code : provinceCodes()) {
        const std::string section = "Prov" + code;
        std::vector<SalesTaxRates> rates{ratesIn(table, section, SalesTaxRates{})};
        for (const auto& [changeSection, day] : table.changes(code, year)) {
            SalesTaxRates r = rates.back();
            r.from = day;
            rates.push_back(ratesIn(table, changeSection, r));
        }
        y.provinces[code] = std::move(rates);
    }
    readYearWide(y, table, folder);
    return y;
}

} // namespace

QString yearTableFileName(int year)
{
    return QStringLiteral("PROV%1.ini").arg(year);
}

QString shippedDataFolder()
{
    QStringList folders;
    // An installed program finds its tables beside itself, wherever the
    // installation was put ("bin/../share/kilvara-auto/data").
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kilvara-auto/data");
    folders << QString::fromUtf8(KILVARA_SHIPPED_DATA_BUILD) << QString::fromUtf8(KILVARA_SHIPPED_DATA_INSTALLED);
    for (const QString& path : folders) {
        if (QFileInfo::exists(path + QLatin1Char('/') + yearTableFileName(kDefaultTaxYear)))
            return QDir::cleanPath(path);
    }
    return {};
}

QStringList copyMissingProvinceFiles(const QString& dataFolder)
{
    QStringList copied;
    const QString from = shippedDataFolder();
    if (from.isEmpty() || dataFolder.isEmpty())
        return copied;
    QDir().mkpath(dataFolder);
    const QStringList names = QDir(from).entryList({QStringLiteral("PROV*.ini")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString target = QDir(dataFolder).filePath(name);
        const QString source = QDir(from).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(source, target)) {
            // The shipped copy may be read-only; the administrator's copy is not.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            copied << name;
        }
    }
    return copied;
}

std::string getIniSetting(const std::string& path, std::string_view section, std::string_view key)
{
    const auto lines = readTable(path);
    return lines ? iniValue(*lines, section, key) : std::string();
}

YearTables readYearTables(const QString& folder, int currentYear)
{
    YearTables t;
    t.cur = readYear(folder, currentYear);
    const int plan = currentYear + 1;
    if (QFileInfo::exists(QString::fromStdString(pathIn(folder, plan)))) {
        t.plan = readYear(folder, plan);
        t.planRatesYear = plan;
    } else {
        t.plan = asLaterYear(t.cur, plan);
        t.planRatesYear = currentYear;
    }
    return t;
}

} // namespace kilvara
