#pragma once
// Rows of a list or tree tall enough for every letter of the font: with some
// fonts an accented capital ("É") reaches above the height a row is given
// from the font's ascent and descent, and the row cuts its accent off.

class QAbstractItemView;

namespace kilvara {

void giveRowsFullHeight(QAbstractItemView* view);

} // namespace kilvara
