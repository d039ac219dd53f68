#pragma once
// What the user is told and asked while the database opens or last year is
// brought forward: the planning question, the warning about an empty file,
// the end of the run when another user holds the file, the failures, and
// the structure check's words.

#include "core/session.h"
#include "store/store.h"

namespace kilvara {

// Told beside the error when the database file is held by another user.
inline constexpr const char* kHeldByAnotherUser =
    "That database is being accessed by another user. Have other users close the database and try again.";

// The structure check's words, for every work that runs it (the opening,
// the repair, bringing last year forward).
class StructureTalk {
public:
    // "Please check <table> for duplicate records": rows were kept under
    // new numbers.
    static void rowsRenumbered(const Session& session, const QString& table);
    // A failing step of the check: the answer of the error message (Retry,
    // Ignore or stop).
    static int structureFailed(const Session& session, const ErrorInfo& error);
    // Another release of the program holds the file: told, and the program
    // ends, as nobody can work on tables of two layouts.
    [[noreturn]] static void heldByOtherUser(const Session& session, int runYear);
};

class OpenTalk : public store::OpenListener {
public:
    // The talk of a run of `runYear`, through the run's session.
    OpenTalk(const Session& session, int runYear) : m_session(session), m_year(runYear) {}

    bool bringPlanningForward() override;
    void nothingToBringForward(const QString& source) override;
    void bringForwardFailed(store::BringForwardStep step, const ErrorInfo& error) override;
    void emptyFileMadeNew(const QString& file) override;
    // Told, and the program ends: the user must free the file first.
    void heldExclusively(const ErrorInfo& error) override;
    void openFailed(const ErrorInfo& error) override;
    // The data folder cannot be made, or is there but cannot be written.
    void dataFolderUnusable(const QString& folder, bool exists);
    // Neither this year's database nor last year's exists, but an older
    // year's does (`latest`, at `location`): nothing is made, and the user
    // hears which years need starting first, one at a time.
    void yearsSkipped(int latest, const QString& location);
    void rowsRenumbered(const QString& table) override { StructureTalk::rowsRenumbered(m_session, table); }
    int structureFailed(const ErrorInfo& error) override { return StructureTalk::structureFailed(m_session, error); }
    void heldByOtherUser() override { StructureTalk::heldByOtherUser(m_session, m_year); }

private:
    const Session& m_session;
    int m_year;
};

} // namespace kilvara
