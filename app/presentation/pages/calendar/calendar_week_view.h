#pragma once
// The week view: seven days from Monday, each with its name and number, a
// strip of all-day entries (and of timed ones longer than a day) across the
// days they cover, and a 24-hour timeline in which entries that overlap
// stand side by side. Long presses create: a day of the strip at 09:00, a
// half-hour slot of the timeline at its time.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QTime>
#include <QWidget>
#include <functional>
#include <utility>

class QAction;
class QMenu;

#include "presentation/pages/calendar/calendar_occurrences.h"
#include "presentation/pages/calendar/calendar_surface.h"
#include "presentation/widgets/task/task_appointment.h"

class CalendarWeekView;
class QScrollArea;

// The names, numbers and all-day strip above the timeline.
class CalendarWeekHeader : public CalendarSurface {
    Q_OBJECT
public:
    explicit CalendarWeekHeader(CalendarWeekView* view);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void tapAt(const QPoint& at) override;
    void longPressAt(const QPoint& at) override;
    bool hasEntryAt(const QPoint& at) const override;
    // A day's name and number open that day too.
    bool pointsAt(const QPoint& at) const override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CalendarWeekView* view_;
};

// The 24 hours of the seven days.
class CalendarWeekTimeline : public CalendarSurface {
    Q_OBJECT
public:
    explicit CalendarWeekTimeline(CalendarWeekView* view);
    QSize sizeHint() const override;

protected:
    void tapAt(const QPoint& at) override;
    void longPressAt(const QPoint& at) override;
    bool hasEntryAt(const QPoint& at) const override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    CalendarWeekView* view_;
};

class CalendarWeekView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGutter = 52;
    static constexpr int kHourHeight = 48;
    // Above the first hour line shown, the upper half of its label.
    static constexpr int kLabelRoom = 10;
    static constexpr int kSlotMinutes = 30;
    static constexpr int kDayNamesHeight = 46;
    static constexpr int kAllDayRowHeight = 20;
    static constexpr int kMaxAllDayRows = 4;
    // The least height of a timed entry, in minutes of the timeline.
    static constexpr int kMinEntryMinutes = 24;

    explicit CalendarWeekView(QWidget* parent = nullptr);

    // The Monday on or before `anyDay`.
    static QDate weekStart(const QDate& anyDay);
    void setWeek(const QDate& anyDay);
    QDate firstDay() const { return first_; }
    QDate lastDay() const { return first_.addDays(6); }
    void setSelectedDate(const QDate& date);
    QDate selectedDate() const { return selected_; }
    void setToday(const QDate& today);
    void setNow(const QDateTime& now);
    void setEntries(const QList<TaskAppointment>& entries, const QList<CalendarOccurrence>& occurrences);

    const QList<TaskAppointment>& entries() const { return entries_; }
    const QList<CalendarOccurrence>& occurrences() const { return occurrences_; }
    QDate today() const { return today_; }
    QDateTime now() const { return now_; }

    CalendarWeekHeader* header() const { return header_; }
    CalendarWeekTimeline* timeline() const { return timeline_; }
    QScrollArea* scroll() const { return scroll_; }
    // Scrolls the timeline so that `hour` is at its top.
    void scrollToHour(int hour);

    // ---- layout -----------------------------------------------------------------------
    // For spans [start, end) in one day: each one's column and the number of
    // columns of its group of overlapping spans (a group is as wide as its
    // most crowded moment needs).
    static QList<std::pair<int, int>> columnsFor(const QList<std::pair<int, int>>& spans);

    // One piece of a timed occurrence within one day of the timeline.
    struct TimedPiece {
        int occurrence = -1;
        int day = 0;  // 0 Monday .. 6 Sunday
        int startMinute = 0;
        int endMinute = 0;
        int column = 0;
        int columns = 1;
    };
    const QList<TimedPiece>& timedPieces() const { return pieces_; }
    QRectF pieceRect(const TimedPiece& piece) const;  // in timeline coordinates

    // No entry is drawn narrower than this: where a group of overlapping
    // entries has more columns than the day's width holds, its last place
    // shows "+n" for the others, which it names in its tooltip and menu.
    static constexpr int kMinEntryWidth = 36;
    // The columns a piece's group shows at the day's width now.
    int shownColumns(const TimedPiece& piece) const;
    // Whether the piece stands behind a "+n" place rather than on its own.
    bool isFolded(const TimedPiece& piece) const;
    struct Fold {
        int day = 0;
        int startMinute = 0;
        int endMinute = 0;
        int shown = 1;  // the columns of its group that show
        QList<int> occurrences;
    };
    // The "+n" places, each over the folded pieces that overlap in one day.
    QList<Fold> folds() const;
    QRectF foldRect(const Fold& fold) const;
    // The fold under a point of the timeline, or -1.
    int foldAt(const QPoint& at) const;
    // The names a fold stands for, one a line.
    QString foldNames(const Fold& fold) const;
    // Picks from the menu a tap on a fold opens, in place of showing it,
    // found in the registry (Get): a test registers one; with none
    // registered the menu is shown.
    struct FoldMenuChooser {
        std::function<QAction*(QMenu*)> choose;
    };

    // One all-day band across the days it covers in this week.
    struct Band {
        int occurrence = -1;
        int row = 0;
        int firstDay = 0;
        int lastDay = 0;
    };
    const QList<Band>& bands() const { return bands_; }
    int allDayRows() const;  // rows shown in the strip
    int hiddenBandsOn(int day) const;
    QRectF bandRect(const Band& band) const;  // in header coordinates
    int stripTop() const { return kDayNamesHeight; }
    int headerHeight() const;

    // The day of the column under x (either part); invalid in the gutter.
    QDate dayAtX(int x) const;
    qreal dayWidth() const;
    // The half-hour slot under a point of the timeline.
    std::pair<QDate, QTime> slotAt(const QPoint& inTimeline) const;
    // The occurrence drawn under a point (-1 for none).
    int occurrenceAtTimeline(const QPoint& at) const;
    int occurrenceAtHeader(const QPoint& at) const;

    // What the mouse gives, by part.
    void tapHeader(const QPoint& at);
    void longPressHeader(const QPoint& at);
    void tapTimeline(const QPoint& at);
    void longPressTimeline(const QPoint& at);

signals:
    void dateTapped(QDate date);
    void entryTapped(int entry, QDate date);
    void dayLongPressed(QDate date);
    void slotLongPressed(QDate date, QTime time);
    // A horizontal swipe: +1 the next week, -1 the previous one.
    void stepRequested(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CalendarWeekHeader;
    friend class CalendarWeekTimeline;
    void relayout();
    bool inStrip(const CalendarOccurrence& o) const;

    QDate first_;
    QDate selected_;
    QDate today_;
    QDateTime now_;
    QList<TaskAppointment> entries_;
    QList<CalendarOccurrence> occurrences_;
    QList<TimedPiece> pieces_;
    QList<Band> bands_;
    int bandRows_ = 0;
    int horizontalWheel_ = 0;

    CalendarWeekHeader* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    CalendarWeekTimeline* timeline_ = nullptr;
};
