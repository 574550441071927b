#pragma once
#include <QHash>
#include <QStackedWidget>
#include <functional>
#include <memory>
#include <optional>

#include "presentation/routes/navigation_future.h"

// A stack of pages of which the top one is shown. A navigator with an id is
// found by that id while it exists; the root navigator has none.
//
// A page reports its result through a signal `resultReported(QVariant)`
// (RoutePage has it); the opener's future completes with the last result
// reported when the page leaves the stack.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(std::optional<int> id = std::nullopt, QWidget* firstPage = nullptr, QWidget* parent = nullptr);
    // The first page is built with the navigator as its parent: with the
    // application's style sheet, moving a finished page into another parent
    // makes every widget of it resolve its style again.
    Navigator(std::optional<int> id, const std::function<QWidget*(QWidget* parent)>& buildFirstPage, QWidget* parent);
    ~Navigator() override;

    std::optional<int> id() const { return id_; }
    int depth() const { return count(); }
    QWidget* top() const { return currentWidget(); }

    // Shows `page` above the others and takes it over.
    NavigationFuture push(QWidget* page);
    // Removes the top page and shows `page` in its place (an empty stack just
    // gets `page`).
    NavigationFuture replaceTop(QWidget* page);
    // Closes the top page; false, and nothing changes, when it is the only one.
    bool pop();

Q_SIGNALS:
    void depthChanged(int depth);

protected:
    // Alt+Left (the platform's "back" keys) or Escape closes the top page
    // of the innermost navigator that has more than one; so does the
    // mouse's back button.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NavigationFuture adopt(QWidget* page);
    // Takes `page` off the stack and completes its future.
    void release(QWidget* page);
    void focusTop(bool hadFocus);

    std::optional<int> id_;
    QHash<QWidget*, std::shared_ptr<NavigationState>> states_;
};
