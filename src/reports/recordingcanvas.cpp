/*
 * Keeps each drawn text and line in memory, tagged with the page that was current when it was
 * drawn. The query methods then scan the recorded texts in drawing order.
 */
#include "recordingcanvas.h"

#include <cmath>

namespace kilvara::reports {

void RecordingCanvas::drawText(const PlacedText& text)
{
    Text t;
    // Copies the placed text through its base, then sets the page on top of it.
    static_cast<PlacedText&>(t) = text;
    t.page = m_page;
    m_texts.push_back(t);
}

void RecordingCanvas::drawLine(const PlacedLine& line)
{
    Line l;
    static_cast<PlacedLine&>(l) = line;
    l.page = m_page;
    m_lines.push_back(l);
}

std::vector<RecordingCanvas::Text> RecordingCanvas::textsOnPage(int page) const
{
    std::vector<Text> out;
    for (const Text& t : m_texts)
        if (t.page == page)
            out.push_back(t);
    return out;
}

std::vector<RecordingCanvas::Text> RecordingCanvas::find(const QString& text) const
{
    std::vector<Text> out;
    for (const Text& t : m_texts)
        if (t.text == text)
            out.push_back(t);
    return out;
}

RecordingCanvas::Text RecordingCanvas::first(const QString& text) const
{
    for (const Text& t : m_texts)
        if (t.text == text)
            return t;
    // When no text matches, a default-constructed Text is returned.
    return {};
}

std::vector<RecordingCanvas::Text> RecordingCanvas::atAnchor(double anchor, Align align) const
{
    std::vector<Text> out;
    for (const Text& t : m_texts)
        if (t.align == align && std::abs(t.anchor - anchor) < 0.001)
            out.push_back(t);
    return out;
}

} // namespace kilvara::reports
