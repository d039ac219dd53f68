#include "repair.h"

#include "dialect.h"
#include "durablefile.h"
#include "recovery.h"
#include "schema.h"
#include "structure.h"
#include "userslock.h"

#include "settings/settings.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace kilvara::store {

namespace {

const std::string kInUse = "That database is being accessed by another user. "
                           "Have other users close the database and try again.";

// The null scan was given up after an error the user did not retry or ignore.
struct Abandoned {};

bool inUse(int n)
{
    return n == engine::kFileInUse || n == engine::kExclusiveInUse || n == engine::kExclusiveByOther;
}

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

namespace {

void reportExclusiveOpen(const EngineError& e)
{
    std::string extra;
    if (inUse(e.number()))
        extra = tr("No other users may access the database during this operation. "
                   "Have other users close the database and try again.",
                   "Aucun autre utilisateur peut ne pas accéder à la base de données pendant cette opération.");
    errorMsg("Repair.OpenDbExclusive", extra, e.info());
}

// What the low-level repair tells: the rows saved per table and where the
// damaged file is kept.
std::string recoveryText(const Recovery& r)
{
    std::string text = tr("The database file was damaged. It has been rebuilt from the rows that could still be read:",
                          "La base de données était endommagée. Elle a été reconstruite avec les enregistrements "
                          "encore lisibles :");
    for (const auto& [table, rows] : r.rowsSaved)
        text += "\r\n" + table.toStdString() + tr(": ", " : ") + std::to_string(rows);
    if (r.rowsUnplaced > 0)
        text += "\r\n" + std::string(tr("Rows whose table could not be told: ", "Enregistrements sans table connue : ")) +
                std::to_string(r.rowsUnplaced);
    text += "\r\n\r\n" + std::string(tr("The damaged file is kept as ", "Le fichier endommagé est conservé sous le nom ")) +
            r.keptAs.toStdString() + ".";
    return text;
}

} // namespace

bool openDbExclusive(Connection& c, const QString& path)
{
    try {
        c.open(path, Connection::Mode::Exclusive);
        return true;
    } catch (const EngineError& e) {
        reportExclusiveOpen(e);
        return false;
    }
}

bool deleteBadRecords(const QString& path)
{
    Connection c;
    try {
        c.open(path, Connection::Mode::Exclusive);
    } catch (const EngineError& e) {
        // A damaged file is the low-level repair's, the next step.
        if (e.number() == engine::kNotADatabase)
            return true;
        reportExclusiveOpen(e);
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
            std::string extra;
            if (e.number() == engine::kUnknownField)
                extra = tr("There is unrecoverable damage in the Company table. "
                           "You should restore the file from a backup.  Database Repair is aborted.",
                           "Il y a des dommages irrémédiables dans la table de compagnie. "
                           "La réparation de base de données est avortée. ");
            errorMsg("Repair.DeleteBadRecords", extra, e.info());
            return false;
        }
    }
    return true;
}

bool repairDb(const QString& path)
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
            errorMsg("Functions.RepairDb", inUse(e.number()) ? kInUse : std::string(), e.info());
            return false;
        }
    }
    // The file is damaged: it is rebuilt from what can still be read.
    try {
        const Recovery r = recoverDamagedFile(path);
        if (r.rebuilt) {
            ui().tell(recoveryText(r), tr("Database Repair", "Réparer la base de données"), Icon::Information);
            return true;
        }
        if (r.notADatabase)
            errorMsg("Functions.RepairDb",
                     "This database cannot be opened. It may not be a database. You should restore it from a backup.",
                     engineError(engine::kNotADatabase, file).info());
        else
            errorMsg("Functions.RepairDb", "This database cannot be repaired. You should restore it from a backup.",
                     engineError(engine::kCannotRepair, file).info());
    } catch (const EngineError& e) {
        errorMsg("Functions.RepairDb", {}, e.info());
    }
    return false;
}

bool compactDb(const QString& path)
{
    const QString temp = QDir(QFileInfo(path).absolutePath()).filePath(QString::fromLatin1(kCompactFile));
    // A compacted file left by an earlier, interrupted repair, with any
    // journal of it. Retry tries to delete it again, Ignore goes on with the
    // compaction.
    while (!removeDatabaseFile(temp)) {
        const int answer = errorMsg("Functions.CompactDb", {}, engineError(engine::kFileInUse, temp).info());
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
        errorMsg("Functions.CompactDb", {}, e.info());
        removeDatabaseFile(temp);
        return false;
    }
}

