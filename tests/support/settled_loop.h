#pragma once
// Header only: the benchmarks use it too, and they build without the tests.
#include <QAbstractEventDispatcher>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace testsupport {

// Brings the application to rest without waiting a fixed time, for a
// picture or a measurement of the window as the user sees it once it has
// settled. While one exists, animations move only when told: an endless
// one (a busy indicator) would keep the loop from ever settling, and a
// finite one is work the user waits for, not work the program does. Build
// it after the application object, and only one at a time.
class SettledLoop : public QObject {
public:
    // Passes of the event loop that find nothing due before it counts as settled.
    static constexpr int kIdleRounds = 3;
    // How long one settle may go on: a loop that is still busy by then never rests.
    static constexpr qint64 kLimitMs = 20'000;

    SettledLoop() {
        driver_.install();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SettledLoop() override {
        QCoreApplication::instance()->removeEventFilter(this);
        driver_.uninstall();
    }
    SettledLoop(const SettledLoop&) = delete;
    SettledLoop& operator=(const SettledLoop&) = delete;

    // Takes every running animation a minute on, so a finite one ends at
    // its first; the extra quarter second catches an endless one mid-cycle
    // rather than at its start (where a wave of bars lies flat).
    void jump() { driver_.jump(); }

    // Handles every event that is due now (posted events, deferred
    // deletions, timers due, the repaint) until nothing more is; the time of its last work on `t`.
    // Timers due later (a clock's tick) are not waited for. A widget that
    // asks for a paint from its own paint would keep the loop busy for
    // ever: once the window has been painted after the last other event,
    // further passes that only paint count as idle.
    qint64 settle(const QElapsedTimer& t, qint64 lastWork) {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        const qint64 begun = t.elapsed();
        bool paintedSinceWork = false;
        for (int idleRounds = 0; idleRounds < kIdleRounds;) {
            if (t.elapsed() - begun > kLimitMs) {
                restless_ = true;
                break;
            }
            painted_ = other_ = false;
            bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
            // What deleteLater() left (a placeholder that a page replaced) is
            // gone once control is back in the main loop; no nested pass
            // deletes it by itself.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            worked = worked || other_;
            if (worked && (other_ || (painted_ && !paintedSinceWork))) {
                lastWork = t.nsecsElapsed();
                idleRounds = 0;
                paintedSinceWork = painted_ && !other_;
            } else {
                ++idleRounds;
            }
        }
        return lastWork;
    }

    // Settles what has been done, then twice takes the animations to their
    // end and settles what that caused; the time of the last work on `t`.
    qint64 rest(const QElapsedTimer& t, qint64 lastWork) {
        lastWork = settle(t, lastWork);
        for (int i = 0; i < 2; ++i) {
            jump();
            lastWork = settle(t, lastWork);
        }
        return lastWork;
    }

    // The same, for a test: false when the loop was still busy at the limit.
    bool rest() {
        restless_ = false;
        QElapsedTimer t;
        t.start();
        rest(t, 0);
        return !restless_;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest)
            painted_ = true;
        else
            other_ = true;
        return false;
    }

private:
    class SteppedAnimations : public QAnimationDriver {
    public:
        void jump() {
            if (!isRunning()) return;
            now_ += 60'250;
            advance();
        }

    protected:
        qint64 elapsed() const override { return now_; }

    private:
        qint64 now_ = 0;
    };

    SteppedAnimations driver_;
    bool painted_ = false;
    bool other_ = false;
    bool restless_ = false;
};

}  // namespace testsupport
