// The PDF canvas's files, read back with the poppler tools: pages, paper,
// text, fonts, and the files it cannot write.

#include "reportsfixture.h"

#include "reports/papercanvas.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace kilvara::reports::testing {
namespace {

[[maybe_unused]] const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

// What a tool prints; what it says of the file on the way in `complaints`.
QByteArray runTool(const QString& program, const QStringList& args, QByteArray* complaints = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished()) << program.toStdString() << " (poppler-utils) is needed";
    const QByteArray errors = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << errors.toStdString();
    if (complaints)
        *complaints = errors;
    return p.readAllStandardOutput();
}

// The text of each page, line by line, without the spaces that lay it out.
std::vector<QStringList> pageLines(const QString& pdf)
{
    std::vector<QStringList> pages;
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}));
    for (const QString& page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        pages.push_back(lines);
    }
    return pages;
}

struct PdfFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("out.pdf"));
};

TEST(PdfCanvas, PagesKeepTheirPaperAndTheTextDrawn)
{
    PdfFile f;
    {
        QFile old(f.path); // replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a report");
    }
    const QString french = QStringLiteral("Kilométrage à l'été : Ça coûte 1 234,56 $ — Noël, Œuvre");
    PdfCanvas c(f.path);
    c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
    c.printText(1.0, 1.0, QStringLiteral("Employee and Vehicle List"));
    c.printText(1.0, 2.0, french);
    c.printerNewPage();
    // The next report's paper applies from its first page on.
    c.setupPrintObj(PaperSize::Legal, Orientation::Landscape);
    c.setBold(true);
    c.setUnderline(true);
    c.printTextR(13.0, 1.0, QStringLiteral("Département"));
    c.setUnderline(false);
    c.setFontSize(8);
    c.printText(1.0, 7.0, QStringLiteral("(1,234)"));
    c.printStandardLine(1.0, 3.0, 13.0, 3.0);
    c.printerNewPage(); // nothing drawn after it: no empty page
    c.printerEndDoc();
    EXPECT_TRUE(c.ok());
    EXPECT_EQ(c.pagesStarted(), 2);

    const QString info =
        QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "2", f.path})).simplified();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages: 2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page 1 size: 612 x 792 pts (letter)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page 2 size: 1008 x 612 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Creator: Kilvara Auto"))) << info.toStdString();
    const auto pages = pageLines(f.path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], QStringList({QStringLiteral("Employee and Vehicle List"), french}));
    EXPECT_EQ(pages[1], QStringList({QStringLiteral("Département"), QStringLiteral("(1,234)")}));
    // Regular and bold, embedded as subsets with their Unicode maps.
    const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {f.path}));
    EXPECT_EQ(fonts.simplified().count(QStringLiteral("CID TrueType Identity-H yes yes yes")), 2)
        << fonts.toStdString();
}

// The texts drawn one under the other on one page, and the page's lines.
QStringList drawnAndRead(const PdfFile& f, const QStringList& texts, QStringList* undrawn = nullptr)
{
    PdfCanvas c(f.path);
    c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
    double y = 1.0;
    for (const QString& text : texts) {
        c.printText(1.0, y, text);
        y += 0.5;
    }
    c.printerEndDoc();
    EXPECT_TRUE(c.ok());
    if (undrawn)
        *undrawn = c.undrawnTexts();
    const auto pages = pageLines(f.path);
    return pages.size() == 1 ? pages[0] : QStringList();
}

TEST(PdfCanvas, CharactersTheReportFontLacksAreDrawnAndCopyAsThemselves)
{
    // Armenian and Georgian letters come from another font of the system
    // (DejaVu Sans); the Greek ones are in the report font.
    const QStringList texts = {QStringLiteral("Petrosyan, Արամ"), QStringLiteral("Beridze, ნინო (Tbilisi)"),
                               QStringLiteral("Παπαδόπουλος, Ελένη")};
    PdfFile f;
    EXPECT_EQ(drawnAndRead(f, texts), texts);
}

// Employees' names in scripts of Canadian payrolls: Chinese and Korean
// (from the Noto CJK fonts, with PostScript outlines), Vietnamese,
// Inuktitut syllabics and Greek.
const QStringList kNamesInManyScripts = {QStringLiteral("王, 小明"), QStringLiteral("김, 민준"),
                                         QStringLiteral("Nguyễn, Thị Ánh"), QStringLiteral("ᐊᓂᕐᓂᖅ, ᓯᐊᓚ"),
                                         QStringLiteral("Παπαδόπουλος, Ελένη")};

