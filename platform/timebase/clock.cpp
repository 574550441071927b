/*
 * Holds the process-wide clock and two kinds of ClockTimer. The current clock lives in a
 * function-local shared_ptr that starts as a SystemClock; setInstance swaps it. SystemTimer
 * forwards to a QTimer, while each ManualTimer registers itself in its ManualClock's list and
 * leaves it when destroyed, so the clock must outlive its timers. Manual timers fire only inside
 * ManualClock::advance.
 */
#include "timebase/clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace timebase {

namespace {

std::shared_ptr<Clock>& current() {
    // Created on first call, so instance() works before any setInstance.
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

class SystemTimer final : public ClockTimer {
public:
    explicit SystemTimer(QObject* parent) : ClockTimer(parent), timer_(this) {
        // Precise: the focus timer counts seconds and must not drift.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &ClockTimer::timeout);
    }
    void start(qint64 intervalMs) override {
        // QTimer takes an int, so the interval is clamped: a negative value becomes 0 and
        // 3,000,000,000 ms becomes 2,147,483,647.
        timer_.start(static_cast<int>(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
    qint64 interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

}  // namespace

class ManualTimer final : public ClockTimer {
public:
    ManualTimer(ManualClock* clock, QObject* parent) : ClockTimer(parent), clock_(clock) {
        clock_->timers_.push_back(this);
    }
    ~ManualTimer() override {
        auto& v = clock_->timers_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void start(qint64 intervalMs) override {
        interval_ = std::max<qint64>(0, intervalMs);
        // The due time counts from the clock's current time, so restarting a running timer pushes
        // it forward.
        due_ = clock_->nowMs_ + interval_;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    qint64 interval() const override { return interval_; }

    qint64 due_ = 0;
    qint64 interval_ = 0;
    bool active_ = false;
    bool singleShot_ = false;

private:
    ManualClock* clock_;
};

Clock& Clock::instance() { return *current(); }

void Clock::setInstance(std::shared_ptr<Clock> clock) {
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

ClockTimer* SystemClock::createTimer(QObject* parent) { return new SystemTimer(parent); }

ClockTimer* ManualClock::createTimer(QObject* parent) { return new ManualTimer(this, parent); }

void ManualClock::advance(qint64 ms) {
    const qint64 target = nowMs_ + std::max<qint64>(0, ms);
    for (;;) {
        ManualTimer* next = nullptr;
        for (ManualTimer* t : timers_)
            if (t->active_ && t->due_ <= target && (!next || t->due_ < next->due_)) next = t;
        if (!next) break;
        // max keeps time from running backward when a timer fell due before nowMs_, e.g. after
        // setNow jumped past it.
        nowMs_ = std::max(nowMs_, next->due_);
        if (next->singleShot_) {
            next->active_ = false;
        } else {
            // A zero interval would fire forever within one advance.
            next->due_ = nowMs_ + std::max<qint64>(1, next->interval_);
        }
        emit next->timeout();
    }
    // Example: at 0 with a repeating 100 ms timer, advance(250) fires at 100 and 200, then leaves
    // the clock at 250 with the next due at 300.
    nowMs_ = target;
}

}  // namespace timebase
