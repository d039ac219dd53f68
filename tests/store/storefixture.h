#pragma once
// A temporary data folder, a scripted user and a short lock wait for the
// database tests.

#include "support/testsupport.h"

#include "core/session.h"
#include "settings/settings.h"
#include "store/engines/connection.h"
#include "store/store.h"
#include "workspace/opentalk.h"
#include "workspace/repairtalk.h"

#include <QDir>
#include <QStringList>

// A test of what happens to the database files themselves (their bytes,
// journals, lock files, repair): it has no meaning when the data is on a
// database server.
#define SKIP_WITH_FILES_ONLY()                                                                                         \
    do {                                                                                                               \
        if (::kilvara::test::onServer())                                                                               \
            GTEST_SKIP() << "the data folder's files only";                                                            \
    } while (false)

namespace kilvara::store {

// The run's place: the installed data folder, or the test server.
inline Place runPlace(const QString& folder = dataFolder())
{
    return {folder, databaseServer()};
}
// This year's and last year's database of a folder (or on the server).
inline QString databasePath(const QString& folder)
{
    return yearDatabasePath(runPlace(folder), settings().year());
}
inline QString lastYearPath(const QString& folder)
{
    return yearDatabasePath(runPlace(folder), settings().year() - 1);
}

// The store of a run of the settings' year, opened in the run's place.
class RunStore : public Store {
public:
    RunStore() : Store(settings(), settings().year()) {}
    using Store::openDatabase;
    bool openDatabase() { return Store::openDatabase(runPlace()); }
};

} // namespace kilvara::store

namespace kilvara::store::testing {

// The session of the store tests: the interaction each fixture installs,
// which the talks below word their messages through.
inline Session& storeSession()
{
    static Session s;
    return s;
}

struct StoreFixture {
    test::TempWorkspace ws;
    ScriptedInteraction user;
    SessionScope scope{storeSession(), user};
    OpenTalk talk{storeSession(), settings().year()}; // what the database's work tells the user, as the program words it
    StoreFixture()
    {
        Connection::setBusyTimeoutMs(200);
        settings().setSession(&storeSession());
    }
    ~StoreFixture() { settings().setSession(nullptr); }
    QString path(const char* name) const { return QDir(ws.dataDir()).filePath(QString::fromLatin1(name)); }

    // A file made with raw SQL statements, as another program might write it.
    void makeFile(const char* name, const QStringList& statements) const
    {
        Connection::create(path(name));
        Connection c;
        c.open(path(name), Connection::Mode::Shared);
        for (const QString& s : statements)
            c.execute(s);
    }
};

// The repair's conversation with the user, as the program holds it.
inline RepairTalk& talk()
{
    static RepairTalk t(storeSession(), settings().year());
    return t;
}

} // namespace kilvara::store::testing
