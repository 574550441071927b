#pragma once
// Lets the user drag entries between several vertical lists and within one.
// The view lays nothing out itself: a builder returns the view to show and
// the lists in list-index order; the builder places each list's wrapper
// where it likes. On a drop the view works out the four indexes and reports
// them; it never changes the lists. The drag is our own, inside the window:
// a long press (timed by the Clock) picks an entry up, the mouse carries its
// image, and the release drops it.

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "presentation/widgets/drag_list/drag_and_drop_list.h"

class DragAndDropLists;
class DragAndDropItemWrapper;
class DragAndDropItemTarget;
namespace timebase {
class ClockTimer;
}

// What the builder hands to every wrapper and target.
struct DragAndDropBuilderParameters {
    static constexpr int kLongPressMs = 500;
    static constexpr int kAnimationMs = 150;
    static constexpr qreal kGhostOpacity = 0.3;
    static constexpr int kLastTargetHeight = 50;
    static constexpr int kListTargetSize = 110;

    QPointer<DragAndDropLists> view;
};

// What the builder returns.
struct FourQuadrantObject {
    QWidget* stack = nullptr;
    QList<std::shared_ptr<DragAndDropList>> lists;
};

class DragAndDropLists : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<FourQuadrantObject(const DragAndDropBuilderParameters&)>;
    using ItemReorder = std::function<void(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex)>;
    using ListReorder = std::function<void(int oldListIndex, int newListIndex)>;

    DragAndDropLists(Builder builder, ItemReorder onItemReorder, ListReorder onListReorder = {},
                     QWidget* parent = nullptr);
    ~DragAndDropLists() override;

    // Calls the builder again and shows what it returns; the previous view
    // goes (later, so a handler running inside it can finish).
    void rebuild();

    const QList<std::shared_ptr<DragAndDropList>>& lists() const { return lists_; }
    QWidget* stack() const { return stack_; }

    // While an entry is carried.
    bool isDragging() const { return dragged_ != nullptr; }
    std::shared_ptr<DragAndDropItem> draggedItem() const { return dragged_; }
    // The carried image (null when nothing is carried).
    QWidget* dragImage() const { return dragImage_; }
    // The wrapper or end area the carried entry hovers over, or null.
    QWidget* hoveredTarget() const { return hovered_; }

    // The drop handlers: work out the indexes and report them.
    void onItemReordered(const std::shared_ptr<DragAndDropItem>& dropped,
                         const std::shared_ptr<DragAndDropItem>& receiver);
    void onItemDropOnLastTarget(const std::shared_ptr<DragAndDropItem>& dropped,
                                const std::shared_ptr<DragAndDropList>& list);

    // Wrappers and end areas announce themselves when made.
    void registerItem(DragAndDropItemWrapper* wrapper);
    void registerEndTarget(DragAndDropItemTarget* target);

    // Drops the carried entry nowhere.
    void cancelDrag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DragAndDropItemWrapper* wrapperAt(QObject* object) const;
    void startDrag();
    void endPending();
    void moveDrag(const QPoint& local);
    void drop(const QPoint& local);
    QWidget* targetAt(const QPoint& local) const;
    void setHovered(QWidget* target);
    // The part of `w` not clipped by its parents, in this view's coordinates.
    QRect visibleRectOf(const QWidget* w) const;

    Builder builder_;
    ItemReorder onItemReorder_;
    ListReorder onListReorder_;
    QPointer<QWidget> stack_;
    QList<std::shared_ptr<DragAndDropList>> lists_;
    QList<QPointer<DragAndDropItemWrapper>> wrappers_;
    QList<QPointer<DragAndDropItemTarget>> endTargets_;

    // A press that may become a drag.
    QPointer<DragAndDropItemWrapper> pending_;
    QPoint pressLocal_;  // in this view
    QPoint grabOffset_;  // in the entry's view
    timebase::ClockTimer* longPress_ = nullptr;

    // The drag under way.
    std::shared_ptr<DragAndDropItem> dragged_;
    QPointer<DragAndDropItemWrapper> draggedWrapper_;
    QPointer<QWidget> dragImage_;
    QPixmap dragPixmap_;
    QPointer<QWidget> hovered_;
};
