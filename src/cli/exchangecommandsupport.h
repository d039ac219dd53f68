#pragma once
// What the export, import and report commands share: the company named on
// the command line, the choices of the rows they work on, and messages shown
// with their titles.

#include "storecommandsupport.h"

#include "reportmodel/selection.h"
#include "workspace/workspace.h"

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
// message on the error stream, when there is no such company, or when more
// than one company has that name (the message lists their numbers).
bool chooseCompany(Workspace& ws, const QString& numberOrName, Context& ctx, const QString& command);

// Whether the command may write its output file at `path`: not through a
// symbolic link, not onto a device or anything but a regular file, in a
// folder that takes the new file beside the old one, and over an existing
// file only with `overwrite`. False, with the reason on the error stream.
bool outputFileAllowed(const QString& path, bool overwrite, Context& ctx, const QString& command);

// "a, b or c".
QString orList(const QStringList& words);

// A value of an option that the command cannot take, with what is wrong.
struct BadValue {
    QString message;
};

// --year cur|plan|both (required), --combine, --sort name|file|prov|dept|cost,
// --prov P and --dept D into the choices; BadValue for a value that is none
// of those.
void readRowChoices(const StoreArgs& a, reportmodel::ReportChoices& c);

} // namespace kilvara::cli
