// kilvara-auto calc: the benefit of one vehicle for one year, worked out
// without a database, for payroll staff and scripts.

#include "command.h"
#include "storecommandsupport.h"

#include "settings/provincefiles.h"
#include "settings/settings.h"
#include "engine/benefit.h"
#include "engine/days.h"
#include "engine/provinces.h"
#include "engine/remit.h"
#include "engine/salestax.h"
#include "engine/taxyear.h"
#include "core/session.h"
#include "core/taxyear.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <charconv>
#include <iostream>
#include <limits>
#include <optional>

namespace kilvara::cli {

namespace {

// A bad option value: the message names the option.
struct BadOption {
    // Whole text shown after "calc: "; execute turns any BadOption into kExitUsage.
    QString message;
};

// One table serves both parsing and the command's help, so an option added here is accepted and
// documented at once.
std::vector<Option> calcOptions()
{
    return {
        {"--year", "YEAR", "taxation year: any year with a table in the data folder\n(default the current year)"},
        {"--cost", "AMOUNT", "cost; monthly payment (M) or payments of the period (P)"},
        {"--gst", "AMOUNT", "GST/HST on the cost"},
        {"--pst", "AMOUNT", "PST/QST on the cost"},
        {"--leased", "", "the vehicle is leased (cost type M unless given)"},
        {"--cost-type", "C|M|P", "purchased, monthly lease, lease for the period"},
        {"--salesperson", "", "the employee sells or leases automobiles"},
        {"--average-cost", "AMOUNT", "the employer's average cost for salespersons"},
        {"--days", "N", "days available in the year (default: by the dates);\nwith 0 days every figure is 0"},
        {"--available", "DATE", "date made available"},
        {"--returned", "DATE", "date returned"},
        {"--total-km", "N", "total km driven in the year"},
        {"--personal-km", "N", "personal km"},
        {"--sbc-reimb", "AMOUNT", "reimbursements of the standby charge"},
        {"--opcost-reimb", "AMOUNT", "reimbursements of operating costs"},
        {"--actual-cost", "AMOUNT", "actual operating costs paid by the employer"},
        {"--optional", "", "the employee elected the optional method"},
        {"--km-rate", "RATE", "per-km rate instead of the year's rate"},
        {"--prov", "CODE",
         "province of employment: GST/HST and QST included in the benefit;\n"
         "without --gst and --pst the taxes on the cost come from the province tables"},
        {"--json", "", "one JSON object instead of the table"},
    };
}

using Options = StoreArgs;

// calc takes options only: a parser error or any leftover word, named by the first one, stops the
// command before anything is worked out.
Options parseOptions(const QStringList& args)
{
    Options o = parseStoreArgs(args, calcOptions());
    if (!o.error.isEmpty())
        throw BadOption{o.error};
    if (!o.words.isEmpty())
        throw BadOption{QStringLiteral("unexpected argument %1").arg(o.words.front())};
    return o;
}

// Missing options give a default Money. Checks run in order: unreadable text, then sign, then the
// ±999,999,999.99 range, so each failure names its own cause.
Money amountOption(const Options& o, const char* name)
{
    if (!o.has(name))
        return Money();
    std::optional<Money> m;
    try {
        m = Money::fromDecimalText(o.value(name).trimmed().toStdString());
    } catch (const MoneyOverflow&) {
        m = Money::fromUnits(std::numeric_limits<std::int64_t>::max()); // refused as out of range below
    }
    if (!m)
        throw BadOption{QStringLiteral("%1: \"%2\" is not an amount").arg(QLatin1String(name), o.value(name))};
    if (m->isNegative())
        throw BadOption{QStringLiteral("%1: the amount must not be negative").arg(QLatin1String(name))};
    // The figures are worked out exactly for the amounts a record holds.
    if (!isCurInRange(Value(*m)))
        throw BadOption{QStringLiteral("%1: \"%2\" is out of range. Value must be in the range "
                                       "-999,999,999.99 to 999,999,999.99")
                            .arg(QLatin1String(name), o.value(name))};
    return *m;
}

// Reads into 64 bits so a value past int32, e.g. "3000000000" with max 2147483647, gets the range
// message rather than a parse error; from_chars rejects a sign of "+".
std::int32_t wholeOption(const Options& o, const char* name, std::int32_t max)
{
    if (!o.has(name))
        return 0;
    const std::string text = o.value(name).trimmed().toStdString();
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end-pointer test refuses trailing text, so "12km" is not read as 12; an absent option
    // has already returned 0.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw BadOption{QStringLiteral("%1: \"%2\" is not a whole number").arg(QLatin1String(name), o.value(name))};
    if (n < 0 || n > max)
        throw BadOption{QStringLiteral("%1: must lie between 0 and %2").arg(QLatin1String(name)).arg(max)};
    return static_cast<std::int32_t>(n);
}

// Only four-digit year, two-digit month and day pass the pattern ("2-5" fails); an empty result
// from Date::fromYmd gets the same message.
Date dateOption(const Options& o, const char* name)
{
    if (!o.has(name))
        return kNoDate;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto match = iso.match(o.value(name).trimmed());
    std::optional<Date> d;
    if (match.hasMatch())
        d = Date::fromYmd(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!d)
        throw BadOption{QStringLiteral("%1: \"%2\" is not a date (YYYY-MM-DD)").arg(QLatin1String(name), o.value(name))};
    return *d;
}

// Everything print needs. The vehicle's current and planning fields hold the same values, so
// whichever year is chosen reads the option values.
struct Calculation {
    YearTables tables; // of the run that works it out
    Year year;
    Vehicle vehicle;
    Employee employee;
    Company company;
    PerKmRates rates;
    QString prov;
    bool ratesUnpublished = false; // the year's rates or the taxes on the cost stand in for a planning year's
};

// Later steps depend on earlier ones. The leased flag and province must be known before table
// taxes are looked up, and the dates before the day count.
Calculation readCalculation(const Options& o, const Workspace& run)
{
    // Starts on the run's current year with the run's tables and a copy of its per-km rates;
    // --km-rate below changes only this copy.
    Calculation c{run.tables(), run.year(Year::Cur), {}, {}, {}, run.rates(), {}, false};
    if (o.has("--year")) {
        const QString y = o.value("--year").trimmed();
        const QString cur = QString::number(run.taxYear());
        const QString plan = QString::number(run.taxYear() + 1);
        // With run tax year Y, only "Y" or "Y+1" pass. A workspace made for another year has that
        // year as its tax year, so it lands here as the current year.
        if (y == cur)
            c.year = run.year(Year::Cur);
        else if (y == plan)
            c.year = run.year(Year::Plan);
        else
            throw BadOption{QStringLiteral("--year: must be %1 or %2").arg(cur, plan)};
    }
    const Year y = c.year;
    Vehicle& v = c.vehicle;
    const Date available = dateOption(o, "--available");

    v.Leased = o.flag("--leased");
    if (o.has("--cost-type")) {
        const QString t = o.value("--cost-type").trimmed().toUpper();
        // The type is upper-cased first, so "m" is taken as M.
        if (t != QLatin1String("C") && t != QLatin1String("M") && t != QLatin1String("P"))
            throw BadOption{QStringLiteral("--cost-type: \"%1\" is not C, M or P").arg(o.value("--cost-type"))};
        // --leased with C is a contradiction and is refused. M or P alone sets Leased even without
        // --leased.
        if (t == QLatin1String("C") && v.Leased)
            throw BadOption{QStringLiteral("--cost-type: a leased vehicle is M or P")};
        v.CostType = t.toStdString();
        v.Leased = t != QLatin1String("C");
    } else {
        // Without --cost-type, a leased vehicle defaults to a monthly lease and any other to a
        // purchase.
        v.CostType = std::string(1, v.Leased ? 'M' : 'C');
    }

    // Upper-cased before the check, so a lower-case code is accepted.
    if (o.has("--prov")) {
        c.prov = o.value("--prov").trimmed().toUpper();
        if (!isProvCode(c.prov.toStdString()))
            throw BadOption{QStringLiteral("--prov: \"%1\" is not a province code").arg(o.value("--prov"))};
    }

    v.Cost = amountOption(o, "--cost");
    Money gst = amountOption(o, "--gst");
    Money pst = amountOption(o, "--pst");
    // Taxes come from the tables only when a province is given and neither --gst nor --pst is.
    // Giving one of them keeps the other at its option's value.
    const bool taxesFromTables = !c.prov.isEmpty() && !o.has("--gst") && !o.has("--pst");
    if (taxesFromTables) {
        const SalesTaxes t = provinceSalesTaxes(c.tables, v.Cost, v.Leased, c.prov.toStdString(), y, available);
        gst = t.gst;
        pst = t.pst;
    }
    // The availability date counts only when the tables supplied the taxes; otherwise kNoDate is
    // passed.
    c.ratesUnpublished = c.tables.salesTaxRatesUnpublished(y, taxesFromTables ? available : kNoDate);
    v.GST = v.GSTPlan = gst;
    v.PST = v.PSTPlan = pst;

    // --salesperson speaks of an employee of a dealership: the employer sells
    // or leases automobiles as the employee does.
    c.employee.Salesperson = c.company.Dealership = o.flag("--salesperson");
    c.employee.UseOptionalCalc = o.flag("--optional");
    c.employee.Prov = c.prov.toStdString();
    c.company.AveCostCurr = c.company.AveCostPlan = amountOption(o, "--average-cost");

    const int yearDays = daysInYear(y);
    v.DateAvailable = available;
    v.DateReturned = dateOption(o, "--returned");
    // Days given by the dates, also the default when --days is absent.
    const int byDates = daysAvail(y, v);
    int days = byDates;
    // --days is capped at the days of the year. With either date given it may not exceed what the
    // dates allow, e.g. dates giving 100 days accept 80 but refuse 120.
    if (o.has("--days")) {
        days = wholeOption(o, "--days", yearDays);
        if ((o.has("--available") || o.has("--returned")) && days > byDates)
            throw BadOption{QStringLiteral("--days: the dates give only %1 days in %2").arg(byDates).arg(yearNumber(y))};
    }
    // Fits int16: days never exceed daysInYear.
    v.DaysAvailableCur = v.DaysAvailablePlan = static_cast<std::int16_t>(days);

    const auto kmMax = std::numeric_limits<std::int32_t>::max();
    v.TotalKmCur = v.TotalKmPlan = wholeOption(o, "--total-km", kmMax);
    v.PersonalKmCur = v.PersonalKmPlan = wholeOption(o, "--personal-km", kmMax);
    // An absent --total-km is 0, so --personal-km 500 alone is refused here.
    if (v.PersonalKmCur > v.TotalKmCur)
        throw BadOption{QStringLiteral("--personal-km: more than the total km (--total-km %1)").arg(v.TotalKmCur)};
    v.SBCReimbCur = v.SBCReimbPlan = amountOption(o, "--sbc-reimb");
    v.OpCostReimbCur = v.OpCostReimbPlan = amountOption(o, "--opcost-reimb");
    v.ActualCostCur = v.ActualCostPlan = amountOption(o, "--actual-cost");

    // An overflowing rate leaves the optional empty and is reported as not a rate, like unreadable
    // text.
    if (o.has("--km-rate")) {
        std::optional<Money> rate;
        try {
            rate = Money::fromDecimalText(o.value("--km-rate").trimmed().toStdString());
        } catch (const MoneyOverflow&) {
        }
        if (!rate || !isValidPerKmRate(*rate))
            throw BadOption{QStringLiteral("--km-rate: \"%1\" is not a rate from 0 to 0.99").arg(o.value("--km-rate"))};
        // Overrides only the rate for this year and this salesperson class, chosen the same way
        // the benefit is worked out.
        c.rates.rate(y, countsAsSalesperson(c.employee, c.company)) = *rate;
    }
    return c;
}

// Plain decimal text, written unquoted as a JSON number and used for the rate in the table.
QString money(Money m)
{
    return QString::fromStdString(m.toPlainString());
}

// std::to_chars without a format writes the shortest text that reads back as the same float; 32
// bytes hold any such text.
QString single(float f)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(r.ptr - buffer));
}

