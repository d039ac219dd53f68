// kilvara-auto report: PDF files of every report read back with pdftotext,
// and the company reports agreeing figure for figure with the CSV export of
// the same company.

#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::TempWorkspace;

// Runs the kilvara-auto program as a child process on a temporary workspace and checks the PDF
// files its report command writes. The constructor adds the company "Demo Ltd" in Ontario and
// imports employees and vehicles from the example CSV files of the source tree. Each test makes
// its own Demo, so no test sees another's data or files. report() writes out.pdf in the workspace,
// and pdfPages() reads it back as page texts with pdftotext. The last test also exports the same
// tables to CSV and compares them with the PDF figure by figure.
struct Demo {
    TempWorkspace ws;
    ProcessResult run(QStringList args)
    {
        // The data and settings folders go before the caller's arguments, so every run, the
        // imports included, works in this workspace.
        args = QStringList{"--data-dir", ws.dataDir(), "--settings-dir", ws.settingsDir()} + args;
        return runProgram(args);
    }
    Demo()
    {
        const QString examples = QStringLiteral(KILVARA_SOURCE_DIR "/examples/");
        // The company must exist before the imports, which name it as company 1; each step's exit
        // code is checked, but a failure does not stop the later steps.
        EXPECT_EQ(run({"company", "add", "--name", "Demo Ltd", "--prov", "ON", "--average-cost-cur", "30000"}).exitCode, 0);
        EXPECT_EQ(run({"import", "--company", "1", "--type", "employees", "--key", "file-number", "--missing", "add",
                       "--yes", examples + "employees.csv"})
                      .exitCode,
                  0);
        EXPECT_EQ(run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing", "add",
                       "--calc-days-cur", "--calc-days-plan", "--calc-taxes", "--yes", examples + "vehicles.csv"})
                      .exitCode,
                  0);
    }
    // The PDF's text, page by page.
    QStringList pdfPages(const QString& pdf)
    {
        // Without pdftotext the wait fails and the test reports the missing tool.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished()) << "pdftotext (poppler-utils) is needed";
        // Each page ends with a form feed; SkipEmptyParts drops the empty piece after the last
        // one, so size() is the page count.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    }
    ProcessResult report(const QString& reports, QStringList more = {})
    {
        // --overwrite and --yes let every call replace the same out.pdf without asking; extra
        // options are appended last.
        return run(QStringList{"report", "--company", "Demo Ltd", "--report", reports, "--year", "cur", "--pdf",
                               ws.file(QStringLiteral("out.pdf")), "--overwrite", "--yes"} +
                   more);
    }
};

QStringList amountsIn(const QStringList& fields)
{
    // An amount is digits and commas, perhaps in parentheses: "1,234" and "(1,234)" match, while
    // "ON", "12.50" and "-5" do not.
    static const QRegularExpression amount(QStringLiteral("^\\(?[0-9][0-9,]*\\)?$"));
    QStringList out;
    for (const QString& f : fields)
        if (amount.match(f.trimmed()).hasMatch())
            out << f.trimmed();
    return out;
}

TEST(ReportCommand, EveryReportWritesAPdfWithItsTexts)
{
    Demo d;
    struct Case {
        const char* reports;
        QStringList more;
        int pages;
        QStringList texts;
    };
    // Each case gives the reports, their extra options, the expected page count and texts that
    // must appear somewhere in the PDF.
    const Case cases[] = {
        {"summary,list,payperiod,gst,qst", {}, 5,
         {"Automobile Taxable Benefits Summary", "Employee and Vehicle List", "Total of 4 employees, 5 vehicles",
          "Automobile Taxable Benefits Per Pay Period", "Net Remittable GST/HST Re. Automobile Taxable Benefits",
          "Net Remittable QST Re. Automobile Taxable Benefits", "Page 1"}},
        {"detail", {"--employee", "Tremblay, Marie"}, 2,
         {"Le Calcul d'Avantage Imposable Automobile - Fédéral", "TOTAL DE L'AVANTAGE IMPOSABLE - PROVINCIAL"}},
        {"dataentry", {"--employee", "O'Brien, Patrick"}, 1,
         {"Automobile Taxable Benefit Input Form", "Lease cost (excl. insurance)", "Employee's signature"}},
        // The blank log speaks the first selected employee's language.
        {"mileage", {"--blank"}, 1, {"Registre du kilométrage", "Kilométrage au début du mois :"}},
    };
    // Every case rewrites the same out.pdf, so the pages read back belong only to that case.
    for (const Case& k : cases) {
        const ProcessResult r = d.report(QString::fromLatin1(k.reports), k.more);
        EXPECT_EQ(r.exitCode, 0) << k.reports << r.err.toStdString();
        const QStringList pages = d.pdfPages(d.ws.file(QStringLiteral("out.pdf")));
        EXPECT_EQ(pages.size(), k.pages) << k.reports;
        const QString all = pages.join(QLatin1Char('\n'));
        for (const QString& text : k.texts)
            EXPECT_TRUE(all.contains(text)) << k.reports << ": " << text.toStdString() << "\n" << all.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral(" written to "))) << r.out.toStdString();
    }
}

