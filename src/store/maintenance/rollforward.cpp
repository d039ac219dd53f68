#include "store/maintenance/rollforward.h"

#include "store/engines/dialect.h"

#include "store/engines/durablefile.h"
#include "store/engines/statements.h"
#include "store/schema/storedvalue.h"
#include "store/schema/schema.h"
#include "store/schema/structure.h"
#include "store/engines/userslock.h"

#include "settings/settings.h"

#include "engine/days.h"
#include "core/taxyear.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

namespace kilvara::store {

namespace {

// The planning year's days available of a vehicle from its two stored
// dates, by the engine's own rule, for SQL on a file. The function's data is
// the planning year.
void planningDaysAvailable(sqlite3_context* context, int, sqlite3_value** argv)
{
    const Year planning = *static_cast<const Year*>(sqlite3_user_data(context));
    const auto stored = [](sqlite3_value* v) -> QVariant {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QString::fromUtf8(text, sqlite3_value_bytes(v));
        }
        }
    };
    try {
        sqlite3_result_int(context,
                           daysAvail(planning, fromStored(kDate, stored(argv[0])), fromStored(kDate, stored(argv[1]))));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1); // never through the engine's own code
    }
}

// False when the connection is not a file's.
bool installPlanningDays(Connection& c, const Year& planning)
{
    sqlite3* engine = sqliteHandle(c);
    return engine && sqlite3_create_function_v2(engine, "PlanningDaysAvailable", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                const_cast<Year*>(&planning), planningDaysAvailable, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Last year's planning figures become this year's current ones (or zeros)
// in the open connection's tables, within the caller's unit of work.
void rollForwardIn(Connection& c, const QVariant& yes, int runYear)
{
    const Year planning = Year::plan(runYear);
    // The planning days available come from each vehicle's dates; on a
    // file they are set in the same pass over the vehicles as the rest.
    const bool onePass = installPlanningDays(c, planning);
    c.execute(QStringLiteral(
                  "UPDATE Company SET "
                  "AveCostCurr = CASE WHEN AveCostPlan > 0 THEN AveCostPlan ELSE AveCostCurr END, "
                  "PayPeriodsToDateCur = CASE WHEN ? <> 0 THEN PayPeriodsToDatePlan ELSE 0 END, "
                  "PayPeriodsToDatePlan = 0"),
              {yes});
    c.execute(QStringLiteral("UPDATE Employee SET "
                             "PayPeriodsToDateCur = CASE WHEN ? <> 0 THEN PayPeriodsToDatePlan ELSE 0 END, "
                             "TBIncludedCur = CASE WHEN ? <> 0 THEN TBIncludedPlan ELSE 0 END, "
                             "TBIncludedQCur = CASE WHEN ? <> 0 THEN TBIncludedQPlan ELSE 0 END, "
                             "PayPeriodsToDatePlan = 0, TBIncludedPlan = 0, TBIncludedQPlan = 0"),
              {yes, yes, yes});
    c.execute(QStringLiteral("UPDATE Vehicle SET "
                             "DaysAvailableCur = CASE WHEN ? <> 0 THEN DaysAvailablePlan ELSE 0 END, "
                             "TotalKmCur = CASE WHEN ? <> 0 THEN TotalKmPlan ELSE 0 END, "
                             "PersonalKmCur = CASE WHEN ? <> 0 THEN PersonalKmPlan ELSE 0 END, "
                             "SBCReimbCur = CASE WHEN ? <> 0 THEN SBCReimbPlan ELSE 0 END, "
                             "OpCostReimbCur = CASE WHEN ? <> 0 THEN OpCostReimbPlan ELSE 0 END, "
                             "ActualCostCur = CASE WHEN ? <> 0 THEN ActualCostPlan ELSE 0 END, "
                             "TotalKmPlan = 0, PersonalKmPlan = 0, SBCReimbPlan = 0, OpCostReimbPlan = 0, "
                             "ActualCostPlan = 0") +
                  (onePass ? QStringLiteral(", DaysAvailablePlan = PlanningDaysAvailable(DateAvailable, DateReturned)")
                           : QString()),
              {yes, yes, yes, yes, yes, yes});
    if (onePass)
        return;
    // On a server the planning days are set afterwards, in groups of
    // vehicles with the same number of days, many numbers a statement: a
    // fleet takes a few statements per number of days.
    std::map<int, std::vector<qint64>> byDays;
    {
        QSqlQuery q = c.select(QStringLiteral("SELECT VehicleNumber, DateAvailable, DateReturned FROM Vehicle"));
        while (q.next())
            byDays[daysAvail(planning, fromStored(kDate, q.value(1)), fromStored(kDate, q.value(2)))].push_back(
                q.value(0).toLongLong());
    }
    constexpr std::size_t kChunk = 64;
    for (const auto& [n, vehicles] : byDays)
        for (std::size_t from = 0; from < vehicles.size(); from += kChunk) {
            const std::size_t count = std::min(kChunk, vehicles.size() - from);
            QVariantList values{n};
            for (std::size_t i = from; i < from + count; ++i)
                values << vehicles[i];
            QString marks(QStringLiteral("?, ").repeated(static_cast<int>(count)));
            marks.chop(2);
            c.execute(QStringLiteral("UPDATE Vehicle SET DaysAvailablePlan = ? WHERE VehicleNumber IN (%1)").arg(marks),
                      values);
        }
}

bool rollForwardFile(const QString& path, Connection::Mode mode, BringForwardListener& listener, int runYear)
{
    const QVariant yes = listener.bringPlanningForward() ? 1 : 0;
    try {
        Connection c;
        c.open(path, mode);
        // A file of an older release gets the current layouts first, so that
        // every field named below exists.
        if (!tblSetupAll(c, listener))
            return false;
        UnitOfWork unit(c);
        rollForwardIn(c, yes, runYear);
        unit.commit();
        return true;
    } catch (const EngineError& e) {
        listener.bringForwardFailed(BringForwardStep::RollForward, e.info());
        return false;
    }
}

// The operating system's error when the connection's last failure `e` was
// a write that found no room (a full disk, a quota, a size limit); 0
// otherwise. Reading a file never fails so.
int noRoomErrno(Connection& c, const EngineError& e)
{
    sqlite3* engine = sqliteHandle(c);
    const int os = engine ? sqlite3_system_errno(engine) : 0;
    if (os == ENOSPC || os == EDQUOT || os == EFBIG)
        return os;
    return e.number() == engine::kDiskFull ? ENOSPC : 0;
}

// Last year's file copied through the engine into a new file, never byte
// for byte: a journal that a program ended in the middle of a change left
// beside it is rolled back as the file opens, so nothing that was never
// committed comes forward. A file holding none of the program's tables (an
// empty file among them) has nothing to bring: false, before this year's
// file is touched.
bool copyDatabase(const QString& source, const QString& work, const QString& target)
{
    Connection from;
    from.open(source, Connection::Mode::Shared);
    bool ours = false;
    for (const QString& table : tableNames())
        ours = ours || !from.findTable(table).isEmpty();
    if (!ours)
        return false;
    // The copy is forced onto the disk once, before it takes this year's
    // place, rather than at each step of its writing.
    from.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    try {
        from.execute(QStringLiteral("VACUUM INTO ?"), {work});
    } catch (const EngineError& e) {
        // A copy that found no room is this year's file's, which is being
        // made, not last year's, which is only read.
        if (const int os = noRoomErrno(from, e))
            throw fileError(os, target);
        throw;
    }
    return true;
}

// Whether this year's file (or schema) exists after all: made by another
// user who started the year at the same moment.
bool madeMeanwhile(const QString& target)
{
    try {
        return Connection::exists(target);
    } catch (const EngineError&) {
        return false;
    }
}

// On a server: this year's schema is made again from last year's under a
// passing name and takes its place (the old one dropped, the new one
// renamed) in the transaction that ends the work, while this run holds this
// year's place alone. A run killed at any moment leaves this year's schema
// as it was, or none, never an empty or half-made one.
FirstStart bringSchemaForward(const QString& source, const QString& target, BringForwardListener& listener,
                              bool keepMade, int runYear)
{
    Connection c;
    try {
        c.open(target, Connection::Mode::Private);
    } catch (const EngineError& e) {
        if (keepMade && e.number() == engine::kFileInUse && madeMeanwhile(target))
            return FirstStart::MadeByAnotherUser;
        listener.bringForwardFailed(BringForwardStep::Files, e.info());
        return FirstStart::Failed;
    }
    try {
        if (keepMade && madeMeanwhile(target))
            return FirstStart::MadeByAnotherUser;
        const bool bringPlanning = listener.bringPlanningForward();
        const QString from = quoteName(serverSchema(source));
        const QString work = serverSchema(target) + QStringLiteral("_new");
        UnitOfWork unit(c);
        // What a run stopped in the middle may have left under that name.
        c.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteName(work)));
        c.makeServerSchema(work);
        for (const QString& table : tableNames()) {
            const TableLayout& layout = *layoutOf(table);
            const QString name = quoteName(table.toLower());
            c.execute(createTableSql(layout, table, false, Engine::PostgreSQL), {}, Doing::ChangingStructure);
            // Last year's fields of this year's layout, matched by name.
            QStringList fields;
            QSqlQuery cols = c.select(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                     "WHERE table_schema = ? AND table_name = ? ORDER BY ordinal_position"),
                                      {serverSchema(source), table.toLower()});
            while (cols.next())
                if (const FieldDef* f = layout.field(cols.value(0).toString()))
                    fields << quoteName(f->name.toLower());
            if (!fields.isEmpty())
                c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1")
                              .arg(name, fields.join(QStringLiteral(", ")), from));
            c.keepRecordNumbersAbove(table);
        }
        rollForwardIn(c, bringPlanning ? 1 : 0, runYear);
        c.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteName(serverSchema(target))));
        c.execute(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoteName(work), quoteName(serverSchema(target))));
        unit.commit();
        return FirstStart::Brought;
    } catch (const EngineError& e) {
        listener.bringForwardFailed(BringForwardStep::Files, e.info());
        return FirstStart::Failed;
    }
}

