/*
 * Shows one list in a frameless scroll area whose content column holds the header, one wrapper per
 * entry, and the end target. insertItem and replaceItems keep list_->children and that column in
 * step; column positions are offset by one when a header exists. Wrappers are made with the stored
 * parameters, so each one registers with the same drag view.
 */
#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"

#include <QHash>
#include <QScrollArea>
#include <algorithm>
#include <QVBoxLayout>

#include "presentation/widgets/drag_list/drag_and_drop_item_target.h"
#include "presentation/widgets/drag_list/drag_and_drop_item_wrapper.h"
#include "presentation/widgets/layout_utils.h"

DragAndDropListWrapper::DragAndDropListWrapper(std::shared_ptr<DragAndDropList> list,
                                               const DragAndDropBuilderParameters& parameters, QWidget* parent)
    : QWidget(parent), list_(std::move(list)), parameters_(parameters), scroll_(new QScrollArea(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);

    // Made without a parent; setWidget below reparents it into the scroll viewport.
    auto* content = new QWidget;
    content_ = content;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column_ = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In place before the entries are made, so they are styled once.
    scroll_->setWidget(content);
    if (list_->header) column->addWidget(list_->header);
    for (const auto& item : list_->children) column->addWidget(new DragAndDropItemWrapper(item, parameters, content));
    // A stretch factor of 1 gives the end target all leftover height, so a drop below the last
    // entry lands on it.
    column->addWidget(new DragAndDropItemTarget(list_, parameters, content), 1);
}

DragAndDropItemWrapper* DragAndDropListWrapper::insertItem(int index, std::shared_ptr<DragAndDropItem> item) {
    // The index is clamped to the children's range; for example, index 7 with 3 children becomes
    // 3, which appends just before the end target.
    index = std::clamp(index, 0, int(list_->children.size()));
    list_->children.insert(index, item);
    auto* wrapper = new DragAndDropItemWrapper(std::move(item), parameters_, content_);
    // The header, when present, occupies column slot 0.
    column_->insertWidget((list_->header ? 1 : 0) + index, wrapper);
    // A layout only queues the show of a widget added to a shown parent;
    // shown now, the entry is laid out and painted with the others.
    if (content_->isVisible()) wrapper->show();
    return wrapper;
}

void DragAndDropListWrapper::replaceItems(int count, const QList<std::shared_ptr<DragAndDropItem>>& items) {
    // Clamping count the same way means asking for more entries than exist replaces them all.
    count = std::clamp(count, 0, int(list_->children.size()));
    const int first = list_->header ? 1 : 0;
    QHash<const DragAndDropItem*, DragAndDropItemWrapper*> kept;
    // Each takeAt(first) removes the next of the first count entries. Wrappers are kept by raw
    // item address so they can be matched by identity.
    for (int i = 0; i < count; ++i) {
        QLayoutItem* entry = column_->takeAt(first);
        if (auto* w = entry ? qobject_cast<DragAndDropItemWrapper*>(entry->widget()) : nullptr) kept.insert(w->item().get(), w);
        // This deletes only the layout item; the wrapper widget lives on in kept or is deleted
        // later.
        delete entry;
    }
    list_->children.erase(list_->children.begin(), list_->children.begin() + count);
    for (int i = 0; i < items.size(); ++i) {
        list_->children.insert(i, items[i]);
        // take() removes the match from kept, so a reused wrapper is not deleted. If items holds
        // the same entry twice, its second occurrence gets a new wrapper.
        DragAndDropItemWrapper* w = kept.take(items[i].get());
        const bool made = !w;
        if (made) w = new DragAndDropItemWrapper(items[i], parameters_, content_);
        column_->insertWidget(first + i, w);
        // Reused wrappers were never hidden, so only newly made ones need show().
        if (made && content_->isVisible()) w->show();
    }
    // The wrappers still in kept matched none of the new items.
    for (DragAndDropItemWrapper* w : std::as_const(kept)) deleteHiddenLater(w);
}

void DragAndDropListWrapper::reserveHeight(int extra) {
    // For example, with a column hint of 400 and an extra of 120, the content is held at least 520
    // high. Zero or a negative extra removes the minimum.
    content_->setMinimumHeight(extra > 0 ? column_->sizeHint().height() + extra : 0);
}
