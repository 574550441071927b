#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "presentation/widgets/drag_list/drag_and_drop_item_target.h"
#include "presentation/widgets/drag_list/drag_and_drop_item_wrapper.h"

DragAndDropListWrapper::DragAndDropListWrapper(std::shared_ptr<DragAndDropList> list,
                                               const DragAndDropBuilderParameters& parameters, QWidget* parent)
    : QWidget(parent), list_(std::move(list)), scroll_(new QScrollArea(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In place before the entries are made, so they are styled once.
    scroll_->setWidget(content);
    if (list_->header) column->addWidget(list_->header);
    for (const auto& item : list_->children) column->addWidget(new DragAndDropItemWrapper(item, parameters, content));
    column->addWidget(new DragAndDropItemTarget(list_, parameters, content), 1);
}
