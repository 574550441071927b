#pragma once
// Tells a tap from a long press on a painted calendar view: a press held
// for kHoldMs without moving away is a long press (reported once, while the
// button is still down); a release before that is a tap. Its timer comes
// from the clock, so tests drive it.

#include <QObject>
#include <QPoint>

namespace timebase {
class ClockTimer;
}

class CalendarPress : public QObject {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 500;
    static constexpr int kSlopPx = 8;

    explicit CalendarPress(QObject* parent = nullptr);

    void press(const QPoint& at);
    void move(const QPoint& at);
    // True when the release ends a tap (no long press was reported).
    bool release(const QPoint& at);
    void cancel();
    bool isHeld() const { return held_; }

signals:
    void longPressed(QPoint at);

private:
    timebase::ClockTimer* timer_ = nullptr;
    QPoint origin_;
    bool held_ = false;
    bool fired_ = false;
};
