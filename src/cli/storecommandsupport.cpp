/*
 * Turns a database command's arguments into StoreArgs and answers the store's questions on the
 * command line. parseStoreArgs feeds the command's declared options to Qt's parser and keys what
 * it finds by the full "--name", which is how StoreArgs::flag, has and value look them up.
 * FlagAnswers holds rules that answer() registers before the run, and askYesNo consults them.
 * OK/Cancel questions get the OK set up in the constructor, and every message is tidied by shown()
 * and echoed to the output or the error stream.
 */
#include "storecommandsupport.h"

#include "settings/qtconvert.h"

#include "exchange/importcheck.h"

#include <QCommandLineParser>

namespace kilvara::cli {

StoreArgs parseStoreArgs(const QStringList& args, const std::vector<Option>& options)
{
    QCommandLineParser parser;
    // In this mode "-year" is read as the long option "year", not as the letters y, e, a, r.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // "--year" -> "year"
    const auto bare = [](const Option& o) { return QString::fromUtf8(o.name).mid(2); };
    for (const Option& o : options)
        parser.addOption(o.isFlag() ? QCommandLineOption(bare(o))
                                    : QCommandLineOption(bare(o), QString(), QString::fromUtf8(o.value)));

    StoreArgs a;
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("kilvara-auto")} + args)) {
        // On a parse error only error is set; flags, values and words stay empty.
        a.error = parser.errorText();
        return a;
    }
    for (const Option& o : options) {
        if (!parser.isSet(bare(o)))
            continue;
        if (o.isFlag()) {
            a.flags << QString::fromUtf8(o.name);
            continue;
        }
        // For an option given more than once, QCommandLineParser::value returns the last value.
        const QString value = parser.value(bare(o));
        // A tab or a line end in a name would make a listed line look like
        // two, or a record like another: refused as the import refuses them.
        if (const auto code = exchange::controlCharacter(value)) {
            a.error = QStringLiteral("%1: the value contains a control character (code %2), which no option takes")
                          .arg(QString::fromUtf8(o.name))
                          .arg(*code);
            return a;
        }
        // Keys keep their leading dashes, which matches lookups such as a.value("--from").
        a.values.insert(QString::fromUtf8(o.name), value);
    }
    a.words = parser.positionalArguments();
    return a;
}

QString shown(std::string_view text)
{
    // The messages come without the words about the windows' buttons (see
    // FlagAnswers::showsButtons): the command goes on or stops by itself.
    return toQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

FlagAnswers::FlagAnswers(Context& ctx) : m_ctx(ctx)
{
    setStandingAnswer(Kind::OkCancel, Reply::Ok);
}

// Rules are appended. When a question has more than one, askYesNo uses the first one registered,
// so a later rule for the same question has no effect.
void FlagAnswers::answer(Question question, std::optional<bool> answer, std::string hint)
{
    m_rules.push_back({question, answer, std::move(hint)});
}

bool FlagAnswers::askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault, Question question)
{
    for (const Rule& r : m_rules) {
        // Unnamed questions never match a rule and go straight to the base class.
        if (question == Question::Unnamed || r.question != question)
            continue;
        // A rule without an answer throws UnscriptedQuestion. The question is named by its title,
        // or by the prompt's first 60 bytes when the title is empty, followed by the hint.
        if (!r.answer)
            throw UnscriptedQuestion(std::string(title.empty() ? prompt.substr(0, 60) : title) + " - " + r.hint);
        // The reply is set through yes() or no(), and the question is logged with its answer,
        // before the base class's askYesNo is called.
        if (*r.answer)
            yes();
        else
            no();
        m_ctx.err << shown(title.empty() ? prompt : title) << " " << (*r.answer ? "Yes" : "No") << Qt::endl;
        return ScriptedInteraction::askYesNo(prompt, title, yesIsDefault, question);
    }
    return ScriptedInteraction::askYesNo(prompt, title, yesIsDefault, question);
}

bool FlagAnswers::askOkCancel(std::string_view text, std::string_view title, Icon icon, Question question)
{
    m_ctx.err << shown(title) << ": " << shown(text) << Qt::endl;
    // The message is logged to the error stream; the reply is left to the base class, with the
    // standing OK set in the constructor.
    return ScriptedInteraction::askOkCancel(text, title, icon, question);
}

void FlagAnswers::tell(std::string_view text, std::string_view title, Icon icon)
{
    // Warnings and stops go to the error stream, every other icon to the output.
    QTextStream& s = (icon == Icon::Warning || icon == Icon::Stop) ? m_ctx.err : m_ctx.out;
    s << shown(text) << Qt::endl;
    ScriptedInteraction::tell(text, title, icon);
}

void stopOnRollForwardQuestion(FlagAnswers& answers)
{
    const std::string hint = "last year's file must be brought forward first: run "
                             "\"kilvara-auto roll-forward --bring-planning\" or \"--zero-current\"";
    // A rule with no answer makes the roll-forward question throw with this hint instead of going
    // on.
    answers.answer(Question::BringPlanningForward, std::nullopt, hint);
}

} // namespace kilvara::cli
