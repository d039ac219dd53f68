#include "storecommandsupport.h"

#include "settings/functions.h"

namespace kilvara::cli {

StoreArgs parseStoreArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions)
{
    StoreArgs a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        if (!name.startsWith(QLatin1String("--"))) {
            a.words << name;
            continue;
        }
        std::optional<QString> value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        if (flagOptions.contains(name) && !value) {
            a.flags << name;
        } else if (valueOptions.contains(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    a.error = QStringLiteral("%1 needs a value").arg(name);
                    return a;
                }
                value = args[++i];
            }
            a.values.insert(name, *value);
        } else {
            a.error = QStringLiteral("unknown option %1").arg(args[i]);
            return a;
        }
    }
    return a;
}

QString shown(std::string_view text)
{
    return toQString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .trimmed();
}

FlagAnswers::FlagAnswers(Context& ctx) : m_ctx(ctx)
{
    setStandingAnswer(Kind::OkCancel, Reply::Ok);
}

void FlagAnswers::answer(std::string match, std::optional<bool> answer, std::string hint)
{
    m_rules.push_back({std::move(match), answer, std::move(hint)});
}

bool FlagAnswers::askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault)
{
    for (const Rule& r : m_rules) {
        if (prompt.find(r.match) == std::string_view::npos && title.find(r.match) == std::string_view::npos)
            continue;
        if (!r.answer)
            throw UnscriptedQuestion(std::string(title.empty() ? prompt.substr(0, 60) : title) + " - " + r.hint);
        if (*r.answer)
            yes();
        else
            no();
        m_ctx.err << shown(title.empty() ? prompt : title) << " " << (*r.answer ? "Yes" : "No") << Qt::endl;
        return ScriptedInteraction::askYesNo(prompt, title, yesIsDefault);
    }
    return ScriptedInteraction::askYesNo(prompt, title, yesIsDefault);
}

bool FlagAnswers::askOkCancel(std::string_view text, std::string_view title, Icon icon)
{
    m_ctx.err << shown(title) << ": " << shown(text) << Qt::endl;
    return ScriptedInteraction::askOkCancel(text, title, icon);
}

void FlagAnswers::tell(std::string_view text, std::string_view title, Icon icon)
{
    QTextStream& s = (icon == Icon::Warning || icon == Icon::Stop) ? m_ctx.err : m_ctx.out;
    s << shown(text) << Qt::endl;
    ScriptedInteraction::tell(text, title, icon);
}

void stopOnRollForwardQuestion(FlagAnswers& answers)
{
    const std::string hint = "last year's file must be brought forward first: run "
                             "\"kilvara-auto roll-forward --bring-planning\" or \"--zero-current\"";
    answers.answer("Bring Planning Information Forward?", std::nullopt, hint);
    answers.answer("Les renseignements permanente", std::nullopt, hint);
}

} // namespace kilvara::cli
