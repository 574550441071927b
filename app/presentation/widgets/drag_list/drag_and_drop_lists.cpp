/*
 * Runs the lists' press-and-hold drag through an application-wide event filter. A left press on a
 * draggable entry records the press point and starts a single-shot long-press timer, and moving
 * beyond the start-drag distance first cancels it. On timeout the entry's view is grabbed into a
 * floating DragImage. Later moves carry that image and update the hovered wrapper or end target. A
 * release resets the drag through cancelDrag and then reports the computed indexes; Escape resets
 * it without reporting anything. rebuild replaces the shown widget tree, the lists, and every
 * registered wrapper and target.
 */
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "presentation/widgets/drag_list/drag_and_drop_item_target.h"
#include "presentation/widgets/drag_list/drag_and_drop_item_wrapper.h"
#include "presentation/widgets/view_palette.h"
#include "timebase/clock.h"

namespace {

// The carried image: the entry's picture on the theme colour.
class DragImage : public QWidget {
public:
    // Sized in device-independent pixels; for example, a 400×80 grab at a device pixel ratio of 2
    // gives a 200×40 widget.
    DragImage(const QPixmap& picture, const QColor& material, QWidget* parent)
        : QWidget(parent), picture_(picture), material_(material) {
        // The image ignores the mouse, so it never becomes the receiver of the presses and moves
        // the filter watches.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize((picture.size() / picture.devicePixelRatio()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The theme colour fills behind the nearly opaque picture, so transparent parts of the
        // entry do not show the lists beneath.
        p.fillRect(rect(), material_);
        p.setOpacity(0.92);
        p.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    QColor material_;
};

}  // namespace

DragAndDropLists::DragAndDropLists(Builder builder, ItemReorder onItemReorder, ListReorder onListReorder,
                                   QWidget* parent)
    : QWidget(parent),
      builder_(std::move(builder)),
      onItemReorder_(std::move(onItemReorder)),
      onListReorder_(std::move(onListReorder)) {
    longPress_ = timebase::Clock::instance().createTimer(this);
    longPress_->setSingleShot(true);
    connect(longPress_, &timebase::ClockTimer::timeout, this, [this] { startDrag(); });
    // Filtering at qApp means presses on any child of an entry, however deep, reach eventFilter.
    qApp->installEventFilter(this);
    rebuild();
}

DragAndDropLists::~DragAndDropLists() {
    // The application object may already be gone at shutdown.
    if (qApp) qApp->removeEventFilter(this);
}

void DragAndDropLists::rebuild() {
    // The new wrappers and targets re-register through parameters.view while the builder runs, so
    // stale registrations must go first.
    wrappers_.clear();
    endTargets_.clear();
    hovered_ = nullptr;
    DragAndDropBuilderParameters parameters;
    parameters.view = this;
    // With no builder, the view shows nothing and has no lists.
    FourQuadrantObject built = builder_ ? builder_(parameters) : FourQuadrantObject{};
    lists_ = built.lists;
    if (stack_) {
        // The old tree is hidden at once but deleted later, because the event that led to the
        // rebuild may still be running inside it.
        stack_->hide();
        stack_->deleteLater();
    }
    stack_ = built.stack;
    if (stack_) {
        // A builder that made it inside this view spares a second styling
        // of every entry (see QWidget::setParent).
        if (stack_->parentWidget() != this) stack_->setParent(this);
        stack_->setGeometry(rect());
        stack_->show();
        // The stack is kept below the drag image, which is raised again if a drag is under way.
        stack_->lower();
    }
    if (dragImage_) dragImage_->raise();
}

void DragAndDropLists::resizeEvent(QResizeEvent*) {
    if (stack_) stack_->setGeometry(rect());
}

void DragAndDropLists::registerItem(DragAndDropItemWrapper* wrapper) { wrappers_.append(wrapper); }
void DragAndDropLists::registerEndTarget(DragAndDropItemTarget* target) { endTargets_.append(target); }

DragAndDropItemWrapper* DragAndDropLists::wrapperAt(QObject* object) const {
    // The walk goes up from the pressed object to this view; a wrapper registered with another
    // view yields nothing.
    for (QObject* o = object; o && o != this; o = o->parent()) {
        if (auto* wrapper = qobject_cast<DragAndDropItemWrapper*>(o))
            return wrapper->view() == this ? wrapper : nullptr;
        // Buttons inside an entry keep their own press.
        if (qobject_cast<QAbstractButton*>(o)) return nullptr;
    }
    return nullptr;
}

bool DragAndDropLists::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A second press during a pending press or a drag is ignored.
        if (dragged_ || pending_) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        DragAndDropItemWrapper* wrapper = wrapperAt(watched);
        if (!wrapper || !wrapper->item()->canDrag || !wrapper->item()->child) break;
        const QPoint global = mouse->globalPosition().toPoint();
        pending_ = wrapper;
        // Recording both the press point and its offset inside the entry lets the carried image
        // keep the same spot under the cursor.
        pressLocal_ = mapFromGlobal(global);
        grabOffset_ = wrapper->item()->child->mapFromGlobal(global);
        longPress_->start(DragAndDropBuilderParameters::kLongPressMs);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
        if (dragged_) {
            moveDrag(local);
            // Consuming moves during a drag stops scroll areas and entries underneath from
            // reacting to them.
            return true;
        }
        if (pending_ && (local - pressLocal_).manhattanLength() > QApplication::startDragDistance())
            endPending();  // moved before the long press: a swipe or a scroll, not a drag
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragged_ && mouse->button() == Qt::LeftButton) {
            drop(mapFromGlobal(mouse->globalPosition().toPoint()));
            return true;
        }
        // A release before the long press ends it as an ordinary click; the event still passes on.
        if (pending_) endPending();
        break;
    }
    case QEvent::KeyPress:
        if (dragged_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelDrag();
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void DragAndDropLists::endPending() {
    longPress_->stop();
    pending_ = nullptr;
}

void DragAndDropLists::startDrag() {
    DragAndDropItemWrapper* wrapper = pending_;
    pending_ = nullptr;
    // The pending wrapper may have been deleted (the QPointer is then null) or hidden by a rebuild
    // during the wait; then no drag starts.
    if (!wrapper || !wrapper->item()->child || !wrapper->isVisible()) return;
    QWidget* child = wrapper->item()->child;
    dragged_ = wrapper->item();
    draggedWrapper_ = wrapper;
    // The grab is taken while the view is still visible, before setDragging hides it.
    dragPixmap_ = child->grab();
    dragImage_ = new DragImage(dragPixmap_, ViewPalette::primary(this), this);
    dragImage_->move(pressLocal_ - grabOffset_);
    dragImage_->show();
    dragImage_->raise();
    wrapper->setDragging(true);
    // Hit-testing at once marks the hovered target before the first move.
    moveDrag(pressLocal_);
}

void DragAndDropLists::moveDrag(const QPoint& local) {
    if (dragImage_) dragImage_->move(local - grabOffset_);
    setHovered(targetAt(local));
}

QRect DragAndDropLists::visibleRectOf(const QWidget* w) const {
    // The rectangle is intersected with each ancestor's rectangle, so a wrapper scrolled outside
    // its scroll area's viewport cannot be hit even though its own geometry covers the point.
    QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
        r &= QRect(p->mapTo(this, QPoint(0, 0)), p->size());
    return r & rect();
}

QWidget* DragAndDropLists::targetAt(const QPoint& local) const {
    // Entry wrappers are tested before end targets, and the carried entry's own wrapper is
    // skipped.
    for (const auto& w : wrappers_)
        if (w && w != draggedWrapper_ && w->isVisible() && visibleRectOf(w).contains(local)) return w;
    for (const auto& t : endTargets_)
        if (t && t->isVisible() && visibleRectOf(t).contains(local)) return t;
    return nullptr;
}

void DragAndDropLists::setHovered(QWidget* target) {
    if (hovered_ == target) return;
    // The previous target's hover is cleared with a null image before the new one gets the carried
    // picture.
    if (auto* w = qobject_cast<DragAndDropItemWrapper*>(hovered_)) w->setHovering({});
    if (auto* t = qobject_cast<DragAndDropItemTarget*>(hovered_)) t->setHovering({});
    hovered_ = target;
    if (auto* w = qobject_cast<DragAndDropItemWrapper*>(target)) w->setHovering(dragPixmap_);
    if (auto* t = qobject_cast<DragAndDropItemTarget*>(target)) t->setHovering(dragPixmap_);
}

void DragAndDropLists::cancelDrag() {
    setHovered(nullptr);
    if (draggedWrapper_) draggedWrapper_->setDragging(false);
    draggedWrapper_ = nullptr;
    if (dragImage_) dragImage_->deleteLater();
    dragImage_ = nullptr;
    dragPixmap_ = {};
    dragged_.reset();
}

void DragAndDropLists::drop(const QPoint& local) {
    // The carried entry is copied because cancelDrag below resets dragged_.
    const std::shared_ptr<DragAndDropItem> dropped = dragged_;
    QPointer<QWidget> target = targetAt(local);
    std::shared_ptr<DragAndDropItem> receiver;
    std::shared_ptr<DragAndDropList> list;
    if (auto* w = qobject_cast<DragAndDropItemWrapper*>(target.data())) receiver = w->item();
    if (auto* t = qobject_cast<DragAndDropItemTarget*>(target.data())) list = t->list();
    // The drag is fully reset before reporting, so the reorder callback may rebuild the lists
    // freely.
    cancelDrag();
    if (receiver)
        onItemReordered(dropped, receiver);
    else if (list)
        onItemDropOnLastTarget(dropped, list);
}

void DragAndDropLists::onItemReordered(const std::shared_ptr<DragAndDropItem>& dropped,
                                       const std::shared_ptr<DragAndDropItem>& receiver) {
    int oldItem = -1, oldList = -1, r = -1, newList = -1;
    // Entries are matched by shared-object identity, and the search stops once both the dropped
    // entry and the receiver are found.
    for (int l = 0; l < lists_.size() && (oldItem < 0 || r < 0); ++l) {
        const auto& children = lists_[l]->children;
        for (int i = 0; i < children.size(); ++i) {
            if (oldItem < 0 && children[i] == dropped) {
                oldItem = i;
                oldList = l;
            }
            if (r < 0 && children[i] == receiver) {
                r = i;
                newList = l;
            }
        }
    }
    // The lists were rebuilt with new entries while the drag was under way.
    if (oldItem < 0 || r < 0) return;
    // In the same list, a receiver after the dropped entry shifts up once that entry is taken out.
    // For example, dropping entry 1 on entry 4 reports 3, so it lands just before the receiver.
    // Across lists, the receiver's index is used unchanged.
    const int newItem = (oldList == newList && r > oldItem) ? r - 1 : r;
    if (onItemReorder_) onItemReorder_(oldItem, oldList, newItem, newList);
}

void DragAndDropLists::onItemDropOnLastTarget(const std::shared_ptr<DragAndDropItem>& dropped,
                                              const std::shared_ptr<DragAndDropList>& list) {
    int oldItem = -1, oldList = -1, newList = -1;
    for (int l = 0; l < lists_.size(); ++l) {
        if (lists_[l] == list) newList = l;
        const auto& children = lists_[l]->children;
        for (int i = 0; i < children.size() && oldItem < 0; ++i)
            if (children[i] == dropped) {
                oldItem = i;
                oldList = l;
            }
    }
    if (oldItem < 0 || newList < 0) return;
    const int count = int(lists_[newList]->children.size());
    // Appending in the same list means the last slot after removal; for example, with 5 entries
    // that is 4. Appending to another list with 5 entries gives 5.
    const int newItem = (oldList == newList) ? count - 1 : count;
    if (onItemReorder_) onItemReorder_(oldItem, oldList, newItem, newList);
}
