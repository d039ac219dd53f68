#pragma once
// What the database commands share: reading their options, and answering
// the questions of the store from the command's flags.

#include "command.h"
#include "options.h"

#include "core/interaction.h"

#include <QMap>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace kilvara::cli {

struct StoreArgs {
    QMap<QString, QString> values;
    QStringList flags;
    QStringList words; // arguments that are not options (a subcommand)
    QString error;     // set when the arguments are bad

    bool flag(const char* name) const { return flags.contains(QLatin1String(name)); }
    bool has(const char* name) const { return values.contains(QLatin1String(name)); }
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
};

// Reads a command's options through Qt's command-line parser: "--name value"
// and "--name=value" alike, flags, and the words that are not options; an
// unknown option, a missing value or a value given to a flag is an error.
StoreArgs parseStoreArgs(const QStringList& args, const std::vector<Option>& options);

// A message as a terminal shows it: LF line ends, no surrounding blank lines.
QString shown(std::string_view text);

// Answers the store's yes/no questions from flags. Information messages
// go to the output, warnings and error messages (answered OK) to the error
// stream, each question with its answer to the error stream.
class FlagAnswers : public ScriptedInteraction {
public:
    explicit FlagAnswers(Context& ctx);
    // The question is answered `answer`, whatever its wording and language;
    // without an answer it stops the command with `hint` (naming the flag).
    void answer(Question question, std::optional<bool> answer, std::string hint);
    bool askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault,
                  Question question = Question::Unnamed) override;
    bool askOkCancel(std::string_view text, std::string_view title, Icon icon, Question question) override;
    void tell(std::string_view text, std::string_view title, Icon icon) override;
    // A terminal has no buttons: the messages come without the words about them.
    bool showsButtons() const override { return false; }

private:
    Context& m_ctx;
    struct Rule {
        Question question;
        std::optional<bool> answer;
        std::string hint;
    };
    std::vector<Rule> m_rules;
};

// The roll-forward question of a first start, for commands other than
// roll-forward: it stops the command and names the command to run first.
void stopOnRollForwardQuestion(FlagAnswers& answers);

} // namespace kilvara::cli
