#include "store/maintenance/repair.h"

#include "store/engines/dialect.h"
#include "store/engines/durablefile.h"
#include "store/maintenance/recovery.h"
#include "store/schema/schema.h"
#include "store/schema/structure.h"
#include "store/engines/userslock.h"

#include "settings/settings.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace kilvara::store {

namespace {

// The null scan was given up after an error the user did not retry or ignore.
struct Abandoned {};

// The type code of a stored column: the declared layout when the table is
// one of the program's, the declared SQL type otherwise.
int columnType(const QString& table, const Connection::Column& col)
{
    if (const TableLayout* t = layoutOf(table))
        if (const FieldDef* f = t->field(col.name))
            return f->type;
    return storedTypeOf(col.declaredType).type;
}

// Whether the repair sets a null of this type to 0 (text and dates stay null).
bool nullBecomesZero(int type)
{
    return type != kDate && type != kText && type != kMemo && type != 0;
}

} // namespace

bool openDbExclusive(Connection& c, const QString& path, RepairListener& listener)
{
    try {
        c.open(path, Connection::Mode::Exclusive);
        return true;
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::OpenExclusive, e.info());
        return false;
    }
}

bool deleteBadRecords(const QString& path, RepairListener& listener)
{
    Connection c;
    try {
        c.open(path, Connection::Mode::Exclusive);
    } catch (const EngineError& e) {
        // A damaged file is the low-level repair's, the next step.
        if (e.number() == engine::kNotADatabase)
            return true;
        listener.failed(RepairFailure::OpenExclusive, e.info());
        return false;
    }
    const char* statements[][2] = {{"Company", "CompanyNumber"},
                                   {"Employee", "EmployeeNumber"},
                                   {"Vehicle", "VehicleNumber"}};
    for (const auto& [table, key] : statements) {
        try {
            c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL").arg(QString::fromLatin1(table), QString::fromLatin1(key)));
        } catch (const EngineError& e) {
            if (e.number() == engine::kTableNotFound || e.number() == engine::kNotADatabase)
                continue;
            if (e.number() == engine::kUnknownField && std::string(table) != "Company")
                continue;
            listener.failed(e.number() == engine::kUnknownField ? RepairFailure::CompanyDamaged
                                                                 : RepairFailure::BadRecords,
                            e.info());
            return false;
        }
    }
    return true;
}

bool repairDb(const QString& path, RepairListener& listener)
{
    const QString file = QFileInfo(path).fileName();
    try {
        {
            Connection c;
            c.open(path, Connection::Mode::Exclusive);
            QSqlQuery q = c.select(QStringLiteral("PRAGMA integrity_check"));
            if (q.next() && q.value(0).toString() == QLatin1String("ok"))
                return true;
        }
        throw engineError(engine::kNotADatabase, file);
    } catch (const EngineError& e) {
        if (e.number() != engine::kNotADatabase) {
            listener.failed(RepairFailure::Check, e.info());
            return false;
        }
    }
    // The file is damaged: it is rebuilt from what can still be read.
    try {
        const Recovery r = recoverDamagedFile(path);
        if (r.rebuilt) {
            listener.rebuilt(r);
            return true;
        }
        if (r.notADatabase)
            listener.failed(RepairFailure::NotADatabase, engineError(engine::kNotADatabase, file).info());
        else
            listener.failed(RepairFailure::CannotRepair, engineError(engine::kCannotRepair, file).info());
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::Check, e.info());
    }
    return false;
}

bool compactDb(const QString& path, RepairListener& listener)
{
    const QString temp = QDir(QFileInfo(path).absolutePath()).filePath(QString::fromLatin1(kCompactFile));
    // A compacted file left by an earlier, interrupted repair, with any
    // journal of it. Retry tries to delete it again, Ignore goes on with the
    // compaction.
    while (!removeDatabaseFile(temp)) {
        const int answer = listener.failed(RepairFailure::LeftoverCompactFile, engineError(engine::kFileInUse, temp).info());
        if (answer == kErrorIgnore)
            break;
        if (answer != kErrorRetry)
            return false;
    }
    try {
        {
            Connection c;
            c.open(path, Connection::Mode::Exclusive);
            // The compacted file is forced onto the disk once, below.
            c.execute(QStringLiteral("PRAGMA synchronous = OFF"));
            c.execute(QStringLiteral("VACUUM INTO ?"), {temp});
        }
        // The compacted file is whole on disk before it replaces the old
        // one, and keeps its permissions, owner and group.
        replaceFileDurably(temp, path);
        return true;
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::Compact, e.info());
        removeDatabaseFile(temp);
        return false;
    }
}