// Brings `source` forward into `target`; with `keepMade`, a `target` that
// exists once this run holds its place (or while another user has it open)
// is left as it is.
FirstStart bringForward(const QString& source, const QString& target, BringForwardListener& listener, bool keepMade,
                        int runYear)
{
    if (isServerLocation(target))
        return bringSchemaForward(source, target, listener, keepMade, runYear);
    // This year's file is replaced: no other user may hold it meanwhile.
    UsersLock sole;
    if (!sole.acquire(target, UsersLock::Kind::Exclusive, Connection::busyTimeoutMs())) {
        if (keepMade && madeMeanwhile(target))
            return FirstStart::MadeByAnotherUser;
        listener.bringForwardFailed(BringForwardStep::Files, engineError(engine::kFileInUse, target).info());
        return FirstStart::Failed;
    }
    if (keepMade && madeMeanwhile(target))
        return FirstStart::MadeByAnotherUser;
    // The copy is rolled forward under a passing name and takes the place
    // of this year's file only when complete, so an interruption never
    // leaves a half-made file behind for the next start to trust. What an
    // interrupted run left under that name, journal included, goes first.
    const QString work = target + QStringLiteral(".tmp");
    if (!removeDatabaseFile(work)) {
        listener.bringForwardFailed(BringForwardStep::Files, engineError(engine::kFileInUse, work).info());
        return FirstStart::Failed;
    }
    try {
        if (!copyDatabase(source, work, target)) {
            removeDatabaseFile(work);
            listener.nothingToBringForward(source);
            return FirstStart::Failed;
        }
    } catch (const EngineError& e) {
        removeDatabaseFile(work);
        listener.bringForwardFailed(BringForwardStep::Files, e.info());
        return FirstStart::Failed;
    }
    bool rolled = false;
    try {
        rolled = rollForwardFile(work, Connection::Mode::Private, listener, runYear);
    } catch (...) {
        removeDatabaseFile(work); // the program is ending: leave no half-made file
        throw;
    }
    if (!rolled) {
        removeDatabaseFile(work);
        return FirstStart::Failed;
    }
    try {
        replaceFileDurably(work, target);
    } catch (const EngineError& e) {
        removeDatabaseFile(work);
        listener.bringForwardFailed(BringForwardStep::Files, e.info());
        return FirstStart::Failed;
    }
    return FirstStart::Brought;
}

} // namespace

