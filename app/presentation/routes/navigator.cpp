/*
 * Keeps a stack of pages in the QStackedWidget and gives each opener a NavigationFuture backed by
 * a NavigationState, stored in states_ under its page. adopt links a page's result signal and its
 * destruction to that state; release and the destroyed handler both take the entry out of states_
 * before completing it, so each state completes once. push, replaceTop and pop note whether focus
 * was inside the navigator before the change, so focusTop only moves focus to the new top when it
 * was. The destructor completes every state still held.
 */
#include "presentation/routes/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"

Navigator::Navigator(std::optional<int> id, QWidget* firstPage, QWidget* parent) : QStackedWidget(parent), id_(id) {
    setObjectName(id ? QStringLiteral("navigator%1").arg(*id) : QStringLiteral("rootNavigator"));
    // Only navigators with an id are registered, and the destructor unregisters the same id and
    // pointer.
    if (id_) AppGetNavigation::registerNavigator(*id_, this);
    if (firstPage) adopt(firstPage);
}

Navigator::Navigator(std::optional<int> id, const std::function<QWidget*(QWidget*)>& buildFirstPage, QWidget* parent)
    : Navigator(id, nullptr, parent) {
    // The builder receives this navigator as parent; a null builder or a null page leaves the
    // stack empty.
    if (QWidget* page = buildFirstPage ? buildFirstPage(this) : nullptr) adopt(page);
}

Navigator::~Navigator() {
    if (id_) AppGetNavigation::unregisterNavigator(*id_, this);
    // Pages die with the navigator (in the base destructor, after our
    // members): their openers get what was reported, now.
    for (int i = 0; i < count(); ++i) widget(i)->disconnect(this);
    // Copied and cleared first, so states_ is already empty while the completions run.
    const auto states = states_;
    states_.clear();
    for (const auto& state : states) state->complete();
}

NavigationFuture Navigator::push(QWidget* page) {
    // Read before the change, since making another page current hides the old one and focus may
    // leave it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    NavigationFuture future = adopt(page);
    focusTop(hadFocus);
    return future;
}

NavigationFuture Navigator::replaceTop(QWidget* page) {
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // Captured before adopt makes the new page current; on an empty stack it is null and nothing
    // is released.
    QWidget* old = currentWidget();
    NavigationFuture future = adopt(page);
    // The old page goes without being shown again.
    if (old) release(old);
    focusTop(hadFocus);
    return future;
}

bool Navigator::pop() {
    if (count() <= 1) return false;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    QWidget* old = widget(count() - 1);
    // The page below is made current before removal, so removing the old top does not change which
    // page is shown.
    setCurrentIndex(count() - 2);
    release(old);
    focusTop(hadFocus);
    return true;
}

NavigationFuture Navigator::adopt(QWidget* page) {
    auto state = std::make_shared<NavigationState>();
    states_.insert(page, state);
    // A string-based connect, because the signal is only known at run time; a page without it
    // never sets a result.
    if (page->metaObject()->indexOfSignal("resultReported(QVariant)") >= 0)
        connect(page, SIGNAL(resultReported(QVariant)), state.get(), SLOT(setResult(QVariant)));
    // A page deleted by someone else still completes its opener's future.
    connect(page, &QObject::destroyed, this, [this, page] {
        // take finds nothing for a page already released, so its state is not completed twice.
        if (auto found = states_.take(page)) found->complete();
    });
    addWidget(page);
    setCurrentWidget(page);
    Q_EMIT depthChanged(count());
    return NavigationFuture(state);
}

void Navigator::release(QWidget* page) {
    removeWidget(page);
    std::shared_ptr<NavigationState> state = states_.take(page);
    // Later: the page may be closing itself from one of its own handlers.
    deleteHiddenLater(page);
    Q_EMIT depthChanged(count());
    // Completed last, once the page is off the stack and the new depth has been signalled.
    if (state) state->complete();
}

void Navigator::focusTop(bool hadFocus) {
    QWidget* page = currentWidget();
    if (!page || !hadFocus) return;
    // The focus proxy if there is one, else the page itself, gets focus only if it accepts focus;
    // otherwise focus goes to the next widget in the chain.
    if (QWidget* next = page->focusProxy() ? page->focusProxy() : page; next->focusPolicy() != Qt::NoFocus) {
        next->setFocus(Qt::OtherFocusReason);
        return;
    }
    page->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    const bool back = event->matches(QKeySequence::Back) ||
                      (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier);
    // At depth 1, pop refuses, and the key goes to the base class, so it can reach an outer
    // navigator.
    if (back && pop()) {
        event->accept();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

void Navigator::mousePressEvent(QMouseEvent* event) {
    // The mouse's back button, anywhere on a page that leaves it alone.
    if (event->button() == Qt::BackButton && pop()) {
        event->accept();
        return;
    }
    QStackedWidget::mousePressEvent(event);
}
