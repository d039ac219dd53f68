#pragma once
// What the user is told and asked while the database is repaired: each
// step's line, the rebuilt file's rows, the null scan's status box with its
// Cancel button, each failure's message with its advice, and the end.

#include "store/repair.h"

#include <functional>
#include <string>

namespace kilvara {

class RepairTalk : public store::RepairListener {
public:
    // `stepBegun` receives each step's line as it begins ("Low-level
    // repair", ...), in the working language.
    explicit RepairTalk(std::function<void(const std::string&)> stepBegun = {}) : m_stepBegun(std::move(stepBegun)) {}

    void stepBegun(store::RepairStep step) override;
    void rebuilt(const store::Recovery& r) override;
    void scanProgress(std::optional<int> percent) override;
    bool stopWanted() override;
    int failed(store::RepairFailure where, const ErrorInfo& error) override;
    void completed(int nullsReplaced) override;

private:
    std::function<void(const std::string&)> m_stepBegun;
    bool m_scanShown = false;
};

} // namespace kilvara
