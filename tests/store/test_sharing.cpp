/*
 * Tests how the store behaves when the database file is shared. It covers the users' lock file
 * with shared and exclusive holders, and repair and bring-forward being refused while another user
 * or client holds the file. It covers a structure rebuild that ends the program instead of
 * changing a held file, and files that are replaced, foreign, empty, linked or left over from an
 * interrupted run. Each test builds a StoreFixture, opens the database through RunStore, a
 * Connection or a Workspace, and many read the user's replies and messages from the fixture's
 * scripted transcript. TwoUsers opens two workspaces on one data folder, so one can delete rows
 * the other then tries to extend.
 */
#include "storefixture.h"

#include "store/engines/durablefile.h"
#include "store/maintenance/repair.h"
#include "workspace/repairtalk.h"
#include "store/maintenance/rollforward.h"
#include "store/store.h"
#include "store/schema/structure.h"
#include "store/engines/userslock.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;
using kilvara::store::testing::talk;
using Kind = UsersLock::Kind;

namespace {

// Reads the whole file so a test can compare bytes before and after an operation; a file that
// cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a database with a two-column Company table and one row, so opening it with the program's
// layout means rebuilding that table.
void makeDatabase(StoreFixture& f, const char* name = "Klv2011.mdb")
{
    f.makeFile(name, {"CREATE TABLE Company (CompanyNumber INTEGER PRIMARY KEY AUTOINCREMENT, Name1 TEXT(40))",
                      "INSERT INTO Company (Name1) VALUES ('Mine')"});
}

// A new, empty database of the program, closed again; error messages are
// answered OK.
void newDatabase(StoreFixture& f)
{
    // A standing answer covers every OK/Cancel question the opening asks, however many there are.
    f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
}

// True only if at least one message was shown and the last one contains text; earlier messages are
// not searched.
bool lastMessageHas(const StoreFixture& f, const char* text)
{
    return !f.user.transcript().empty() && f.user.transcript().back().text.find(text) != std::string::npos;
}

} // namespace

// Two shared holders share one .ldb file beside the database; while any other holder remains, both
// a new exclusive lock and an upgrade fail once their wait of 50 runs out.
TEST(UsersLock, SharedUsersKeepExclusiveWorkOutAndTheLastOneRemovesTheLockFile)
{
    StoreFixture f;
    const QString db = f.path("Klv2011.mdb");
    UsersLock a, b, sole;
    ASSERT_TRUE(a.acquire(db, Kind::Shared, 0));
    ASSERT_TRUE(b.acquire(db, Kind::Shared, 0));
    EXPECT_TRUE(QFileInfo::exists(f.path("Klv2011.ldb")));
    // The exclusive acquire waits up to its timeout, then gives up because shared holders remain.
    EXPECT_FALSE(sole.acquire(db, Kind::Exclusive, 50));
    EXPECT_FALSE(a.upgrade(50));
    EXPECT_EQ(a.kind(), Kind::Shared);
    b.release();
    // After b releases, a alone still holds its shared lock, so an exclusive newcomer is kept out.
    EXPECT_FALSE(sole.acquire(db, Kind::Exclusive, 50)) << "a refused upgrade keeps the shared lock";

    // With a as the only holder, the upgrade succeeds without waiting.
    ASSERT_TRUE(a.upgrade(0));
    UsersLock nested;
    EXPECT_TRUE(nested.acquire(db, Kind::Exclusive, 0)) << "exclusive work of the same process nests";
    // While a holds exclusively, a shared acquire by b fails after its wait.
    EXPECT_FALSE(b.acquire(db, Kind::Shared, 50));
    nested.release();
    // Downgrading a back to shared lets another shared user in again.
    a.downgrade();
    EXPECT_TRUE(b.acquire(db, Kind::Shared, 0));
    a.release();
    b.release();
    // Releasing the last holder removes the lock file, and an exclusive acquire then succeeds
    // without waiting.
    EXPECT_FALSE(QFileInfo::exists(f.path("Klv2011.ldb")));
    EXPECT_TRUE(sole.acquire(db, Kind::Exclusive, 0));
}

