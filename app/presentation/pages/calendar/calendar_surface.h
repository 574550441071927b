#pragma once
// What the calendar's painted views share: the left button's tap and long
// press, told apart by a CalendarPress; a double click on an empty place,
// the desktop user's way to the same as a long press; and the pointing hand
// over what a tap opens.

#include <QPoint>
#include <QWidget>

class CalendarPress;

class CalendarSurface : public QWidget {
    Q_OBJECT
protected:
    explicit CalendarSurface(QWidget* parent);

    virtual void tapAt(const QPoint& at) = 0;
    virtual void longPressAt(const QPoint& at) = 0;
    // Whether an entry is drawn under `at`: a double click there is no long press.
    virtual bool hasEntryAt(const QPoint& at) const = 0;
    // Whether a tap at `at` opens something; by default, an entry.
    virtual bool pointsAt(const QPoint& at) const { return hasEntryAt(at); }
    // The pointer moved to `at`, pressed or not.
    virtual void hoverAt(const QPoint& at) { Q_UNUSED(at); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CalendarPress* press_ = nullptr;
};
