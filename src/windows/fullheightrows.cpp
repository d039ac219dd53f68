/*
 * Installs on a view a delegate whose rows are never shorter than the ink of accented capitals and
 * descending letters in the row's font, plus a small margin.
 */
#include "fullheightrows.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kilvara {

namespace {

class FullHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The capitals with marks above them, and letters that reach below.
        const QRect ink = QFontMetrics(option.font).boundingRect(QString::fromUtf8("ÉÈÊÀÂÇÔÖÜgjpqy"));
        // Four pixels of room beyond the ink; a taller default hint is kept as it is.
        size.setHeight(std::max(size.height(), ink.height() + 4));
        return size;
    }
};

} // namespace

void giveRowsFullHeight(QAbstractItemView* view)
{
    // The view owns the delegate and replaces any delegate set before.
    view->setItemDelegate(new FullHeightDelegate(view));
}

} // namespace kilvara
