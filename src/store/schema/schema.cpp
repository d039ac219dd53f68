/*
 * Derives every table layout from the column lists of layouts.h. From them it answers field
 * lookups by name, fills the structure arrays, reads declared SQL types in both directions and
 * builds CREATE TABLE text. The four layouts are built once, on the first call to layouts().
 * layoutOf and field hand out pointers into that static list, which stay valid for the program's
 * life. CVehicle is built from Vehicle's columns with numbering turned off.
 */
#include "store/schema/schema.h"

#include "store/engines/dialect.h"
#include "store/schema/layouts.h"

#include <QRegularExpression>

#include <stdexcept>

namespace kilvara::store {

namespace {

// Keeps the columns' stored order. A field is numbered only when the table allows it and the
// column is flagged, which is how CVehicle ends up with none.
template <class R>
TableLayout buildLayout(const QString& name, const std::vector<Column<R>>& cols, bool withAutoIncrement)
{
    TableLayout t{name, {}};
    for (const auto& c : cols)
        t.fields.push_back({QString::fromLatin1(c.name), typeCodeOf<R>(c.member), c.size,
                            withAutoIncrement && c.autoIncrement});
    return t;
}

const std::vector<TableLayout>& layouts()
{
    static const std::vector<TableLayout> all = {
        buildLayout(QStringLiteral("Company"), companyColumns(), true),
        buildLayout(QStringLiteral("Employee"), employeeColumns(), true),
        buildLayout(QStringLiteral("Vehicle"), vehicleColumns(), true),
        buildLayout(QString::fromLatin1(kWorkTable), vehicleColumns(), false),
    };
    return all;
}

} // namespace

// Case-insensitive, first match wins: "NAME" finds "Name".
int TableLayout::indexOf(const QString& fieldName) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const FieldDef* TableLayout::field(const QString& fieldName) const
{
    const int i = indexOf(fieldName);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

QStringList TableLayout::fieldNames() const
{
    QStringList names;
    for (const auto& f : fields)
        names << f.name;
    return names;
}

const FieldDef* TableLayout::autoIncrementField() const
{
    for (const auto& f : fields)
        if (f.autoIncrement)
            return &f;
    return nullptr;
}

const QStringList& tableNames()
{
    static const QStringList names = {QStringLiteral("Company"), QStringLiteral("Employee"),
                                      QStringLiteral("Vehicle")};
    return names;
}

// Any case matches, so "cvehicle" finds the work table.
const TableLayout* layoutOf(const QString& table)
{
    for (const auto& t : layouts())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

void tblStruct(FieldArrays& arrays, const QString& table)
{
    // Reset first, so a name with no layout leaves the arrays empty instead of holding an earlier
    // table's fields.
    arrays = FieldArrays{};
    if (const TableLayout* t = layoutOf(table))
        for (const auto& f : t->fields)
            loadFldArray(arrays, f.name, f.type, f.size);
}

void loadFldArray(FieldArrays& arrays, const QString& name, int type, int size)
{
    // The layouts are the program's own: more fields than a table holds is
    // a fault of the program, not of the user's file.
    if (arrays.fieldCount() >= FieldArrays::kMaxFields)
        throw std::logic_error("Maximum number of fields in a table is exceeded.");
    // The three arrays grow together, so one index names, types and sizes one field. The limit is
    // checked before appending, so 150 fields fit.
    arrays.fieldNames << name;
    arrays.fieldTypes.push_back(type);
    arrays.fieldSizes.push_back(size);
}

QString declaredType(const FieldDef& f)
{
    // A numbered field is declared by that alone, whatever its type code.
    if (f.autoIncrement)
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (f.type) {
    case kBoolean: return QStringLiteral("BOOLEAN");
    case kInteger: return QStringLiteral("SHORT");
    case kLong: return QStringLiteral("LONG");
    case kCurrency: return QStringLiteral("CURRENCY");
    case kDate: return QStringLiteral("DATETIME");
    case kMemo: return QStringLiteral("LONGTEXT");
    // Text and any unknown type code take the size: 40 gives TEXT(40).
    default: return QStringLiteral("TEXT(%1)").arg(f.size);
    }
}

StoredType storedTypeOf(const QString& declared)
{
    // Splits the words from an optional size in parentheses; a second number, as in "(19,4)", is
    // matched and ignored. Anything else makes the match fail and gives type 0.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return {};
    const QString base = m.captured(1).toUpper();
    const int size = m.captured(2).toInt();
    if (base == u"BOOLEAN" || base == u"BIT" || base == u"YESNO" || base == u"LOGICAL")
        return {kBoolean, size};
    if (base == u"SHORT" || base == u"SMALLINT" || base == u"INTEGER2")
        return {kInteger, size};
    if (base == u"LONG" || base == u"INTEGER" || base == u"INT" || base == u"INTEGER4")
        return {kLong, size};
    if (base == u"CURRENCY" || base == u"MONEY")
        return {kCurrency, size};
    if (base == u"DATETIME" || base == u"DATE")
        return {kDate, size};
    // A TEXT without a size counts as 255 characters, so "text" gives 10/255. "VARCHAR" without a
    // size keeps 0, and "varchar(30)" gives 10/30.
    if (base == u"TEXT" || base == u"VARCHAR" || base == u"CHAR")
        return {kText, size == 0 && base == u"TEXT" ? 255 : size};
    if (base == u"LONGTEXT" || base == u"MEMO")
        return {kMemo, size};
    return {};
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Embedded double quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString createTableSql(const TableLayout& layout, const QString& tableName, bool temporary, Engine engine)
{
    QStringList cols;
    for (const auto& f : layout.fields) {
        // Uses the engine-aware declaredType overload, not the one-argument form above.
        QString c = quoteName(f.name) + QLatin1Char(' ') + store::declaredType(f, engine);
        // Text gets '' and numbers and booleans get 0. A date gets no default and stays null when
        // not given, as does the numbered field.
        if (f.autoIncrement) {
            // numbered by the engine, never reused
        } else if (f.type == kText || f.type == kMemo) {
            // Text compares and sorts without regard to case.
            c += QStringLiteral(" COLLATE NOCASE DEFAULT ''");
        } else if (f.type != kDate) {
            c += QStringLiteral(" DEFAULT 0");
        }
        cols << c;
    }
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMP ") : QString(), quoteName(tableName), cols.join(QStringLiteral(", ")));
}

} // namespace kilvara::store
