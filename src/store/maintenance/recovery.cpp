#include "store/maintenance/recovery.h"

#include "store/engines/connection.h"
#include "store/engines/durablefile.h"
#include "store/maintenance/pagesalvage.h"
#include "store/schema/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace kilvara::store {

namespace {

const QString kRebuiltFile = QStringLiteral("_RECOVER.MDB");

// A table of the rebuilt file and the shape of its stored rows.
struct Target {
    QString name;
    qint64 root = 0; // its root page in the damaged file; 0 when it had none there
    QStringList columns;
    int key = -1; // the column that is the row number itself (INTEGER PRIMARY KEY), -1 for none
    int saved = 0;

    // Whether a row read from a page no table reaches has this table's shape:
    // as many values as columns, and none stored in place of the row number.
    bool fits(const SalvagedRow& row) const
    {
        return row.values.size() == columns.size() && (key < 0 || row.values[key].isNull());
    }
};

void describe(Connection& db, Target& t)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {t.name});
    int keys = 0, integerKey = -1;
    while (q.next()) {
        if (q.value(2).toInt() > 0) {
            ++keys;
            if (q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKey = static_cast<int>(t.columns.size());
        }
        t.columns << q.value(0).toString();
    }
    t.key = keys == 1 ? integerKey : -1;
}

// The tables of the damaged file, made again in the new one from their own
// definitions; the program's tables from their layouts when their definition
// is lost or cannot be used. A leftover "TEMP" of an interrupted rebuild is
// not made again.
std::vector<Target> makeTables(Connection& db, const SalvagedFile& file)
{
    std::vector<Target> targets;
    const auto made = [&](const QString& name) {
        for (const Target& t : targets)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const SalvagedSchemaEntry& e : file.schema) {
        if (e.type != QLatin1String("table") || e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
            e.name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0 || made(e.name))
            continue;
        // Only a plain table definition is run again, never one that copies
        // the result of a query.
        static const QRegularExpression plain(QStringLiteral(R"(^\s*CREATE\s+TABLE\s[^;]*\)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression query(QStringLiteral(R"(\bAS\s+SELECT\b)"), QRegularExpression::CaseInsensitiveOption);
        bool created = false;
        if (plain.match(e.sql).hasMatch() && !query.match(e.sql).hasMatch()) {
            try {
                db.execute(e.sql);
                created = true;
            } catch (const EngineError&) {
            }
        }
        if (!created && layoutOf(e.name)) {
            db.execute(createTableSql(*layoutOf(e.name), e.name));
            created = true;
        }
        if (created)
            targets.push_back({e.name, e.rootPage, {}, -1, 0});
    }
    for (const QString& name : tableNames())
        if (!made(name)) {
            db.execute(createTableSql(*layoutOf(name), name));
            targets.push_back({name, 0, {}, -1, 0});
        }
    for (Target& t : targets)
        describe(db, t);
    return targets;
}

void insertRows(Connection& db, Target& t, const std::vector<SalvagedRow>& rows)
{
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?")};
    for (int i = 0; i < t.columns.size(); ++i)
        if (i != t.key) {
            names << quoteName(t.columns[i]);
            marks << QStringLiteral("?");
        }
    // A row number read twice (a damaged page seen through two parents)
    // keeps the first row.
    const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(quoteName(t.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (const SalvagedRow& row : rows) {
        QVariantList values{row.rowid};
        for (int i = 0; i < t.columns.size(); ++i)
            if (i != t.key)
                values << row.values.value(i);
        t.saved += db.execute(sql, values);
    }
}

// The orphan rows go to the one table whose shape they have; tables with a
// row-number column are told apart first, by where their rows hold no value.
Target* placeFor(std::vector<Target>& targets, const std::vector<SalvagedRow>& group)
{
    for (bool keyed : {true, false}) {
        Target* found = nullptr;
        int matches = 0;
        for (Target& t : targets) {
            if ((t.key >= 0) != keyed)
                continue;
            if (std::all_of(group.begin(), group.end(), [&](const SalvagedRow& r) { return t.fits(r); })) {
                found = &t;
                ++matches;
            }
        }
        if (matches == 1)
            return found;
        if (matches > 1)
            return nullptr;
    }
    return nullptr;
}

// Rows of the engine's numbering table (a table name and the last number
// given in it), found on a page that lost its place.
bool isNumbering(const std::vector<Target>& targets, const std::vector<SalvagedRow>& group)
{
    return std::all_of(group.begin(), group.end(), [&](const SalvagedRow& r) {
        return r.values.size() == 2 && r.values[0].typeId() == QMetaType::QString &&
               r.values[1].typeId() == QMetaType::LongLong &&
               std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.name == r.values[0].toString(); });
    });
}

// The numbers the engine had given stay given: a new record never takes the
// number of one that was deleted.
void restoreNumbering(Connection& db, const std::vector<SalvagedRow>& numbering)
{
    for (const SalvagedRow& row : numbering) {
        if (row.values.size() < 2)
            continue;
        try {
            if (db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                           {row.values[1], row.values[0]}) == 0)
                db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE EXISTS "
                                          "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)"),
                           {row.values[0], row.values[1], row.values[0]});
        } catch (const EngineError&) {
            // no engine-numbered table in the new file
        }
    }
}