QString boolean(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Formatted currency text for the table rows.
QString shown(Money m)
{
    return QString::fromStdString(formatCur0(Value(m)));
}

class CalcCommand : public Command {
public:
    QString name() const override { return QStringLiteral("calc"); }
    QString summary() const override
    {
        return QStringLiteral("work out the taxable benefit of one vehicle for one year, without a database");
    }
    std::vector<Option> options() const override { return calcOptions(); }
    QString description() const override
    {
        return QStringLiteral(
            "Works out the standby charge and operating cost benefit of one vehicle for one\n"
            "taxation year. Amounts are plain decimals (1234.56), dates YYYY-MM-DD.");
    }

    // Order: bind scripted answers, install province tables, parse, switch to another year's run
    // if asked, load stored rates, then print.
    int execute(const QStringList& args, Context& ctx) override
    {
        ScriptedInteraction answers(&std::cerr);
        // An OK/Cancel question from the layers below is answered Cancel rather than stopping the
        // run.
        answers.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Cancel);
        SessionScope scope(ctx.ws.session(), answers);
        // A year table that is not believed stops the run: no figure is
        // printed from it.
        const auto refused = [&](const QString& why) {
            ctx.err << "calc: " << why << Qt::endl;
            return kExitFailure;
        };
        // Tables are installed before the options are read, so an unreadable folder fails even a
        // call with bad options.
        if (const auto why = ctx.ws.installProvinceTables())
            return refused(*why);

        try {
            const Options o = parseOptions(args);
            // Another year with a table is worked out as that run's year
            // would: its tables and its remembered rates.
            const int runYear = ctx.ws.taxYear();
            // Another year is a run of its own: its settings and its tables.
            std::optional<SettingsStore> otherSettings;
            std::optional<Workspace> otherRun;
            Workspace* run = &ctx.ws;
            // Non-numeric text leaves ok false and is refused. The run's year and the next are
            // always accepted; any other year needs its table in the data folder.
            if (o.has("--year")) {
                bool ok = false;
                const int year = o.value("--year").trimmed().toInt(&ok);
                const bool runs = year == runYear || year == runYear + 1; // the planning year may lack one
                if (!ok || (!runs && !hasYearTable(ctx.ws.dataFolder(), year)))
                    throw BadOption{QStringLiteral("--year: \"%1\" is not a year with a table (%2)")
                                        .arg(o.value("--year"), missingYearTable(ctx.ws.dataFolder(), year))};
                // Another year gets its own settings and workspace over the same data folder, with
                // the same scripted answers and its own province tables.
                if (year != runYear && year != runYear + 1) {
                    otherSettings.emplace(ctx.ws.settings().ofYear(year));
                    otherRun.emplace(*otherSettings, ctx.ws.dataFolder());
                    otherRun->session().interaction = &answers;
                    run = &*otherRun;
                    if (const auto why = run->installProvinceTables())
                        return refused(*why);
                }
            }
            // A stored rate that is not a number stops the run, naming its key.
            if (const auto badKey = run->loadRates()) {
                ctx.err << "calc: the stored per-km rate " << *badKey << " is not a number" << Qt::endl;
                return kExitFailure;
            }
            print(readCalculation(o, *run), o.flag("--json"), ctx);
        } catch (const BadOption& bad) {
            ctx.err << "calc: " << bad.message << Qt::endl;
            return kExitUsage;
        } catch (const ProgramEnded&) {
            ctx.err << "calc: the province tables in " << ctx.ws.dataFolder() << " cannot be read" << Qt::endl;
            return kExitFailure;
        }
        return kExitOk;
    }

private:
    // Writes either one JSON line or an aligned two-column table. Notices are joined into one
    // field in JSON but printed above or inside the table otherwise.
    static void print(const Calculation& c, bool json, Context& ctx)
    {
        const int days = c.vehicle.daysAvailable(c.year);
        // A vehicle without a day in the year takes no part in it, as in the
        // reports: every figure stays 0.
        const ReportVars r = days > 0 ? calcTBVars(c.vehicle, c.employee, c.company, c.year, c.rates) : ReportVars{};
        const bool withTax = !c.prov.isEmpty();
        RemitAmounts gst, qst;
        // Where no GST/HST remittance factor is published, no tax is guessed:
        // the notice of the GST/HST report stands in its place.
        std::string noFactor;
        // GST/HST is worked out only with published factors. QST is added only when the employee's
        // province, set from --prov, is Quebec.
        if (withTax) {
            const auto factors = gstRemitFactors(c.tables, c.year, c.prov.toStdString());
            if (factors)
                gst = remittableTax(r.TBSBCGross, r.TBOpCostGross, *factors);
            else
                noFactor = noRemitFactorNotice("E", c.prov.toStdString(), yearNumber(c.year));
            if (isQuebec(c.employee))
                qst = remittableTax(r.TBSBCGross, r.TBOpCostGross, qstRemitFactors(c.tables, c.year));
        }
        QStringList notices;
        if (c.ratesUnpublished)
            notices << QString::fromStdString(planRatesNotice(c.tables, "E"));
        if (!noFactor.empty())
            notices << QString::fromStdString(noFactor);
        // Keys are fixed and written in this order; amounts and numbers go unquoted, the notice
        // quoted.
        if (json) {
            QStringList parts;
            auto add = [&parts](const char* key, const QString& value) {
                parts << QStringLiteral("\"%1\": %2").arg(QLatin1String(key), value);
            };
            add("TBSBCRate", money(r.TBSBCRate));
            add("TBMonths", single(r.TBMonths));
            add("TBRednFactor", single(r.TBRednFactor));
            add("TBRednNumerator", money(r.TBRednNumerator));
            add("TBRednDivisor", money(r.TBRednDivisor));
            add("TBSBCGross", money(r.TBSBCGross));
            add("TBSBCNet", money(r.TBSBCNet));
            add("TBOpCostZero", boolean(r.TBOpCostZero));
            add("TBOpCostGross", money(r.TBOpCostGross));
            add("TBOpCostNet", money(r.TBOpCostNet));
            add("TBTotal", money(r.TBTotal));
            add("TBOpCostPerKm", money(r.TBOpCostPerKm));
            add("TBOpCostPerKmNet", money(r.TBOpCostPerKmNet));
            add("TBTotalPerKm", money(r.TBTotalPerKm));
            add("TBOptionalUsed", boolean(r.TBOptionalUsed));
            add("Days", QString::number(days));
            if (!notices.isEmpty())
                add("Notice", QStringLiteral("\"%1\"").arg(notices.join(QStringLiteral("; "))));
            if (withTax) {
                // null marks a GST/HST that could not be worked out, distinct from a zero tax.
                add("GSTIncluded", noFactor.empty() ? money(gst.total) : QStringLiteral("null"));
                // Written whenever a province is given; outside Quebec it is the default
                // RemitAmounts total.
                add("QSTIncluded", money(qst.total));
            }
            ctx.out << "{" << parts.join(QStringLiteral(", ")) << "}" << Qt::endl;
            return;
        }
        const Vehicle& v = c.vehicle;
        // Only the rates notice goes above the table; the missing-factor notice takes the GST/HST
        // row's value instead.
        if (c.ratesUnpublished)
            ctx.out << QString::fromStdString(planRatesNotice(c.tables, "E")) << "\n";
        QList<std::pair<QString, QString>> rows;
        rows.append({QStringLiteral("Taxation year"), QString::number(yearNumber(c.year))});
        rows.append({QStringLiteral("Cost basis"), shown(costBasis(v, c.employee, c.company, c.year))});
        // The tax rows are left out for a salesperson at a dealership.
        if (!countsAsSalesperson(c.employee, c.company)) {
            rows.append({QStringLiteral("  GST/HST"), shown(v.GST)});
            rows.append({QStringLiteral("  PST/QST"), shown(v.PST)});
        }
        rows.append({QStringLiteral("Days available"), QString::number(days)});
        rows.append({QStringLiteral("Months"), single(r.TBMonths)});
        rows.append({QStringLiteral("Standby charge rate"), money(r.TBSBCRate)});
        rows.append({QStringLiteral("Reduction factor"), single(r.TBRednFactor)});
        // The km ratio row appears only when the reduction has a numerator.
        if (!r.TBRednNumerator.isZero())
            rows.append({QStringLiteral("  personal km / limit"),
                         shown(r.TBRednNumerator) + QStringLiteral(" / ") + shown(r.TBRednDivisor)});
        rows.append({QStringLiteral("Standby charge"), shown(r.TBSBCGross)});
        rows.append({QStringLiteral("Standby charge, net of reimbursements"), shown(r.TBSBCNet)});
        rows.append({QStringLiteral("Operating costs reimbursed (no benefit)"), r.TBOpCostZero ? QStringLiteral("yes") : QStringLiteral("no")});
        rows.append({QStringLiteral("Operating cost benefit, per-km method"), shown(r.TBOpCostPerKm)});
        rows.append({QStringLiteral("Optional method used"), r.TBOptionalUsed ? QStringLiteral("yes") : QStringLiteral("no")});
        rows.append({QStringLiteral("Operating cost benefit"), shown(r.TBOpCostGross)});
        rows.append({QStringLiteral("Operating cost benefit, net of reimbursements"), shown(r.TBOpCostNet)});
        rows.append({QStringLiteral("Taxable benefit"), shown(r.TBTotal)});
        rows.append({QStringLiteral("Taxable benefit, per-km method alone"), shown(r.TBTotalPerKm)});
        if (withTax) {
            rows.append({QStringLiteral("GST/HST included (%1)").arg(c.prov),
                         noFactor.empty() ? shown(gst.total) : QString::fromStdString(noFactor)});
            if (isQuebec(c.employee))
                rows.append({QStringLiteral("QST included"), shown(qst.total)});
        }
        // Labels are padded to the longest plus 2 and values right-aligned in 12. The longest
        // fixed label has 45 characters, giving a 47-wide column; a longer value is not cut.
        qsizetype width = 0;
        for (const auto& row : rows)
            width = std::max(width, row.first.size());
        for (const auto& row : rows)
            ctx.out << row.first.leftJustified(width + 2) << row.second.rightJustified(12) << "\n";
        ctx.out.flush();
    }
};

} // namespace

// The only way out of the anonymous namespace; the command table builds calc through it.
std::unique_ptr<Command> makeCalcCommand()
{
    return std::make_unique<CalcCommand>();
}

} // namespace kilvara::cli
