/*
 * Runs each press through a single-shot clock timer. press arms held_ and starts the hold. A move
 * past kSlopPx cancels it. The timeout reports a long press once and sets fired_. release stops
 * the timer and reports a tap only when nothing fired and the pointer stayed near where it went
 * down.
 */
#include "presentation/pages/calendar/calendar_press.h"

#include "timebase/clock.h"

CalendarPress::CalendarPress(QObject* parent) : QObject(parent) {
    timer_ = timebase::Clock::instance().createTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &timebase::ClockTimer::timeout, this, [this] {
        // A timeout that arrives after release or cancel finds held_ false and reports nothing.
        if (!held_) return;
        fired_ = true;
        emit longPressed(origin_);
    });
}

void CalendarPress::press(const QPoint& at) {
    origin_ = at;
    held_ = true;
    fired_ = false;
    timer_->start(kHoldMs);
}

void CalendarPress::move(const QPoint& at) {
    if (!held_ || fired_) return;
    // A drag is neither a tap nor a long press.
    if ((at - origin_).manhattanLength() > kSlopPx) cancel();
}

bool CalendarPress::release(const QPoint& at) {
    const bool wasHeld = held_;
    // A release after a long press returns false, so the same press never yields both.
    const bool tap = wasHeld && !fired_ && (at - origin_).manhattanLength() <= kSlopPx;
    held_ = false;
    fired_ = false;
    timer_->stop();
    return tap;
}

void CalendarPress::cancel() {
    held_ = false;
    fired_ = false;
    timer_->stop();
}
