/*
 * Builds a list's end drop area as a column: a ghost first, then the list's last-target view or a
 * fixed 50-high spacer, then stretch. It registers itself with the drag view so that view's hit
 * test can find it. Hover state lives entirely in the ghost.
 */
#include "presentation/widgets/drag_list/drag_and_drop_item_target.h"

#include <QVBoxLayout>

#include "presentation/widgets/drag_list/drag_ghost.h"

DragAndDropItemTarget::DragAndDropItemTarget(std::shared_ptr<DragAndDropList> list,
                                             const DragAndDropBuilderParameters& parameters, QWidget* parent)
    : QWidget(parent), list_(std::move(list)), ghost_(new DragGhost(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ghost_);
    if (list_->lastTarget) {
        column->addWidget(list_->lastTarget);
    } else {
        auto* empty = new QWidget(this);
        // The spacer keeps a droppable strip even when the list gives no last-target view.
        empty->setFixedHeight(DragAndDropBuilderParameters::kLastTargetHeight);
        column->addWidget(empty);
    }
    // The stretch pushes the ghost and end view to the top while the area grows to fill the rest
    // of the list's height.
    column->addStretch(1);
    setMinimumHeight(DragAndDropBuilderParameters::kLastTargetHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The parameters hold a QPointer, so a view that is already gone is skipped.
    if (parameters.view) parameters.view->registerEndTarget(this);
}

void DragAndDropItemTarget::setHovering(const QPixmap& image) { ghost_->showImage(image); }

// Hovered means the ghost is currently showing an image.
bool DragAndDropItemTarget::isHovered() const { return ghost_->isShowing(); }