TEST(ReportCommand, NoRowsQuestionsAndBadOptions)
{
    Demo d;
    // No employee of the examples is in Nova Scotia: the run ends with exit code 1 and no file is
    // created.
    const ProcessResult none = d.report(QStringLiteral("summary"), {"--prov", "NS"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.contains(QStringLiteral("No employees with vehicles match the criteria you have selected.")));
    EXPECT_FALSE(QFile::exists(d.ws.file(QStringLiteral("out.pdf"))));

    // Without --yes the detail report stops with exit code 1 and names --yes in its error output.
    const ProcessResult ask = d.run({"report", "--company", "1", "--report", "detail", "--year", "cur", "--pdf",
                                     d.ws.file(QStringLiteral("x.pdf"))});
    EXPECT_EQ(ask.exitCode, 1);
    EXPECT_TRUE(ask.err.contains(QStringLiteral("--yes"))) << ask.err.toStdString();

    // Exit code 2 marks options the command refuses: a company report mixed with a per-employee
    // one, and an unknown report name.
    EXPECT_EQ(d.report(QStringLiteral("summary,detail")).exitCode, 2);
    EXPECT_EQ(d.report(QStringLiteral("cheque")).exitCode, 2);
}

TEST(ReportCommand, ARunThatWritesNothingKeepsTheFileItWouldReplace)
{
    Demo d;
    const QString pdf = d.ws.file(QStringLiteral("out.pdf"));
    // Writes placeholder bytes first; a run that fails with exit code 1 must leave them unchanged.
    const auto keepsOld = [&](const QString& reports, const QStringList& more) {
        {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("last month's report");
        }
        EXPECT_EQ(d.report(reports, more).exitCode, 1) << more.join(u' ').toStdString();
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "last month's report") << more.join(u' ').toStdString();
    };
    keepsOld(QStringLiteral("summary"), {"--prov", "NS"});            // no rows
    keepsOld(QStringLiteral("detail"), {"--employee", "Nobody, No"}); // no such employee
    // The same path then takes a one-page PDF, so the kept file was not due to a path that cannot
    // be written.
    ASSERT_EQ(d.report(QStringLiteral("summary")).exitCode, 0);
    EXPECT_EQ(d.pdfPages(pdf).size(), 1);
}

TEST(ReportCommand, APdfNameAsLongAsTheFolderTakesIsWritten)
{
    Demo d;
    for (const int bytes : {242, 255}) {
        // The name is bytes minus four 'r' characters plus ".pdf": for 255 that is 251 + 4 = 255
        // bytes, the longest name many file systems allow.
        const QString pdf = d.ws.file(QString(bytes - 4, u'r') + ".pdf");
        const ProcessResult r = d.run({"report", "--company", "1", "--report", "summary", "--year", "cur", "--pdf", pdf});
        EXPECT_EQ(r.exitCode, 0) << bytes << r.err.toStdString();
        EXPECT_EQ(d.pdfPages(pdf).size(), 1) << bytes;
    }
}

TEST(ReportCommand, CompanyReportsAgreeWithTheCsvExport)
{
    Demo d;
    const QString csv = d.ws.file(QStringLiteral("out.csv"));
    // The same four tables for the current year, which the PDF prints as four pages.
    ASSERT_EQ(d.run({"export", "--company", "1", "--out", csv, "--tables", "summary,payperiod,gst,qst", "--year", "cur"})
                  .exitCode,
              0);
    ASSERT_EQ(d.report(QStringLiteral("summary,payperiod,gst,qst")).exitCode, 0);
    const QStringList pages = d.pdfPages(d.ws.file(QStringLiteral("out.pdf")));
    ASSERT_EQ(pages.size(), 4);

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList csvLines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    int table = 0;
    int compared = 0;
    for (int i = 0; i < csvLines.size(); ++i) {
        // Fields split on the quote-comma-quote between them, then the remaining quotes removed.
        QStringList fields = csvLines[i].split(QStringLiteral("\",\""));
        for (QString& field : fields)
            field.remove(QLatin1Char('"'));
        // A line holding just "" separates tables, so table counts the tables passed and indexes
        // the matching PDF page.
        if (csvLines[i] == QStringLiteral("\"\"")) {
            ++table;
            continue;
        }
        // Skips the file's first line and the first line after each separator (the table
        // headings), short rows, and tables without a page.
        if (i == 0 || csvLines[i - 1] == QStringLiteral("\"\"") || fields.size() < 3 || table >= pages.size())
            continue;
        // The file gives 0 as the Quebec benefit of an employee outside
        // Quebec; the printed summary leaves the place empty.
        if (table == 0 && fields.size() == 6 && fields[2] != u"QC" && fields[0] != u"COMPANY TOTALS:")
            fields = fields.mid(0, 5);
        const QStringList amounts = amountsIn(fields);
        if (amounts.isEmpty())
            continue;
        // The PDF line that starts with the same name (or the totals label).
        const QString name = fields[0];
        bool found = false;
        // Only the first line of the page starting with the name is compared; the amounts after
        // the name must match the CSV's in order.
        for (const QString& line : pages[table].split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith(name))
                continue;
            found = true;
            EXPECT_EQ(amountsIn(trimmed.mid(name.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts)), amounts)
                << "table " << table << ": " << trimmed.toStdString();
            ++compared;
            break;
        }
        EXPECT_TRUE(found) << "table " << table << ": " << name.toStdString();
    }
    // Four separator lines mean all four tables were read.
    EXPECT_EQ(table, 4);
    // The sum counts the employee and totals lines of the four tables; a parse that missed lines
    // would fall below it.
    EXPECT_GE(compared, 4 + 4 + 4 + 2 + 4); // every employee line and the totals
}

} // namespace
