#pragma once
#include <QWidget>
#include <memory>

#include "presentation/widgets/drag_list/drag_and_drop_list.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

class QScrollArea;

// The view of one list, as tall as the space it is given: a scroll view of
// the header, one wrapper per entry and the end drop area.
class DragAndDropListWrapper : public QWidget {
    Q_OBJECT
public:
    DragAndDropListWrapper(std::shared_ptr<DragAndDropList> list, const DragAndDropBuilderParameters& parameters,
                           QWidget* parent = nullptr);

    const std::shared_ptr<DragAndDropList>& list() const { return list_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    std::shared_ptr<DragAndDropList> list_;
    QScrollArea* scroll_;
};
