#pragma once
// What the user is told and asked while the database is repaired: each
// step's line, the rebuilt file's rows, the null scan's status box with its
// Cancel button, each failure's message with its advice, the structure
// check's words, and the end.

#include "opentalk.h"

#include "store/maintenance/repair.h"

#include <functional>
#include <string>

namespace kilvara {

class RepairTalk : public store::RepairListener {
public:
    // `stepBegun` receives each step's line as it begins ("Low-level
    // repair", ...), in the working language.
    RepairTalk(const Session& session, int runYear, std::function<void(const std::string&)> stepBegun = {})
        : m_session(session), m_year(runYear), m_stepBegun(std::move(stepBegun))
    {
    }

    void stepBegun(store::RepairStep step) override;
    void rebuilt(const store::Recovery& r) override;
    void scanProgress(std::optional<int> percent) override;
    bool stopWanted() override;
    int failed(store::RepairFailure where, const ErrorInfo& error) override;
    void completed(const store::RepairCounts& counts) override;
    void rowsRenumbered(const QString& table) override { StructureTalk::rowsRenumbered(m_session, table); }
    int structureFailed(const ErrorInfo& error) override { return StructureTalk::structureFailed(m_session, error); }
    void heldByOtherUser() override { StructureTalk::heldByOtherUser(m_session, m_year); }

private:
    const Session& m_session;
    int m_year;
    std::function<void(const std::string&)> m_stepBegun;
    bool m_scanShown = false;
};

} // namespace kilvara
