/*
 * Covers a host widget with a layer. While blocking, the layer swallows mouse, wheel, key and
 * shortcut events and keeps the keyboard focus inside itself. open sizes the layer to the host,
 * records the focused widget and starts watching the application's focus changes; the host's
 * resize events keep the layer's size in step. dismiss stops that watch, hides the layer, gives
 * the recorded focus back if the layer held it, and deletes the layer later.
 */
#include "presentation/widgets/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

ModalOverlay::ModalOverlay(QWidget* host, bool blocking) : QWidget(host), host_(host), blocking_(blocking) {
    // A non-blocking layer lets clicks through to the window and never takes focus.
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocking);
    setFocusPolicy(blocking ? Qt::StrongFocus : Qt::NoFocus);
    // The filter only follows the host's resizes; see eventFilter.
    if (host) host->installEventFilter(this);
    hide();
}

ModalOverlay::~ModalOverlay() {
    if (host_) host_->removeEventFilter(this);
}

void ModalOverlay::open() {
    if (host_) setGeometry(host_->rect());
    raise();
    show();
    if (blocking_) {
        previousFocus_ = QApplication::focusWidget();
        // UniqueConnection stops a second open from connecting the handler twice.
        connect(qApp, &QApplication::focusChanged, this, &ModalOverlay::onApplicationFocusChanged,
                Qt::UniqueConnection);
        if (QWidget* f = initialFocus()) f->setFocus(Qt::OtherFocusReason);
    }
}

void ModalOverlay::dismiss() {
    // A repeated call returns here, so the focus is returned and deleteLater is called only once.
    if (dismissing_) return;
    dismissing_ = true;
    disconnect(qApp, &QApplication::focusChanged, this, &ModalOverlay::onApplicationFocusChanged);
    // This is read before hide, because hiding moves the focus out of the layer.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    hide();
    if (blocking_ && hadFocus && previousFocus_) previousFocus_->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

bool ModalOverlay::event(QEvent* e) {
    // Window shortcuts must not fire through a blocking layer.
    if (blocking_ && e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* e) {
    if (watched == host_ && e->type() == QEvent::Resize) setGeometry(host_->rect());
    return QWidget::eventFilter(watched, e);
}

void ModalOverlay::onApplicationFocusChanged(QWidget*, QWidget* now) {
    if (!blocking_ || dismissing_ || !isVisible() || !now) return;
    if (now == this || isAncestorOf(now)) return;
    // Only the window beneath is held; other windows (and later layers over
    // this one) keep their focus.
    if (now->window() != window()) return;
    if (auto* other = qobject_cast<ModalOverlay*>(now)) {
        // A sibling layer on the same parent is a later layer over this one, so it keeps its
        // focus.
        if (other->parentWidget() == parentWidget()) return;
    }
    // A widget inside any other layer also keeps its focus.
    for (QWidget* p = now->parentWidget(); p; p = p->parentWidget())
        if (auto* layer = qobject_cast<ModalOverlay*>(p); layer && layer != this) return;
    // Anything else in this window is pulled back to the layer's initial focus.
    if (QWidget* f = initialFocus()) f->setFocus(Qt::OtherFocusReason);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    // Tab cycles through the layer's own controls only.
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    // With no focusable control, Tab stays put; returning true keeps Qt from moving the focus out.
    if (chain.isEmpty()) return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    qsizetype to = next ? at + 1 : at - 1;
    // Example with 3 controls: focus on index 2 and Tab gives (3+3)%3 = 0. With focus outside the
    // chain, Shift+Tab starts at index 2.
    if (at < 0) to = next ? 0 : chain.size() - 1;
    to = (to + chain.size()) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Accepted so that presses do not reach the widgets beneath. A non-blocking layer never gets them,
// because it is transparent for the mouse.
void ModalOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }
void ModalOverlay::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void ModalOverlay::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void ModalOverlay::wheelEvent(QWheelEvent* e) { e->accept(); }
void ModalOverlay::keyPressEvent(QKeyEvent* e) {
    if (blocking_)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}
