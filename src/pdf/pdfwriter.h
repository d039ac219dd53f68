#pragma once
// A PDF document written page by page: glyph runs in embedded TrueType
// fonts, stroked rules and filled outlines, in points from the top-left
// corner of the page. Each page is compressed and written when the next
// one starts, so memory does not grow with the number of pages; the fonts,
// with the glyphs of every page, are written at the end.
//
// Why the program writes its own PDF rather than printing to Qt's PDF
// printer: a report of a large fleet runs to thousands of pages, and its
// users search and copy figures from it. Here each string the report draws
// is one text run, so a name or an amount is found and copied whole as it
// was drawn; only the glyphs the document uses go into its font subsets, so
// the file stays small; and nothing of a finished page is held, so memory
// stays flat however many pages the report has. The file is written under a
// working name and takes its own only when the document ends whole
// (output/outputfile.h).

#include "pdffont.h"
#include "pdfobjects.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QPainterPath;
class QRawFont;

namespace kilvara::pdf {

class Writer {
public:
    // The file at `path` is made with the first page and put in place
    // (over a file of that name only with `replace`) when the document is
    // finished; see ObjectFile.
    Writer(const QString& path, const QString& creator, bool replace = true);
    ~Writer();

    // False once the file could not be created or written.
    bool ok() const { return m_file.ok(); }
    const output::FileError& error() const { return m_file.error(); }
    // Whether finish() put the document in place.
    bool saved() const { return m_file.saved(); }
    // Drops the document: a file of that name stays as it was.
    void discard() { m_file.discard(); }

    // Ends the page before and starts one of that size; false when the
    // file cannot be created.
    bool beginPage(double width, double height);

    // The embedded font of a raw font, or nullptr when it cannot be
    // embedded (no TrueType outlines).
    EmbeddedFont* font(const QRawFont& raw);

    // Glyphs at `size` points, the first with its baseline origin at (x, y),
    // each of the others where the advance of the one before ends; an
    // `invisible` run is only there to be searched and copied.
    void showGlyphs(EmbeddedFont& font, double size, double x, double y, const quint32* glyphs, qsizetype count,
                    bool invisible = false);
    // What is drawn up to endActualText() copies as `text`, whatever its
    // glyphs stand for (a marked-content span with its actual text).
    void beginActualText(QStringView text);
    void endActualText();
    // A rule of that width with flat ends.
    void strokeLine(double x1, double y1, double x2, double y2, double width);
    // An outline filled by the non-zero winding rule.
    void fillPath(const QPainterPath& path);

    // Ends the last page and writes the fonts, the page tree and the
    // document information; false when the file could not be written.
    // A document without pages writes nothing.
    bool finish();

private:
    void endPage();
    void endText();
    void point(double x, double y);

    ObjectFile m_file;
    QString m_creator;
    int m_catalog = 0, m_pageTree = 0, m_resources = 0, m_info = 0;
    std::vector<int> m_pages;
    std::vector<std::unique_ptr<EmbeddedFont>> m_fonts;
    QHash<QByteArray, EmbeddedFont*> m_fontsByKey; // nullptr: cannot be embedded

    // The page being written.
    bool m_pageOpen = false;
    double m_height = 0.0;
    int m_contentObject = 0;
    QByteArray m_content;
    bool m_inText = false;
    const EmbeddedFont* m_textFont = nullptr;
    double m_textSize = 0.0;
    bool m_invisible = false; // the text rendering mode (the page starts visible)
    double m_lineX = 0.0, m_lineY = 0.0; // the text line's start
    double m_lineWidth = -1.0;
};

} // namespace kilvara::pdf
