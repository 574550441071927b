#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "presentation/widgets/drag_list/drag_and_drop_list.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

class DragGhost;

// The end drop area of a list: a ghost area, then the list's last-target
// view (or an empty area 50 high), stretching over the rest of the list's
// height so a drop anywhere below the entries appends.
class DragAndDropItemTarget : public QWidget {
    Q_OBJECT
public:
    DragAndDropItemTarget(std::shared_ptr<DragAndDropList> list, const DragAndDropBuilderParameters& parameters,
                          QWidget* parent = nullptr);

    const std::shared_ptr<DragAndDropList>& list() const { return list_; }
    void setHovering(const QPixmap& image);
    bool isHovered() const;

private:
    std::shared_ptr<DragAndDropList> list_;
    DragGhost* ghost_;
};
