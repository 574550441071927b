/*
 * Keeps a map from row index to built widget for the rows in view plus kSpare on each side.
 * Scrolling, resizing and setRows all end in place(). place() drops rows outside that window,
 * builds or reuses the missing ones and positions each one at its index times the row height,
 * minus the scroll value. Tab moves through ensureVisible, so focus can reach rows not yet built.
 */
#include "presentation/widgets/lazy_row_list.h"

#include <QScrollBar>
#include <algorithm>

#include "presentation/widgets/layout_utils.h"

namespace {
// Rows built beyond each edge of the view, so a short scroll shows built rows.
constexpr int kSpare = 3;
}  // namespace

LazyRowList::LazyRowList(int rowHeight, QWidget* parent)
    : QAbstractScrollArea(parent), rowHeight_(std::max(rowHeight, 1)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // A scroll step of about a third of a row, kept above zero: a row height of 48 gives 17.
    verticalScrollBar()->setSingleStep(rowHeight_ / 3 + 1);
}

void LazyRowList::setRows(int count, Builder builder) { setRows(count, std::move(builder), Namer()); }

void LazyRowList::setRows(int count, Builder builder, Namer nameOf) {
    QHash<QString, QWidget*> spare;
    for (auto it = built_.cbegin(); it != built_.cend(); ++it) {
        QWidget* w = it.value();
        const auto name = names_.constFind(it.key());
        // Only named rows are kept, and only the first row of each name; an unnamed row or a
        // duplicate is deleted.
        if (nameOf && name != names_.cend() && !spare.contains(*name)) {
            spare.insert(*name, w);
            continue;
        }
        // A row may be rebuilding the list from its own click.
        deleteHiddenLater(w);
    }
    built_.clear();
    names_.clear();
    count_ = std::max(count, 0);
    builder_ = std::move(builder);
    nameOf_ = std::move(nameOf);
    spare_ = std::move(spare);
    // updateRange runs place(), which takes reused rows out of spare_. Whatever is still in spare_
    // afterwards was not needed.
    updateRange();
    // The kept rows no longer listed, or out of view.
    for (QWidget* w : std::as_const(spare_)) {
        if (w->hasFocus() || w->isAncestorOf(focusWidget())) setFocus(Qt::OtherFocusReason);
        deleteHiddenLater(w);
    }
    spare_.clear();
}

QList<QWidget*> LazyRowList::builtRows() const {
    QList<int> keys = built_.keys();
    std::sort(keys.begin(), keys.end());
    QList<QWidget*> out;
    for (int k : keys) out << built_.value(k);
    return out;
}

QWidget* LazyRowList::ensureVisible(int index) {
    if (index < 0 || index >= count_) return nullptr;
    QScrollBar* bar = verticalScrollBar();
    const int top = index * rowHeight_;
    const int h = viewport()->height();
    // Scrolls just enough. With rows 40 tall, a 200-pixel view and a value of 100, row 10 at 400
    // sets the value to 440 - 200 = 240.
    if (top < bar->value())
        bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + h)
        bar->setValue(top + rowHeight_ - h);
    // Called directly so the row gets built even when the scroll value did not change.
    place();
    return rowWidget(index);
}

void LazyRowList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateRange();
}

void LazyRowList::scrollContentsBy(int, int) { place(); }

void LazyRowList::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content height minus the view, never negative: 100 rows of 40 in a 300-pixel view give a
    // range of 0 to 3700.
    bar->setRange(0, std::max(0, count_ * rowHeight_ - viewport()->height()));
    place();
}

void LazyRowList::place() {
    const int top = verticalScrollBar()->value();
    const int h = std::max(viewport()->height(), rowHeight_);
    const int first = std::max(0, top / rowHeight_ - kSpare);
    // With top 400, rows of 40 and a 200-pixel view, the rows built are 7 through 18. An empty
    // list gives a last index of -1, so nothing is built.
    const int last = std::min(count_ - 1, (top + h) / rowHeight_ + kSpare);
    for (auto it = built_.begin(); it != built_.end();) {
        if (it.key() < first || it.key() > last) {
            QWidget* w = it.value();
            // Keeps the keyboard in the list when the focused row leaves.
            if (w->hasFocus() || w->isAncestorOf(focusWidget())) setFocus(Qt::OtherFocusReason);
            deleteHiddenLater(w);
            names_.remove(it.key());
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last && builder_; ++i) {
        QWidget* w = built_.value(i, nullptr);
        if (!w) {
            QString name;
            if (nameOf_) {
                name = nameOf_(i);
                // A row taken from spare_ here escapes the deletion at the end of setRows.
                w = spare_.take(name);
            }
            if (!w) w = builder_(i);
            // A null result leaves the slot empty, and place() tries it again next time.
            if (!w) continue;
            if (w->parentWidget() != viewport()) w->setParent(viewport());
            built_.insert(i, w);
            if (nameOf_) names_.insert(i, name);
        }
        w->setGeometry(0, i * rowHeight_ - top, viewport()->width(), rowHeight_);
        w->show();
    }
}

bool LazyRowList::focusNextPrevChild(bool next) {
    // Tab moves row by row and scrolls the next row into view.
    QWidget* f = focusWidget();
    int at = -1;
    for (auto it = built_.cbegin(); it != built_.cend(); ++it)
        if (it.value() == f || it.value()->isAncestorOf(f)) at = it.key();
    if (at < 0) return QAbstractScrollArea::focusNextPrevChild(next);
    const int to = at + (next ? 1 : -1);
    if (to < 0 || to >= count_) return QAbstractScrollArea::focusNextPrevChild(next);
    if (QWidget* w = ensureVisible(to)) {
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}
