/*
 * Routes the left button's mouse events through a CalendarPress into the subclass hooks. A press
 * starts the hold. A move feeds the press, then calls hoverAt and sets the cursor from pointsAt. A
 * release that ends a tap calls tapAt. The press's longPressed signal calls longPressAt.
 */
#include "presentation/pages/calendar/calendar_surface.h"

#include <QMouseEvent>

#include "presentation/pages/calendar/calendar_press.h"

CalendarSurface::CalendarSurface(QWidget* parent) : QWidget(parent), press_(new CalendarPress(this)) {
    // Tracking delivers moves with no button down, so hover and the pointing hand follow the
    // pointer.
    setMouseTracking(true);
    connect(press_, &CalendarPress::longPressed, this, [this](QPoint at) { longPressAt(at); });
}

void CalendarSurface::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    press_->press(e->position().toPoint());
    e->accept();
}

void CalendarSurface::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    press_->move(at);
    hoverAt(at);
    setCursor(pointsAt(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CalendarSurface::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    if (press_->release(e->position().toPoint())) tapAt(e->position().toPoint());
}

void CalendarSurface::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !hasEntryAt(e->position().toPoint())) {
        // Cancelling leaves the press not held, so the release that follows the double click
        // reports no tap as well.
        press_->cancel();
        longPressAt(e->position().toPoint());
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}
