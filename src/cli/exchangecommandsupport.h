#pragma once
// What the export and import commands share: the company named on the
// command line, and messages shown with their titles.

#include "storecommandsupport.h"

#include "store/store.h"

#include <QString>

namespace kilvara::cli {

// Shows every message with its title, warnings on the error stream.
class ExchangeAnswers : public FlagAnswers {
public:
    explicit ExchangeAnswers(Context& ctx) : FlagAnswers(ctx), m_ctx(ctx) {}
    void tell(std::string_view text, std::string_view title, Icon icon) override;

private:
    Context& m_ctx;
};

// Makes the company named by `numberOrName` (its number, or its first name
// line without regard to case) the store's current company. False, with a
// message on the error stream, when there is no such company.
bool chooseCompany(store::Store& s, const QString& numberOrName, Context& ctx, const QString& command);

} // namespace kilvara::cli
