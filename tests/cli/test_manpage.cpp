#include "cli/command.h"
#include "cli/manpage.h"

#include "core/taxyear.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using kilvara::cli::roffText;

namespace {

QString optionEntry(const kilvara::cli::Option& o)
{
    QString entry = QStringLiteral(".TP\n\\fB") + roffText(QString::fromUtf8(o.name)) + QStringLiteral("\\fR");
    if (!o.isFlag())
        entry += QStringLiteral(" \\fI") + roffText(QString::fromUtf8(o.value)) + QStringLiteral("\\fR");
    return entry + u'\n' + roffText(QString::fromUtf8(o.help).section(u'\n', 0, 0)) + u'\n';
}

} // namespace

TEST(ManualPage, DescribesEveryCommandAndOptionTheHelpShows)
{
    const QString page = kilvara::cli::manPage();
    EXPECT_TRUE(page.contains(QStringLiteral(".TH KILVARA\\-AUTO 1 \"\" \"Kilvara Auto ") +
                              roffText(QString::fromStdString(kilvara::appVersion())) + u'"'))
        << page.left(300).toStdString();
    for (const auto& o : kilvara::cli::globalFolderOptions())
        EXPECT_TRUE(page.contains(optionEntry(o))) << o.name;
    for (const auto& command : kilvara::cli::allCommands()) {
        const qsizetype at = page.indexOf(QStringLiteral("\n.SS ") + roffText(command->name()) + u'\n');
        ASSERT_GE(at, 0) << command->name().toStdString();
        const QString part = page.mid(at, page.indexOf(QStringLiteral("\n.S"), at + 1) + 1 - at);
        for (const auto& o : command->options())
            EXPECT_TRUE(part.contains(optionEntry(o))) << command->name().toStdString() << " " << o.name;
    }
}

TEST(ManualPage, TextNeverReadsAsMarkup)
{
    // Minus signs stay ASCII hyphens, backslashes print, and a line starting
    // with a period or an apostrophe is no request.
    EXPECT_EQ(roffText(QStringLiteral("--year C:\\x")), QStringLiteral("\\-\\-year C:\\ex"));
    const QString page = kilvara::cli::manPage();
    for (const QString& line : page.split(u'\n')) {
        if (line.startsWith(u'.')) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.(\\\\\"|TH|SH|SS|PP|TP|nh|ad|in|ti) ?")).match(line).hasMatch())
                << line.toStdString();
        }
        EXPECT_FALSE(line.startsWith(u'\'')) << line.toStdString();
    }
}