// Repair and bring-forward both need the file to themselves. While another RunStore has it open,
// each is refused with its own message, and the unchanged bytes and the missing .tmp file show
// that neither wrote anything.
TEST(UsersLock, ExclusiveWorkIsRefusedWhileAnotherUserHoldsTheFileAndChangesNothing)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    newDatabase(f);
    const QString db = f.path("Klv2011.mdb");
    const QByteArray before = bytesOf(db);
    RunStore other; // another user, idle
    ASSERT_TRUE(other.openDatabase());

    // The message title tells which operation refused: repair's exclusive-open check.
    EXPECT_FALSE(doRepairs(db, talk()));
    EXPECT_EQ(f.user.transcript().back().title, "Repair.OpenDbExclusive");
    EXPECT_TRUE(lastMessageHas(f, "No other users may access the database during this operation."));

    // The copy stands in as last year's file to be brought forward into the held one.
    ASSERT_TRUE(QFile::copy(db, f.path("Klv2010.mdb")));
    EXPECT_FALSE(bringFileForward(f.path("Klv2010.mdb"), db, f.talk, settings().year()));
    EXPECT_EQ(f.user.transcript().back().title, "KlvW.RollForward");
    EXPECT_TRUE(lastMessageHas(f, "That database is being accessed by another user."));
    EXPECT_EQ(bytesOf(db), before);
    EXPECT_FALSE(QFileInfo::exists(db + ".tmp"));
}

// An older Company layout needs a rebuild, which cannot run while another Connection has the file
// open. The opening throws ProgramEnded with the version message and leaves the bytes as they
// were. Once the other connection closes, the same file opens and gets the full layout.
TEST(UsersLock, ATableRebuildWhileAnotherUserHoldsTheFileEndsWithTheVersionMessage)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    makeDatabase(f); // a Company table of an older layout
    const QString db = f.path("Klv2011.mdb");
    // other stays open through the failed opening; it is what blocks the rebuild.
    Connection other;
    other.open(db, Connection::Mode::Shared);
    const QByteArray before = bytesOf(db);
    {
        // The inner scope ends held's life right after the throw, before the checks run.
        RunStore held;
        held.setListener(f.talk);
        EXPECT_THROW(held.openDatabase(), ProgramEnded);
    }
    EXPECT_TRUE(lastMessageHas(f, "Another user has this database open using a different version of the program"));
    EXPECT_EQ(bytesOf(db), before);
    other.close();
    RunStore alone;
    EXPECT_TRUE(alone.openDatabase());
    // 17 columns is the Company layout the rebuild produces once nothing holds the file.
    EXPECT_EQ(alone.db().columns("Company").size(), 17u);
}

// The same refusal through a workspace database, once with the other client idle and once with it
// inside a UnitOfWork.
TEST(UsersLock, AStructureRebuildIsRefusedWhileAnotherClientIsConnected)
{
    StoreFixture f;
    newDatabase(f);
    {
        Connection old;
        old.open(databasePath(f.ws.dataDir()), Connection::Mode::Shared);
        // A row written before the column drop must survive the later rebuild.
        old.execute("INSERT INTO Company (Name1) VALUES ('Kept')");
        old.execute("ALTER TABLE Company DROP COLUMN Language"); // as an older release left it
    }
    Connection other;
    other.open(databasePath(f.ws.dataDir()), Connection::Mode::Shared);
    // Each pass repeats the refused opening; in the writing pass the other connection keeps a
    // write open for the whole pass.
    for (const bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "the other client is writing" : "the other client is idle");
        // write is destroyed at the end of its pass, so the open write does not carry past the
        // loop.
        std::optional<UnitOfWork> write;
        if (writing)
            write.emplace(other);
        // printed captures the Qt messages logged while it lives, which is one pass.
        const test::QtMessages printed;
        {
            RunStore held;
            held.setListener(f.talk);
            EXPECT_THROW(held.openDatabase(), ProgramEnded);
        }
        // The message that explains, and no word of the engine's own besides.
        EXPECT_EQ(printed.texts().filter("statement"), QStringList{});
        EXPECT_TRUE(lastMessageHas(f, "Another user has this database open using a different version of the program"));
    }
    // 16 columns is the layout after the drop, one short of the 17 a rebuild makes.
    EXPECT_EQ(other.columns("Company").size(), 16u) << "nothing was changed";
    other.close();

    RunStore alone;
    ASSERT_TRUE(alone.openDatabase());
    EXPECT_EQ(alone.db().columns("Company").size(), 17u);
    // The row added before the drop is carried through the rebuild.
    EXPECT_EQ(cStrX(alone.companyRs().value("Name1")), "Kept");
}

