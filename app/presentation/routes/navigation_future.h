#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

// What one opened page will give back: completes with the page's result once
// the page leaves its navigator (popped, replaced, or destroyed with it).
class NavigationState : public QObject {
    Q_OBJECT
public:
    bool done() const { return done_; }
    QVariant result() const { return result_; }
    QString error() const { return error_; }

    // The page's latest reported result; ignored once completed.
    Q_SLOT void setResult(const QVariant& result);
    // Completes with the result reported so far; later calls do nothing.
    void complete();
    // Completes at once as a failure (nothing was opened).
    void fail(const QString& error);

    void addWaiter(std::coroutine_handle<> handle) { waiters_.push_back(handle); }

Q_SIGNALS:
    void completed(const QVariant& result);

private:
    bool done_ = false;
    QVariant result_;
    QString error_;
    std::vector<std::coroutine_handle<>> waiters_;
};

// A handle on a NavigationState, cheap to copy. `co_await future` gives the
// page's result (an empty value for a failed navigation, which completes at
// once); `then` calls back instead.
class NavigationFuture {
public:
    NavigationFuture() : state_(std::make_shared<NavigationState>()) {}
    explicit NavigationFuture(std::shared_ptr<NavigationState> state) : state_(std::move(state)) {}

    static NavigationFuture failure(const QString& error);

    bool failed() const { return !state_->error().isEmpty(); }
    QString error() const { return state_->error(); }
    bool isDone() const { return state_->done(); }
    // The result once done; empty before.
    QVariant result() const { return state_->result(); }

    // Calls `callback` with the result when the page closes (at once when
    // already done); not at all when `context` (optional) is gone by then.
    void then(QObject* context, std::function<void(const QVariant&)> callback) const;

    struct Awaiter {
        std::shared_ptr<NavigationState> state;
        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> handle) { state->addWaiter(handle); }
        QVariant await_resume() const { return state->result(); }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

    const std::shared_ptr<NavigationState>& state() const { return state_; }

private:
    std::shared_ptr<NavigationState> state_;
};
