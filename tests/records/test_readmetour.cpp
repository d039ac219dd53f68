// The first tour of the README, run as it is written there: every command
// prints what the README shows, every line of payroll.csv it shows is in the
// file, and the employee window of every employee shows the figures of the
// summary and pay-period tables, asking nothing when the user leaves it.

#include "recordsfixture.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <vector>

using namespace kilvara;

namespace {

struct TourCommand {
    QStringList args;     // after "K"
    QStringList expected; // the lines the README prints after it
};

struct Tour {
    std::vector<TourCommand> commands;
    QStringList csvLines; // the lines of payroll.csv the README shows
};

// The words of a shell command line: double quotes group, backslashes are
// not used inside them in the README.
QStringList shellWords(const QString& line)
{
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    return words;
}

QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The commands of "A first tour", with the output printed after each.
Tour readmeTour()
{
    QFile f(QStringLiteral(KILVARA_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## A first tour"));
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    EXPECT_GE(start, 0);
    const QStringList lines = text.mid(start, end - start).split(QLatin1Char('\n'));
    Tour tour;
    bool inBlock = false;
    TourCommand* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = rightTrimmed(lines[i]);
        if (line.startsWith(QStringLiteral("```"))) {
            inBlock = !inBlock;
            current = nullptr;
            continue;
        }
        if (!inBlock)
            continue;
        if (line.startsWith(QStringLiteral("$ "))) {
            current = nullptr;
            while (line.endsWith(QLatin1Char('\\')) && i + 1 < lines.size())
                line = line.chopped(1) + QLatin1Char(' ') + rightTrimmed(lines[++i]);
            const QStringList words = shellWords(line.mid(2));
            if (words.value(0) != QLatin1String("K"))
                continue; // the definition of K
            tour.commands.push_back({words.mid(1), {}});
            current = &tour.commands.back();
        } else if (current) {
            current->expected << line;
        } else if (line.startsWith(QLatin1Char('"'))) {
            tour.csvLines << line;
        }
    }
    return tour;
}

// The cells of a line of the export file (every field quoted).
QStringList cells(const QString& line)
{
    QStringList out;
    static const QRegularExpression field(QStringLiteral("\"((?:[^\"]|\"\")*)\""));
    for (auto it = field.globalMatch(line); it.hasNext();)
        out << it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return out;
}

class ReadmeTourTest : public test::RecordsFixture {
protected:
    Tour tour;
    QString payroll;

    void SetUp() override
    {
        tour = readmeTour();
        ASSERT_GE(tour.commands.size(), 5u);
        for (const TourCommand& c : tour.commands) {
            QStringList args;
            for (QString a : c.args) {
                if (a.startsWith(QStringLiteral("/tmp/tour/")))
                    a = tmp.file(a.mid(10));
                else if (a.startsWith(QStringLiteral("examples/")))
                    a = QStringLiteral(KILVARA_SOURCE_DIR "/") + a;
                args << a;
            }
            if (args.contains(QStringLiteral("--out")))
                payroll = args.value(args.indexOf(QStringLiteral("--out")) + 1);
            const test::ProcessResult r = test::runProgram(
                QStringList{QStringLiteral("--data-dir"), tmp.dataDir(), QStringLiteral("--settings-dir"), tmp.settingsDir()} +
                args);
            ASSERT_EQ(r.exitCode, 0) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
            QSet<QString> printed;
            // The paths as the README names them.
            const QString output = QString(r.out + QLatin1Char('\n') + r.err)
                                       .replace(tmp.path() + QLatin1Char('/'), QStringLiteral("/tmp/tour/"));
            for (const QString& l : output.split(QLatin1Char('\n')))
                printed.insert(rightTrimmed(l));
            for (const QString& l : c.expected)
                EXPECT_TRUE(printed.contains(l)) << "K " << c.args.join(QLatin1Char(' ')).toStdString()
                                                 << "\ndoes not print: " << l.toStdString() << "\nit prints:\n"
                                                 << r.out.toStdString() << r.err.toStdString();
        }
        ASSERT_FALSE(payroll.isEmpty());
        test::RecordsFixture::SetUp();
    }
};

TEST_F(ReadmeTourTest, EveryEmployeeWindowShowsTheFiguresOfTheExportedTables)
{
    QFile f(payroll);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList fileLines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    for (const QString& l : tour.csvLines)
        EXPECT_TRUE(fileLines.contains(l)) << "payroll.csv has no line " << l.toStdString();

    // The rows of each table by its title and the employee's name.
    std::map<std::pair<QString, QString>, QStringList> rows;
    QString title;
    for (const QString& l : fileLines) {
        const QStringList c = cells(l);
        if (c.size() == 1 && c[0].contains(QLatin1Char('(')))
            title = c[0];
        else if (c.size() > 1)
            rows[{title, c[0]}] = c;
    }

    const long company = sqlInt(QStringLiteral("SELECT CompanyNumber FROM Company"));
    QSqlQuery employees = db().db().select(QStringLiteral("SELECT EmployeeNumber, Name, Prov FROM Employee"));
    int seen = 0;
    while (employees.next()) {
        ++seen;
        const QString name = employees.value(1).toString();
        const bool quebec = employees.value(2).toString() == QLatin1String("QC");
        reopen(company, employees.value(0).toLongLong());
        trigger("mnuEmployeeEdit");
        EmployeeWindow* w = records->employeeWindow();
        ASSERT_NE(w, nullptr);
        for (int y = 0; y < 2; ++y) {
            const QString year = QString::number(2011 + y);
            const QStringList summary = rows[{QStringLiteral("Automobile Taxable Benefits Summary (%1)").arg(year), name}];
            const QStringList perPay =
                rows[{QStringLiteral("Automobile Taxable Benefits Per Pay Period (%1)").arg(year), name}];
            ASSERT_EQ(summary.size(), 6) << name.toStdString() << " " << year.toStdString();
            ASSERT_EQ(perPay.size(), 12) << name.toStdString() << " " << year.toStdString();
            const std::string what = name.toStdString() + " " + year.toStdString();
            EXPECT_EQ(w->totalLabel(y, 0)->text(), summary[4]) << what;
            EXPECT_EQ(w->totalLabel(y, 0)->text(), perPay[6]) << what;
            EXPECT_EQ(w->perPayLabel(y, 0)->text(), perPay[8]) << what;
            if (quebec) {
                EXPECT_EQ(w->totalLabel(y, 1)->text(), summary[5]) << what;
                EXPECT_EQ(w->perPayLabel(y, 1)->text(), perPay[11]) << what;
            }
        }
        // Nobody typed anything: leaving the employee asks nothing.
        EXPECT_FALSE(w->isChanged()) << name.toStdString();
    }
    EXPECT_EQ(seen, 4);
    EXPECT_TRUE(ui.transcript().empty());
}

} // namespace