// Repair and bring-forward are refused while an open RunStore holds the current file. Afterwards
// the current file holds only the company written through that store, none of last year's.
TEST(UsersLock, RepairAndBringForwardAreRefusedWhileAnotherClientIsConnected)
{
    StoreFixture f;
    newDatabase(f);
    const QString current = databasePath(f.ws.dataDir()), last = lastYearPath(f.ws.dataDir());
    // last gets the program's tables and its own company, so it is a real source: its row would
    // show up in the current file if bring-forward had run.
    Connection::create(last);
    {
        Connection c;
        c.open(last, Connection::Mode::Shared);
        tblSetupAll(c, f.talk);
        c.execute("INSERT INTO Company (Name1) VALUES ('Last Year')");
    }
    RunStore other; // another user, idle
    ASSERT_TRUE(other.openDatabase());
    other.db().execute("INSERT INTO Company (Name1) VALUES ('Mine')");

    EXPECT_FALSE(doRepairs(current, talk()));
    EXPECT_EQ(f.user.transcript().back().title, "Repair.OpenDbExclusive");
    EXPECT_TRUE(lastMessageHas(f, "No other users may access the database during this operation."));

    EXPECT_FALSE(bringFileForward(last, current, f.talk, settings().year()));
    EXPECT_EQ(f.user.transcript().back().title, "KlvW.RollForward");
    EXPECT_TRUE(lastMessageHas(f, "That database is being accessed by another user."));
    other.close();

    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    // Exactly one company, Mine, shows that neither operation replaced the current file.
    ASSERT_EQ(s.companyRs().recordCount(), 1);
    EXPECT_EQ(cStrX(s.companyRs().value("Name1")), "Mine");
}

// Renaming another file over the open database must make the next write fail with kFileReplaced
// rather than land in the new file; a UnitOfWork started afterwards throws too.
TEST(StoreFiles, AFileReplacedUnderAnOpenDatabaseIsReportedInsteadOfWrittenInto)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1) VALUES ('Before')");
    makeDatabase(f, "other.mdb");
    // rename swaps the directory entry while s keeps its handle on the old file.
    ASSERT_EQ(::rename(QFile::encodeName(f.path("other.mdb")).constData(),
                       QFile::encodeName(f.path("Klv2011.mdb")).constData()),
              0);
    try {
        s.db().execute("INSERT INTO Company (Name1) VALUES ('Lost')");
        FAIL() << "the write went into the replaced file";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.number(), engine::kFileReplaced);
        EXPECT_NE(e.description().indexOf("was replaced or removed by another program"), -1);
    }
    EXPECT_THROW(UnitOfWork{s.db()}, EngineError);
}

// Two files that are not this program's are refused by name: one with unrelated tables, one with a
// program table name but none of its fields. The message names the path, repair refuses as well,
// and the bytes stay untouched.
TEST(StoreFiles, AnotherProgramsDatabaseIsRefusedByNameAndLeftAsItWas)
{
    SKIP_WITH_FILES_ONLY();
    const QStringList files[] = {
        {"CREATE TABLE Payroll (Amount INTEGER)", "CREATE TABLE TEMP (Note TEXT)", "INSERT INTO TEMP VALUES ('keep me')"},
        // A table under one of the program's names but none of its fields.
        {"CREATE TABLE Invoices (Amount INTEGER)", "CREATE TABLE Employee (x, y)", "INSERT INTO Employee VALUES (1, 2)"},
    };
    for (const QStringList& statements : files) {
        StoreFixture f;
        f.user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        f.makeFile("Klv2011.mdb", statements);
        const QString db = f.path("Klv2011.mdb");
        const QByteArray before = bytesOf(db);
        RunStore s;
        s.setListener(f.talk);
        EXPECT_FALSE(s.openDatabase());
        EXPECT_EQ(f.user.transcript().back().title, "KlvW.OpenDatabase");
        EXPECT_TRUE(lastMessageHas(f, "is not a Kilvara Auto database"));
        EXPECT_TRUE(lastMessageHas(f, db.toStdString().c_str()));
        EXPECT_FALSE(doRepairs(db, talk()));
        EXPECT_EQ(bytesOf(db), before);

        // With only a last-year file present, the opening refuses again and does not create a
        // current-year file from it.
        ASSERT_TRUE(QFile::rename(db, f.path("Klv2010.mdb")));
        EXPECT_FALSE(s.openDatabase()); // last year's file is another program's too: refused before any question
        EXPECT_FALSE(QFileInfo::exists(db));
    }
}