TEST(PdfCanvas, NamesInManyScriptsAreDrawnFromEmbeddedFontsAndCopyAsStored)
{
    PdfFile f;
    QStringList undrawn;
    EXPECT_EQ(drawnAndRead(f, kNamesInManyScripts, &undrawn), kNamesInManyScripts);
    EXPECT_EQ(undrawn, QStringList());
    // Every glyph is in an embedded subset, the CJK ones in a font with
    // PostScript outlines: none is painted as a shape without text.
    const QStringList fonts =
        QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {f.path})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(fonts.size(), 4) << fonts.join(QLatin1Char('\n')).toStdString();
    for (const QString& font : fonts.mid(2))
        EXPECT_TRUE(font.simplified().contains(QStringLiteral("Identity-H yes yes yes"))) << font.toStdString();
    EXPECT_TRUE(fonts.join(QLatin1Char('\n')).contains(QStringLiteral("CID Type 0C")))
        << fonts.join(QLatin1Char('\n')).toStdString();
}

// The share of dark pixels of the first page rendered in grey.
double inkOfFirstPage(const QString& pdf, QByteArray* complaints = nullptr)
{
    const QByteArray pgm = runTool(QStringLiteral("pdftoppm"), {"-r", "30", "-gray", "-singlefile", pdf}, complaints);
    // Header: "P5\n<width> <height>\n255\n", then one byte a pixel.
    const QList<QByteArray> header = pgm.left(40).split('\n');
    if (header.size() < 4)
        return 0.0;
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    const QByteArray pixels = pgm.mid(start);
    const auto dark = std::count_if(pixels.begin(), pixels.end(), [](char p) { return static_cast<uchar>(p) < 128; });
    return pixels.isEmpty() ? 0.0 : double(dark) / double(pixels.size());
}

TEST(PdfCanvas, GlyphsOfTheCjkSubsetsAreDrawn)
{
    // Drawn from the subsets: a font poppler cannot read it would take from
    // the system by its name, and say so.
    PdfFile f;
    PdfCanvas c(f.path);
    c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
    c.setFontSize(72);
    c.printText(0.5, 1.0, QStringLiteral("王小明"));
    c.printText(0.5, 3.0, QStringLiteral("김민준"));
    c.printerEndDoc();
    ASSERT_TRUE(c.ok());
    QByteArray complaints;
    EXPECT_GT(inkOfFirstPage(f.path, &complaints), 0.01);
    EXPECT_EQ(complaints.toStdString(), "");
}

TEST(PdfCanvas, CharactersNoFontHasCopyAsThemselvesAndAreReported)
{
    // Private-use characters, which no font of the system has: each is an
    // empty box (glyph 0 of the report font), yet copies as itself.
    const QStringList texts = {QStringLiteral("Roy, \uE000"), QStringLiteral("王, \uE001\uE002明"),
                               QStringLiteral("Tremblay, Marie")};
    PdfFile f;
    QStringList undrawn;
    EXPECT_EQ(drawnAndRead(f, texts, &undrawn), texts);
    EXPECT_EQ(undrawn, texts.mid(0, 2));
}

TEST(PdfCanvas, AFontThatCannotBeEmbeddedIsDrawnAsOutlinesThatCopyAsTheText)
{
    // Nimbus Sans (fonts-urw-base35) as Qt finds it has Type 1 outlines,
    // which are not embedded: its glyphs are painted as filled shapes, over
    // invisible glyphs of the report font that copy as the text.
    PdfFile f;
    PdfCanvas c(f.path);
    c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
    c.setFontName(QStringLiteral("Nimbus Sans"));
    c.setFontSize(72);
    c.printText(0.5, 1.0, QStringLiteral("MWMWMW"));
    c.printerEndDoc();
    ASSERT_TRUE(c.ok());
    EXPECT_GT(inkOfFirstPage(f.path), 0.005);
    EXPECT_EQ(pageLines(f.path), std::vector<QStringList>{{QStringLiteral("MWMWMW")}});
}

TEST(PdfCanvas, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    const QString cases[] = {dir.filePath(QStringLiteral("no-such-folder/out.pdf")), dir.path()};
    for (const QString& path : cases) {
        PdfCanvas c(path);
        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        c.printText(1.0, 1.0, QStringLiteral("Summary"));
        c.printerEndDoc();
        EXPECT_FALSE(c.ok()) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(PdfCanvas, ADocumentThatDoesNotComeToItsEndLeavesTheOlderFile)
{
    // A report that fails after its first page, and a run stopped by an
    // exception before the document was ended.
    ScriptedInteraction user; // the failure is told
    user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    Session session;
    SessionScope scope{session, user};
    const Company company;
    const YearTables tables;
    const PerKmRates rates;
    const std::pair<const char*, std::function<void(PdfCanvas&)>> stops[] = {
        {"a failed report",
         [&](PdfCanvas& c) {
             ReportContext ctx{session, c, company, rates, tables};
             reportFailed("PrintReports.PrintTBSummaryReport", ctx, std::runtime_error("damaged"));
         }},
        {"no end", [](PdfCanvas&) {}},
    };
    for (const auto& [what, stop] : stops) {
        PdfFile f;
        {
            QFile old(f.path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("last month's report");
        }
        {
            PdfCanvas c(f.path);
            c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
            c.printText(1.0, 1.0, QStringLiteral("Summary"));
            stop(c);
        }
        QFile old(f.path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "last month's report") << what;
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")}) << what;
    }
}

} // namespace
} // namespace kilvara::reports::testing
