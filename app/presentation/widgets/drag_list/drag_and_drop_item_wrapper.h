#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "presentation/widgets/drag_list/drag_and_drop_list.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

class DragGhost;

// One entry of a list: its view below a ghost area. The whole wrapper takes
// drops; while another entry hovers over it, that entry's faint copy shows
// above it. While the entry itself is carried its place is empty.
class DragAndDropItemWrapper : public QWidget {
    Q_OBJECT
public:
    DragAndDropItemWrapper(std::shared_ptr<DragAndDropItem> item, const DragAndDropBuilderParameters& parameters,
                           QWidget* parent = nullptr);

    const std::shared_ptr<DragAndDropItem>& item() const { return item_; }
    DragAndDropLists* view() const { return view_; }

    void setDragging(bool dragging);
    bool isDragging() const { return dragging_; }
    // The carried entry's image, or null when nothing hovers here.
    void setHovering(const QPixmap& image);
    bool isHovered() const;
    // Made at the first hover (most entries never see one); null before.
    DragGhost* ghost() const { return ghost_; }

private:
    std::shared_ptr<DragAndDropItem> item_;
    QPointer<DragAndDropLists> view_;
    DragGhost* ghost_ = nullptr;
    bool dragging_ = false;
};