QString datedName(const QFileInfo& damaged)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name;
    for (int n = 1;; ++n) {
        name = damaged.completeBaseName() + QStringLiteral("-damaged-") + stamp +
               (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QLatin1Char('.') + damaged.suffix();
        if (!QFileInfo::exists(damaged.dir().filePath(name)))
            return name;
    }
}

} // namespace

Recovery recoverDamagedFile(const QString& path)
{
    Recovery r;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw engineError(engine::kFileNotFound, path);
    const SalvagedFile salvaged = salvagePages(in.readAll());
    in.close();
    if (salvaged.nothingRead()) {
        r.notADatabase = !salvaged.sqliteHeader && salvaged.pageSize == 0;
        return r;
    }

    const QFileInfo damaged(path);
    const QString rebuilt = damaged.dir().filePath(kRebuiltFile);
    removeDatabaseFile(rebuilt); // left by an interrupted repair, with its journal
    try {
        Connection::create(rebuilt);
        Connection db;
        db.open(rebuilt, Connection::Mode::Private);
        UnitOfWork unit(db);
        std::vector<Target> targets = makeTables(db, salvaged);
        std::vector<SalvagedRow> numbering;
        for (const SalvagedSchemaEntry& e : salvaged.schema)
            if (e.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0 && salvaged.tables.count(e.rootPage))
                numbering = salvaged.tables.at(e.rootPage);
        for (Target& t : targets)
            if (t.root > 0 && salvaged.tables.count(t.root))
                insertRows(db, t, salvaged.tables.at(t.root));
        for (const auto& group : salvaged.orphans) {
            if (Target* t = placeFor(targets, group))
                insertRows(db, *t, group);
            else if (isNumbering(targets, group))
                numbering.insert(numbering.end(), group.begin(), group.end());
            else
                r.rowsUnplaced += static_cast<int>(group.size());
        }
        restoreNumbering(db, numbering);
        unit.commit();
        for (const QString& name : tableNames())
            for (const Target& t : targets)
                if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                    r.rowsSaved.emplace_back(t.name, t.saved);
        for (const Target& t : targets)
            if (!layoutOf(t.name))
                r.rowsSaved.emplace_back(t.name, t.saved);
        // Tables without one row are no repair: the damaged file is left
        // as it was, for a backup to replace.
        int rows = r.rowsUnplaced;
        for (const auto& saved : r.rowsSaved)
            rows += saved.second;
        if (rows == 0) {
            db.close();
            removeDatabaseFile(rebuilt);
            return Recovery{};
        }
    } catch (...) {
        removeDatabaseFile(rebuilt);
        throw;
    }

    // The damaged file stays beside the new one, its journal with it: a
    // journal left beside the new file would be played back into it.
    r.keptAs = datedName(damaged);
    const QString kept = damaged.dir().filePath(r.keptAs);
    const QString journal = path + QStringLiteral("-journal");
    if (!QFile::copy(path, kept) || !syncToDisk(kept) ||
        (QFileInfo::exists(journal) && !QFile::rename(journal, kept + QStringLiteral("-journal")))) {
        removeDatabaseFile(rebuilt);
        throw engineError(engine::kReadOnly, path);
    }
    try {
        replaceFileDurably(rebuilt, path);
    } catch (...) {
        removeDatabaseFile(rebuilt);
        throw;
    }
    r.rebuilt = true;
    return r;
}

} // namespace kilvara::store
