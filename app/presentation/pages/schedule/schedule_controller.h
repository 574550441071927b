#pragma once
// The daily schedule's state ("my day"): which schedule template is shown,
// its entries in time-of-day order, the entry in progress (looked at every
// second), the notice switch, the delete mode, the selected weekday tab and
// the day's self-evaluation; and the daily summaries: today's, and the list
// of those with a written text.
//
// A signed-in user keeps one schedule per weekday (MON..SUN); the missing
// ones are made from a template: a stored every-day schedule when there is
// one (it goes once its entries live on in the weekday schedules), else the
// built-in default. A signed-out user sees a copy of the built-in default
// kept in memory only. Every record goes through ScheduleManager.
//
// Registered lazily in the start-up order; the schedule page and the summary
// pages register one when none is (`forScreen`). Choosing the schedule runs one at a
// time: a request made while a run goes on is served by one more run.

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <coroutine>
#include <memory>
#include <vector>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/daily_summary.h"
#include "data/models/schedule.h"
#include "data/models/user.h"
#include "data/providers/store_write.h"

namespace timebase {
class ClockTimer;
}

// Where callers wait for a run of the schedule choice to end. It outlives
// the controller (each waiting caller holds it), so a caller still waiting
// when the controller goes is let go too.
class ScheduleRunGate : public QObject {
public:
    quint64 finished = 0;
    bool closed = false;

    // Suspends the caller until the next `release`.
    struct Wait {
        ScheduleRunGate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> caller) { gate->waiting_.push_back(caller); }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
    // Resumes every waiting caller from the event loop, not from inside the
    // run that ended.
    void release();

private:
    std::vector<std::coroutine_handle<>> waiting_;
};

class ScheduleController : public QObject {
    Q_OBJECT
public:
    // One highlight look-up per second.
    static constexpr int kHighlightIntervalMs = 1000;
    // The start-up scroll: how long after the page is ready, and the height
    // counted per entry.
    static constexpr int kStartScrollDelayMs = 500;
    static constexpr int kStartScrollEntryHeight = 60;

    // Runs onInit: follows the user, chooses the schedule and starts the
    // highlight (`initialized` once done).
    explicit ScheduleController(QObject* parent = nullptr);
    ~ScheduleController() override;

    // The registered controller, built now if needed.
    static ScheduleController& self();
    // The same, registered first when none is.
    static ScheduleController& forScreen();

    // The built-in template: four entries today at 05:20, 06:20, 07:00 and
    // 20:00, every day, notice off, texts in the language of the moment.
    static Schedule makeDefaultSchedule();
    const Schedule& defaultSchedule() const { return defaultSchedule_; }

    bool isInitialized() const { return initialized_; }

    // The entries of the schedule shown, in time-of-day order.
    const QList<ScheduleItem>& scheduleItems() const { return items_; }
    const std::optional<Schedule>& currentSchedule() const { return current_; }
    int processIndex() const { return processIndex_; }
    bool notice() const { return notice_; }
    bool deleting() const { return deleting_; }
    void setDeleting(bool deleting);
    // 0 Sunday, 1 Monday ... 6 Saturday; -1 none chosen.
    int selectedWeeklyIndex() const { return selectedWeeklyIndex_; }
    void setSelectedWeeklyIndex(int index);
    // Today's ISO weekday modulo 7 (Sunday 0), taken afresh after midnight.
    int todayWeekIndex() const { return todayWeekIndex_; }
    QStringList weekTitles() const;

    SelfEvaluationType selfEvaluationType() const { return selfEvaluationType_; }
    void setSelfEvaluationType(SelfEvaluationType type);
    static QString selfValuationIconName(SelfEvaluationType type);
    static QColor selfValuationColor(SelfEvaluationType type);
    static QString selfValuationTitle(SelfEvaluationType type);

    // Chooses the schedule shown and, for a signed-in user, completes the
    // weekday schedules; resolves when a run that began after the call has
    // ended.
    QCoro::Task<> updateCurSchedule();
    // Sets `processIndex` from the clock; before the first entry it stays.
    void updateCurProcess();

    // Appends an entry at `time` today with `text` (empty too) and saves;
    // the screen shows it at once, and the server hears of it in the
    // background. Answers the local write: a refused one is not shown, the
    // screen keeps what is stored.
    StoreWrite addPlanItem(const QTime& time, const QString& text);
    // Removes the entry at `position` in time order and saves, as
    // addPlanItem does.
    StoreWrite deleteItem(int position);
    // Switches the notice flag of the schedule shown and saves it, as
    // addPlanItem does.
    StoreWrite updateNoticeState();

