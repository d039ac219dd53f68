#pragma once
// A subset of a font program in the Compact Font Format (the 'CFF ' table of
// an OpenType font with PostScript outlines, such as the Noto CJK fonts),
// for a PDF file's CIDFontType0C font stream.

#include <QByteArray>

#include <vector>

namespace kilvara::pdf {

// The font program with the outlines of the glyphs `used` marks (and of
// .notdef) and the subroutines they call; the other subroutines are empty.
// In the subset of a CID-keyed font (the CJK ones) the glyph of id n in the
// font is CID n, and only the glyphs used are there; a name-keyed font,
// where a PDF takes a CID as the glyph id, keeps every glyph id with the
// unused glyphs empty. Either way the codes of a page are the font's glyph
// ids. Empty when the font program cannot be read.
QByteArray subsetCff(const QByteArray& cff, const std::vector<bool>& used);

} // namespace kilvara::pdf
