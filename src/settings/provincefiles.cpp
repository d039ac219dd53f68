/*
 * Reads the yearly tax tables, files named PROV<year>.ini, into TaxYear values, and finds, lists
 * and copies them. A Table reads one file whole and checks each line as it parses it into sections
 * of entries. It then checks that the sections together are complete, throwing YearTableRefused
 * with the path, the line and the fault at the first problem. readYear turns a checked table into
 * per-province rate histories plus the year-wide figures, which may come from the shipped copy of
 * the same year. readYearTables takes the current year from the data folder or the shipped folder,
 * and the planning year from that same folder or, failing that, from the current year's closing
 * rates.
 */
#include "provincefiles.h"

#include "settings.h"

#include "core/convert.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "core/text.h"
#include "engine/provinces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace kilvara {

namespace {

// Tries every start position in turn; iniValue uses it to find a section header anywhere on a
// line.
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

// Any line with both brackets anywhere on it, even inside a value, ends the section iniValue is
// scanning.
bool isSectionBoundary(std::string_view line)
{
    return line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos;
}

// One line without its line break (LF or CR LF).
bool readLine(std::istream& in, std::string& line)
{
    // getline stops at LF. A CR before it is dropped here, so files with CR LF endings read the
    // same as LF files.
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A table read whole: its lines, or none when it could not be read.
std::optional<std::vector<std::string>> readTable(const std::string& path)
{
    // Binary mode keeps the CR, which readLine then removes. A normal end of file sets fail but
    // not bad, so only a read error discards the lines.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (readLine(in, line))
        lines.push_back(line);
    if (in.bad())
        return std::nullopt;
    return lines;
}

// The value of a key in the first section of that header, as getIniSetting.
std::string iniValue(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    // The search opens at the first line containing "[section]" anywhere, ignoring case. Key lines
    // are then matched as "key=" after leading blanks, so "KmRate = 0.24", with a space before
    // '=', is not found. The value is returned untrimmed. A missing section or key gives an empty
    // string.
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

// The largest file read as a year table: a published table is a few
// kilobytes; anything far larger is not one (and is never read whole).
constexpr long long kMaxTableBytes = 256 * 1024;

// Each kind has its own check: Percent is a decimal from 0 to 30, PerKm from 0 to 2, Share a
// decimal from 0 to 1 or a fraction a/b with a no greater than b, and Flag a value starting with Y
// or N.
enum class Kind { Percent, PerKm, Share, Flag };

struct KeyRule {
    const char* key;
    Kind kind;
};

const KeyRule kYearKeys[] = {
    {"KmRate", Kind::PerKm},         {"KmRateSalesperson", Kind::PerKm}, {"QSTRemitStandby", Kind::Share},
    {"QSTRemitOperating", Kind::Percent}, {"GSTRemitStandby", Kind::Share}, {"GSTRemitOperating", Kind::Percent},
};
// A province's opening section; a dated section takes the first four.
const KeyRule kProvinceKeys[] = {
    {"GSTRate", Kind::Percent}, {"PSTRate", Kind::Percent},    {"HSTProv", Kind::Flag},
    {"TaxOnTax", Kind::Flag},   {"RemitStandby", Kind::Share}, {"RemitOperating", Kind::Percent},
};
// The first kRateKeys entries of kProvinceKeys are the sales-tax rates: every opening section must
// hold them, and a dated section may change only them. The two entries after them are the
// remittance factors.
constexpr std::size_t kRateKeys = 4;

QString said(bool french, const char* en, const char* fr)
{
    return QString::fromUtf8(trIn(french, en, fr));
}

QString q(std::string_view s)
{
    // What the table holds, shown as typed; a byte that is no printable
    // character shows as "?" so that a damaged file cannot garble the message.
    std::string out;
    // At most 60 bytes are shown; a longer value gains "..." after them.
    for (const char c : s.substr(0, 60))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return QString::fromUtf8(out.c_str()) + (s.size() > 60 ? QStringLiteral("...") : QString());
}

// A decimal as the tables write it: digits with at most one point, no sign,
// no exponent, no thousands separator.
bool isPlainDecimal(std::string_view t)
{
    // Examples: "7.5", "5." and ".5" pass; ".", "", "-1", "1e3" and "1,5" do not.
    bool digit = false;
    bool point = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

int decimalsOf(std::string_view t)
{
    // Counts the digits after the point: "0.2400" gives 4 and "5." gives 0. Trailing zeros count,
    // so "0.24000" is refused for having five decimals.
    const auto point = t.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(t.size() - point - 1);
}

// One key line that passed checkValue. rule points into the static key tables, and line is kept
// for later refusals and repeat messages.
struct Entry {
    const KeyRule* rule;
    std::string value; // trimmed
    int line;
};

// from stays default for [Year] and for opening sections. The duplicate test in addSection
// compares type, code and from, so it refuses a second [Year] or [ProvXX], and two dated sections
// of one province on the same day.
struct Section {
    enum class Type { Year, Province, Change } type;
    std::string header; // as written, between the brackets
    std::string code;   // capitals; empty for [Year]
    Date from;          // the first day of a dated section
    int line = 0;
    std::vector<Entry> entries;

    // Matches on the rule's key, ignoring case. addEntry refuses repeats, so there is at most one
    // match.
    const Entry* find(std::string_view key) const
    {
        for (const auto& e : entries)
            if (equalsNoCase(e.rule->key, key))
                return &e;
        return nullptr;
    }
};

// One table read whole and checked: every line, section, key and value.
// What is wrong is refused with the file's path, the line and the fault.
class Table {
public:
    // All the work happens here: read, parse line by line, then check the whole. Every fault
    // throws from refuse, so a constructed Table has passed every check.
    Table(std::string path, int year, bool french) : m_path(std::move(path)), m_year(year), m_french(french)
    {
        parse(readWhole());
        checkWhole();
    }

    // The language of its refusals.
    bool french() const { return m_french; }

    [[noreturn]] void refuse(int line, const QString& what) const
    {
        const QString where = QString::fromStdString(m_path)
                              + (line > 0 ? said(m_french, " line %1", " ligne %1").arg(line) : QString());
        throw YearTableRefused((where + QStringLiteral(": ") + what).toStdString());
    }

    // The default empty code selects [Year], whose code stays empty; Province and Change sections
    // always carry a two-letter code from the header pattern.
    const Section* section(Section::Type type, std::string_view code = {}) const
    {
        for (const auto& s : m_sections)
            if (s.type == type && s.code == code)
                return &s;
        return nullptr;
    }
    // The dated sections of a province, in date order.
    std::vector<const Section*> changes(std::string_view code) const
    {
        std::vector<const Section*> out;
        for (const auto& s : m_sections)
            if (s.type == Section::Type::Change && s.code == code)
                out.push_back(&s);
        // The duplicate check leaves no two dated sections of a province with the same date, so
        // the result does not depend on sort stability.
        std::sort(out.begin(), out.end(), [](const Section* a, const Section* b) { return a->from < b->from; });
        return out;
    }

    // A value the checks have passed.
    static Money exact(const Entry& e) { return *Money::fromDecimalText(e.value); }
    static float number(const Entry& e) { return static_cast<float>(Money::fromDecimalText(e.value)->toDouble()); }
    // Only the first character counts, so "Yes" reads as true; checkValue has already made sure
    // the value is not empty.
    static bool flag(const Entry& e) { return e.value[0] == 'Y' || e.value[0] == 'y'; }
    // A plain decimal goes through number. "a/b" is divided as double, so "1/3" gives about
    // 0.3333; checkValue has already refused a zero denominator.
    static float share(const Entry& e)
    {
        const auto slash = e.value.find('/');
        if (slash == std::string::npos)
            return number(e);
        const double a = std::strtod(e.value.substr(0, slash).c_str(), nullptr);
        const double b = std::strtod(e.value.substr(slash + 1).c_str(), nullptr);
        return static_cast<float>(a / b);
    }

private:
    // stat runs before the file is opened, so a folder, a device or an oversized file is refused
    // by name.
    std::string readWhole() const
    {
        struct stat st {};
        if (::stat(m_path.c_str(), &st) != 0)
            refuse(0, said(m_french, "cannot be read (%1)", "ne peut pas être lu (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (S_ISDIR(st.st_mode))
            refuse(0, said(m_french, "is a folder, not a year table", "est un dossier, pas une table de l'année"));
        if (!S_ISREG(st.st_mode))
            refuse(0, said(m_french, "is not a regular file", "n'est pas un fichier ordinaire"));
        if (st.st_size > kMaxTableBytes)
            refuse(0, said(m_french, "is %1 bytes long, too long for a year table", "fait %1 octets, trop pour une table de l'année")
                          .arg(static_cast<long long>(st.st_size)));
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            refuse(0, said(m_french, "cannot be read (%1)", "ne peut pas être lu (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        // The buffer is one byte larger than the limit. A file that has grown past the limit since
        // stat fills that extra byte and is refused below, and the read never takes more than
        // kMaxTableBytes + 1 bytes.
        std::string text(static_cast<std::size_t>(kMaxTableBytes) + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad())
            refuse(0, said(m_french, "cannot be read (input/output error)", "ne peut pas être lu (erreur d'entrée/sortie)"));
        // gcount is the number of bytes read. A short file sets eof and fail, neither of which is
        // bad, and the buffer shrinks to fit.
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > static_cast<std::size_t>(kMaxTableBytes))
            refuse(0, said(m_french, "is too long for a year table", "est trop long pour une table de l'année"));
        return text;
    }

    void parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        // Every physical line is counted, blank and comment lines included, so refusals name the
        // line an editor shows.
        int number = 0;
        while (readLine(in, raw)) {
            ++number;
            // A UTF-8 byte-order mark before the first line is dropped, so the first header still
            // starts with '['.
            if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
                raw.erase(0, 3);
            if (raw.find('\0') != std::string::npos)
                refuse(number, said(m_french, "holds a NUL byte: not a text line", "contient un octet nul : pas une ligne de texte"));
            const std::string line = allTrim(raw);
            if (line.empty() || line[0] == ';' || line[0] == '#')
                continue;
            // A bracketed line opens a section. Any other line with '=' is an entry, split at its
            // first '=', so a value may contain further '=' signs.
            if (line.front() == '[' && line.back() == ']')
                addSection(line.substr(1, line.size() - 2), number);
            else if (line.find('=') != std::string::npos)
                addEntry(line, number);
            else
                refuse(number, said(m_french, "\"%1\" is neither a [section] nor a key=value line",
                                    "« %1 » n'est ni une [section] ni une ligne clé=valeur").arg(q(line)));
        }
    }

    void addSection(const std::string& inner, int line)
    {
        // Matches "Prov", a two-letter code and optionally " from " with a date, ignoring case and
        // blanks. Example: "ProvON from 2011-07-01" gives code "ON" and a Change starting 1 July
        // 2011; "provqc" gives the opening section of "QC".
        static const std::regex form(R"(^\s*prov\s*([a-z]{2})(?:\s+from\s+(.*?))?\s*$)", std::regex::icase);
        Section s;
        s.header = inner;
        s.line = line;
        std::smatch m;
        if (equalsNoCase(allTrim(inner), "Year")) {
            s.type = Section::Type::Year;
        } else if (std::regex_match(inner, m, form)) {
            s.code = toUpperAscii(m[1].str());
            if (std::find(provinceCodes().begin(), provinceCodes().end(), s.code) == provinceCodes().end())
                refuse(line, said(m_french, "[%1]: %2 is not a province code", "[%1] : %2 n'est pas un code de province")
                                 .arg(q(inner), q(m[1].str())));
            s.type = m[2].matched ? Section::Type::Change : Section::Type::Province;
            if (m[2].matched) {
                const auto day = Date::fromIso(m[2].str());
                if (!day)
                    refuse(line, said(m_french, "[%1]: \"%2\" is not a date (YYYY-MM-DD)",
                                      "[%1] : « %2 » n'est pas une date (AAAA-MM-JJ)").arg(q(inner), q(m[2].str())));
                // A dated change must fall in the table's own year; in PROV2011.ini, a section
                // dated 2012-01-01 is refused.
                if (day->year() != m_year)
                    refuse(line, said(m_french, "[%1] is dated outside %2", "[%1] est daté hors de %2").arg(q(inner)).arg(m_year));
                s.from = *day;
            }
        } else {
            refuse(line, said(m_french, "[%1] is not a section of a year table ([Year], [ProvON], [ProvON from %2-MM-DD])",
                              "[%1] n'est pas une section d'une table de l'année ([Year], [ProvON], [ProvON from %2-MM-JJ])")
                             .arg(q(inner))
                             .arg(m_year));
        }
        for (const auto& other : m_sections)
            if (other.type == s.type && other.code == s.code && other.from == s.from)
                refuse(line, said(m_french, "[%1] repeats the section of line %2", "[%1] répète la section de la ligne %2")
                                 .arg(q(inner))
                                 .arg(other.line));
        m_sections.push_back(std::move(s));
    }

    void addEntry(const std::string& line, int number)
    {
        const auto eq = line.find('=');
        const std::string key = allTrim(std::string_view(line).substr(0, eq));
        const std::string value = allTrim(std::string_view(line).substr(eq + 1));
        // Entries attach to the last section opened, so a key before the first header has no
        // section to join.
        if (m_sections.empty())
            refuse(number, said(m_french, "%1 stands before any section", "%1 précède toute section").arg(q(key)));
        Section& s = m_sections.back();
        const KeyRule* rule = nullptr;
        // The section's type decides which keys it may hold; a key valid elsewhere, such as KmRate
        // in [ProvON], is refused as unknown here.
        const auto rules = rulesOf(s.type);
        for (const KeyRule& r : rules)
            if (equalsNoCase(r.key, key))
                rule = &r;
        if (!rule)
            refuse(number, said(m_french, "%1 is not a key of [%2]", "%1 n'est pas une clé de [%2]").arg(q(key), q(s.header)));
        if (const Entry* first = s.find(rule->key))
            refuse(number, said(m_french, "%1 is repeated in [%2] (first at line %3)", "%1 est répété dans [%2] (d'abord à la ligne %3)")
                               .arg(QString::fromLatin1(rule->key), q(s.header))
                               .arg(first->line));
        // The value is checked before it is stored, so Table's readers can dereference their
        // parses.
        checkValue(*rule, value, number);
        s.entries.push_back(Entry{rule, value, number});
    }

    static std::span<const KeyRule> rulesOf(Section::Type type)
    {
        if (type == Section::Type::Year)
            return kYearKeys;
        if (type == Section::Type::Province)
            return kProvinceKeys;
        // A dated section takes only the first four province keys, the sales-tax rates.
        return std::span<const KeyRule>(kProvinceKeys, kRateKeys);
    }

    void checkValue(const KeyRule& rule, const std::string& value, int line) const
    {
        const QString key = QString::fromLatin1(rule.key);
        const auto notNumber = [&] {
            refuse(line, said(m_french, "%1 \"%2\" is not a number", "%1 « %2 » n'est pas un nombre").arg(key, q(value)));
        };
        // Checks run in order: form, then at most four decimals, then the upper limit. No lower
        // check is needed, since a plain decimal has no sign. Example: Percent "31" fails the
        // limit of 30, and PerKm "0.24" passes.
        const auto decimal = [&](std::string_view t, Money limit, const QString& range) {
            if (!isPlainDecimal(t))
                notNumber();
            if (decimalsOf(t) > 4)
                refuse(line, said(m_french, "%1 \"%2\" has more than four decimals", "%1 « %2 » a plus de quatre décimales")
                                 .arg(key, q(value)));
            if (*Money::fromDecimalText(t) > limit)
                refuse(line, said(m_french, "%1 %2 is outside %3", "%1 %2 est hors de %3").arg(key, q(value), range));
        };
        switch (rule.kind) {
        case Kind::Percent:
            decimal(value, Money::fromInt(30), said(m_french, "0 to 30 %", "0 à 30 %"));
            return;
        case Kind::PerKm:
            decimal(value, Money::fromInt(2), said(m_french, "0 to 2 $ a kilometre", "0 à 2 $ le kilomètre"));
            return;
        case Kind::Share: {
            const auto slash = value.find('/');
            if (slash == std::string::npos) {
                decimal(value, Money::fromInt(1), said(m_french, "0 to 1", "0 à 1"));
                return;
            }
            const std::string a = allTrim(std::string_view(value).substr(0, slash));
            const std::string b = allTrim(std::string_view(value).substr(slash + 1));
            // Each side is trimmed and limited to 12 characters before strtod, so spaces around
            // '/' are allowed.
            if (!isPlainDecimal(a) || !isPlainDecimal(b) || a.size() > 12 || b.size() > 12)
                notNumber();
            const double top = std::strtod(a.c_str(), nullptr);
            const double bottom = std::strtod(b.c_str(), nullptr);
            if (bottom == 0.0)
                refuse(line, said(m_french, "%1 \"%2\" divides by zero", "%1 « %2 » divise par zéro").arg(key, q(value)));
            // top > bottom is a share above 1: "3/2" is refused and "2/2" passes.
            if (top > bottom)
                refuse(line, said(m_french, "%1 %2 is outside 0 to 1", "%1 %2 est hors de 0 à 1").arg(key, q(value)));
            return;
        }
        case Kind::Flag:
            if (value.empty() || (value[0] != 'Y' && value[0] != 'y' && value[0] != 'N' && value[0] != 'n'))
                refuse(line, said(m_french, "%1 \"%2\" is neither Y nor N", "%1 « %2 » n'est ni Y ni N").arg(key, q(value)));
            return;
        }
    }

    // Every province has its opening section with its four rates; a section
    // names both remittance factors or neither; [Year], where present, all
    // its figures.
    void checkWhole() const
    {
        // A file that is empty or holds only comments is refused here, once, rather than once for
        // each missing province.
        if (m_sections.empty())
            refuse(0, said(m_french, "holds no section: not a year table", "ne contient aucune section : pas une table de l'année"));
        const auto needs = [&](const Section& s, std::span<const KeyRule> keys) {
            for (const KeyRule& r : keys)
                if (!s.find(r.key))
                    refuse(s.line, said(m_french, "[%1] has no %2", "[%1] n'a pas de %2").arg(q(s.header), QString::fromLatin1(r.key)));
        };
        // [Year] is optional here; when it is absent, readYearWide takes it from the shipped
        // table.
        if (const Section* y = section(Section::Type::Year))
            needs(*y, kYearKeys);
        for (const std::string& code : provinceCodes()) {
            const Section* s = section(Section::Type::Province, code);
            if (!s)
                refuse(0, said(m_french, "has no section [Prov%1]", "n'a pas de section [Prov%1]").arg(QString::fromStdString(code)));
            needs(*s, std::span<const KeyRule>(kProvinceKeys, kRateKeys));
            // Both factors are demanded only when exactly one is present, so the refusal names the
            // missing one; a section with neither passes.
            if ((s->find("RemitStandby") == nullptr) != (s->find("RemitOperating") == nullptr))
                needs(*s, std::span<const KeyRule>(kProvinceKeys).subspan(kRateKeys));
        }
    }

    std::string m_path;
    int m_year;
    bool m_french;
    std::vector<Section> m_sections;
};

// Both keys are needed, or nothing is returned. The operating factor is a percent and is divided
// by 100, so "4" becomes 0.04; the standby factor is used as written.
std::optional<RemitFactors> factorsOf(const Section& s, const char* standbyKey, const char* opKey)
{
    const Entry* standby = s.find(standbyKey);
    const Entry* op = s.find(opKey);
    if (!standby || !op)
        return std::nullopt;
    return RemitFactors{Table::share(*standby), Table::number(*op) / 100.0f};
}

// Example: a change section holding only PSTRate keeps GSTRate, HSTProv and TaxOnTax from r, the
// rates in force before it.
SalesTaxRates ratesIn(const Section& s, SalesTaxRates r)
{
    // The opening section gives every rate; a dated one only those it names.
    if (const Entry* e = s.find("GSTRate"))
        r.gstPercent = Table::exact(*e);
    if (const Entry* e = s.find("PSTRate"))
        r.pstPercent = Table::exact(*e);
    if (const Entry* e = s.find("HSTProv"))
        r.hst = Table::flag(*e);
    if (const Entry* e = s.find("TaxOnTax"))
        r.taxOnTax = Table::flag(*e);
    return r;
}

// The folder of a run's tables: the data folder when it holds the year's
// table, else the folder of the tables shipped with the program (a user
// whose data folder cannot be made still has the published tables). Empty
// when neither holds it.
QString tableFolder(const QString& folder, int year)
{
    const QString name = yearTableFileName(year);
    const QFileInfo own(QDir(folder).filePath(name));
    // A symbolic link counts even when broken. The data folder is then chosen, and the read fails
    // with its error instead of passing silently to the shipped table.
    if (!folder.isEmpty() && (own.exists() || own.isSymLink()))
        return QDir(folder).absolutePath();
    const QString shipped = shippedDataFolder();
    if (!shipped.isEmpty() && QFileInfo::exists(QDir(shipped).filePath(name)))
        return shipped;
    return {};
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

// The year-wide figures: the table's own, else (an older copy without
// them) those of the shipped table, with its remittance factors.
void readYearWide(TaxYear& y, const Table& table, const std::string& path)
{
    // shipped lives in this function, and from points at it only while the figures are read.
    const Table* from = &table;
    std::optional<Table> shipped;
    if (!table.section(Section::Type::Year)) {
        const QString shippedFolder = shippedDataFolder();
        const std::string shippedPath =
            shippedFolder.isEmpty() ? std::string() : QDir(shippedFolder).filePath(yearTableFileName(y.year)).toStdString();
        // Refused when there is no shipped folder, when the table being read is itself the shipped
        // one, or when the shipped folder lacks this year. Otherwise the shipped table is read and
        // checked in full as well.
        if (shippedPath.empty() || shippedPath == path || !QFileInfo::exists(QString::fromStdString(shippedPath)))
            table.refuse(0, said(table.french(), "has no section [Year]", "n'a pas de section [Year]"));
        shipped.emplace(shippedPath, y.year, table.french());
        from = &*shipped;
    }
    const Section& year = *from->section(Section::Type::Year);
    y.kmRate = Table::exact(*year.find("KmRate"));
    y.kmRateSalesperson = Table::exact(*year.find("KmRateSalesperson"));
    y.qstRemit = factorsOf(year, "QSTRemitStandby", "QSTRemitOperating").value_or(RemitFactors{});
    y.gstRemitOther = factorsOf(year, "GSTRemitStandby", "GSTRemitOperating").value_or(RemitFactors{});
    // Province remittance factors come from the same table as the year-wide figures, which is the
    // shipped one after a fallback. A province without both factors gets no entry in gstRemit.
    for (const std::string& code : provinceCodes())
        if (const auto f = factorsOf(*from->section(Section::Type::Province, code), "RemitStandby", "RemitOperating"))
            y.gstRemit[code] = *f;
}

// The figures of a year standing for a later year whose own are not yet
// published: the rates in force at the end of the year apply from the later
// year's first day.
TaxYear asLaterYear(TaxYear y, int laterYear)
{
    y.year = laterYear;
    y.days = calendarDays(laterYear);
    // Only the last rate of each province is kept, and its start date is cleared so it applies
    // from the later year's first day. readYear gives every province at least its opening entry,
    // so back() has an element.
    for (auto& [code, rates] : y.provinces) {
        SalesTaxRates last = rates.back();
        last.from = {};
        rates = {last};
    }
    return y;
}

TaxYear readYear(const QString& folder, int year, bool french)
{
    TaxYear y = blankYear(year);
    const std::string path = pathIn(folder, year);
    // The constructor throws on any fault, so nothing below runs on a refused table.
    const Table table(path, year, french);
    for (const std::string& code : provinceCodes()) {
        // Each province starts with its opening section laid over default rates. Each dated change
        // copies the rates before it, takes its own date and overlays the keys it names.
        std::vector<SalesTaxRates> rates{ratesIn(*table.section(Section::Type::Province, code), SalesTaxRates{})};
        for (const Section* change : table.changes(code)) {
            SalesTaxRates r = rates.back();
            r.from = change->from;
            rates.push_back(ratesIn(*change, r));
        }
        y.provinces[code] = std::move(rates);
    }
    readYearWide(y, table, path);
    return y;
}

} // namespace

QString yearTableFileName(int year)
{
    // Example: 2011 gives "PROV2011.ini".
    return QStringLiteral("PROV%1.ini").arg(year);
}

QString shippedDataFolder()
{
    QStringList folders;
    // An installed program finds its tables beside itself, wherever the
    // installation was put ("bin/../share/kilvara-auto/data").
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kilvara-auto/data");
    // The folders are tried in order: beside the running program, then the two folders fixed at
    // build time. The first one that holds the table for kDefaultTaxYear wins, with ".." cleaned
    // from its path.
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
    // Existing files are never overwritten, so a table edited in the data folder stays as it is. A
    // copy that fails is left out of the returned names.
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
    // An unreadable file, a missing section and a missing key all give an empty string.
    return lines ? iniValue(*lines, section, key) : std::string();
}

QList<int> yearsWithTables(const QString& folder)
{
    QList<int> years;
    for (const QString& f : {folder, shippedDataFolder()}) {
        if (f.isEmpty())
            continue;
        for (const QString& name : QDir(f).entryList({QStringLiteral("PROV*.ini")}, QDir::Files)) {
            bool ok = false;
            // Example: "PROV2011.ini" has 12 characters, and mid(4, 4) gives "2011". The length
            // test keeps only four-digit years, and a year found in both folders is listed once.
            const int year = name.mid(4, name.size() - 8).toInt(&ok);
            if (ok && name.size() == 12 && !years.contains(year))
                years << year;
        }
    }
    std::sort(years.begin(), years.end());
    return years;
}

bool hasYearTable(const QString& folder, int year)
{
    return !tableFolder(folder, year).isEmpty();
}

QString missingYearTable(const QString& folder, int year, bool french)
{
    QStringList places;
    for (const QString& f : {folder, shippedDataFolder()})
        if (!f.isEmpty() && !places.contains(QDir::cleanPath(f)))
            places << QDir::cleanPath(f);
    const QList<int> years = yearsWithTables(folder);
    QString have;
    // Runs of consecutive years are joined, so 2009, 2010, 2011 and 2013 give "2009-2011, 2013"; i
    // jumps to the end of the run before the loop's own step.
    for (qsizetype i = 0; i < years.size(); ++i) {
        qsizetype j = i;
        while (j + 1 < years.size() && years[j + 1] == years[j] + 1)
            ++j;
        if (!have.isEmpty())
            have += QStringLiteral(", ");
        have += j > i ? QStringLiteral("%1-%2").arg(years[i]).arg(years[j]) : QString::number(years[i]);
        i = j;
    }
    return said(french, "no year table for %1: %2 is not in %3; the years with tables are %4",
                "aucune table de l'année pour %1 : %2 n'est pas dans %3 ; les années qui ont une table sont %4")
        .arg(year)
        .arg(yearTableFileName(year), places.join(said(french, " nor in ", " ni dans ")),
             have.isEmpty() ? said(french, "none", "aucune") : have);
}

YearTables readYearTables(const QString& folder, int currentYear, bool french)
{
    // The current year's folder may be the data folder or the shipped one; the planning year is
    // looked for only in that same folder.
    const QString from = tableFolder(folder, currentYear);
    if (from.isEmpty())
        throw YearTableRefused(missingYearTable(folder, currentYear, french).toStdString());
    YearTables t;
    t.cur = readYear(from, currentYear, french);
    const int plan = currentYear + 1;
    const QFileInfo planTable(QDir(from).filePath(yearTableFileName(plan)));
    // Example: with 2011 as the current year, a PROV2012.ini beside the 2011 table is read as the
    // planning year. Otherwise the 2011 figures are relabelled 2012, and planRatesYear records
    // 2011.
    if (planTable.exists() || planTable.isSymLink()) {
        t.plan = readYear(from, plan, french);
        t.planRatesYear = plan;
    } else {
        t.plan = asLaterYear(t.cur, plan);
        t.planRatesYear = currentYear;
    }
    return t;
}

} // namespace kilvara
