#include "presentation/routes/navigation_future.h"

// Tracks a navigation's outcome, completing at most once. complete emits completed and then
// resumes the coroutine waiters, fail first records the error, and then runs the callback at once
// or connects it to completed.
void NavigationState::setResult(const QVariant& result) {
    // Once done, the result is frozen.
    if (!done_) result_ = result;
}

void NavigationState::complete() {
    if (done_) return;
    done_ = true;
    // The waiters are taken first: resuming one may drop the last handle on
    // this state.
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(waiters_);
    Q_EMIT completed(result_);
    for (std::coroutine_handle<> handle : waiters) handle.resume();
}

void NavigationState::fail(const QString& error) {
    if (done_) return;
    error_ = error;
    complete();
}

NavigationFuture NavigationFuture::failure(const QString& error) {
    NavigationFuture future;
    // The state is failed at once, so co_await does not suspend and gives an empty value.
    future.state_->fail(error);
    return future;
}

void NavigationFuture::then(QObject* context, std::function<void(const QVariant&)> callback) const {
    if (state_->done()) {
        callback(state_->result());
        return;
    }
    // Without a context the state itself is the receiver. If the context is destroyed first, Qt
    // drops the connection.
    QObject::connect(state_.get(), &NavigationState::completed, context ? context : state_.get(),
                     [callback = std::move(callback)](const QVariant& result) { callback(result); });
}
