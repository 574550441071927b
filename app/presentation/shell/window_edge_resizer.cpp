/*
 * Resizes the frameless window from its edges. It filters pointer events for the whole
 * application, keeping only those aimed at the window's QWindow. Hovering sets one application
 * override cursor for the edge under the pointer. A left press on an edge first offers the resize
 * to systemResize_. If that returns false, dragEdges_, dragStart_ and startGeometry_ record a
 * resize of our own, which the following moves apply until the button is up. edgesAt and resized
 * are pure helpers.
 */
#include "presentation/shell/window_edge_resizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowEdgeResizer::WindowEdgeResizer(QWidget* window) : QObject(window), window_(window) {
    // The default refuses a null window and otherwise reports whether the window system accepted
    // the resize.
    systemResize_ = [](QWindow* w, Qt::Edges edges) { return w && w->startSystemResize(edges); };
    // The window's own QWindow sees every pointer event, whatever widget is
    // under the pointer; it may be recreated when the window flags change,
    // so it is recognised at each event rather than watched once.
    qApp->installEventFilter(this);
}

WindowEdgeResizer::~WindowEdgeResizer() {
    // At most one override cursor is pushed at a time (overrideCursor_), so one restore is enough.
    if (overrideCursor_) QApplication::restoreOverrideCursor();
}

Qt::Edges WindowEdgeResizer::edgesAt(const QPoint& pos, const QSize& size, int border) {
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    // Points outside the window are on no edge.
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    bool left = x < border, right = x >= w - border, top = y < border, bottom = y >= h - border;
    // Along an edge near a corner counts as the corner, so corners are easy
    // to hit.
    const int corner = border * 2;
    // With border 6, corners stretch 12 pixels along each edge. In a 1024 x 750 window, (0, 10) is
    // left and top, while (500, 0) is top only.
    if ((left || right) && y < corner) top = true;
    if ((left || right) && y >= h - corner) bottom = true;
    if ((top || bottom) && x < corner) left = true;
    if ((top || bottom) && x >= w - corner) right = true;
    Qt::Edges edges;
    if (left) edges |= Qt::LeftEdge;
    if (right) edges |= Qt::RightEdge;
    if (top) edges |= Qt::TopEdge;
    if (bottom) edges |= Qt::BottomEdge;
    return edges;
}

QRect WindowEdgeResizer::resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum) {
    int left = start.left(), top = start.top();
    // Exclusive right and bottom, so the width is simply right - left.
    int right = start.left() + start.width(), bottom = start.top() + start.height();
    // Start (100, 100, 800, 600) with a minimum of 800 x 560. Dragging the left edge by -50 gives
    // left = min(50, 100) = 50, width 850. Dragging it by +30 gives min(130, 100) = 100, so the
    // width stays 800.
    if (edges & Qt::LeftEdge) left = std::min(left + delta.x(), right - minimum.width());
    if (edges & Qt::RightEdge) right = std::max(right + delta.x(), left + minimum.width());
    if (edges & Qt::TopEdge) top = std::min(top + delta.y(), bottom - minimum.height());
    if (edges & Qt::BottomEdge) bottom = std::max(bottom + delta.y(), top + minimum.height());
    return QRect(left, top, right - left, bottom - top);
}

void WindowEdgeResizer::setSystemResize(std::function<bool(QWindow*, Qt::Edges)> start) {
    systemResize_ = std::move(start);
}

bool WindowEdgeResizer::resizable() const {
    return window_ && window_->isVisible() && !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void WindowEdgeResizer::showCursorFor(Qt::Edges edges) {
    // Same edges: no change, which keeps at most one override cursor pushed.
    if (edges == cursorEdges_) return;
    cursorEdges_ = edges;
    if (overrideCursor_) {
        QApplication::restoreOverrideCursor();
        overrideCursor_ = false;
    }
    if (!edges) return;
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    Qt::CursorShape shape = Qt::SizeBDiagCursor;  // top right, bottom left
    // One axis gives a horizontal or vertical arrow. A corner where left and top agree (top left
    // or bottom right) gives the F diagonal; top right and bottom left keep the B diagonal.
    if (!vertical)
        shape = Qt::SizeHorCursor;
    else if (!horizontal)
        shape = Qt::SizeVerCursor;
    else if (bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge))
        shape = Qt::SizeFDiagCursor;  // top left, bottom right
    QApplication::setOverrideCursor(QCursor(shape));
    overrideCursor_ = true;
}

bool WindowEdgeResizer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::Leave)
        return false;
    // Compared at each event, because the window handle can be recreated.
    if (!window_ || watched != window_->windowHandle()) return false;
    if (type == QEvent::Leave) {
        // During our own drag the resize cursor stays while the pointer is outside.
        if (!dragEdges_) showCursorFor({});
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (dragEdges_) {
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            // Always measured from the press's geometry and position, so rounding does not build
            // up over many moves.
            window_->setGeometry(resized(startGeometry_, dragEdges_, global - dragStart_, window_->minimumSize()));
            return true;
        }
        // A release, or any event arriving with the left button no longer held, ends the drag. The
        // cursor is then chosen again for where the pointer now is.
        if (type == QEvent::MouseButtonRelease || !(mouse->buttons() & Qt::LeftButton)) {
            dragEdges_ = {};
            showCursorFor(edgesAt(window_->mapFromGlobal(global), window_->size()));
            return true;
        }
        // Other pointer events are swallowed while dragging.
        return true;
    }

    // While maximised, full screen or hidden: plain cursor, and events pass through.
    if (!resizable()) {
        showCursorFor({});
        return false;
    }
    const Qt::Edges edges = edgesAt(window_->mapFromGlobal(global), window_->size());
    // The cursor follows only while no button is held, so dragging inside a page does not change
    // it.
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        showCursorFor(edges);
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        // The press is consumed whether or not the window manager took the resize.
        if (!systemResize_(window_->windowHandle(), edges)) {
            // No window manager to take it: follow the pointer ourselves.
            dragEdges_ = edges;
            dragStart_ = global;
            startGeometry_ = window_->geometry();
        }
        return true;
    }
    return false;
}
