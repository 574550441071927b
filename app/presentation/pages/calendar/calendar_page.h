#pragma once
// The calendar: every event outside the recycle bin in a week or a month
// view, repeating events on each day of their repetition. The month view
// has the agenda of the selected day under it, where occurrences are ticked.
// A tap on an entry opens its event in the editor, a long press on a day or
// a time slot opens the editor for a new event there. The view last chosen
// is kept in "calendar_default_view" (1 week, 3 month).
//
// The entries are read again when the page is shown and after every change
// of the stored events; while hidden it only notes that they are stale.
// Only the events that may show on the days shown are read (and again when
// the view or the dates leave those days): a store of a hundred thousand
// events costs the few thousand of a month.

#include <QDate>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "presentation/pages/calendar/calendar_occurrences.h"
#include "presentation/pages/calendar/calendar_tick.h"
#include "presentation/widgets/task/task_appointment.h"

class CalendarAgenda;
class CalendarMonthView;
class CalendarWeekView;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace timebase {
class ClockTimer;
}

class CalendarPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 99903;
    // The stored view indexes this page writes.
    static constexpr int kStoredWeek = 1;
    static constexpr int kStoredMonth = 3;
    // Above this window height the month cells hold three bars and the
    // agenda takes its own share of the page.
    static constexpr int kTallWindow = 640;
    static constexpr int kShortWindowReserve = 500;

    enum class View { Week, Month };

    explicit CalendarPage(bool showAppBar = false, QWidget* parent = nullptr);

    // 1 is the week view; any other stored value shows the month.
    static View viewForStored(int stored) { return stored == kStoredWeek ? View::Week : View::Month; }
    static int storedFor(View view) { return view == View::Week ? kStoredWeek : kStoredMonth; }
    // Bars in a month cell for a window this high, the ellipsis included.
    static int barsFor(int windowHeight) { return windowHeight > kTallWindow ? 3 : 2; }
    // The agenda's height: `tallHeight` in a tall window, else what the
    // window leaves over its reserve, never below zero.
    static int agendaHeightFor(int windowHeight, int tallHeight);
    // The header's title for the view showing `date`.
    static QString titleFor(View view, const QDate& date);

    bool showAppBar() const { return showAppBar_; }
    View view() const { return view_; }
    void setView(View view);
    QDate displayedDate() const { return displayed_; }
    void setDisplayedDate(const QDate& date);
    // One month or week on (+1) or back (-1).
    void step(int steps);
    void goToday();
    QDate selectedDate() const { return selected_; }
    // Selects `date` and shows it.
    void selectDate(const QDate& date);

    // Reads the entries again and redraws.
    void reload();
    // The entries of the events that may show on the days read last (those
    // shown, or more).
    const QList<TaskAppointment>& entries() const { return entries_; }
    // The occurrences of the days shown now.
    const QList<CalendarOccurrence>& occurrences() const { return occurrences_; }
    QDate firstShownDay() const;
    QDate lastShownDay() const;

    // ---- the user's actions -----------------------------------------------------------
    void openEntry(int entry);
    // The stored event of an entry, read now; none when it is gone.
    std::optional<Task> eventOf(int entry) const;
    // A long press: a day (09:00) or a time slot.
    void createAt(const QDate& day, std::optional<QTime> slot = std::nullopt);
    CalendarTick::Outcome tick(int entry, const QDate& day);

    // ---- parts (tests, the tour) ------------------------------------------------------
    QWidget* appBar() const { return appBar_; }
    QLabel* titleLabel() const { return title_; }
    QToolButton* weekButton() const { return weekButton_; }
    QToolButton* monthButton() const { return monthButton_; }
    QToolButton* todayButton() const { return todayButton_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    CalendarMonthView* monthView() const { return month_; }
    CalendarWeekView* weekView() const { return week_; }
    CalendarAgenda* agenda() const { return agenda_; }
    // How many times the entries were read (tests: one read per burst).
    int reads() const { return reads_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The database and the revision of its event store the entries were read at.
    struct ReadMark {
        const void* database = nullptr;
        std::uint64_t revision = 0;
        bool operator==(const ReadMark&) const = default;
    };
    static std::optional<ReadMark> currentReadMark();
    // The entries' colours from the theme shown now.
    void recolour();
    void readEntries(const QDate& first, const QDate& last);
    void scheduleReload();
    void flushReload();
    void expandShown();
    void refreshViews();
    void refreshHeader();
    void restyle();
    void applySizes();
    void storeView();
    void tickClock();
    void open(const std::function<QWidget*()>& build);

    bool showAppBar_;
    View view_ = View::Month;
    QDate displayed_;
    QDate selected_;
    QDate today_;
    QList<TaskAppointment> entries_;
    QList<CalendarOccurrence> occurrences_;
    // The days `entries_` were read for, and those `occurrences_` cover.
    QDate readFirst_;
    QDate readLast_;
    QDate expandedFirst_;
    QDate expandedLast_;
    bool stale_ = true;
    std::optional<ReadMark> readMark_;
    bool reloadQueued_ = false;
    bool scrolledWeek_ = false;
    int reads_ = 0;

    QPointer<QWidget> appBar_;
    QLabel* title_ = nullptr;
    QToolButton* todayButton_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* weekButton_ = nullptr;
    QToolButton* monthButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* monthPage_ = nullptr;
    CalendarMonthView* month_ = nullptr;
    CalendarAgenda* agenda_ = nullptr;
    CalendarWeekView* week_ = nullptr;
    timebase::ClockTimer* minuteTimer_ = nullptr;
};