TEST(StoreFiles, ALinkedDatabaseIsTheSharedFileItPointsTo)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    newDatabase(f);
    // One shared file, linked from this user's data folder.
    const QString shared = f.ws.path() + "/shared";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QFile::rename(f.path("Klv2011.mdb"), shared + "/Klv2011.mdb"));
    // The link is relative and resolves from the data folder to the shared file.
    ASSERT_TRUE(QFile::link("../shared/Klv2011.mdb", f.path("Klv2011.mdb")));
    const QString path = databasePath(f.ws.dataDir());
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(shared + "/Klv2011.mdb").canonicalFilePath());
    {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        // The users' lock lies beside the shared file, where every user finds it.
        EXPECT_TRUE(QFileInfo::exists(shared + "/Klv2011.ldb"));
        EXPECT_FALSE(QFileInfo::exists(f.path("Klv2011.ldb")));
        UsersLock other;
        // The exclusive lock fails on the shared path while s, opened through the link, holds the
        // file, so both reach the same lock.
        EXPECT_FALSE(other.acquire(shared + "/Klv2011.mdb", Kind::Exclusive, 0));
    }
    // Repair and bring-forward replace the shared file, never the link.
    ASSERT_TRUE(doRepairs(path, talk()));
    ASSERT_TRUE(QFile::copy(shared + "/Klv2011.mdb", f.path("Klv2010.mdb")));
    // Scripts a No for the question bring-forward asks.
    f.user.no();
    ASSERT_TRUE(bringFileForward(lastYearPath(f.ws.dataDir()), databasePath(f.ws.dataDir()), f.talk, settings().year()));
    // After both replacements, the name in the data folder is still a link to the same target.
    EXPECT_TRUE(QFileInfo(f.path("Klv2011.mdb")).isSymLink());
    EXPECT_EQ(QFileInfo(f.path("Klv2011.mdb")).symLinkTarget(), QFileInfo(shared + "/Klv2011.mdb").absoluteFilePath());
    EXPECT_TRUE(QFileInfo(shared + "/Klv2011.mdb").isFile());
    // Only the two database names remain in the data folder: no lock, temporary or journal files.
    EXPECT_EQ(QDir(f.ws.dataDir()).entryList(QDir::Files | QDir::System),
              (QStringList{"Klv2010.mdb", "Klv2011.mdb"}));
}

// A zero-length file is told to the user in exactly one message and then receives the full layout,
// 28 Vehicle columns among it.
TEST(StoreFiles, AnEmptyFileBecomesANewDatabaseAfterTheUserIsTold)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    QFile empty(f.path("Klv2011.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    RunStore s;
    s.setListener(f.talk);
    ASSERT_TRUE(s.openDatabase());
    ASSERT_EQ(f.user.transcript().size(), 1u);
    EXPECT_NE(f.user.transcript()[0].text.find("is empty. It is made a new database without data."),
              std::string::npos);
    EXPECT_EQ(s.db().columns("Vehicle").size(), 28u);
}

// Repair and bring-forward put a new file in place of the old one; the mode 0640, and when running
// as root a chosen owner and group, must carry over.
TEST(StoreFiles, ReplacementsKeepTheFilesModeOwnerAndGroup)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    newDatabase(f);
    const QString db = f.path("Klv2011.mdb");
    const QByteArray name = QFile::encodeName(db);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    // Only root may chown to arbitrary ids, so that part runs only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 1234, 5678), 0);
    }
    struct stat was {};
    ASSERT_EQ(::stat(name.constData(), &was), 0);

    ASSERT_TRUE(doRepairs(db, talk()));
    ASSERT_TRUE(QFile::copy(db, f.path("Klv2010.mdb")));
    f.user.no();
    ASSERT_TRUE(bringFileForward(f.path("Klv2010.mdb"), db, f.talk, settings().year()));
    struct stat now {};
    ASSERT_EQ(::stat(name.constData(), &now), 0);
    // 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, was.st_uid);
    EXPECT_EQ(now.st_gid, was.st_gid);
    if (root) {
        EXPECT_EQ(now.st_gid, 5678u);
    }
}

// A .tmp file and its journal and WAL files, left by an interrupted run, must all be removed by
// the next one, which still yields the kept company.
TEST(StoreFiles, ATemporaryFileGoesWithTheJournalsAnInterruptedRunLeft)
{
    SKIP_WITH_FILES_ONLY();
    StoreFixture f;
    {
        RunStore s;
        ASSERT_TRUE(s.openDatabase());
        s.db().execute("INSERT INTO Company (Name1) VALUES ('Kept')");
    }
    // Only last year's file is left, so the opening must build the current file from it; the
    // scripted yes below answers its question.
    ASSERT_TRUE(QFile::rename(f.path("Klv2011.mdb"), f.path("Klv2010.mdb")));
    for (const char* leftover : {"Klv2011.mdb.tmp", "Klv2011.mdb.tmp-journal", "Klv2011.mdb.tmp-wal"}) {
        QFile junk(f.path(leftover));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'j'));
    }
    f.user.yes();
    RunStore s;
    s.setListener(f.talk);
    ASSERT_TRUE(s.openDatabase());
    EXPECT_EQ(s.currentCompany()->Name1, "Kept");
    for (const char* leftover : {"Klv2011.mdb.tmp", "Klv2011.mdb.tmp-journal", "Klv2011.mdb.tmp-wal"})
        EXPECT_FALSE(QFileInfo::exists(f.path(leftover))) << leftover;
    // Removing a file that does not exist counts as success.
    EXPECT_TRUE(removeDatabaseFile(f.path("nothing-here.mdb")));
}

