/*
 * Wraps one entry's view in a zero-margin column and registers it with the drag view. The drag
 * view then drives it through setDragging and setHovering. The ghost is inserted above the view
 * only on the first real hover, and a null image clears the hover.
 */
#include "presentation/widgets/drag_list/drag_and_drop_item_wrapper.h"

#include <QVBoxLayout>

#include "presentation/widgets/drag_list/drag_ghost.h"

DragAndDropItemWrapper::DragAndDropItemWrapper(std::shared_ptr<DragAndDropItem> item,
                                               const DragAndDropBuilderParameters& parameters, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), view_(parameters.view) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The child is a QPointer and may be null; the wrapper is then an empty drop area.
    if (item_->child) column->addWidget(item_->child);
    if (view_) view_->registerItem(this);
}

void DragAndDropItemWrapper::setDragging(bool dragging) {
    dragging_ = dragging;
    // Hiding the carried entry's view while it is dragged; the drag view's own image stands in for
    // it.
    if (item_->child) item_->child->setVisible(!dragging);
}

void DragAndDropItemWrapper::setHovering(const QPixmap& image) {
    // A null image before any ghost exists creates nothing, so clearing a hover that never
    // happened costs no widget.
    if (!ghost_ && !image.isNull()) {
        // Above the entry, where the carried one would land.
        ghost_ = new DragGhost(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, ghost_);
        ghost_->show();
    }
    // A null image here makes the existing ghost show nothing.
    if (ghost_) ghost_->showImage(image);
    // An entry that cannot move gives its place to the ghost while hovered.
    if (!item_->canDrag && item_->child && !dragging_) item_->child->setVisible(image.isNull());
}

bool DragAndDropItemWrapper::isHovered() const { return ghost_ && ghost_->isShowing(); }
