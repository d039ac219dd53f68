#include "importcheck.h"

#include "store/importwrites.h"

#include "csv.h"

#include "core/convert.h"
#include "core/session.h"
#include "core/text.h"
#include "store/storedvalue.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <limits>
#include <utility>

namespace kilvara::exchange {

namespace {

// A number as the messages write it: a leading space when not negative.
void stop(const std::string& text, const char* title, Icon icon = Icon::Warning)
{
    ui().tell(text, title, icon);
}

bool isNumberType(int type)
{
    return type == store::kInteger || type == store::kLong || type == store::kCurrency;
}

// The fields a file may name: every field but the record numbers.
bool importable(const store::FieldDef& f)
{
    static const QStringList numbers{QStringLiteral("COMPANYNUMBER"), QStringLiteral("EMPLOYEENUMBER"),
                                     QStringLiteral("CURRENTVEHICLENUMBER"), QStringLiteral("VEHICLENUMBER")};
    return !numbers.contains(f.name.toUpper());
}

const store::TableLayout& layoutFor(DataType type)
{
    return *store::layoutOf(type == DataType::Employees ? QStringLiteral("Employee") : QStringLiteral("Vehicle"));
}

// Accepts or refuses one heading (the message is shown here).
bool testHeading(const QString& heading, DataType type, ImportColumn& column)
{
    column.heading = heading;
    if (heading == QLatin1String("NULL"))
        return true;
    if (type == DataType::Vehicles && heading == QLatin1String("NAME")) {
        column.role = ImportColumn::Role::LinkName;
        return true;
    }
    if (type == DataType::Vehicles && heading == QLatin1String("FILENUMBER")) {
        column.role = ImportColumn::Role::LinkFileNumber;
        return true;
    }
    for (const store::FieldDef& f : layoutFor(type).fields) {
        if (importable(f) && f.name.toUpper() == heading) {
            column.role = ImportColumn::Role::Field;
            column.field = &f;
            return true;
        }
    }
    if (heading.isEmpty())
        stop("There is a blank heading in the header line.  You "
             "must modify the heading in the import file.  (To ignore a column in the "
             "file, change the heading to the word 'NULL'.)",
             "Invalid Heading", Icon::Warning);
    else
        stop("The heading " + heading.toStdString() + " is not valid for a " + importTableWord(type).toStdString() +
                 " import file . You must modify the heading on line 1 of the file.  (To ignore a "
                 "column in the file, change the heading to the word 'NULL'.)",
             "Invalid Heading", Icon::Warning);
    return false;
}

// The range of a number field, as the message gives it.
std::string rangeText(int type)
{
    switch (type) {
    case store::kInteger:
        return "-32,768 to 32,767";
    case store::kLong:
        return "-2,147,483,648 to 2,147,483,647";
    default:
        return "-999,999,999.99 to 999,999,999.99";
    }
}

// A character no text field holds: the controls (a tab, a line break, a
// NUL byte) of the file's text.
std::optional<int> controlCharacter(const QString& value)
{
    for (QChar c : value)
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return std::nullopt;
}

// A number of the file without its thousands separators.
QString withoutGroups(const QString& value)
{
    QString v = value;
    const QChar group = QLatin1Char(session().numbers.group);
    v.remove(group);
    if (group == QLatin1Char(' ')) {
        v.remove(QChar(0x00A0));
        v.remove(QChar(0x202F));
    }
    return v;
}

// A whole number of 32 bits, as the day and km columns must hold.
bool fitsLong(const QString& value)
{
    const auto d = parseNumberText(value.toStdString(), session().numbers);
    if (!d)
        return false;
    const double r = std::nearbyint(*d);
    return r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max();
}

// The record test of vehicle files: whole numbers in the day and km columns,
// and a cost type that agrees with the leasing.
QStringList trimmedValues(QStringList values)
{
    for (QString& v : values)
        v = std::move(v).trimmed();
    return values;
}

} // namespace

QStringList ImportValues::all() const
{
    return m_text ? trimmedValues(csv::lineValues(m_text->mid(m_start, m_length))) : QStringList();
}

namespace {

bool validateRecord(const ImportPlan& plan, int line, const QStringList& values)
{
    if (plan.request.type != DataType::Vehicles)
        return true;
    static const QStringList whole{QStringLiteral("DAYSAVAILABLECUR"), QStringLiteral("DAYSAVAILABLEPLAN"),
                                   QStringLiteral("TOTALKMCUR"),       QStringLiteral("TOTALKMPLAN"),
                                   QStringLiteral("PERSONALKMCUR"),    QStringLiteral("PERSONALKMPLAN")};
    std::optional<QString> leased, costType;
    for (std::size_t j = 0; j < plan.columns.size(); ++j) {
        const QString& h = plan.columns[j].heading;
        const QString& v = values[static_cast<qsizetype>(j)];
        if (h == QLatin1String("LEASED") && !v.isEmpty())
            leased = v;
        else if (h == QLatin1String("COSTTYPE") && !v.isEmpty())
            costType = v;
        else if (whole.contains(h) && !fitsLong(v)) {
            errorMsg("Import.ValidateRecord", {}, ErrorInfo{6, "Overflow"});
            return false;
        }
    }
    if (!leased || !costType)
        return true;
    if (isTrueWord(*leased) && *costType != QLatin1String("M") && *costType != QLatin1String("P")) {
        stop("Error on line " + strNum(line) +
                 ": For leased vehicles, the COSTTYPE must be 'M' (monthly) or 'P' (period).",
             "Import Stopped");
        return false;
    }
    if (!isTrueWord(*leased) && *costType != QLatin1String("C")) {
        stop("Error on line " + strNum(line) + ": For purchased vehicles (Leased is 'No'), the COSTTYPE must be 'C'.",
             "Import Stopped");
        return false;
    }
    return true;
}

// The key values of the company's records, in upper case.
QSet<QString> companyKeys(store::Connection& db, const Company& company, const ImportPlan& plan)
{
    QSet<QString> keys;
    for (const store::KeyedRecord& k :
         store::readCompanyKeys(db, layoutFor(plan.request.type), plan.keyField, company.CompanyNumber))
        if (!k.key.isNull())
            keys.insert(k.key.toString().toUpper());
    return keys;
}

} // namespace

std::optional<QVariant> storedImportValue(const store::FieldDef& f, const QString& value)
{
    switch (f.type) {
    case store::kBoolean:
        return store::storedBool(isTrueWord(value));
    case store::kInteger:
    case store::kLong: {
        const auto d = parseNumberText(withoutGroups(value).toStdString(), session().numbers);
        if (!d)
            return std::nullopt;
        const double r = std::nearbyint(*d);
        const double lo = f.type == store::kInteger ? std::numeric_limits<std::int16_t>::min()
                                                    : std::numeric_limits<std::int32_t>::min();
        const double hi = f.type == store::kInteger ? std::numeric_limits<std::int16_t>::max()
                                                    : std::numeric_limits<std::int32_t>::max();
        if (r < lo || r > hi)
            return std::nullopt;
        return QVariant(static_cast<int>(r));
    }
    case store::kCurrency: {
        const std::string text = withoutGroups(value).toStdString();
        const auto m = parseMoneyText(text, session().numbers);
        if (!m || !isCurInRange(Value(*m), session().numbers))
            return std::nullopt;
        return store::storedMoney(*m);
    }
    case store::kDate:
        return store::storedDate(parseDate(value.toStdString()).value_or(kNoDate));
    default:
        return value;
    }
}

QString importTableWord(DataType type)
{
    return type == DataType::Employees ? QStringLiteral("EMPLOYEE") : QStringLiteral("VEHICLE");
}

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

QString linkCaption(DataType type)
{
    return QString::fromUtf8(type == DataType::Employees
                                 ? tr("Update employees with matching", "Mettre à jour les employés avec le même")
                                 : tr("Update vehicles with matching", "Mettre à jour les véhicules avec le même"));
}

bool isTrueWord(const QString& value)
{
    const QString v = value.trimmed().toUpper();
    return v == QLatin1String("Y") || v == QLatin1String("YES") || v == QLatin1String("OUI") ||
           v == QLatin1String("TRUE");
}

bool ImportPlan::hasHeading(const char* heading) const
{
    for (const ImportColumn& c : columns)
        if (c.heading == QLatin1String(heading))
            return true;
    return false;
}

std::optional<ImportPlan> checkImportFile(store::Connection& db, const Company& company, const ImportRequest& request)
{
    if (!QFileInfo(request.path).isFile()) {
        ui().tell("Please select a file to import data from.", "", Icon::Information);
        return std::nullopt;
    }
    // The file's text is held once; its records are made as they are
    // checked, and only the values of those that pass are kept.
    QString why;
    std::shared_ptr<const QString> text;
    if (auto read = csv::readText(request.path, &why))
        text = std::make_shared<const QString>(std::move(*read));
    if (!text) {
        errorMsg("Import.ValidateImportFile", {}, ErrorInfo{53, why.toStdString()});
        return std::nullopt;
    }
    ImportPlan plan;
    plan.request = request;
    const DataType type = request.type;

    // 1. Headings, in order; the first refused ends the check.
    QStringList headings{QString()};
    csv::forEachRecord(*text, [&](csv::Record& r) {
        headings = std::move(r.values);
        return false;
    });
    for (const QString& raw : headings) {
        ImportColumn column;
        if (!testHeading(raw.trimmed().toUpper(), type, column))
            return std::nullopt;
        plan.columns.push_back(column);
    }

    // 2-4. The key field, and the employee link of a vehicle file.
    const QString wanted = keyHeading(request.key);
    bool keyFound = false, linked = false;
    for (const ImportColumn& c : plan.columns) {
        if (c.heading == wanted && c.role == ImportColumn::Role::Field)
            keyFound = true;
        if (c.role == ImportColumn::Role::LinkName || c.role == ImportColumn::Role::LinkFileNumber)
            linked = true;
    }
    if (!keyFound) {
        stop("The import file requires a key field--either " +
                 std::string(type == DataType::Employees ? "'NAME' or 'FILENUMBER'." : "'SERIALNUMBER' or 'DESCRIPTION'.") +
                 " You can choose which key field to use in the '" + linkCaption(type).toStdString() + "' selection list.",
             "Key Field Is Missing - Import Stopped");
        return std::nullopt;
    }
    plan.keyField = wanted;
    plan.keyFieldDesc = keyDescription(request.key);
    if (type == DataType::Vehicles && !linked) {
        stop("The Vehicle import file requires a field to link to the related "
             "employee record--either 'NAME' or 'FILENUMBER'.",
             "Employee Linking Field is Missing - Import Stopped");
        return std::nullopt;
    }

    // 5. Shape: every record holds as many values as there are headings. A
    // line end ends a value, so a quote left open there spoils its line too.
    const qsizetype n = plan.columns.size();
    bool ragged = false;
    csv::forEachRecord(*text, [&](const csv::Record& r) {
        if (r.values.size() == n && !r.unclosedQuote)
            return true;
        ragged = true;
        const std::string line = "Line " + strNum(r.line).substr(1);
        stop("The number of comma-separated values in each"
             " line must be the same as the number of header values"
             " in row 1. (The file is 'ragged'.) " +
                 (r.unclosedQuote ? line + " has a double quote that is not closed on that line."
                                  : line + " has " + std::to_string(r.values.size()) + " values; row 1 has " +
                                        std::to_string(n) + "."),
             "Fields per Row Error");
        return false;
    });
    if (ragged)
        return std::nullopt;

    // 6. Every value, record after record.
    const QSet<QString> keys = companyKeys(db, company, plan);
    bool heading = true, refused = false;
    csv::forEachRecord(*text, [&](const csv::Record& r) {
        if (std::exchange(heading, false))
            return true;
        const ImportRecord record{r.line, ImportValues(text, r.start, r.length)};
        const QStringList values = trimmedValues(r.values);
        refused = true; // until the record passes
        for (qsizetype j = 0; j < n; ++j) {
            const ImportColumn& c = plan.columns[static_cast<std::size_t>(j)];
            if (c.role == ImportColumn::Role::Ignored)
                continue;
            const QString& v = values[j];
            const std::string where =
                "Line " + strNum(record.line) + ", column " + strNum(j + 1) + " (" + c.heading.toStdString() + ")";
            if (c.heading == plan.keyField && c.role == ImportColumn::Role::Field) {
                if (v.isEmpty()) {
                    stop("The key field (" + c.heading.toStdString() + ") is missing on line " + strNum(record.line) +
                             ". It is required and must be unique.",
                         "Key Field Missing--Import Stopped");
                    return false;
                }
                if (keys.contains(v.toUpper()))
                    ++plan.matchCount;
            }
            if (c.role != ImportColumn::Role::Field)
                continue;
            const int ftype = c.field->type;
            if (isNumberType(ftype) && !isNumericText(v.toStdString(), session().numbers)) {
                stop(where + " must be numeric.", "Import Stopped");
                return false;
            }
            if (isNumberType(ftype) && !storedImportValue(*c.field, v)) {
                stop(where + " is out of range. Value must be in the range " + rangeText(ftype) + ".",
                     "Import Stopped");
                return false;
            }
            if ((ftype == store::kText) && v.size() > c.field->size) {
                stop(where + " is too long. Maximum length is " + strNum(c.field->size) + " characters.", "Import Stopped");
                return false;
            }
            if (ftype == store::kText) {
                if (const auto code = controlCharacter(v)) {
                    stop(where + " contains a control character (code" + strNum(*code) +
                             "), which a text field cannot hold.",
                         "Import Stopped");
                    return false;
                }
            }
            if (ftype == store::kDate && !v.isEmpty() && !parseDate(v.toStdString())) {
                stop(where + " is not a valid date.", "Import Stopped");
                return false;
            }
        }
        if (!validateRecord(plan, record.line, values))
            return false;
        plan.records.push_back(record);
        refused = false;
        return true;
    });
    if (refused)
        return std::nullopt;
    return plan;
}

std::string confirmationText(const ImportPlan& plan)
{
    const int i = plan.recordCount();
    const int m = plan.matchCount;
    const std::string t = plan.request.type == DataType::Employees ? "employee" : "vehicle";
    std::string text = strNum(i) + " input lines in total.\r\n";
    text += strNum(m) + " input lines will update a matching " + t + " record, based on " + plan.keyFieldDesc.toStdString() + ".\r\n";
    if (i - m > 0 && plan.request.action == MissingAction::Add)
        text += strNum(i - m) + " " + t + " records will be added " + "(if the required information is available). ";
    text += "\r\nOK to proceed with import?";
    return text;
}

bool confirmImport(const ImportPlan& plan)
{
    return confirm(confirmationText(plan), "Proceed with Import?");
}

std::optional<ImportPlan> validateImportFile(store::Connection& db, const Company& company,
                                             const ImportRequest& request)
{
    auto plan = checkImportFile(db, company, request);
    if (plan && !confirmImport(*plan))
        return std::nullopt;
    return plan;
}

} // namespace kilvara::exchange
