/*
 * Provides what the export, import and report commands share. This is an answerer that echoes
 * messages onto the command's streams, the choice of the company named on the command line, a
 * check of the output path, joining words into an "a, b or c" list, and reading the row options
 * into report choices. Each check writes its own message, prefixed by the command name, and then
 * returns false or throws BadValue; the caller picks the exit code.
 */
#include "exchangecommandsupport.h"

#include "engine/provinces.h"
#include "output/outputfile.h"

#include <optional>

namespace kilvara::cli {

void ExchangeAnswers::tell(std::string_view text, std::string_view title, Icon icon)
{
    // Warnings and stops go to the error stream and other icons to the output stream. A title,
    // when given, comes before the text. The message is still passed on to
    // ScriptedInteraction::tell afterwards.
    QTextStream& s = (icon == Icon::Warning || icon == Icon::Stop) ? m_ctx.err : m_ctx.out;
    if (!title.empty())
        s << shown(title) << ": ";
    s << shown(text) << Qt::endl;
    ScriptedInteraction::tell(text, title, icon);
}

bool chooseCompany(Workspace& ws, const QString& numberOrName, Context& ctx, const QString& command)
{
    // An empty database is reported on its own, with the command that adds a company, before any
    // name is looked up.
    if (ws.companyCount() == 0) {
        ctx.err << command << ": there is no company in this database; add one with \"kilvara-auto company add\""
                << Qt::endl;
        return false;
    }
    const std::vector<long> matches = ws.companiesNamed(numberOrName);
    // The company the database opened on stays current, its employees read.
    if (matches.size() == 1 && ws.hasCurrentCompany() && matches.front() == ws.currentCompanyNumber())
        return true;
    // A single match that is not already current becomes current through moveToCompany, whose
    // result is returned.
    if (matches.size() == 1)
        return ws.moveToCompany(matches.front());
    if (matches.empty()) {
        ctx.err << command << ": no company \"" << numberOrName << "\" (see \"kilvara-auto company list\")"
                << Qt::endl;
        return false;
    }
    // Two companies of one name: the number says which.
    QStringList numbers;
    for (long n : matches)
        numbers << QString::number(n);
    ctx.err << command << ": " << matches.size() << " companies are named \"" << numberOrName
            << "\"; give the number of the one meant: " << numbers.join(QStringLiteral(", ")) << Qt::endl;
    return false;
}

bool outputFileAllowed(const QString& path, bool overwrite, Context& ctx, const QString& command)
{
    // The path's own refusal is checked before existence, so a refused path is reported even with
    // --overwrite.
    if (const auto refused = output::outputRefusal(path)) {
        ctx.err << command << ": " << refused->description << Qt::endl;
        return false;
    }
    if (output::outputExists(path) && !overwrite) {
        ctx.err << command << ": " << path << " exists; add --overwrite to replace it" << Qt::endl;
        return false;
    }
    return true;
}

QString orList(const QStringList& words)
{
    // Zero or one word is returned as it stands: {} gives "" and {a} gives "a", while {a, b, c}
    // gives "a, b or c".
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.back();
}

void readRowChoices(const StoreArgs& a, reportmodel::ReportChoices& c)
{
    // The comparison ignores case, and an absent --year yields empty text, which is refused here
    // too. both sets yearCur and yearPlan, cur clears yearPlan, and plan clears yearCur.
    const QString year = a.value("--year").trimmed().toLower();
    if (year != u"cur" && year != u"plan" && year != u"both")
        throw BadValue{QStringLiteral("--year: cur, plan or both")};
    c.yearCur = year != u"plan";
    c.yearPlan = year != u"cur";
    c.combine = a.flag("--combine");
    if (a.has("--sort")) {
        const QString s = a.value("--sort").trimmed().toLower();
        const std::pair<const char*, reportmodel::SortOrder> sorts[] = {
            {"name", reportmodel::SortOrder::Name},     {"file", reportmodel::SortOrder::FileNumber},
            {"prov", reportmodel::SortOrder::ProvName}, {"dept", reportmodel::SortOrder::DeptName},
            {"cost", reportmodel::SortOrder::Cost}};
        bool known = false;
        // The whole table is scanned without a break. The names are distinct, so at most one sets
        // c.sort.
        for (const auto& [name, order] : sorts)
            if (s == QLatin1String(name)) {
                c.sort = order;
                known = true;
            }
        if (!known)
            throw BadValue{QStringLiteral("--sort: name, file, prov, dept or cost")};
    }
    if (a.has("--prov")) {
        const QString prov = a.value("--prov").trimmed().toUpper();
        if (!isProvCode(prov.toStdString()))
            throw BadValue{QStringLiteral("--prov: \"%1\" is not a province code").arg(a.value("--prov"))};
        c.province = prov;
    }
    if (a.has("--dept")) {
        // The department is trimmed and upper-cased before its length is checked against 6.
        const QString d = a.value("--dept").trimmed().toUpper();
        if (d.size() > 6)
            throw BadValue{QStringLiteral("--dept: at most 6 characters")};
        c.department = d;
    }
}

} // namespace kilvara::cli
