#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

// One draggable entry of a list: its view and whether it can be picked up.
// An entry that cannot be dragged still takes drops before it. Entries are
// told apart by identity (the shared object), so a rebuild with new objects
// makes a drag under way refer to nothing.
struct DragAndDropItem {
    QPointer<QWidget> child;
    bool canDrag = true;
};

// One vertical list of the drag-and-drop view. Lists themselves are never
// dragged. The views are handed to the list's wrapper, which owns them.
struct DragAndDropList {
    // Above the entries; optional.
    QPointer<QWidget> header;
    // Below the entries, and the list's end drop area; without one an empty
    // area 50 high takes drops.
    QPointer<QWidget> lastTarget;
    QList<std::shared_ptr<DragAndDropItem>> children;
    bool canDrag = false;
};
