#pragma once
// The month grid: six weeks from the Monday on or before the 1st, the day
// names above, and in each day cell the day's entries as bars. A day with
// more entries than fit shows one bar less and the ellipsis region in the
// last place. Days of the neighbouring months are shown on grey.

#include <QDate>
#include <QHash>
#include <QList>
#include <QRectF>
#include "presentation/pages/calendar/calendar_occurrences.h"
#include "presentation/pages/calendar/calendar_surface.h"
#include "presentation/widgets/task/task_appointment.h"

class CalendarMonthView : public CalendarSurface {
    Q_OBJECT
public:
    static constexpr int kWeeks = 6;
    static constexpr int kDayNamesHeight = 28;
    static constexpr int kNumberHeight = 24;
    static constexpr int kMinBarHeight = 10;
    static constexpr int kMaxBarHeight = 15;
    static constexpr int kBarGap = 2;

    explicit CalendarMonthView(QWidget* parent = nullptr);

    // The first shown day of the month of `anyDay`: the Monday on or before its 1st.
    static QDate firstShownDay(const QDate& anyDay);

    void setMonth(const QDate& anyDay);
    QDate month() const { return month_; }  // the 1st
    QDate firstShownDay() const { return first_; }
    QDate lastShownDay() const { return first_.addDays(kWeeks * 7 - 1); }

    void setSelectedDate(const QDate& date);
    QDate selectedDate() const { return selected_; }
    void setToday(const QDate& today);
    void setEntries(const QList<TaskAppointment>& entries, const QList<CalendarOccurrence>& occurrences);
    // Places for bars in a day cell, the ellipsis region included.
    void setMaxBars(int bars);
    int maxBars() const { return maxBars_; }

    // ---- geometry (tests, the page) ------------------------------------------------
    QRectF cellRect(const QDate& date) const;
    QDate dateAt(const QPoint& at) const;
    // The occurrences (indexes into those given) drawn on `date`, in order.
    QList<int> occurrencesOn(const QDate& date) const;
    // How many of them get a bar; the rest stand behind the ellipsis.
    int barsShownOn(const QDate& date) const;
    bool hasMoreOn(const QDate& date) const { return occurrencesOn(date).size() > barsShownOn(date); }
    qreal barHeight() const;
    QRectF barRect(const QDate& date, int place) const;

    struct Hit {
        QDate date;           // invalid outside the day cells
        int occurrence = -1;  // the bar under the point
        bool more = false;    // the ellipsis region
    };
    Hit hitAt(const QPoint& at) const;

    // A tap and a long press as the mouse gives them.
    void tapAt(const QPoint& at) override;
    void longPressAt(const QPoint& at) override;

signals:
    void dateTapped(QDate date);
    void entryTapped(int entry, QDate date);
    void longPressed(QDate date);
    // A horizontal swipe or wheel: +1 the next month, -1 the previous one.
    void stepRequested(int step);

protected:
    bool hasEntryAt(const QPoint& at) const override { return hitAt(at).occurrence >= 0; }
    void hoverAt(const QPoint& at) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuildDays();
    void paintBar(QPainter& p, const QRectF& bar, const CalendarOccurrence& o) const;

    QDate month_;
    QDate first_;
    QDate selected_;
    QDate today_;
    int maxBars_ = 3;
    QList<TaskAppointment> entries_;
    QList<CalendarOccurrence> occurrences_;
    QHash<QDate, QList<int>> byDay_;
    int wheelAccumulated_ = 0;
    QDate hovered_;
};
