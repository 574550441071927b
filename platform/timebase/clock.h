#pragma once
// The one source of "now" and of timers that tests must drive. Production
// code asks `Clock::instance()`; tests install a `ManualClock`.

#include <QDateTime>
#include <QObject>
#include <memory>
#include <vector>

namespace timebase {

// A timer made by a clock: single-shot or repeating, in milliseconds.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(qint64 intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    virtual qint64 interval() const = 0;
signals:
    void timeout();
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
    // A new timer owned by `parent`.
    virtual ClockTimer* createTimer(QObject* parent = nullptr) = 0;

    // The process-wide clock: the system clock unless a test set another.
    static Clock& instance();
    // Installs `clock` (nullptr restores the system clock).
    static void setInstance(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    ClockTimer* createTimer(QObject* parent = nullptr) override;
};

// A clock that only moves when told to; its timers fire during `advance`.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 0) : nowMs_(startMs) {}
    explicit ManualClock(const QDateTime& start) : nowMs_(start.toMSecsSinceEpoch()) {}

    qint64 nowMs() const override { return nowMs_; }
    ClockTimer* createTimer(QObject* parent = nullptr) override;

    void setNow(qint64 ms) { nowMs_ = ms; }
    void setNow(const QDateTime& t) { nowMs_ = t.toMSecsSinceEpoch(); }
    // Moves time forward by `ms`, firing every timer that comes due on the way,
    // in time order.
    void advance(qint64 ms);

private:
    friend class ManualTimer;
    qint64 nowMs_;
    std::vector<class ManualTimer*> timers_;
};

}  // namespace timebase