namespace {

// The nulls of one table's number and yes/no columns set to 0, after a scan
// of the rows holding one that asks at every 20th such row of all tables
// whether to stop when the user pressed Cancel; a stop leaves the row it was
// asked on untouched.
int fixServerTableNulls(Connection& db, const QString& table, RepairListener& listener, bool& stop);

int fixTableNulls(Connection& db, const QString& table, RepairListener& listener, long long& rows, bool& stop)
{
    if (db.engine() == Engine::PostgreSQL)
        return fixServerTableNulls(db, table, listener, stop);
    // Only the number and yes/no columns, and only the rows holding a null
    // in one of them, are read: a sound table costs one pass of the engine.
    std::vector<Connection::Column> cols;
    for (const auto& c : db.columns(table))
        if (nullBecomesZero(columnType(table, c)))
            cols.push_back(c);
    if (cols.empty())
        return 0;
    QStringList names, nulls;
    for (const auto& c : cols) {
        names << quoteName(c.name);
        nulls << quoteName(c.name) + QStringLiteral(" IS NULL");
    }
    // Nulls found, per column: the rows to set to 0.
    std::vector<std::vector<qint64>> fixes(cols.size());
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                                    .arg(names.join(QStringLiteral(", ")), quoteName(table),
                                         nulls.join(QStringLiteral(" OR "))));
        while (q.next()) {
            if (++rows % 20 == 0 && listener.stopWanted()) {
                stop = true;
                break;
            }
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (q.value(static_cast<int>(i) + 1).isNull())
                    fixes[i].push_back(q.value(0).toLongLong());
        }
    }
    int changed = 0;
    for (std::size_t i = 0; i < cols.size(); ++i)
        for (qint64 rowid : fixes[i]) {
            try {
                changed += db.execute(
                    QStringLiteral("UPDATE %1 SET %2 = 0 WHERE rowid = ?").arg(quoteName(table), quoteName(cols[i].name)),
                    {rowid});
            } catch (const EngineError& e) {
                if (e.number() != engine::kFieldNotUpdatable)
                    throw;
            }
        }
    return changed;
}

// On a server the rows have no number of their place as a file's rowid: the
// nulls of each column are set in one statement, and Cancel is asked
// between two columns.
int fixServerTableNulls(Connection& db, const QString& table, RepairListener& listener, bool& stop)
{
    int changed = 0;
    for (const auto& col : db.columns(table)) {
        if (!nullBecomesZero(columnType(table, col)))
            continue;
        if (listener.stopWanted()) {
            stop = true;
            break;
        }
        changed += db.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(quoteName(table), quoteName(col.name)));
    }
    return changed;
}

} // namespace

int fixDbNullFlds(Connection& db, RepairListener& listener)
{
    int changed = 0;
    long long rows = 0;
    bool stop = false;
    try {
        const QStringList tables = db.tables();
        UnitOfWork unit(db);
        listener.scanProgress(0);
        for (int k = 0; k < tables.size() && !stop;) {
            listener.scanProgress((k + 1) * 100 / static_cast<int>(tables.size()));
            try {
                changed += fixTableNulls(db, tables[k], listener, rows, stop);
                ++k;
            } catch (const EngineError& e) {
                // Retry scans the table again, Ignore goes on with the next.
                const int answer = listener.failed(RepairFailure::NullValues, e.info());
                if (answer == kErrorIgnore)
                    ++k;
                else if (answer != kErrorRetry)
                    throw Abandoned{};
            }
        }
        unit.commit();
        listener.scanProgress(std::nullopt);
        return changed;
    } catch (const Abandoned&) {
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::NullValues, e.info());
    }
    listener.scanProgress(std::nullopt);
    return -1;
}

std::optional<RepairCounts> removeOrphans(Connection& db, RepairListener& listener)
{
    try {
        UnitOfWork unit(db);
        RepairCounts counts;
        counts.employeesRemoved = db.execute(QStringLiteral(
            "DELETE FROM Employee WHERE NOT EXISTS (SELECT 1 FROM Company WHERE Company.CompanyNumber = "
            "Employee.CompanyNumber)"));
        counts.vehiclesRemoved = db.execute(QStringLiteral(
            "DELETE FROM Vehicle WHERE NOT EXISTS (SELECT 1 FROM Employee WHERE Employee.EmployeeNumber = "
            "Vehicle.EmployeeNumber)"));
        unit.commit();
        return counts;
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::NullValues, e.info());
        return std::nullopt;
    }
}

