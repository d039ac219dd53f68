// kilvara-auto import: employees or vehicles of a company from a
// comma-separated file, checked completely before anything is written.

#include "exchangecommandsupport.h"
#include "workcommand.h"

#include "core/session.h"
#include "exchange/importapply.h"
#include "exchange/importrun.h"

namespace kilvara::cli {

namespace {

// Checks in a fixed order: the required options, exactly one FILE word, then --type, then --key
// (which depends on the type), then --missing. The first problem throws.
exchange::ImportRequest readRequest(const StoreArgs& a)
{
    using namespace exchange;
    ImportRequest r;
    for (const char* required : {"--company", "--type", "--key", "--missing"})
        if (!a.has(required))
            throw BadValue{QStringLiteral("%1 is required").arg(QLatin1String(required))};
    // FILE is the only word the command takes, so zero words or two words are refused.
    if (a.words.size() != 1)
        throw BadValue{QStringLiteral("name one FILE to import")};
    r.path = a.words.front();

    const QString type = a.value("--type").trimmed().toLower();
    if (type == u"employees")
        r.type = DataType::Employees;
    else if (type == u"vehicles")
        r.type = DataType::Vehicles;
    else
        throw BadValue{QStringLiteral("--type: employees or vehicles")};

    const QString key = a.value("--key").trimmed().toLower();
    // The key must belong to the chosen type. file-number and name work only for employees, and
    // serial and description only for vehicles, so --type vehicles --key name is refused with the
    // vehicle keys.
    const bool employees = r.type == DataType::Employees;
    if (employees && key == u"file-number")
        r.key = KeyChoice::EmployeeFileNumber;
    else if (employees && key == u"name")
        r.key = KeyChoice::EmployeeName;
    else if (!employees && key == u"serial")
        r.key = KeyChoice::SerialNumber;
    else if (!employees && key == u"description")
        r.key = KeyChoice::Description;
    else
        throw BadValue{employees ? QStringLiteral("--key: file-number or name for employees")
                                 : QStringLiteral("--key: serial or description for vehicles")};

    const QString missing = a.value("--missing").trimmed().toLower();
    if (missing == u"add")
        r.action = MissingAction::Add;
    else if (missing == u"skip")
        r.action = MissingAction::Skip;
    else
        throw BadValue{QStringLiteral("--missing: add or skip")};
    return r;
}

// The vehicle lines skipped because no employee of the company has their
// FILENUMBER or NAME, by line number.
void tellUnlinked(const exchange::ImportCounts& counts, Context& ctx)
{
    // Nothing is printed when every vehicle line found its employee. Otherwise the count and the
    // line numbers go to the error stream.
    if (counts.notLinkedLines.empty())
        return;
    ctx.err << "import: " << counts.notLinkedLines.size()
            << " vehicle line(s) skipped, no employee found by their FILENUMBER or NAME: "
            << QString::fromStdString(exchange::lineList(counts.notLinkedLines)) << Qt::endl;
}

class ImportCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override { return QStringLiteral("add or update employees or vehicles from a CSV file"); }
    std::vector<Option> options() const override
    {
        return {
            {"--company", "NUMBER|NAME", "the company whose records the file adds or updates", Option::Need::Required},
            {"--type", "employees|vehicles", "what the file holds", Option::Need::Required},
            {"--key", "file-number|name|serial|description",
             "employees: file-number or name; vehicles: serial or description.\n"
             "Lines update the company's records with the same key (any case).",
             Option::Need::Required},
            {"--missing", "add|skip", "add a record when no record matches, or skip the line", Option::Need::Required},
            {"--calc-days-cur", "",
             "work out the current year's days available from the dates (when the file\nhas dates but no DAYSAVAILABLECUR)"},
            {"--calc-days-plan", "", "the same for the planning year"},
            {"--calc-taxes", "", "work out GST and PST from COST (when the file has no GST or PST)"},
            {"--yes", "", "import; without it the counts are shown and nothing changes"},
        };
    }
    std::vector<Form> forms() const override { return {Form{"", {}, "FILE"}}; }
    QString description() const override
    {
        return QStringLiteral(
            "The first line of FILE holds the headings: field names of the employee or vehicle\n"
            "record (NAME, FILENUMBER, PROV, COST, DATEAVAILABLE, ...), NULL for a column to ignore,\n"
            "and in a vehicle file NAME and/or FILENUMBER naming the employee. The file is checked\n"
            "completely first; a refused file changes nothing.");
    }

    int execute(const QStringList& args, Context& ctx) override
    {
        // A parse error takes the same BadValue path as the checks in readRequest, so every usage
        // error here prints the usage.
        const StoreArgs a = parseStoreArgs(args, options());
        exchange::ImportRequest request;
        try {
            if (!a.error.isEmpty())
                throw BadValue{a.error};
            request = readRequest(a);
        } catch (const BadValue& bad) {
            ctx.err << "import: " << bad.message << "\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        // --yes answers both the proceed question and the current-company question, and decides
        // below whether the checked file is applied or only described.
        const bool go = a.flag("--yes");
        ExchangeAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        answers.answer(Question::ProceedWithImport, go, "add --yes to import");
        answers.answer(Question::CalcDaysCur, a.flag("--calc-days-cur"), "");
        answers.answer(Question::CalcDaysPlan, a.flag("--calc-days-plan"), "");
        answers.answer(Question::CalcTaxes, a.flag("--calc-taxes"), "");
        answers.answer(Question::UpdateCurrentCompany, go, "add --yes to import");
        const QString companyName = a.value("--company");
        StartUp steps = StartUp::onCompany(companyName);
        steps.rates = false; // the import works out no benefit
        steps.noCompany = "You need a company in this database in order to import data.";
        return startAndRun(ctx, answers, steps, [&] {
            // company is a copy of the current company, taken once and handed to both the check
            // and the apply step.
            const Company company = *ctx.ws.currentCompany();
            // checkImportFile checks the file before anything is written. An empty result ends the
            // command with kExitFailure.
            const auto plan = exchange::checkImportFile(ctx.ws, company, request);
            if (!plan)
                return kExitFailure;
            // Without --yes the confirmation text is printed, with its CR LF turned into LF, and
            // the command returns kExitOk with nothing changed.
            if (!go) {
                ctx.out << QString::fromStdString(exchange::confirmationText(*plan))
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        << "\n(Nothing was imported: add --yes to import.)" << Qt::endl;
                return kExitOk;
            }
            // The import window's own steps from here, its questions answered by --yes and the
            // --calc flags.
            const auto counts = exchange::applyCheckedImport(ctx.ws, company, *plan);
            // An empty result from applyCheckedImport returns kExitOk with no further message.
            if (!counts)
                return kExitOk;
            tellUnlinked(*counts, ctx);
            // When the import stopped early, the message says at which line (when failedLine is
            // above 0) and whether anything stays written. Imported 0 with added 0 reports that
            // nothing was written; otherwise both counts are shown.
            if (!counts->reachedEnd) {
                ctx.err << "import: stopped";
                if (counts->failedLine > 0)
                    ctx.err << " at line " << counts->failedLine << ", which the database refused (above)";
                if (counts->imported == 0 && counts->added == 0)
                    ctx.err << "; nothing was written" << Qt::endl;
                else
                    ctx.err << "; lines written before the failing line stay written (records "
                               "imported: "
                            << counts->imported << ", added: " << counts->added << ")" << Qt::endl;
                return kExitFailure;
            }
            return kExitOk;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}

} // namespace kilvara::cli
