#pragma once
#include <QWidget>
#include <memory>

#include "presentation/widgets/drag_list/drag_and_drop_list.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

class DragAndDropItemWrapper;
class QScrollArea;
class QVBoxLayout;

// The view of one list, as tall as the space it is given: a scroll view of
// the header, one wrapper per entry and the end drop area.
class DragAndDropListWrapper : public QWidget {
    Q_OBJECT
public:
    DragAndDropListWrapper(std::shared_ptr<DragAndDropList> list, const DragAndDropBuilderParameters& parameters,
                           QWidget* parent = nullptr);

    const std::shared_ptr<DragAndDropList>& list() const { return list_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Adds an entry at `index` of the list after it was built: into the
    // list's children (so the drop indexes count it) and its wrapper into
    // the column, made inside the column so it is styled once.
    DragAndDropItemWrapper* insertItem(int index, std::shared_ptr<DragAndDropItem> item);
    // Puts `items` in place of the first `count` entries. An item that is
    // one of those entries keeps its view, moved to its new place; the views
    // of the entries left out are deleted once control returns to the event
    // loop (one of them may be handling the click that led here).
    void replaceItems(int count, const QList<std::shared_ptr<DragAndDropItem>>& items);
    // Keeps the list `extra` pixels taller than its entries, for entries
    // still to be made (0: as tall as its entries).
    void reserveHeight(int extra);

private:
    std::shared_ptr<DragAndDropList> list_;
    DragAndDropBuilderParameters parameters_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};