// The last steps of every repair: the structures, the rows of no owner, the
// null values.
bool finishRepair(Connection& c, RepairListener& listener)
{
    listener.stepBegun(RepairStep::Structures);
    if (!tblSetupAll(c, listener))
        return false;
    listener.stepBegun(RepairStep::NullValues);
    std::optional<RepairCounts> counts = removeOrphans(c, listener);
    if (!counts)
        return false;
    counts->nullsReplaced = fixDbNullFlds(c, listener);
    if (counts->nullsReplaced < 0)
        return false;
    listener.completed(*counts);
    return true;
}

namespace {

// The server vacuums only the tables of the user's roles (or all of the
// database owner's or a superuser's; from PostgreSQL 17 also those it may
// maintain) and skips the others with a mere warning: a user who may not
// is told, before anything is vacuumed.
void refuseTablesNotVacuumable(Connection& c)
{
    QSqlQuery q = c.select(QStringLiteral(
        "SELECT current_user, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND NOT (pg_has_role(c.relowner, 'USAGE') "
        "OR pg_has_role((SELECT datdba FROM pg_database WHERE datname = current_database()), 'USAGE') "
        "OR CASE WHEN current_setting('server_version_num')::int >= 170000 "
        "THEN has_table_privilege(c.oid, 'MAINTAIN') ELSE false END) ORDER BY c.relname"));
    if (q.next())
        throw EngineError(engine::kReadOnly,
                          QStringLiteral("Permission denied: the user %1 may not compact the table %2 on the database "
                                         "server; only its owner may. Run the repair as the owner of the tables.")
                              .arg(q.value(0).toString(), q.value(1).toString()));
}

} // namespace

// On a server the engine keeps its own pages whole: the repair reads every
// row of every table (the integrity check), vacuums the tables (the
// compaction), then checks the structures and the null values as on a file.
bool repairOnServer(const QString& path, RepairListener& listener)
{
    Connection c;
    if (!openDbExclusive(c, path, listener))
        return false;
    try {
        listener.stepBegun(RepairStep::LowLevel);
        for (const QString& table : c.tables())
            c.select(QStringLiteral("SELECT * FROM %1").arg(quoteName(table))).last();
        listener.stepBegun(RepairStep::Compacting);
        refuseTablesNotVacuumable(c);
        for (const QString& table : c.tables())
            c.execute(QStringLiteral("VACUUM ANALYZE %1").arg(quoteName(table)));
    } catch (const EngineError& e) {
        listener.failed(RepairFailure::OnServer, e.info());
        return false;
    }
    return finishRepair(c, listener);
}

bool doRepairs(const QString& path, RepairListener& listener)
{
    if (isServerLocation(path))
        return repairOnServer(path, listener);
    // The file to itself from the first step to the last: no user opens it
    // between two steps.
    UsersLock sole;
    if (!sole.acquire(path, UsersLock::Kind::Exclusive, Connection::busyTimeoutMs())) {
        listener.failed(RepairFailure::OpenExclusive, engineError(engine::kFileInUse, path).info());
        return false;
    }
    if (!deleteBadRecords(path, listener))
        return false;
    listener.stepBegun(RepairStep::LowLevel);
    if (!repairDb(path, listener))
        return false;
    listener.stepBegun(RepairStep::Compacting);
    if (!compactDb(path, listener))
        return false;
    Connection c;
    if (!openDbExclusive(c, path, listener))
        return false;
    return finishRepair(c, listener);
}

bool repairDatabase(Store& store, const Place& place, RepairListener& listener)
{
    if (store.isOpen())
        store.saveCurrentCompany();
    const QString path =
        store.databasePath().isEmpty() ? yearDatabasePath(place, store.runYear()) : store.databasePath();
    store.close();
    const bool done = doRepairs(path, listener);
    // A linked file is reopened where it is, as any file of the folder.
    Place reopen = place;
    if (!isServerLocation(path))
        reopen.folder = QFileInfo(path).absolutePath();
    store.openDatabase(reopen);
    return done;
}

} // namespace kilvara::store