namespace {

// Two copies of the program on one database: each its own workspace over
// the same data folder (or the same database on the server).
struct TwoUsers {
    StoreFixture f;
    Workspace a{settings(), f.ws.dataDir()};
    Workspace b{settings(), f.ws.dataDir()};
    SessionScope scopeA{a.session(), f.user};
    SessionScope scopeB{b.session(), f.user};
    RecordService recordsA{a};
    RecordService recordsB{b};
    // Row ids of the company and employee the constructor inserts.
    qint32 company = 0, anne = 0;

    TwoUsers()
    {
        // The file is created and closed first, then a opens it and inserts one company, employee
        // Anne and her van.
        newDatabase(f);
        EXPECT_TRUE(a.openDatabase());
        Connection& db = a.store().db();
        db.execute("INSERT INTO Company (Name1, Prov, Language) VALUES ('Acme', 'ON', 'E')");
        company = static_cast<qint32>(db.lastInsertRowId());
        db.execute("INSERT INTO Employee (CompanyNumber, Name, Prov) VALUES (?, 'Roy, Anne', 'ON')", {company});
        anne = static_cast<qint32>(db.lastInsertRowId());
        db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description) VALUES (?, ?, 'Van')",
                   {company, anne});
        // b opens only after a's rows exist; each workspace then requeries its companies and moves
        // to the same company and employee.
        for (Workspace* ws : {&a, &b}) {
            if (ws == &b) {
                EXPECT_TRUE(b.openDatabase());
            }
            ws->store().companyRs().requery();
            EXPECT_TRUE(ws->moveToCompany(company));
            EXPECT_TRUE(ws->moveToEmployee(anne));
        }
    }
    int count(const char* sql) const
    {
        // Counts go through b's connection; the const_cast lets this const method reach b's store.
        QSqlQuery q = const_cast<Workspace&>(b).store().db().select(QLatin1String(sql));
        // -1 marks a query that returned no row.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace

// b deletes Anne while she is still a's current employee; a's addVehicle must fail and write
// nothing, and the zero employee count shows that b's delete went through.
TEST(TwoUsers, AVehicleIsNotAddedForAnEmployeeTheOtherUserDeleted)
{
    TwoUsers t;
    t.recordsB.deleteEmployee();
    Vehicle v;
    v.CompanyNumber = t.company;
    v.EmployeeNumber = t.anne;
    EXPECT_FALSE(t.recordsA.addVehicle(v));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Vehicle"), 0) << "nothing written for the deleted employee";
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Employee"), 0);

    // The user's own employee still takes a vehicle.
    t.b.store().db().execute("INSERT INTO Employee (CompanyNumber, Name, Prov) VALUES (?, 'Lee, Kim', 'ON')",
                             {t.company});
    // A new employee of b's takes a vehicle, so the refusal above comes from the deleted row and
    // not from addVehicle itself.
    v.EmployeeNumber = static_cast<qint32>(t.b.store().db().lastInsertRowId());
    EXPECT_TRUE(t.recordsB.addVehicle(v));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Vehicle"), 1);
}

// b deletes the company that is still a's current one; a's addEmployee must fail and write
// nothing.
TEST(TwoUsers, AnEmployeeIsNotAddedForACompanyTheOtherUserDeleted)
{
    TwoUsers t;
    t.recordsB.deleteCompany();
    Employee e;
    e.CompanyNumber = t.company;
    e.Name = "Lee, Kim";
    EXPECT_FALSE(t.recordsA.addEmployee(e));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Employee"), 0) << "nothing written for the deleted company";
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Company"), 0);

    // A company on file still takes an employee.
    t.b.store().db().execute("INSERT INTO Company (Name1, Prov, Language) VALUES ('Bravo', 'ON', 'E')");
    // A company that is still on file takes the employee, so only the deleted company caused the
    // refusal.
    e.CompanyNumber = static_cast<qint32>(t.b.store().db().lastInsertRowId());
    EXPECT_TRUE(t.recordsB.addEmployee(e));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM Employee"), 1);
}
