/*
 * A QLayout that places items in wrapping lines, left to right or right to left. A single routine,
 * arrange, both measures and places. heightForWidth and linesFor run it on a zero-height rect
 * without moving items, and setGeometry runs it to set each item's rect, so the measured lines and
 * the applied lines agree. The layout owns its items and deletes them when it is destroyed.
 */
#include "presentation/widgets/chip_flow_layout.h"

#include <QWidget>
#include <algorithm>

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
    // No margins by default; arrange subtracts any that a caller sets later.
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ChipFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ChipFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* ChipFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int ChipFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize ChipFlowLayout::minimumSize() const {
    QSize size;
    // The minimum is the largest single item's minimum, since every item can take a line of its
    // own.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ChipFlowLayout::sizeHint() const {
    // One line of everything: the width a parent may offer at most.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // Spacing goes only between visible items: hints of 40, 50 and 30 with spacing 8 give 136.
        width += hint.width() + (shown++ ? hSpacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void ChipFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QList<int> ChipFlowLayout::linesFor(int width) const {
    QList<int> lines;
    arrange(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

int ChipFlowLayout::arrange(const QRect& rect, bool apply, QList<int>* lines) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    // The direction comes from the parent widget; without a parent, items run left to right.
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = area.y();
    int lineHeight = 0;
    int line = 0;
    bool lineEmpty = true;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The size hint is capped by the item's maximum and raised to its minimum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // An item wider than the area is cut to the area's width; a negative width counts as 0.
        size.setWidth(std::min(size.width(), std::max(area.width(), 0)));
        // A line breaks only once it holds an item, so an oversized item takes a line of its own
        // and never leaves an empty line behind it.
        if (!lineEmpty && x + hSpacing_ + size.width() > area.width()) {
            y += lineHeight + vSpacing_;
            x = 0;
            lineHeight = 0;
            lineEmpty = true;
            ++line;
        }
        if (!lineEmpty) x += hSpacing_;
        if (apply) {
            // Right to left mirrors the offset from the area's right edge: an area spanning 0..199
            // with x 0 and width 40 puts the item at 160.
            const int left = rtl ? area.right() + 1 - x - size.width() : area.x() + x;
            item->setGeometry(QRect(QPoint(left, y), size));
        }
        if (lines) lines->append(line);
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
        lineEmpty = false;
    }
    // Height measured from the rect's top, with the bottom margin included: two lines of 20 with
    // vertical spacing 4 and no margins give 44. With no visible items the result is just the two
    // margins.
    return y + lineHeight - rect.y() + m.bottom();
}
