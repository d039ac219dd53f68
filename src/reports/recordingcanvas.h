#pragma once
// A canvas that keeps what the reports draw: every text with its position
// and font, every line, the page set-ups and the page ends. Tests compare
// what a report drew instead of pixels.

#include "canvas.h"

#include <vector>

namespace kilvara::reports {

class RecordingCanvas : public Canvas {
public:
    struct Text : PlacedText {
        int page = 0; // from 0; counts the page ends before it
        double right() const { return left + measureTextWidth(font, text); }
    };
    struct Line : PlacedLine {
        int page = 0;
    };
    struct Setup {
        int page = 0;
        PaperSize paper = PaperSize::Letter;
        Orientation orientation = Orientation::Portrait;
    };

    void printerNewPage() override { ++m_page; }
    void printerEndDoc() override { ++m_endDocs; }

    const std::vector<Text>& texts() const { return m_texts; }
    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<Setup>& setups() const { return m_setups; }
    int pageEnds() const { return m_page; }
    int endDocs() const { return m_endDocs; }

    // The texts of one page, or those equal to a text.
    std::vector<Text> textsOnPage(int page) const;
    std::vector<Text> find(const QString& text) const;
    // The first text equal to `text`; a default Text (empty) when none.
    Text first(const QString& text) const;
    bool contains(const QString& text) const { return !find(text).empty(); }
    // The texts drawn at one anchor (within 0.001 inch), in order.
    std::vector<Text> atAnchor(double anchor, Align align) const;

protected:
    void beginReport(PaperSize paper, Orientation orientation) override
    {
        m_setups.push_back({m_page, paper, orientation});
    }
    void drawText(const PlacedText& text) override;
    void drawLine(const PlacedLine& line) override;

private:
    std::vector<Text> m_texts;
    std::vector<Line> m_lines;
    std::vector<Setup> m_setups;
    int m_page = 0;
    int m_endDocs = 0;
};

} // namespace kilvara::reports
