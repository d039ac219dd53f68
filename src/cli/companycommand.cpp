// kilvara-auto company add|list: companies of this year's database.

#include "workcommand.h"

#include "engine/provinces.h"
#include "core/convert.h"
#include "core/taxyear.h"

namespace kilvara::cli {

namespace {

// Thrown by the option readers below and caught in execute, where its message goes to the error
// stream and the command returns kExitUsage before any database is opened.
struct BadValue {
    QString message;
};

QString textOption(const StoreArgs& a, const char* name, int maxLength, bool required)
{
    // The value is trimmed first, so surrounding spaces neither count towards maxLength nor
    // satisfy a required option: --name "   " is refused as missing.
    const QString v = a.value(name).trimmed();
    if (required && v.isEmpty())
        throw BadValue{QStringLiteral("%1 is required").arg(QLatin1String(name))};
    if (v.size() > maxLength)
        throw BadValue{QStringLiteral("%1: at most %2 characters").arg(QLatin1String(name)).arg(maxLength)};
    return v;
}

// An absent option gives a default Money, not an error. An overflowing value leaves m empty, so it
// meets the same refusal as an empty result, a negative amount or one outside isCurInRange.
Money amountOption(const StoreArgs& a, const char* name)
{
    if (!a.has(name))
        return Money();
    std::optional<Money> m;
    try {
        m = Money::fromDecimalText(a.value(name).trimmed().toStdString());
    } catch (const MoneyOverflow&) {
        // beyond any amount: refused below
    }
    if (!m || m->isNegative() || !isCurInRange(Value(*m)))
        throw BadValue{QStringLiteral("%1: \"%2\" is not an amount between 0 and 999999999.99")
                           .arg(QLatin1String(name), a.value(name))};
    return *m;
}

std::int16_t countOption(const StoreArgs& a, const char* name)
{
    // An absent option gives 0. The trimmed text must convert and lie in 0..999, so the int16 cast
    // keeps every digit: " 26 " gives 26, while "1000", "-1" and "x" are refused.
    if (!a.has(name))
        return 0;
    bool ok = false;
    const int n = a.value(name).trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 999)
        throw BadValue{QStringLiteral("%1: \"%2\" is not a whole number between 0 and 999")
                           .arg(QLatin1String(name), a.value(name))};
    return static_cast<std::int16_t>(n);
}

class CompanyCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("company"); }
    QString summary() const override { return QStringLiteral("add a company, or list the companies"); }
    std::vector<Option> options() const override
    {
        return {
            {"--name", "NAME", "the company's name", Option::Need::Required},
            {"--prov", "CODE", "its province", Option::Need::Required},
            {"--file-number", "F", "its file number"},
            {"--dealership", "", "it sells or leases automobiles"},
            {"--average-cost-cur", "AMOUNT", "its average cost of automobiles for salespersons, current year"},
            {"--average-cost-plan", "AMOUNT", "the same for the planning year"},
            {"--pay-periods", "N", "pay periods in the year"},
            {"--language", "E|F", "language of its reports and exports"},
        };
    }
    std::vector<Form> forms() const override
    {
        // The list form is built with false as its fourth field, and execute separately refuses
        // any option given to list.
        return {Form{"add", {}, ""}, Form{"list", {}, "", false}};
    }
    QString description() const override
    {
        return QStringLiteral(
                   "add   adds a company to this year's database (%1 in the data folder, created\n"
                   "      when missing) and makes it the current company; prints its number.\n"
                   "list  one line per company in name order: number, name and province, separated by tabs.")
            .arg(databaseFileName(runYear()));
    }

    int execute(const QStringList& args, Context& ctx) override
    {
        const StoreArgs a = parseStoreArgs(args, options());
        const QString action = a.words.value(0);
        // Exactly one word, add or list, is needed. A parse error is reported in preference to the
        // missing-word message, and either is followed by the usage.
        if (!a.error.isEmpty() || a.words.size() != 1 || (action != u"add" && action != u"list")) {
            ctx.err << (a.error.isEmpty() ? QStringLiteral("company: say add or list") : a.error) << "\n"
                    << usage() << Qt::endl;
            return kExitUsage;
        }
        // list only reads the database, so a value or flag given with it is a usage error rather
        // than being ignored.
        if (action == u"list" && !(a.values.isEmpty() && a.flags.isEmpty())) {
            ctx.err << "company list takes no options" << Qt::endl;
            return kExitUsage;
        }
        // c stays default for list. For add it is filled and every value checked before
        // startAndRun, so a bad option never starts the run.
        Company c;
        if (action == u"add") {
            try {
                c.Name1 = textOption(a, "--name", 40, true).toStdString();
                // The code is upper-cased before isProvCode, so lower-case input is accepted. A
                // refusal lists every code from provinceCodes, separated by spaces.
                c.Prov = textOption(a, "--prov", 2, true).toUpper().toStdString();
                if (!isProvCode(c.Prov))
                    throw BadValue{QStringLiteral("--prov: \"%1\" is not a province code (%2)")
                                       .arg(a.value("--prov"), QString::fromStdString([] {
                                                std::string all;
                                                for (const auto& p : provinceCodes())
                                                    all += (all.empty() ? "" : " ") + p;
                                                return all;
                                            }()))};
                c.FileNumber = textOption(a, "--file-number", 15, false).toStdString();
                c.Dealership = a.flag("--dealership");
                c.AveCostCurr = amountOption(a, "--average-cost-cur");
                c.AveCostPlan = amountOption(a, "--average-cost-plan");
                c.PayPeriods = countOption(a, "--pay-periods");
                // The language is E when the option is absent. A given value is trimmed and
                // upper-cased, so "f" becomes F; anything else is refused.
                const QString lang = a.has("--language") ? a.value("--language").trimmed().toUpper() : QStringLiteral("E");
                if (lang != u"E" && lang != u"F")
                    throw BadValue{QStringLiteral("--language: E or F")};
                c.Language = lang.toStdString();
            } catch (const BadValue& e) {
                ctx.err << e.message << Qt::endl;
                return kExitUsage;
            }
        }

        // The answerer is set up before startAndRun. The lambda's kExitOk or kExitFailure is what
        // the command returns.
        FlagAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        return startAndRun(ctx, answers, StartUp{}, [&] {
            try {
                if (action == u"list") {
                    // One tab-separated line per company. The lines end in '\n' rather than endl,
                    // hence the flush after the loop.
                    for (const Company& row : ctx.ws.companies())
                        ctx.out << row.CompanyNumber << '\t' << QString::fromStdString(row.Name1) << '\t'
                                << QString::fromStdString(row.Prov) << '\n';
                    ctx.out.flush();
                    return kExitOk;
                }
                // addCompany returns the new company's number. Any std::exception from the
                // workspace becomes a message and kExitFailure instead of leaving the command.
                const long number = ctx.ws.addCompany(c);
                ctx.out << "Company " << number << " added: " << QString::fromStdString(c.Name1) << Qt::endl;
                return kExitOk;
            } catch (const std::exception& e) {
                ctx.err << QString::fromStdString(e.what()) << Qt::endl;
                return kExitFailure;
            }
        });
    }
};

} // namespace

std::unique_ptr<Command> makeCompanyCommand()
{
    return std::make_unique<CompanyCommand>();
}

} // namespace kilvara::cli
