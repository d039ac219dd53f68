// kilvara-auto export: the benefit tables of a company to a comma-separated
// file for payroll, as the File > Export Data window writes them.

#include "exchangecommandsupport.h"
#include "workcommand.h"

#include "settings/settings.h"
#include "core/session.h"
#include "reportmodel/registry.h"
#include "exchange/exportrun.h"

namespace kilvara::cli {

namespace {

using reportmodel::ReportEntry;
using reportmodel::ReportId;

// The words of --tables: the exported reports by their names.
QStringList tableWords()
{
    // Only exported reports are listed, in kReports order. The list is used in the refusal of an
    // unknown --tables word.
    QStringList words;
    for (const ReportEntry& r : reportmodel::kReports)
        if (r.exported)
            words << QLatin1String(r.commandName);
    return words;
}

QString tableName(ReportId table)
{
    return QLatin1String(reportmodel::reportEntry(table).commandName);
}

exchange::ExportRequest readRequest(const StoreArgs& a)
{
    exchange::ExportRequest r;
    // All four required options are checked before any value is read, so the first missing one in
    // this order is the one reported.
    for (const char* required : {"--company", "--out", "--tables", "--year"})
        if (!a.has(required))
            throw BadValue{QStringLiteral("%1 is required").arg(QLatin1String(required))};
    r.path = a.value("--out");
    // Comma-separated, with empty pieces skipped and each word trimmed, so "a,,b" names two
    // tables. Every word must name an exported report. A value of only commas leaves no tables and
    // is refused after the loop.
    for (const QString& word : a.value("--tables").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const ReportEntry* found = reportmodel::reportNamed(word.trimmed());
        if (!found || !found->exported)
            throw BadValue{QStringLiteral("--tables: \"%1\" is not %2").arg(word, orList(tableWords()))};
        r.tables.push_back(found->id);
    }
    if (r.tables.empty())
        throw BadValue{QStringLiteral("--tables: name at least one table")};

    // Row choices are read last. They throw BadValue like the checks above.
    readRowChoices(a, r.choices);
    return r;
}

class ExportCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override { return QStringLiteral("write a company's benefit tables to a CSV file for payroll"); }
    std::vector<Option> options() const override
    {
        return {
            {"--company", "NUMBER|NAME", "the company whose tables are written", Option::Need::Required},
            {"--out", "FILE", "the file written", Option::Need::Required},
            {"--tables", reportmodel::exportedTableNames(), "the tables, as listed above",
             Option::Need::Required},
            {"--year", "cur|plan|both", "the current year, the planning year or both", Option::Need::Required},
            {"--combine", "", "combine each employee's vehicles where possible"},
            {"--sort", "name|file|prov|dept|cost", "order of the employees (default name); cost lists vehicles by cost"},
            {"--prov", "P", "only employees of province P"},
            {"--dept", "D", "only employees of department D"},
            {"--overwrite", "",
             "replace FILE when it exists (once the new file is complete; a file\n"
             "that cannot be written leaves the old one as it was)"},
        };
    }
    QString description() const override
    {
        QString tables;
        // The description lists one help line per exported report, in the same order as
        // tableWords.
        for (const reportmodel::ReportEntry& r : reportmodel::kReports)
            if (r.exported)
                tables += reportmodel::reportHelpLine(r, true);
        return QStringLiteral("Writes the chosen tables, each once per year (the current year first), one after the "
                              "other in FILE:\n") +
               tables +
               QStringLiteral("Texts follow the company's language. The file is Windows-1252 with CR LF line ends,\n"
                              "every field in double quotes.");
    }

    int execute(const QStringList& args, Context& ctx) override
    {
        const StoreArgs a = parseStoreArgs(args, options());
        // Export takes no words, so any stray ones are named together in the message.
        if (!a.error.isEmpty() || !a.words.isEmpty()) {
            ctx.err << "export: " << (a.error.isEmpty() ? QStringLiteral("unexpected ") + a.words.join(u' ') : a.error)
                    << "\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        exchange::ExportRequest request;
        try {
            request = readRequest(a);
        } catch (const BadValue& bad) {
            ctx.err << "export: " << bad.message << Qt::endl;
            return kExitUsage;
        }
        // An existing file is replaced only once the new one is complete.
        if (!outputFileAllowed(request.path, a.flag("--overwrite"), ctx, name()))
            return kExitFailure;
        // --overwrite is checked above and is also passed on in the request as replace.
        request.replace = a.flag("--overwrite");
        ExchangeAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        const QString company = a.value("--company");
        // StartUp::onCompany names the company to start on. The lambda then reads it through
        // currentCompany.
        return startAndRun(ctx, answers, StartUp::onCompany(company), [&] {
            // Empty tables are skipped. Each one is reported by table and year on the error
            // stream, and on its own it does not make the exit a failure.
            request.skipEmptyTables = true;
            const exchange::ExportResult result =
                exchange::runExport(ctx.ws, *ctx.ws.currentCompany(), request);
            for (const auto& [table, year] : result.emptyTables)
                ctx.err << "export: " << tableName(table) << " " << yearNumber(year)
                        << ": No employees with vehicles match the criteria you have selected." << Qt::endl;
            // An export that did not complete returns kExitFailure without the count line. A
            // completed one prints its counts, and then any failed table turns the exit into
            // kExitFailure.
            if (!result.completed)
                return kExitFailure;
            ctx.out << result.tablesWritten << " tables (" << result.linesWritten << " lines) written to "
                    << request.path << Qt::endl;
            if (result.tablesFailed > 0) {
                ctx.err << "export: " << result.tablesFailed << " tables could not be written to " << request.path
                        << Qt::endl;
                return kExitFailure;
            }
            return kExitOk;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeExportCommand()
{
    return std::make_unique<ExportCommand>();
}

} // namespace kilvara::cli