namespace {

// The nulls of one table's number and yes/no columns set to 0, after a scan
// of the rows holding one that asks at every 20th such row of all tables
// whether to stop when the user pressed Cancel; a stop leaves the row it was
// asked on untouched.
int fixServerTableNulls(Connection& db, const QString& table, bool& stop);

int fixTableNulls(Connection& db, const QString& table, long long& rows, bool& stop)
{
    if (db.engine() == Engine::PostgreSQL)
        return fixServerTableNulls(db, table, stop);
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
            if (++rows % 20 == 0 && ui().cancelRequested()) {
                ui().clearCancelRequest();
                if (confirm("Do you want to cancel Database Repair?", "Cancel")) {
                    stop = true;
                    break;
                }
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
int fixServerTableNulls(Connection& db, const QString& table, bool& stop)
{
    int changed = 0;
    for (const auto& col : db.columns(table)) {
        if (!nullBecomesZero(columnType(table, col)))
            continue;
        if (ui().cancelRequested()) {
            ui().clearCancelRequest();
            if (confirm("Do you want to cancel Database Repair?", "Cancel")) {
                stop = true;
                break;
            }
        }
        changed += db.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(quoteName(table), quoteName(col.name)));
    }
    return changed;
}

} // namespace

int fixDbNullFlds(Connection& db)
{
    int changed = 0;
    long long rows = 0;
    bool stop = false;
    try {
        const QStringList tables = db.tables();
        UnitOfWork unit(db);
        statusBox(true, "Scanning for null values", true, "Database Repair", true);
        for (int k = 0; k < tables.size() && !stop;) {
            statusBoxGaugeUpdate((k + 1) * 100 / static_cast<int>(tables.size()));
            try {
                changed += fixTableNulls(db, tables[k], rows, stop);
                ++k;
            } catch (const EngineError& e) {
                // Retry scans the table again, Ignore goes on with the next.
                const int answer = errorMsg("Functions.FixDbNullFlds", {}, e.info());
                if (answer == kErrorIgnore)
                    ++k;
                else if (answer != kErrorRetry)
                    throw Abandoned{};
            }
        }
        unit.commit();
        statusBox(false);
        return changed;
    } catch (const Abandoned&) {
    } catch (const EngineError& e) {
        errorMsg("Functions.FixDbNullFlds", {}, e.info());
    }
    statusBox(false);
    return -1;
}

// The last steps of every repair: the structures, the null values, the message.
template <class Step>
bool finishRepair(Connection& c, const Step& step)
{
    step("Checking database structures", "Étape 3");
    tblSetupAll(c);
    step("Fixing null values", "Étape 4");
    const int n = fixDbNullFlds(c);
    if (n < 0)
        return false;
    std::string text = tr("Procedure complete.", "Le procédé est fini.");
    if (n > 0)
        text += std::string("\r\n") + tr("Occurences of null values: ", "Occurences des valeurs nulles : ") +
                std::to_string(n);
    ui().tell(text, tr("Database Repair", "Réparer la base de données"), Icon::Information);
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
template <class Step>
bool repairOnServer(const QString& path, const Step& step)
{
    Connection c;
    if (!openDbExclusive(c, path))
        return false;
    try {
        step("Low-level repair", "Étape 1");
        for (const QString& table : c.tables())
            c.select(QStringLiteral("SELECT * FROM %1").arg(quoteName(table))).last();
        step("Compacting database", "Étape 2");
        refuseTablesNotVacuumable(c);
        for (const QString& table : c.tables())
            c.execute(QStringLiteral("VACUUM ANALYZE %1").arg(quoteName(table)));
    } catch (const EngineError& e) {
        errorMsg("Repair.RepairDb", {}, e.info());
        return false;
    }
    return finishRepair(c, step);
}

bool doRepairs(const QString& path, const std::function<void(const std::string&)>& stepBegun)
{
    const auto step = [&](const char* en, const char* fr) {
        if (stepBegun)
            stepBegun(tr(en, fr));
    };
    if (isServerLocation(path))
        return repairOnServer(path, step);
    // The file to itself from the first step to the last: no user opens it
    // between two steps.
    UsersLock sole;
    if (!sole.acquire(path, UsersLock::Kind::Exclusive, Connection::busyTimeoutMs())) {
        reportExclusiveOpen(engineError(engine::kFileInUse, path));
        return false;
    }
    if (!deleteBadRecords(path))
        return false;
    step("Low-level repair", "Étape 1");
    if (!repairDb(path))
        return false;
    step("Compacting database", "Étape 2");
    if (!compactDb(path))
        return false;
    Connection c;
    if (!openDbExclusive(c, path))
        return false;
    return finishRepair(c, step);
}

bool repairDatabase(Store& store, const std::function<void(const std::string&)>& stepBegun)
{
    if (store.isOpen())
        store.saveCurrentCompany();
    const QString path = store.databasePath().isEmpty() ? databasePath(dataFolder()) : store.databasePath();
    store.close();
    const bool done = doRepairs(path, stepBegun);
    store.openDatabase(isServerLocation(path) ? dataFolder() : QFileInfo(path).absolutePath());
    return done;
}

} // namespace kilvara::store
