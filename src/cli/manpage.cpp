#include "manpage.h"

#include "command.h"

#include "core/taxyear.h"

#include <QRegularExpression>
#include <QTextStream>

namespace kilvara::cli {

namespace {

void appendEscaped(QString& out, QChar c)
{
    if (c == u'\\')
        out += QStringLiteral("\\e");
    else if (c == u'-')
        out += QStringLiteral("\\-");
    else
        out += c;
}

// A line of text, guarded when it would start with a control character.
QString roffLine(const QString& escaped)
{
    return escaped.startsWith(u'.') || escaped.startsWith(u'\'') ? QStringLiteral("\\&") + escaped : escaped;
}

QString bold(const QString& text)
{
    return QStringLiteral("\\fB") + roffText(text) + QStringLiteral("\\fR");
}

// "--company NUMBER|NAME": the name bold, the value it takes in italics.
QString optionHead(const Option& o)
{
    QString head = bold(QString::fromUtf8(o.name));
    if (!o.isFlag())
        head += QStringLiteral(" \\fI") + roffText(QString::fromUtf8(o.value)) + QStringLiteral("\\fR");
    return head;
}

// The words of a usage line, allowed to break only before an option or a
// bracket: "[--sort name|file]" and "--company NUMBER|NAME" stay whole.
QString usageWords(const QString& words)
{
    QString out;
    int depth = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar c = words[i];
        if (c == u'[')
            ++depth;
        else if (c == u']')
            --depth;
        if (c != u' ') {
            appendEscaped(out, c);
            continue;
        }
        const QStringView next = QStringView(words).mid(i + 1);
        const bool breakable = depth == 0 && (next.startsWith(u'[') || next.startsWith(u"--"));
        out += breakable ? QStringLiteral(" ") : QStringLiteral("\\ ");
    }
    return out;
}

// Usage lines with a hanging indent, one per form.
void writeUsage(QTextStream& s, const QStringList& lines)
{
    s << ".PP\n.in +4n\n";
    for (const QString& line : lines)
        s << ".ti -4n\n" << roffLine(line) << '\n';
    s << ".in -4n\n";
}

void writeOptions(QTextStream& s, const std::vector<Option>& options)
{
    for (const Option& o : options) {
        s << ".TP\n" << optionHead(o) << '\n';
        for (const QString& line : QString::fromUtf8(o.help).split(u'\n'))
            s << roffLine(roffText(line.trimmed())) << '\n';
    }
}

// A help text as the page shows it: its lines of prose filled into
// paragraphs, and its two-column rows ("  summary    taxable benefits
// summary", with their indented continuation lines) as a tagged list.
void writeProse(QTextStream& s, const QString& text)
{
    static const QRegularExpression row(QStringLiteral("^\\s*(\\S+)\\s{2,}(\\S.*)$"));
    enum class Last { Nothing, Prose, Row } last = Last::Nothing;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            last = Last::Nothing;
            continue;
        }
        if (const auto m = row.match(line); m.hasMatch()) {
            s << ".TP\n" << bold(m.captured(1)) << '\n' << roffLine(roffText(m.captured(2))) << '\n';
            last = Last::Row;
            continue;
        }
        if (!(last == Last::Row && line.front().isSpace()) && last != Last::Prose) {
            s << ".PP\n";
            last = Last::Prose;
        }
        s << roffLine(roffText(line.trimmed())) << '\n';
    }
}

void writeCommand(QTextStream& s, const Command& c)
{
    s << ".SS " << roffText(c.name()) << '\n' << roffLine(roffText(c.summary())) << '\n';
    const auto options = c.options();
    QStringList forms;
    for (const Form& form : c.forms())
        forms << bold(QStringLiteral("kilvara-auto ") + c.name()) + u' ' + usageWords(optionWords(options, form));
    writeUsage(s, forms);
    writeProse(s, c.description());
    if (!options.empty()) {
        s << ".PP\nOptions:\n";
        writeOptions(s, options);
    }
    writeProse(s, c.notes());
}

} // namespace

QString roffText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text)
        appendEscaped(out, c);
    return out;
}

QString manPage()
{
    QString page;
    QTextStream s(&page);
    const QString version = QString::fromStdString(appVersion());
    const QString program = bold(QStringLiteral("kilvara-auto"));
    const QString folders = usageWords(optionWords(globalFolderOptions()));
    s << ".\\\" Written by the build from the program's own option declarations; do not edit.\n"
      << ".TH KILVARA\\-AUTO 1 \"\" \"Kilvara Auto " << roffText(version) << "\" \"User Commands\"\n"
      // Options and paths are never hyphenated, lines are not stretched.
      << ".nh\n.ad l\n"
      << ".SH NAME\n"
      << "kilvara\\-auto \\- taxable benefits of employer\\-provided automobiles\n"
      << ".SH SYNOPSIS\n";
    writeUsage(s, {program + u' ' + folders,
                   program + u' ' + folders + QStringLiteral(" \\fICOMMAND\\fR [\\fIOPTIONS\\fR]"),
                   program + QStringLiteral(" \\-\\-version | \\-\\-help | help \\fICOMMAND\\fR")});
    s << ".SH DESCRIPTION\n"
      << "Kilvara Auto works out and reports the taxable benefits that Canadian employees get from\n"
         "employer\\-provided automobiles: the standby charge and the operating cost benefit,\n"
         "federal and Quebec, the GST/HST and QST deemed included in them, and what still has to\n"
         "be added to each remaining pay.\n"
      << ".PP\n"
      << "Without a command it starts the windowed program, which at its first start asks for the\n"
         "working language. With a command it does that command's work on the data folder's\n"
         "database, or on the PostgreSQL server that \\fB\\-\\-database\\fR names, and exits.\n"
      << ".SH OPTIONS\n";
    writeOptions(s, globalFolderOptions());
    s << ".TP\n" << bold(QStringLiteral("--version")) << "\nprints the program's version (" << roffText(version)
      << ")\n.TP\n" << bold(QStringLiteral("--help")) << "\nprints the commands and these options\n"
      << ".SH COMMANDS\n"
      << bold(QStringLiteral("kilvara-auto help")) << " \\fICOMMAND\\fR or " << program << " \\fICOMMAND\\fR "
      << bold(QStringLiteral("--help")) << " prints a command's usage.\n";
    for (const auto& c : allCommands())
        writeCommand(s, *c);
    s << ".SH EXIT STATUS\n"
      << ".TP\n" << kExitOk << "\nthe work is done\n"
      << ".TP\n" << kExitFailure << "\nthe work was refused or failed; the message says why\n"
      << ".TP\n" << kExitUsage << "\nbad options\n"
      << ".SH FILES\n"
      << ".TP\n\\fI~/.config/kilvara\\-auto\\fR\nthe settings (see \\fB\\-\\-settings\\-dir\\fR)\n"
      << ".TP\n\\fI~/.local/share/kilvara\\-auto\\fR\n"
         "the data folder: this year's database and the province tables (see \\fB\\-\\-data\\-dir\\fR)\n"
      << ".TP\n\\fI/usr/share/kilvara\\-auto/data\\fR\n"
         "the shipped province tables, copied into a data folder that has none\n"
      << ".TP\n\\fI/usr/share/kilvara\\-auto/help\\fR\nthe help pages of the windowed program\n";
    return page;
}

} // namespace kilvara::cli