    // Whether the highlight timer runs (one for the whole process).
    bool highlightRunning() const;

    // Where the timeline starts out: nothing to keep it at the top, else its
    // offset for `count` entries with entry `processIndex` current, on a
    // screen `screenHeight` high, with the timeline's `maxOffset`.
    static std::optional<int> startScrollOffset(int count, int processIndex, int screenHeight, int maxOffset);

    // Stops the highlight, leaves delete mode and clears the tab selection.
    void onClose();

    // Today's summary: none until createDailySummary has read or made it.
    const std::optional<DailySummary>& dailySummary() const { return dailySummary_; }
    // The summaries with a written text, newest update first.
    const QList<DailySummary>& dailySummaryList() const { return dailySummaryList_; }
    // After the controller's start: reads today's summary and brings its
    // entries up to date with today's schedule (whichever weekday tab is
    // shown), or makes it from that schedule.
    QCoro::Task<> createDailySummary();
    // Pulls the summaries and lists those with a written text.
    QCoro::Task<> fetchSummaries();
    // Stores `text` as today's summary at once (one no longer stored, as a
    // new one); the server hears of it by sendSummary. Answers the local
    // write: a refused one leaves today's summary as it was.
    StoreWrite storeSummary(const QString& text);
    // Sends what storeSummary stored, then lists the summaries again.
    QCoro::Task<> sendSummary();
    // storeSummary, then (when stored) sendSummary.
    QCoro::Task<StoreWrite> updateSummary(QString text);
    // The summary as plain text, every embed as U+FFFC and every line ended
    // by a line break; a text that is not a document as it stands.
    static QString dailySummaryTitle(const QString& text);
    // Whether `text` is empty or a document the editor can show.
    static bool isReadableSummary(const QString& text);

signals:
    void initialized();
    void scheduleItemsChanged();
    void processIndexChanged(int index);
    void noticeChanged(bool notice);
    void deletingChanged(bool deleting);
    void selectedWeeklyIndexChanged(int index);
    void todayWeekIndexChanged(int index);
    void selfEvaluationTypeChanged(SelfEvaluationType type);
    void dailySummaryChanged();
    void dailySummaryListChanged();

private:
    QCoro::Task<> onInit();
    QCoro::Task<> onUser();
    // One run of the schedule choice.
    QCoro::Task<> chooseSchedule();
    void showSchedule(const Schedule& schedule);
    void startHighlight();
    void stopHighlight();
    void setProcessIndex(int index);
    // After midnight: today's tab moves, and a view of the old today
    // follows it.
    void followDay();
    bool signedIn() const;
    // Saves the schedule shown: in memory while signed out, through the
    // manager otherwise; the local write is done when this returns, the
    // server's goes on in the background.
    StoreWrite save(const Schedule& schedule);
    // save, then shows the schedule unless the store refused it.
    StoreWrite saveAndShow(const Schedule& schedule);
    // The schedule that applies today, whatever tab is shown.
    Schedule todaysSchedule() const;
    void setDailySummary(const DailySummary& summary);

    Schedule defaultSchedule_;
    // The signed-out view: a copy of the default, changed in memory only.
    Schedule signedOutSchedule_;
    std::optional<Schedule> current_;
    QList<ScheduleItem> items_;
    int processIndex_ = 0;
    bool notice_ = true;
    bool deleting_ = false;
    int selectedWeeklyIndex_ = -1;
    int todayWeekIndex_ = 0;
    QDate today_;
    SelfEvaluationType selfEvaluationType_ = SelfEvaluationType::emtpy;
    bool initialized_ = false;
    std::optional<DailySummary> dailySummary_;
    // What storeSummary stored and sendSummary has not sent yet.
    struct UnsentSummary {
        DailySummary summary;
        // The record before the change; none for a new summary.
        std::optional<DailySummary> before;
        bool created = false;
    };
    std::optional<UnsentSummary> unsentSummary_;
    QList<DailySummary> dailySummaryList_;

    timebase::ClockTimer* highlight_ = nullptr;
    std::shared_ptr<ScheduleRunGate> gate_ = std::make_shared<ScheduleRunGate>();
    quint64 requested_ = 0;
    bool running_ = false;
};
