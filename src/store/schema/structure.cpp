#include "store/schema/structure.h"

#include "store/schema/schema.h"
#include "store/store.h"

#include <QSqlQuery>

namespace kilvara::store {

namespace {

const QString kTemp = QStringLiteral("TEMP");

// Why a row cannot go into a table of the layout: a text longer than its
// field, a number field holding no number; otherwise the engine's own words.
QString whyRowDoesNotFit(const std::vector<const FieldDef*>& fields, const QVariantList& values, const QString& engineText)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = *fields[i];
        const QVariant& v = values[static_cast<int>(i)];
        if (v.isNull())
            continue;
        if (f.type == kText && f.size > 0 && v.toString().size() > f.size)
            return QStringLiteral("%1 holds %2 characters where %3 fit").arg(f.name).arg(v.toString().size()).arg(f.size);
        bool number = true;
        if (f.type == kBoolean || f.type == kInteger || f.type == kLong || f.type == kCurrency)
            v.toString().toDouble(&number);
        if (!number)
            return QStringLiteral("%1 holds \"%2\", which is not a number").arg(f.name, v.toString());
    }
    return engineText;
}

void copyRows(Connection& db, const QString& stored, const TableLayout& layout, StructureListener& listener)
{
    // Fields matched by name: a table stored in another order keeps every
    // value in its own field. Fields the layout no longer has are dropped.
    QStringList targets, sources;
    std::vector<const FieldDef*> fields;
    for (const auto& col : db.columns(stored))
        if (const FieldDef* f = layout.field(col.name)) {
            targets << quoteName(f->name);
            sources << quoteName(col.name);
            fields.push_back(f);
        }
    if (targets.isEmpty())
        return;
    const QString into = QStringLiteral("INSERT INTO %1 (%2) ").arg(quoteName(kTemp), targets.join(QStringLiteral(", ")));
    // Each attempt is a unit of its own: a failed statement leaves the
    // rebuild's transaction usable on every engine.
    QString engineText;
    const auto attempt = [&db, &engineText](const QString& sql, const QVariantList& values) {
        try {
            UnitOfWork one(db);
            db.execute(sql, values);
            one.commit();
            return true;
        } catch (const EngineError& e) {
            engineText = e.description();
            return false;
        }
    };
    if (attempt(into + QStringLiteral("SELECT %1 FROM %2").arg(sources.join(QStringLiteral(", ")), quoteName(stored)), {}))
        return;
    // Row by row below: every row is carried over, or the rebuild stops and
    // the table stays as it was.
    const FieldDef* key = layout.autoIncrementField();
    const int keyPos = key ? static_cast<int>(targets.indexOf(quoteName(key->name))) : -1;
    bool warned = false;
    QSqlQuery q = db.select(QStringLiteral("SELECT %1 FROM %2").arg(sources.join(QStringLiteral(", ")), quoteName(stored)));
    QStringList marks;
    for (int i = 0; i < targets.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = into + QStringLiteral("VALUES (%1)").arg(marks.join(QStringLiteral(", ")));
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < targets.size(); ++i)
            values << q.value(i);
        if (attempt(insert, values))
            continue;
        const QVariant number = keyPos >= 0 ? values[keyPos] : QVariant();
        const QString why = whyRowDoesNotFit(fields, values, engineText);
        // The row's number is taken or unusable: keep the row under a new
        // number rather than lose it, and tell the user to look for duplicates.
        if (keyPos >= 0) {
            values[keyPos] = QVariant();
            if (attempt(insert, values)) {
                if (!warned) {
                    listener.rowsRenumbered(layout.name);
                    warned = true;
                }
                continue;
            }
        }
        const QString record = key && !number.isNull() ? QStringLiteral("%1 %2").arg(key->name, number.toString())
                                                       : QStringLiteral("a record");
        throw EngineError(engine::kFieldTooSmall,
                          QStringLiteral("The structure of the %1 table cannot be brought up to date: %2 cannot be "
                                         "carried over (%3). The table was left as it was.")
                              .arg(layout.name, record, why));
    }
}