bool bringFileForward(const QString& source, const QString& target, BringForwardListener& listener, int runYear)
{
    return bringForward(source, target, listener, false, runYear) == FirstStart::Brought;
}

FirstStart bringYearForward(const QString& source, const QString& target, BringForwardListener& listener, int runYear)
{
    return bringForward(source, target, listener, true, runYear);
}

namespace {

// Still available at the end of the current year: no date returned, or
// returned after 1 January of the planning year.
const QString kStillAvailable =
    QStringLiteral("(DateReturned IS NULL OR date(DateReturned) = ? OR date(DateReturned) > ?)");

QVariantList stillAvailableParams(int runYear)
{
    return {storedDate(kNoDate), storedDate(*Date::fromYmd(runYear + 1, 1, 1))};
}

} // namespace

int vehiclesWithReimbursementsToCopy(Connection& db, int runYear)
{
    QSqlQuery q = db.select(
        QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE (SBCReimbCur <> 0 OR OpCostReimbCur <> 0) AND ") +
            kStillAvailable,
        stillAvailableParams(runYear));
    const int count = q.next() ? q.value(0).toInt() : 0;
    // A statement still open keeps its read of the file, which cannot then
    // wait for another user's write lock: the copy would fail at once where
    // any other write waits its turn.
    q.finish();
    return count;
}

int copyToPlanning(Connection& db, bool reimbursements, int runYear)
{
    const QVariantList params = stillAvailableParams(runYear);
    UnitOfWork unit(db);
    if (reimbursements)
        db.execute(QStringLiteral("UPDATE Vehicle SET SBCReimbPlan = SBCReimbCur, OpCostReimbPlan = OpCostReimbCur, "
                                  "ActualCostPlan = ActualCostCur WHERE ") +
                       kStillAvailable,
                   params);
    const int copied = db.execute(
        QStringLiteral("UPDATE Vehicle SET TotalKmPlan = TotalKmCur, PersonalKmPlan = PersonalKmCur WHERE ") +
            kStillAvailable,
        params);
    unit.commit();
    return copied;
}

} // namespace kilvara::store
