/*
 * Turns a content widget into a swipeable row. The event filter on the content sends its mouse,
 * key and context-menu events to handleMouse, handleKey and showContextMenu, which all move the
 * row through setOffset. setOffset clamps the offset to half the width on sides that have an
 * action, then layoutPanes shifts the content by the offset and fits the lazily built action
 * buttons to the strip it uncovers. Releasing a drag snaps the row open or shut at a quarter of
 * the width, and trigger closes the row before running the action.
 */
#include "presentation/widgets/swipe_action_row.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/icons/icon_utils.h"

namespace {

// Edge of a pane's icon in pixels; menu entries draw theirs at 16.
constexpr int kIconSize = 20;

// The name when set, otherwise the label, so an icon-only pane with an empty label can still carry
// a name.
QString menuText(const SwipeActionRow::Action& a) { return a.name.isEmpty() ? a.label : a.name; }

}  // namespace

// Reparents the content and filters its events so drags on it move the row; focus goes to the
// content. A content of fixed height (minimum equal to maximum) fixes the row's height too, and
// show() is needed because reparenting hides a widget.
SwipeActionRow::SwipeActionRow(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    content_->setParent(this);
    content_->installEventFilter(this);
    setFocusProxy(content_);
    setSizePolicy(content_->sizePolicy());
    if (content_->minimumHeight() == content_->maximumHeight()) setFixedHeight(content_->minimumHeight());
    content_->show();
}

// The row is as large as its face; the panes add no size.
QSize SwipeActionRow::sizeHint() const { return content_->sizeHint(); }

// A replaced action drops its old button, which is rebuilt with the new look at the next swipe. If
// the side losing its action is the uncovered one, the row closes so no offset is left on a side
// without an action.
void SwipeActionRow::setAction(Side side, Action action) {
    Slot& s = slot(side);
    s.action = std::move(action);
    if (s.button) {
        s.button->deleteLater();
        s.button = nullptr;
    }
    if (!hasAction(side) && ((side == Side::Start && offset_ > 0) || (side == Side::End && offset_ < 0))) close();
    layoutPanes();
}

bool SwipeActionRow::hasAction(Side side) const { return slot(side).action.has_value(); }

// Builds a side's button once, and not at all without an action. The tooltip is set only for an
// icon-only pane; the button takes no focus so keys stay with the content, and a click runs
// trigger for its side.
void SwipeActionRow::makeButton(Side side) {
    Slot& s = slot(side);
    if (s.button || !s.action) return;
    const Action& a = *s.action;
    auto* b = new QPushButton(a.label, this);
    b->setObjectName(side == Side::Start ? QStringLiteral("swipeStartAction") : QStringLiteral("swipeEndAction"));
    if (!a.icon.isEmpty()) {
        b->setIcon(IconUtils::icon(a.icon, QColor(Qt::white), kIconSize));
        b->setIconSize(QSize(kIconSize, kIconSize));
    }
    b->setAccessibleName(menuText(a));
    b->setToolTip(a.label.isEmpty() ? menuText(a) : QString());
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: 12px; }")
                         .arg(a.color.name()));
    connect(b, &QPushButton::clicked, this, [this, side] { trigger(side); });
    s.button = b;
}

// Builds the button on demand, hence the const_cast; still nullptr when the side has no action.
QPushButton* SwipeActionRow::paneButton(Side side) const {
    auto* self = const_cast<SwipeActionRow*>(this);
    self->makeButton(side);
    return slot(side).button;
}

// Only the uncovered side's button is built. Example: width 300, offset 60 puts the start button
// at x 0 to 60 and the content at x 60, its last 60 pixels past the row's edge; offset -60 puts
// the end button at x 240 to 300.
void SwipeActionRow::layoutPanes() {
    if (offset_ > 0) makeButton(Side::Start);
    if (offset_ < 0) makeButton(Side::End);
    // Each pane covers only what the face uncovers, so a face without a
    // background of its own never shows a pane through it.
    if (QPushButton* b = start_.button) {
        b->setGeometry(0, 0, std::max(offset_, 0), height());
        b->setVisible(offset_ > 0);
    }
    if (QPushButton* b = end_.button) {
        const int w = std::max(-offset_, 0);
        b->setGeometry(width() - w, 0, w, height());
        b->setVisible(offset_ < 0);
    }
    content_->setGeometry(offset_, 0, width(), height());
}

void SwipeActionRow::resizeEvent(QResizeEvent*) {
    // An open row stays open over the new half.
    if (const auto side = openSide(); side && pressed_ == false)
        offset_ = side == Side::Start ? width() / 2 : -(width() / 2);
    // setOffset clamps the offset to the new half width and lays the panes out again.
    setOffset(offset_);
}

// The range is [-half, half], each bound shrinking to 0 on a side without an action: width 301
// with only an end action gives [-150, 0]. Panes are laid out even when the offset stays, and
// signals fire only on a change: closed on reaching 0, opened when a side becomes fully open that
// was not before.
void SwipeActionRow::setOffset(int offset) {
    const int half = width() / 2;
    const int low = hasAction(Side::End) ? -half : 0;
    const int high = hasAction(Side::Start) ? half : 0;
    const int old = offset_;
    const auto wasOpen = openSide();
    offset_ = std::clamp(offset, low, high);
    layoutPanes();
    if (offset_ == old) return;
    if (offset_ == 0) emit closed();
    if (const auto side = openSide(); side && side != wasOpen) emit opened(*side);
}

