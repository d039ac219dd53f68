/*
 * Checks an import file of employees or vehicles before it is applied, and builds the ImportPlan
 * that describes it. checkImportFile first scans the file for its encoding and fingerprint, then
 * reads it again: it maps each heading to a field, link or ignored column, and requires the chosen
 * key and, in a vehicle file, an employee link. It then reads every record, checking each one's
 * shape (count of values, closed quotes) to the end of the file and keeping only the first value
 * refusal, which is told after the last line. It also counts key matches, salesperson lines and
 * records. The plan keeps no values; ImportRecords reads them back from the file when indexed.
 */
#include "importcheck.h"

#include "store/queries/importwrites.h"
#include "store/queries/reportquery.h"

#include "csvreader.h"
#include "keyindex.h"

#include "core/convert.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/text.h"
#include "engine/perpay.h"
#include "store/schema/storedvalue.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

namespace kilvara::exchange {

namespace {

// A number as the messages write it: a leading space when not negative.
void stop(const Session& session, const std::string& text, const char* title, Icon icon = Icon::Warning)
{
    // Every heading, shape and value refusal of the check is shown through this call, with the
    // session's interface, the given title and an icon.
    session.ui().tell(text, title, icon);
}

// These three field types take the numeric form and range checks in checkRecord; text, date and
// boolean fields take the others.
bool isNumberType(int type)
{
    return type == store::kInteger || type == store::kLong || type == store::kCurrency;
}

// The fields a file may name: every field but the record numbers.
bool importable(const store::FieldDef& f)
{
    // Names are compared after toUpper, so the case of the layout's field names does not matter;
    // these four columns can never be headings of a file.
    static const QStringList numbers{QStringLiteral("COMPANYNUMBER"), QStringLiteral("EMPLOYEENUMBER"),
                                     QStringLiteral("CURRENTVEHICLENUMBER"), QStringLiteral("VEHICLENUMBER")};
    return !numbers.contains(f.name.toUpper());
}

// Any type but Employees takes the Vehicle layout. The layout is looked up by name and
// dereferenced at once, so it must exist.
const store::TableLayout& layoutFor(DataType type)
{
    return *store::layoutOf(type == DataType::Employees ? QStringLiteral("Employee") : QStringLiteral("Vehicle"));
}

// Accepts or refuses one heading (the message is shown here).
bool testHeading(const Session& session, const QString& heading, DataType type, ImportColumn& column)
{
    // The heading is kept on every column, even an ignored one, because the key, record-rule and
    // pay-period checks find their columns by heading.
    column.heading = heading;
    if (heading == QLatin1String("NULL"))
        return true;
    // In a vehicle file NAME and FILENUMBER link the vehicle to its employee. They are tested
    // before the layout, so a vehicle field with either name would never be reached.
    if (type == DataType::Vehicles && heading == QLatin1String("NAME")) {
        column.role = ImportColumn::Role::LinkName;
        return true;
    }
    if (type == DataType::Vehicles && heading == QLatin1String("FILENUMBER")) {
        column.role = ImportColumn::Role::LinkFileNumber;
        return true;
    }
    // The heading arrives trimmed and in upper case, and it is compared with the upper case of
    // each importable field name. The first match wins, and the column keeps a pointer to that
    // field definition.
    for (const store::FieldDef& f : layoutFor(type).fields) {
        if (importable(f) && f.name.toUpper() == heading) {
            column.role = ImportColumn::Role::Field;
            column.field = &f;
            return true;
        }
    }
    // An empty heading gets its own message, and any other unknown heading is named in its
    // message. Either way the whole check ends.
    if (heading.isEmpty())
        stop(session,
             session.tr("There is a blank heading in the header line.  You "
                        "must modify the heading in the import file.  (To ignore a column in the "
                        "file, change the heading to the word 'NULL'.)",
                        "Il y a un en-tête vide dans la ligne d'en-têtes. Vous devez modifier l'en-tête dans le "
                        "fichier d'importation. (Pour ignorer une colonne du fichier, remplacez son en-tête par "
                        "le mot 'NULL'.)"),
             session.tr("Invalid Heading", "En-tête invalide"), Icon::Warning);
    else
        stop(session,
             session.french
                 ? "L'en-tête " + heading.toStdString() + " n'est pas valide pour un fichier d'importation " +
                       (type == DataType::Employees ? "d'employés" : "de véhicules") +
                       ". Vous devez modifier l'en-tête à la ligne 1 du fichier. (Pour ignorer une colonne du "
                       "fichier, remplacez son en-tête par le mot 'NULL'.)"
                 : "The heading " + heading.toStdString() + " is not valid for a " +
                       importTableWord(type).toStdString() +
                       " import file . You must modify the heading on line 1 of the file.  (To ignore a "
                       "column in the file, change the heading to the word 'NULL'.)",
             session.tr("Invalid Heading", "En-tête invalide"), Icon::Warning);
    return false;
}

// The range of a number field, as the message gives it.
std::string rangeText(int type)
{
    // Every type that is neither Integer nor Long, and not only Currency, falls to the currency
    // range. The only callers pass number types.
    switch (type) {
    case store::kInteger:
        return "-32,768 to 32,767";
    case store::kLong:
        return "-2,147,483,648 to 2,147,483,647";
    default:
        return "-999,999,999.99 to 999,999,999.99";
    }
}

// A value as the number and date readers take it (UTF-8), in `buffer`;
// with a `group` the thousands separators it names are left out.
std::string_view utf8(QStringView value, std::string& buffer, char groupLeftOut = 0)
{
    // The group arrives as a char. A space as group also leaves out no-break space U+00A0 and
    // narrow no-break space U+202F. With groupLeftOut 0 nothing is left out: with group ' ', "1
    // 234,5" becomes "1234,5".
    const QChar group = QLatin1Char(groupLeftOut);
    const auto isGroup = [&](QChar c) {
        return groupLeftOut != 0 &&
               (c == group || (group == QLatin1Char(' ') && (c == QChar(0x00A0) || c == QChar(0x202F))));
    };
    buffer.clear();
    for (QChar c : value) {
        if (isGroup(c))
            continue;
        // ASCII values are copied char by char. At the first non-ASCII character the whole value
        // is rebuilt as a QString without group characters and converted to UTF-8, which replaces
        // what was copied so far.
        if (c.unicode() >= 0x80) {
            QString v;
            for (QChar d : value)
                if (!isGroup(d))
                    v += d;
            buffer = v.toStdString();
            break;
        }
        buffer += static_cast<char>(c.unicode());
    }
    return buffer;
}

// A number of digits alone (at most nine): every reading of numbers makes
// the same of it, so it is read here at once (most numbers of a file are
// such).
std::optional<std::int64_t> plainDigits(QStringView value)
{
    // Nine digits at most ("999999999"), so the result always fits 32 bits. An empty value, a
    // sign, a point or any other character gives nullopt and leaves the value to the general
    // readers. "0042" gives 42.
    if (value.isEmpty() || value.size() > 9)
        return std::nullopt;
    std::int64_t n = 0;
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The date of a value, remembered: the dates of a file repeat from line to
// line, and the check and the import both read them.
std::optional<Date> dateOf(QStringView value, std::string& buffer)
{
    // The cache belongs to its thread and is keyed by the UTF-8 text. Failed parses are stored
    // too, as nullopt. At 4096 entries it is emptied whole, which bounds its memory.
    thread_local std::unordered_map<std::string, std::optional<Date>> known;
    std::string text(utf8(value, buffer));
    if (const auto it = known.find(text); it != known.end())
        return it->second;
    if (known.size() >= 4096)
        known.clear();
    const std::optional<Date> date = parseDate(text);
    known.emplace(std::move(text), date);
    return date;
}

// A whole number of 32 bits, as the day and km columns must hold.
bool fitsLong(QStringView value, std::string& buffer, const NumberFormat& numbers)
{
    // Plain digits always fit. Other values are parsed in the file's number format without group
    // characters left out, then rounded to nearest before the 32-bit range test: "-12.6" rounds to
    // -13 and fits.
    if (plainDigits(value))
        return true;
    const auto d = parseNumberText(utf8(value, buffer), numbers);
    if (!d)
        return false;
    const double r = std::nearbyint(*d);
    return r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max();
}

// The columns the record test of vehicle files looks at.
enum class RecordRule { None, Leased, CostType, WholeNumber };

// One rule per column, in column order, so rules[j] goes with values[j]. In an employee file every
// rule is None, and validateRecord then passes every line.
std::vector<RecordRule> recordRules(const ImportPlan& plan)
{
    static const QStringList whole{QStringLiteral("DAYSAVAILABLECUR"), QStringLiteral("DAYSAVAILABLEPLAN"),
                                   QStringLiteral("TOTALKMCUR"),       QStringLiteral("TOTALKMPLAN"),
                                   QStringLiteral("PERSONALKMCUR"),    QStringLiteral("PERSONALKMPLAN")};
    std::vector<RecordRule> rules;
    for (const ImportColumn& c : plan.columns)
        rules.push_back(plan.request.type != DataType::Vehicles   ? RecordRule::None
                        : c.heading == QLatin1String("LEASED")   ? RecordRule::Leased
                        : c.heading == QLatin1String("COSTTYPE") ? RecordRule::CostType
                        : whole.contains(c.heading)              ? RecordRule::WholeNumber
                                                                 : RecordRule::None);
    return rules;
}

// A refusal, told when the whole file has been read: the shape of every
// line is checked first.
using Refusal = std::function<void(const Session&)>;

const char* stoppedTitle(bool french)
{
    return trIn(french, "Import Stopped", "Importation arrêtée");
}

// The text is moved into the closure, but the title pointer is copied as it is. It must therefore
// stay valid until the refusal is called, after the whole file has been read.
Refusal refusal(std::string text, const char* title)
{
    return [text = std::move(text), title](const Session& session) { stop(session, text, title); };
}

// The record test of vehicle files: whole numbers in the day and km columns,
// and a cost type that agrees with the leasing.
Refusal validateRecord(const std::vector<RecordRule>& rules, int line, const csv::LineValues& values,
                       std::string& buffer, const NumberFormat& numbers, bool french)
{
    // An empty LEASED or COSTTYPE value leaves its optional unset. A line without both values
    // skips the agreement test below.
    std::optional<QStringView> leased, costType;
    for (std::size_t j = 0; j < rules.size(); ++j) {
        const QStringView v = values[static_cast<qsizetype>(j)].trimmed();
        if (rules[j] == RecordRule::Leased && !v.isEmpty())
            leased = v;
        else if (rules[j] == RecordRule::CostType && !v.isEmpty())
            costType = v;
        else if (rules[j] == RecordRule::WholeNumber && !fitsLong(v, buffer, numbers))
            return [](const Session& session) { errorMsg(session, "Import.ValidateRecord", {}, ErrorInfo{6, "Overflow"}); };
    }
    if (!leased || !costType)
        return {};
    // COSTTYPE is compared trimmed but with its case kept, so "m" is refused. Leased lines need M
    // or P, and lines whose LEASED is not a true word need C. For example, LEASED "Oui" with
    // COSTTYPE "C" gives the leased message.
    if (isTrueWord(*leased) && *costType != QLatin1String("M") && *costType != QLatin1String("P"))
        return refusal(trIn(french, "Error on line ", "Erreur à la ligne ") + strNum(line) +
                           trIn(french, ": For leased vehicles, the COSTTYPE must be 'M' (monthly) or 'P' (period).",
                                " : pour un véhicule loué, COSTTYPE doit être 'M' (mensuel) ou 'P' (période)."),
                       stoppedTitle(french));
    if (!isTrueWord(*leased) && *costType != QLatin1String("C"))
        return refusal(trIn(french, "Error on line ", "Erreur à la ligne ") + strNum(line) +
                           trIn(french, ": For purchased vehicles (Leased is 'No'), the COSTTYPE must be 'C'.",
                                " : pour un véhicule acheté (Leased est 'No'), COSTTYPE doit être 'C'."),
                       stoppedTitle(french));
    return {};
}

// The key values of the company's records, in upper case.
TextIndex companyKeys(store::Connection& db, const Company& company, const ImportPlan& plan)
{
    // Records with a null key are left out. Keys are stored in upper case with their record
    // number, and the index is sealed before any lookup.
    TextIndex keys;
    store::forEachCompanyKey(db, layoutFor(plan.request.type), plan.keyField, company.CompanyNumber,
                             [&](const store::KeyedRecord& k) {
                                 if (!k.key.isNull())
                                     keys.add(k.key.toString().toUpper(), k.number);
                             });
    keys.seal();
    return keys;
}

// The value checks of one record, column by column; counts the key values
// that match a record of the company.
Refusal checkRecord(ImportPlan& plan, const TextIndex& keys, int line, const csv::LineValues& values,
                    std::string& buffer)
{
    // values.size() equals the column count here, because the caller refuses ragged lines first.
    // The checks run in this order: key present, numeric form, range, text length, control
    // characters, date. The first failure is returned.
    for (qsizetype j = 0; j < values.size(); ++j) {
        const ImportColumn& c = plan.columns[static_cast<std::size_t>(j)];
        if (c.role == ImportColumn::Role::Ignored)
            continue;
        const QStringView v = values[j].trimmed();
        const bool fr = plan.french;
        // The column number is 1-based, and the text is built only when a message needs it.
        const auto where = [&] {
            return trIn(fr, "Line ", "Ligne ") + strNum(line) + trIn(fr, ", column ", ", colonne ") + strNum(j + 1) +
                   " (" + c.heading.toStdString() + ")";
        };
        // The key counts only as a Field column. An empty key refuses the line, and a key found in
        // the company, whatever its case, raises matchCount. Two lines with the same key both
        // count.
        if (c.heading == plan.keyField && c.role == ImportColumn::Role::Field) {
            if (v.isEmpty())
                return refusal(trIn(fr, "The key field (", "Le champ clé (") + c.heading.toStdString() +
                                   trIn(fr, ") is missing on line ", ") manque à la ligne ") + strNum(line) +
                                   trIn(fr, ". It is required and must be unique.", ". Il est requis et doit être unique."),
                               trIn(fr, "Key Field Missing--Import Stopped", "Champ clé manquant - importation arrêtée"));
            if (keys.contains(v.toString().toUpper()))
                ++plan.matchCount;
        }
        if (c.role != ImportColumn::Role::Field)
            continue;
        const int ftype = c.field->type;
        // Plain digits skip the form test. Other values go to isNumericText with group characters
        // kept, and importValue then parses them again with the group left out.
        if (isNumberType(ftype) && !plainDigits(v) && !isNumericText(utf8(v, buffer), plan.numbers))
            return refusal(where() + trIn(fr, " must be numeric.", " doit être numérique."), stoppedTitle(fr));
        // importValue gives nullopt when the value is out of the field's range, and the message
        // quotes rangeText for the field's type.
        if (isNumberType(ftype) && !importValue(*c.field, v, plan.numbers))
            return refusal(where() +
                               trIn(fr, " is out of range. Value must be in the range ",
                                    " est hors limites. La valeur doit être entre ") +
                               rangeText(ftype) + ".",
                           stoppedTitle(fr));
        // Length is counted in UTF-16 units of the trimmed value, against the field's size.
        if (ftype == store::kText && v.size() > c.field->size)
            return refusal(where() + trIn(fr, " is too long. Maximum length is ", " est trop long. La longueur maximale est ") +
                               strNum(c.field->size) + trIn(fr, " characters.", " caractères."),
                           stoppedTitle(fr));
        if (ftype == store::kText) {
            // Only Unicode Cc characters, such as a tab or a line feed inside quotes, refuse a
            // text value. The message gives the character's code as a number.
            if (const auto code = controlCharacter(v))
                return refusal(where() + trIn(fr, " contains a control character (code", " contient un caractère de contrôle (code") +
                                   strNum(*code) +
                                   trIn(fr, "), which a text field cannot hold.",
                                        "), qu'un champ de texte ne peut pas contenir."),
                               stoppedTitle(fr));
        }
        // An empty date passes here; a non-empty one must parse.
        if (ftype == store::kDate && !v.isEmpty() && !dateOf(v, buffer))
            return refusal(where() + trIn(fr, " is not a valid date.", " n'est pas une date valide."), stoppedTitle(fr));
    }
    return {};
}

// The pay periods of the employee a line leaves behind: per year and to
// date of both years, each from the line when it gives it, else from the
// employee the line updates, else from the company's defaults of a new
// employee. An employee file without these columns is not looked at.
class PayPeriodsCheck {
public:
    // The columns are looked for only in an employee file and only among Field columns. Without
    // any of the three headings the check stays inactive and no employee is read. Otherwise every
    // employee of the company is loaded once, keyed by employee number.
    PayPeriodsCheck(store::Connection& db, const Company& company, const ImportPlan& plan, int runYear, bool french)
        : m_company(company), m_runYear(runYear), m_french(french)
    {
        if (plan.request.type != DataType::Employees)
            return;
        for (std::size_t j = 0; j < plan.columns.size(); ++j) {
            const ImportColumn& c = plan.columns[j];
            if (c.role != ImportColumn::Role::Field)
                continue;
            // If a heading appears twice, the last column with it is kept.
            for (int k = 0; k < 3; ++k)
                if (c.heading == QLatin1String(kHeadings[k]))
                    m_columns[k] = static_cast<qsizetype>(j);
            if (c.heading == plan.keyField)
                m_key = static_cast<qsizetype>(j);
        }
        if (!m_columns[0] && !m_columns[1] && !m_columns[2])
            return;
        m_active = true;
        store::forEachCompanyEmployee(db, company.CompanyNumber, [&](const Employee& e) {
            m_stored.emplace(e.EmployeeNumber, Numbers{e.PayPeriods, e.PayPeriodsToDateCur, e.PayPeriodsToDatePlan});
        });
    }

    Refusal check(const ImportPlan& plan, const TextIndex& keys, int line, const csv::LineValues& values) const
    {
        // An inactive check, or a file without a key column, passes every line.
        if (!m_active || !m_key)
            return {};
        // The key is matched as checkRecord matches it, by the upper case of the trimmed value.
        // find gives the record number used to look up m_stored.
        const auto match = keys.find(values[*m_key].trimmed().toString().toUpper());
        if (!match && plan.request.action == MissingAction::Skip)
            return {}; // a line that matches nothing is not imported
        // Checking starts from the company's new-employee defaults. A matched employee replaces
        // them with its stored numbers, and each non-empty value on the line replaces one number.
        // Stored 26, 10, 0 with a line giving only PAYPERIODSTODATECUR 30 checks 26, 30, 0.
        Numbers n{m_company.PayPeriods, m_company.PayPeriodsToDateCur, m_company.PayPeriodsToDatePlan};
        if (match) {
            if (const auto it = m_stored.find(*match); it != m_stored.end())
                n = it->second;
        }
        for (int k = 0; k < 3; ++k) {
            if (!m_columns[k])
                continue;
            const QStringView v = values[*m_columns[k]].trimmed();
            if (v.isEmpty())
                continue;
            // These fields are read as whole numbers (std::get of int64_t). A value importValue
            // refuses keeps the earlier number, but checkRecord runs first and has already refused
            // such a line.
            if (const auto value = importValue(*plan.columns[static_cast<std::size_t>(*m_columns[k])].field, v, plan.numbers))
                n[static_cast<std::size_t>(k)] = static_cast<int>(std::get<std::int64_t>(*value));
        }
        // payPeriodsOverrun judges the three numbers, and its result chooses the message, worded
        // for the run year.
        if (const auto overrun = payPeriodsOverrun(n[0], n[1], n[2]))
            return refusal(trIn(m_french, "Error on line ", "Erreur à la ligne ") + strNum(line) + trIn(m_french, ": ", " : ") +
                               payPeriodsOverrunMessage(*overrun, m_runYear, m_french),
                           stoppedTitle(m_french));
        return {};
    }

private:
    using Numbers = std::array<int, 3>; // per year, to date current and planning year
    // Index k of kHeadings, m_columns and Numbers names the same number.
    static constexpr const char* kHeadings[3] = {"PAYPERIODS", "PAYPERIODSTODATECUR", "PAYPERIODSTODATEPLAN"};
    // The Company is held by reference, so it must outlive the check. checkImportFile keeps both
    // within a single call.
    const Company& m_company;
    int m_runYear;
    bool m_french;
    bool m_active = false;
    std::optional<qsizetype> m_columns[3];
    std::optional<qsizetype> m_key;
    // Keyed by employee number and read with the record number from keys.find.
    std::unordered_map<std::int32_t, Numbers> m_stored;
};

// Whether a line of an employee file makes the employee a salesperson.
bool makesSalesperson(const ImportPlan& plan, const csv::LineValues& values)
{
    // The first SALESPERSON Field column decides. Its value is passed untrimmed, because
    // isTrueWord trims it.
    for (std::size_t j = 0; j < plan.columns.size(); ++j)
        if (plan.columns[j].role == ImportColumn::Role::Field && plan.columns[j].heading == QLatin1String("SALESPERSON"))
            return isTrueWord(values[static_cast<qsizetype>(j)]);
    return false;
}

} // namespace

// At most 50 line numbers are listed and the rest are counted: 53 lines list the first 50, then ",
// and 3 more".
std::string lineList(const std::vector<int>& lines)
{
    constexpr std::size_t kShown = 50;
    std::string text = "line(s) ";
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
        text += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kShown)
        text += ", and " + std::to_string(lines.size() - kShown) + " more";
    return text;
}

std::string notSalespersonText(const std::vector<int>& lines)
{
    // An empty list gives empty text.
    if (lines.empty())
        return {};
    return std::to_string(lines.size()) + " input line(s) make an employee a salesperson, but the company is not an "
           "auto dealership or leasing business: those employees are imported as not a salesperson (" +
           lineList(lines) + ").";
}

// Each call reopens the file and reads from its start, past the headings, up to record i, where 0
// is the first line after the headings. A record therefore costs a read of every line before it. A
// negative i, a failed open or an i past the end gives an empty record. Values are trimmed.
ImportRecord ImportRecords::operator[](qsizetype i) const
{
    csv::RecordReader reader(m_source.path, m_source.encoding);
    if (i < 0 || !reader.open() || !reader.next()) // the headings
        return {};
    for (qsizetype k = 0; k <= i; ++k)
        if (!reader.next())
            return {};
    ImportRecord record{reader.line(), {}};
    for (qsizetype j = 0; j < reader.values().size(); ++j)
        record.values << reader.values().value(j).trimmed();
    return record;
}

// Used whenever the bytes read differ from the fingerprint taken by the scan.
void tellFileChanged(const Session& session)
{
    session.ui().tell(session.tr("The file changed while it was being imported, so nothing of it was imported. "
                 "Check the file and import it again.",
                 "Le fichier a changé pendant son importation : rien n'en a été importé. "
                 "Vérifiez le fichier et importez-le de nouveau."),
              session.tr("Import Data", "Importer les données"), Icon::Warning);
}

// Converts one value to the stored form of field f, and nullopt means it cannot be stored. A
// boolean is false for any word isTrueWord refuses. Integers and longs are parsed with the group
// left out, rounded to nearest and bounded to 16 or 32 bits: with ',' as group, "40,000" in an
// Integer field gives nullopt.
std::optional<Value> importValue(const store::FieldDef& f, QStringView value, const NumberFormat& numbers)
{
    // The buffer is reused by every call on a thread. Each returned value is a copy, never a view
    // into the buffer.
    thread_local std::string buffer;
    switch (f.type) {
    case store::kBoolean:
        return isTrueWord(value);
    case store::kInteger:
    case store::kLong: {
        const auto plain = plainDigits(value);
        const auto d = plain ? std::optional<double>(static_cast<double>(*plain))
                             : parseNumberText(utf8(value, buffer, numbers.group), numbers);
        if (!d)
            return std::nullopt;
        // The rounding is to nearest in the current rounding mode, which by default rounds halves
        // to even: 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(*d);
        const double lo = f.type == store::kInteger ? std::numeric_limits<std::int16_t>::min()
                                                    : std::numeric_limits<std::int32_t>::min();
        const double hi = f.type == store::kInteger ? std::numeric_limits<std::int16_t>::max()
                                                    : std::numeric_limits<std::int32_t>::max();
        if (r < lo || r > hi)
            return std::nullopt;
        return static_cast<std::int64_t>(r);
    }
    case store::kCurrency: {
        const auto plain = plainDigits(value);
        // Plain digits become a whole amount; other values are parsed as money. Both must pass
        // isCurInRange with the file's number format.
        const auto m = plain ? std::optional<Money>(Money::fromInt(*plain))
                             : parseMoneyText(utf8(value, buffer, numbers.group), numbers);
        if (!m || !isCurInRange(Value(*m), numbers))
            return std::nullopt;
        return *m;
    }
    case store::kDate:
        // An unreadable or empty date is stored as kNoDate rather than refused.
        return dateOf(value, buffer).value_or(kNoDate);
    default:
        // Every other type is stored as UTF-8 text.
        return std::string(utf8(value, buffer));
    }
}

QString importTableWord(DataType type)
{
    return type == DataType::Employees ? QStringLiteral("EMPLOYEE") : QStringLiteral("VEHICLE");
}

// Gives the heading that checkImportFile requires for the chosen key. In a vehicle file NAME and
// FILENUMBER take link roles, so only SERIALNUMBER or DESCRIPTION can be found there as a key
// Field.
QString keyHeading(KeyChoice key)
{
    switch (key) {
    case KeyChoice::EmployeeFileNumber:
        return QStringLiteral("FILENUMBER");
    case KeyChoice::EmployeeName:
        return QStringLiteral("NAME");
    case KeyChoice::SerialNumber:
        return QStringLiteral("SERIALNUMBER");
    case KeyChoice::Description:
        return QStringLiteral("DESCRIPTION");
    }
    // Reached only by a value outside the four named choices.
    return {};
}

QString keyDescription(KeyChoice key)
{
    switch (key) {
    case KeyChoice::EmployeeFileNumber:
        return QStringLiteral("Employee File Number");
    case KeyChoice::EmployeeName:
        return QStringLiteral("Employee Name");
    case KeyChoice::SerialNumber:
        return QStringLiteral("Serial#/Unit#");
    case KeyChoice::Description:
        return QStringLiteral("Vehicle Description");
    }
    return {};
}

// The caption of the selection list that the key-missing message names.
QString linkCaption(DataType type, bool french)
{
    return QString::fromUtf8(type == DataType::Employees
                                 ? trIn(french, "Update employees with matching", "Mettre à jour les employés avec le même")
                                 : trIn(french, "Update vehicles with matching", "Mettre à jour les véhicules avec le même"));
}

// Returns the UTF-16 code of the first Cc character, or nullopt when there is none.
std::optional<int> controlCharacter(QStringView value)
{
    for (QChar c : value)
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return std::nullopt;
}

bool isTrueWord(QStringView value)
{
    // True only for Y, YES, OUI or TRUE in any case, after trimming. Anything else, the empty
    // value included, is false.
    const QStringView trimmed = value.trimmed();
    // In ASCII, comparing without regard to case is comparing upper cases.
    if (std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const char* word : {"Y", "YES", "OUI", "TRUE"})
            if (trimmed.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // Values with non-ASCII characters can only match after a Unicode upper-casing, which is done
    // here on a copy.
    const QString v = trimmed.toString().toUpper();
    return v == QLatin1String("Y") || v == QLatin1String("YES") || v == QLatin1String("OUI") ||
           v == QLatin1String("TRUE");
}

// The heading is compared exactly, and headings are held in upper case.
bool ImportPlan::hasHeading(const char* heading) const
{
    for (const ImportColumn& c : columns)
        if (c.heading == QLatin1String(heading))
            return true;
    return false;
}

std::optional<ImportPlan> checkImportFile(const Session& session, store::Connection& db, const Company& company,
                                          const ImportRequest& request, int runYear)
{
    // A file named but not there, or not a file, is named in the message.
    const QFileInfo file(request.path);
    // An empty path asks the user to choose a file. A path that names a directory or nothing is
    // named in the warning.
    if (request.path.isEmpty() || !file.isFile()) {
        if (request.path.isEmpty())
            session.ui().tell(session.tr("Please select a file to import data from.",
                                         "Veuillez choisir le fichier d'où importer les données."),
                              "", Icon::Information);
        else
            session.ui().tell(QStringLiteral("The file '%1' %2.")
                          .arg(request.path, file.exists() ? QStringLiteral("is not a file that can be imported")
                                                           : QStringLiteral("does not exist"))
                          .toStdString(),
                      "", Icon::Warning);
        return std::nullopt;
    }
    // The file is read piece by piece, never held: once through for its
    // encoding and fingerprint, once more for the checks. Of the records
    // that pass only their count is kept.
    QString why;
    // The scan gives the encoding and the fingerprint that the second pass must match. When it
    // fails, the reader is built with UTF-8, and the scan's failure is reported below.
    const auto fingerprint = csv::scanFile(request.path, &why);
    csv::RecordReader reader(request.path, fingerprint ? fingerprint->encoding : csv::Encoding::Utf8);
    if (!fingerprint || !reader.open(&why)) {
        errorMsg(session, "Import.ValidateImportFile", {},
                 ErrorInfo{53, QStringLiteral("The file '%1' cannot be read: %2").arg(request.path, why).toStdString()});
        return std::nullopt;
    }
    // The plan takes the session's number format and language, so the messages of deferred
    // refusals and importValue follow the settings in force when the file was checked.
    ImportPlan plan;
    plan.request = request;
    plan.numbers = session.numbers;
    plan.french = session.french;
    plan.fingerprint = *fingerprint;
    plan.records = ImportRecords({request.path, fingerprint->encoding});
    const DataType type = request.type;

    // 1. Headings, in order; the first refused ends the check.
    QStringList headings{QString()};
    bool headingsUnclosed = false;
    // A file with no line leaves the single empty heading, which testHeading refuses as blank.
    const int headingLine = reader.next() ? reader.line() : 0;
    if (reader.failed()) {
        errorMsg(session, "Import.ValidateImportFile", {}, ErrorInfo{53, reader.errorString().toStdString()});
        return std::nullopt;
    }
    if (headingLine > 0) {
        headings.clear();
        for (qsizetype j = 0; j < reader.values().size(); ++j)
            headings << reader.values().value(j);
        // An open quote at the end of the heading line is remembered and told as ragged, after the
        // key checks.
        headingsUnclosed = reader.values().unclosedQuote();
    }
    for (const QString& raw : headings) {
        ImportColumn column;
        // Headings are trimmed and upper-cased before the test, so " name " becomes NAME.
        if (!testHeading(session, raw.trimmed().toUpper(), type, column))
            return std::nullopt;
        plan.columns.push_back(column);
    }

    // 2-4. The key field, and the employee link of a vehicle file.
    const QString wanted = keyHeading(request.key);
    bool keyFound = false, linked = false;
    for (const ImportColumn& c : plan.columns) {
        // The key counts only as a Field column, and a link column of either kind satisfies a
        // vehicle file's link.
        if (c.heading == wanted && c.role == ImportColumn::Role::Field)
            keyFound = true;
        if (c.role == ImportColumn::Role::LinkName || c.role == ImportColumn::Role::LinkFileNumber)
            linked = true;
    }
    if (!keyFound) {
        stop(session,
             session.tr("The import file requires a key field--either ",
                        "Le fichier d'importation exige un champ clé : ") +
                 std::string(type == DataType::Employees
                                 ? session.tr("'NAME' or 'FILENUMBER'.", "'NAME' ou 'FILENUMBER'.")
                                 : session.tr("'SERIALNUMBER' or 'DESCRIPTION'.", "'SERIALNUMBER' ou 'DESCRIPTION'.")) +
                 session.tr(" You can choose which key field to use in the '",
                            " Vous pouvez choisir le champ clé dans la liste '") +
                 linkCaption(type, session.french).toStdString() + session.tr("' selection list.", "'."),
             session.tr("Key Field Is Missing - Import Stopped", "Champ clé manquant - importation arrêtée"));
        return std::nullopt;
    }
    plan.keyField = wanted;
    plan.keyFieldDesc = keyDescription(request.key);
    if (type == DataType::Vehicles && !linked) {
        stop(session,
             session.tr("The Vehicle import file requires a field to link to the related "
                        "employee record--either 'NAME' or 'FILENUMBER'.",
                        "Le fichier d'importation de véhicules exige un champ qui le lie à l'employé : "
                        "'NAME' ou 'FILENUMBER'."),
             session.tr("Employee Linking Field is Missing - Import Stopped",
                        "Champ de liaison à l'employé manquant - importation arrêtée"));
        return std::nullopt;
    }

    // 5-6. Shape: every record holds as many values as there are headings
    // (a line end ends a value, so a quote left open there spoils its line
    // too), checked to the end of the file before any value is refused.
    // Every value, record after record: the first refused is told once the
    // whole file has its shape.
    const qsizetype n = plan.columns.size();
    const auto ragged = [&](int line, const csv::LineValues& values) {
        // The first character of strNum's text is dropped before the number follows "Line ".
        const std::string where = session.tr("Line ", "La ligne ") + strNum(line).substr(1);
        stop(session,
             session.tr("The number of comma-separated values in each"
                        " line must be the same as the number of header values"
                        " in row 1. (The file is 'ragged'.) ",
                        "Chaque ligne doit avoir autant de valeurs séparées par des virgules que la ligne 1 a "
                        "d'en-têtes. (Le fichier est irrégulier.) ") +
                 (values.unclosedQuote()
                      ? where + session.tr(" has a double quote that is not closed on that line.",
                                           " a un guillemet qui n'est pas fermé sur cette ligne.")
                      : where + session.tr(" has ", " a ") + std::to_string(values.size()) +
                            session.tr(" values; row 1 has ", " valeurs; la ligne 1 en a ") + std::to_string(n) + "."),
             session.tr("Fields per Row Error", "Erreur du nombre de champs par ligne"));
    };
    // The headings are refused before the company's keys are read.
    if (headingsUnclosed) {
        ragged(headingLine, reader.values());
        return std::nullopt;
    }
    // The company's keys, the record rules and the pay-period data are each read once, before the
    // records.
    const TextIndex keys = companyKeys(db, company, plan);
    const std::vector<RecordRule> rules = recordRules(plan);
    const PayPeriodsCheck payPeriods(db, company, plan, runYear, session.french);
    // Salesperson lines are only noted, and only for employee files of a company that is not a
    // dealership. They are told in the confirmation, not refused.
    const bool salespersonsRefused = type == DataType::Employees && !company.Dealership;
    std::string buffer;
    Refusal refused;
    // Once a refusal is held, later lines are still read, but only for their shape. A ragged line
    // after a refused one is told instead of the refusal.
    while (reader.next()) {
        const csv::LineValues& values = reader.values();
        if (values.size() != n || values.unclosedQuote()) {
            ragged(reader.line(), values);
            return std::nullopt;
        }
        if (refused)
            continue;
        // The checks run in order, and each runs only while no refusal is held. A line that passes
        // them all is counted in records.
        refused = checkRecord(plan, keys, reader.line(), values, buffer);
        if (!refused)
            refused = validateRecord(rules, reader.line(), values, buffer, plan.numbers, plan.french);
        if (!refused)
            refused = payPeriods.check(plan, keys, reader.line(), values);
        if (!refused && salespersonsRefused && makesSalesperson(plan, values))
            plan.notSalespersonLines.push_back(reader.line());
        if (!refused)
            plan.records.add();
    }
    // finish() gives the fingerprint of the bytes read in this pass. A read error, or bytes
    // different from those scanned, drops the plan before any refusal is told.
    if (reader.failed() || reader.finish() != plan.fingerprint) {
        tellFileChanged(session);
        return std::nullopt;
    }
    if (refused) {
        refused(session);
        return std::nullopt;
    }
    return plan;
}

std::string confirmationText(const ImportPlan& plan)
{
    // With 10 lines, 7 of them matching, and the Add action, the text reports 3 records to be
    // added. With Skip that sentence is left out. The lines are separated by CR LF.
    const int i = plan.recordCount();
    const int m = plan.matchCount;
    const std::string t = plan.request.type == DataType::Employees ? "employee" : "vehicle";
    std::string text = strNum(i) + " input lines in total.\r\n";
    text += strNum(m) + " input lines will update a matching " + t + " record, based on " + plan.keyFieldDesc.toStdString() + ".\r\n";
    if (i - m > 0 && plan.request.action == MissingAction::Add)
        text += strNum(i - m) + " " + t + " records will be added " + "(if the required information is available). ";
    if (!plan.notSalespersonLines.empty())
        text += "\r\n" + notSalespersonText(plan.notSalespersonLines);
    text += "\r\nOK to proceed with import?";
    return text;
}

bool confirmImport(const Session& session, const ImportPlan& plan)
{
    return confirm(session, confirmationText(plan), "Proceed with Import?", Question::ProceedWithImport);
}

std::optional<ImportPlan> validateImportFile(const Session& session, store::Connection& db, const Company& company,
                                             const ImportRequest& request, int runYear)
{
    // A refused file and a declined one both give nullopt, so the caller cannot tell which
    // happened.
    auto plan = checkImportFile(session, db, company, request, runYear);
    if (plan && !confirmImport(session, *plan))
        return std::nullopt;
    return plan;
}

} // namespace kilvara::exchange