// The file to itself while its structure changes: no other user may hold
// it, as another release of the program would read the tables otherwise.
class SoleUse {
public:
    explicit SoleUse(Connection& db) : m_db(db)
    {
        if (!m_db.beginSoleUse())
            throw engineError(engine::kTableLocked, m_db.path());
    }
    ~SoleUse() { m_db.endSoleUse(); }
    SoleUse(const SoleUse&) = delete;
    SoleUse& operator=(const SoleUse&) = delete;

private:
    Connection& m_db;
};

void rebuild(Connection& db, const TableLayout& layout, const QString& stored, StructureListener& listener)
{
    UnitOfWork unit(db);
    db.execute(createTableSql(layout, kTemp, false, db.engine()), {}, Doing::ChangingStructure);
    if (!stored.isEmpty()) {
        // The highest number the engine has given, so a rebuilt table never
        // gives a deleted row's number again.
        const qint64 lastGiven = db.lastRecordNumberGiven(stored);
        copyRows(db, stored, layout, listener);
        db.execute(QStringLiteral("DROP TABLE %1").arg(quoteName(stored)), {}, Doing::ChangingStructure);
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(kTemp), quoteName(layout.name)), {},
                   Doing::ChangingStructure);
        db.keepRecordNumbersAbove(layout.name, lastGiven);
    } else {
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(kTemp), quoteName(layout.name)), {},
                   Doing::ChangingStructure);
    }
    unit.commit();
}

bool isLockError(int n)
{
    return n == engine::kTableLocked || n == engine::kLocked || n == engine::kFileInUse ||
           n == engine::kExclusiveByOther;
}

} // namespace

bool tableMatchesLayout(Connection& db, const QString& table)
{
    FieldArrays arrays;
    tblStruct(arrays, table);
    const QString stored = db.findTable(table);
    if (stored.isEmpty())
        return false;
    const auto cols = db.columns(stored);
    if (static_cast<int>(cols.size()) != arrays.fieldCount())
        return false;
    for (int i = 0; i < arrays.fieldCount(); ++i) {
        const auto& col = cols[static_cast<std::size_t>(i)];
        const StoredType st = storedTypeOf(col.declaredType);
        if (col.name.compare(arrays.fieldNames[i], Qt::CaseInsensitive) != 0 || st.type != arrays.fieldTypes[i])
            return false;
        if (st.type == kText && st.size != arrays.fieldSizes[i])
            return false;
    }
    return true;
}

TableCheck tblSetup(Connection& db, const QString& table, StructureListener& listener)
{
    const TableLayout* layout = layoutOf(table);
    if (!layout)
        return TableCheck::Failed;
    // The steps in order. A failing step goes to the listener: Retry runs it
    // again, Ignore goes on with the next one, any other answer ends the check.
    enum Step { DropLeftover, Compare, Rebuild, Done };
    for (int step = DropLeftover; step != Done;) {
        try {
            switch (step) {
            case DropLeftover:
                if (const QString leftover = db.findTable(kTemp); !leftover.isEmpty())
                    db.execute(QStringLiteral("DROP TABLE %1").arg(quoteName(leftover)), {}, Doing::ChangingStructure);
                break;
            case Compare:
                if (tableMatchesLayout(db, table))
                    return TableCheck::Unchanged;
                break;
            case Rebuild: {
                const SoleUse sole(db);
                if (tableMatchesLayout(db, table))
                    return TableCheck::Unchanged; // another user brought it up to date meanwhile
                const QString stored = db.findTable(table);
                rebuild(db, *layout, stored, listener);
                return stored.isEmpty() ? TableCheck::Created : TableCheck::Rebuilt;
            }
            }
            ++step;
        } catch (const EngineError& e) {
            if (isLockError(e.number())) {
                listener.heldByOtherUser();
                return TableCheck::Held;
            }
            const int answer = listener.structureFailed(e.info());
            if (answer == kErrorIgnore)
                ++step;
            else if (answer != kErrorRetry)
                return TableCheck::Failed;
        }
    }
    return TableCheck::Failed; // the rebuild failed and was passed over
}

void createWorkTable(Connection& db)
{
    const QString name = QString::fromLatin1(kWorkTable);
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteName(name)));
    db.execute(createTableSql(*layoutOf(name), name, true, db.engine()));
}

bool tblSetupAll(Connection& db, StructureListener& listener)
{
    for (const QString& t : tableNames())
        if (tblSetup(db, t, listener) == TableCheck::Held)
            return false;
    return true;
}

} // namespace kilvara::store