// Open means exactly half the width; a row 0 or 1 pixel wide (half 0) is never open, so offset 0
// never reads as open.
std::optional<SwipeActionRow::Side> SwipeActionRow::openSide() const {
    const int half = width() / 2;
    if (half <= 0) return std::nullopt;
    if (offset_ == half) return Side::Start;
    if (offset_ == -half) return Side::End;
    return std::nullopt;
}

// Does nothing for a side without an action; otherwise uncovers the full half, emitting opened.
void SwipeActionRow::open(Side side) {
    if (!hasAction(side)) return;
    setOffset(side == Side::Start ? width() / 2 : -(width() / 2));
}

void SwipeActionRow::close() { setOffset(0); }

void SwipeActionRow::trigger(Side side) {
    if (!hasAction(side)) return;
    // The action may rebuild the list and delete this row.
    const std::function<void()> run = slot(side).action->run;
    // The callback was copied above, so it still runs after close() even if it deletes the row;
    // nothing of the row is touched after it.
    close();
    if (run) run();
}

// Lists the start action, then the end action, each iconed in its own colour; the end entry shows
// Delete, the key handleKey acts on. The QPointer stops an entry from reaching a row deleted while
// the non-blocking menu is open.
QMenu* SwipeActionRow::showContextMenu(const QPoint& globalPos) {
    if (!hasAction(Side::Start) && !hasAction(Side::End)) return nullptr;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (Side side : {Side::Start, Side::End}) {
        if (!hasAction(side)) continue;
        const Action& a = *slot(side).action;
        QAction* item = menu->addAction(IconUtils::icon(a.icon, a.color, 16), menuText(a));
        if (side == Side::End) item->setShortcut(QKeySequence(Qt::Key_Delete));
        QPointer<SwipeActionRow> self(this);
        connect(item, &QAction::triggered, this, [self, side] {
            if (self) self->trigger(side);
        });
    }
    menu->popup(globalPos);
    return menu;
}

// True swallows the event from the content. A drag starts only once the horizontal move passes the
// platform's drag distance and exceeds the vertical move, and only when the row has an action;
// until then events reach the content unless the row was open at the press.
bool SwipeActionRow::handleMouse(QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    // A second press soon after a first one comes as a double click: it
    // starts a drag all the same.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (e->button() != Qt::LeftButton) return false;
        pressed_ = true;
        swiping_ = false;
        pressGlobal_ = e->globalPosition();
        pressOffset_ = offset_;
        // A click on an open row only closes it.
        return offset_ != 0;
    case QEvent::MouseMove: {
        if (!pressed_) return false;
        const QPointF d = e->globalPosition() - pressGlobal_;
        const int threshold = QApplication::startDragDistance();
        if (!swiping_ && std::abs(d.x()) > threshold && std::abs(d.x()) > std::abs(d.y()) &&
            (hasAction(Side::Start) || hasAction(Side::End)))
            swiping_ = true;
        if (!swiping_) return pressOffset_ != 0;
        // Follows the pointer from the offset at the press: pressed at 0 and moved 70.6 pixels
        // right gives 71 before clamping.
        setOffset(pressOffset_ + int(std::lround(d.x())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressed_ || e->button() != Qt::LeftButton) return false;
        pressed_ = false;
        if (swiping_) {
            swiping_ = false;
            // Snaps at a quarter of the width: 300 wide gives 75, so a release at 80 opens the
            // start side and one at -50 closes.
            const int quarter = width() / 4;
            if (offset_ > quarter)
                open(Side::Start);
            else if (offset_ < -quarter)
                open(Side::End);
            else
                close();
            return true;
        }
        // A plain click on a row that was open at the press closes it and never reaches the
        // content.
        if (pressOffset_ != 0) {
            close();
            return true;
        }
        return false;
    }
    default: return false;
    }
}

// Delete without modifiers runs the end action even on a closed row; Escape acts only on an open
// row. Other keys are left to the content.
bool SwipeActionRow::handleKey(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && hasAction(Side::End)) {
        trigger(Side::End);
        return true;
    }
    if (e->key() == Qt::Key_Escape && offset_ != 0) {
        close();
        return true;
    }
    return false;
}

// Only the content's events are intercepted. A context menu is consumed only when the row has an
// action to list.
bool SwipeActionRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != content_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return handleMouse(event);
    case QEvent::KeyPress: return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        return showContextMenu(e->globalPos()) != nullptr;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

// What the content lets through ends here, not in the list around the row:
// the filter on the content has already handled it.
void SwipeActionRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

// Keys reaching the row itself get the same Delete and Escape handling; the rest go to the base
// class.
void SwipeActionRow::keyPressEvent(QKeyEvent* e) {
    if (!handleKey(e)) QWidget::keyPressEvent(e);
}

// Ignored, the event goes on to the parent when the row has no action to offer.
void SwipeActionRow::contextMenuEvent(QContextMenuEvent* e) {
    if (!showContextMenu(e->globalPos())) e->ignore();
}
