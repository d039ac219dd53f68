/*
 * Builds every help text a command shows from its option declarations. Each Form selects its
 * options through inForm, and pieces orders them into usage words. Those words are joined flat by
 * optionWords, or wrapped into usage lines by synopsis. optionList lays the options out in two
 * columns, and usageText puts the synopsis, description, option list and notes together.
 */
#include "options.h"

#include <algorithm>

namespace kilvara::cli {

namespace {

// synopsis starts a new line before any piece that would push a line past this width.
constexpr qsizetype kWidth = 96;     // longest line of a help text
// Names longer than this do not widen the help column; their help starts on the next line instead.
constexpr qsizetype kNameColumn = 24; // longest name and value beside its help

QString nameAndValue(const Option& o)
{
    return o.isFlag() ? QString::fromUtf8(o.name) : QString::fromUtf8(o.name) + u' ' + QString::fromUtf8(o.value);
}

// A form with takesOptions false gets no options at all. An empty only list takes every option.
// Otherwise an option belongs to the form only if its name is listed, compared byte for byte.
bool inForm(const Option& o, const Form& f)
{
    if (!f.takesOptions)
        return false;
    return f.only.empty() ||
           std::any_of(f.only.begin(), f.only.end(), [&](const char* n) { return QLatin1String(n) == QLatin1String(o.name); });
}

// The form's pieces in order: its words, the alternatives, the required
// options, the optional ones in brackets, then the words after them.
QStringList pieces(const std::vector<Option>& options, const Form& form)
{
    QStringList p;
    // words and tail default to "", so checking the first byte skips an empty piece without
    // producing a stray space.
    if (*form.words)
        p << QString::fromUtf8(form.words);
    QStringList oneOf;
    for (const Option& o : options)
        if (o.need == Option::Need::OneOf && inForm(o, form))
            oneOf << nameAndValue(o);
    // All OneOf options form a single piece, for example "--company NUMBER|--all", so they cannot
    // be split across lines.
    if (!oneOf.isEmpty())
        p << oneOf.join(u'|');
    for (const Option& o : options)
        if (o.need == Option::Need::Required && inForm(o, form))
            p << nameAndValue(o);
    for (const Option& o : options)
        if (o.need == Option::Need::Optional && inForm(o, form))
            p << u'[' + nameAndValue(o) + u']';
    if (*form.tail)
        p << QString::fromUtf8(form.tail);
    return p;
}

} // namespace

QString optionWords(const std::vector<Option>& options, const Form& form)
{
    return pieces(options, form).join(u' ');
}

QString synopsis(const QString& command, const std::vector<Option>& options, const std::vector<Form>& forms)
{
    QString text;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // Later forms start with seven spaces, the length of "Usage: ", so each "kilvara-auto
        // COMMAND" lines up under the first.
        const QString lead = (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) +
                             QStringLiteral("kilvara-auto ") + command;
        // Continuation lines start one column past the lead, under the form's first piece.
        const QString indent(lead.size() + 1, u' ');
        QString line = lead;
        for (const QString& piece : pieces(options, forms[i])) {
            // line only reaches the indent's length once it holds a piece, so the first piece
            // always stays on the lead line. A piece longer than kWidth is left over-long.
            if (line.size() + 1 + piece.size() > kWidth && line.size() > indent.size()) {
                text += line + u'\n';
                line = indent + piece;
            } else {
                line += u' ' + piece;
            }
        }
        text += line + u'\n';
    }
    return text;
}

QString optionList(const std::vector<Option>& options)
{
    qsizetype column = 0;
    // The column is the widest name-and-value, capped at 24. For example, "--company NUMBER|NAME"
    // (21) and "--yes" (5) give 21.
    for (const Option& o : options)
        column = std::max(column, std::min(nameAndValue(o).size(), kNameColumn));
    QString text;
    // Four extra columns: two spaces of lead-in and two of gap before the help text.
    const QString indent(column + 4, u' ');
    for (const Option& o : options) {
        const QString head = QStringLiteral("  ") + nameAndValue(o);
        const QStringList lines = QString::fromUtf8(o.help).split(u'\n');
        // head.size() - 2 is the name without its lead-in. For example, "--sort
        // name|file|prov|dept|cost" (31 > 24) is printed alone, with its help on the next line at
        // the indent.
        if (head.size() - 2 > column)
            text += head + u'\n' + indent + lines.front() + u'\n';
        else
            text += head.leftJustified(column + 4) + lines.front() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += indent + lines[i] + u'\n';
    }
    return text;
}

QString usageText(const QString& command, const std::vector<Option>& options, const std::vector<Form>& forms,
                  const QString& description, const QString& notes)
{
    QString text = synopsis(command, options, forms);
    if (!description.isEmpty())
        text += u'\n' + description + u'\n';
    if (!options.empty())
        text += QStringLiteral("\nOptions:\n") + optionList(options);
    if (!notes.isEmpty())
        text += u'\n' + notes + u'\n';
    // Every part above ends in '\n'; only the last one is dropped.
    return text.chopped(1); // no line end after the last line
}

} // namespace kilvara::cli
