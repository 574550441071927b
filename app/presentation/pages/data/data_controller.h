#pragma once
// Every figure of the data tab: today's and all-time event counts, the
// counts per quadrant, focus counts and hours, the event most focused on,
// the 14-day series, the repeating events and the schedule in progress.
// Nothing here writes a record.
//
// The record figures are computed once per change: a refresh whose events,
// focus periods and day are those of the last complete refresh only reads
// again what follows the clock and the settings (the days of use, the daily
// target, the schedule entry in progress).
//
// A refresh is synchronous (every local query is), so two refreshes never
// overlap, and each figure is replaced whole: a view that reads a list sees
// either the old list or the new one. A figure whose query fails is logged
// and keeps its previous value; the other figures still refresh. Observers
// hear `changed()` once per refresh, after every figure is in place.
//
// Registration: start-up's wiring (Wiring::data); it is
// built (and refreshed) at its first look-up and lives for the whole run.
// The main layout refreshes it each time the data page comes into view.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/manager/event_list.h"
#include "data/models/task.h"

class DataController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int disciplineDays READ disciplineDays NOTIFY changed)
    Q_PROPERTY(int todayTodoCount READ todayTodoCount NOTIFY changed)
    Q_PROPERTY(int todayDoneCount READ todayDoneCount NOTIFY changed)
    Q_PROPERTY(int allBacklogCount READ allBacklogCount NOTIFY changed)
    Q_PROPERTY(int totalTaskCount READ totalTaskCount NOTIFY changed)
    Q_PROPERTY(int todayTomatoCount READ todayTomatoCount NOTIFY changed)
    Q_PROPERTY(int allTomatoCount READ allTomatoCount NOTIFY changed)
    Q_PROPERTY(int dailyTarget READ dailyTarget NOTIFY changed)
    Q_PROPERTY(double todayFocusHours READ todayFocusHours NOTIFY changed)
    Q_PROPERTY(double allFocusHours READ allFocusHours NOTIFY changed)
    Q_PROPERTY(QString topTaskName READ topTaskName NOTIFY changed)
    Q_PROPERTY(int topTaskTomatoCount READ topTaskTomatoCount NOTIFY changed)
    Q_PROPERTY(double topTaskHours READ topTaskHours NOTIFY changed)
    Q_PROPERTY(int scheduleItemCount READ scheduleItemCount NOTIFY changed)
    Q_PROPERTY(int currentScheduleIndex READ currentScheduleIndex NOTIFY changed)
    Q_PROPERTY(QString currentScheduleContent READ currentScheduleContent NOTIFY changed)
    // The per-quadrant counts behind quadrantTodoCounts and quadrantAllCounts.
    Q_PROPERTY(int impUgtTodoCount READ impUgtTodoCount NOTIFY changed)
    Q_PROPERTY(int impNoUgtTodoCount READ impNoUgtTodoCount NOTIFY changed)
    Q_PROPERTY(int ugtNoImpTodoCount READ ugtNoImpTodoCount NOTIFY changed)
    Q_PROPERTY(int noImpNoUgtTodoCount READ noImpNoUgtTodoCount NOTIFY changed)
    Q_PROPERTY(int impUgtAllCount READ impUgtAllCount NOTIFY changed)
    Q_PROPERTY(int impNoUgtAllCount READ impNoUgtAllCount NOTIFY changed)
    Q_PROPERTY(int ugtNoImpAllCount READ ugtNoImpAllCount NOTIFY changed)
    Q_PROPERTY(int noImpNoUgtAllCount READ noImpNoUgtAllCount NOTIFY changed)
public:
    static constexpr int dayCount = 14;
    // The group of focus periods that belong to no event.
    static constexpr const char* kNoEventGroup = "empty_task_tomatoes";
    // The name shown for the top event when its periods have no named event.
    static constexpr const char* kNoEventName = "临时事项临时事项临时事项";

    // Four numbers in quadrant order: levels 0, 1, 2, 3.
    using Quadrants = QList<int>;

    explicit DataController(QObject* parent = nullptr);

    // The registered controller, built (and refreshed) now if needed.
    static DataController& self();

    // Recomputes every figure from the local store and the settings.
    void refreshData();

    int disciplineDays() const { return disciplineDays_; }
    int todayTodoCount() const { return int(todayTodoTasks_.size()); }
    int todayDoneCount() const { return int(todayDoneTasks_.size()); }
    int allBacklogCount() const { return int(allBacklogTasks_.size()); }
    int totalTaskCount() const { return int(allTasks_.size()); }
    int todayTomatoCount() const { return todayTomatoCount_; }
    int allTomatoCount() const { return allTomatoCount_; }
    // The profile's daily focus target as stored (it may be 0).
    int dailyTarget() const { return dailyTarget_; }
    // Today's finished work periods over the daily target, 0 to 1; a target
    // of 0 counts as 1.
    double dailyTargetProgress() const;
    double todayFocusHours() const { return todayFocusHours_; }
    double allFocusHours() const { return allFocusHours_; }
    const QString& topTaskName() const { return topTaskName_; }
    int topTaskTomatoCount() const { return topTaskTomatoCount_; }
    double topTaskHours() const { return topTaskHours_; }

    // Index 0 today's local midnight, index 13 thirteen days before.
    const QList<QDateTime>& recentDays() const { return recentDays_; }
    // The same days as "M/d".
    const QStringList& recentDayLabels() const { return recentDayLabels_; }
    const QList<int>& recentTomatoCounts() const { return recentTomatoCounts_; }
    // Per recent day, the events of each quadrant finished that day.
    const QList<QList<double>>& recentQuadrantDoneCounts() const { return recentQuadrantDoneCounts_; }
    const QList<double>& todayQuadrantDoneCounts() const { return todayQuadrantDoneCounts_; }
    // The largest of the 14 daily focus counts, at least 1: a chart's axis.
    int recentTomatoAxisMax() const;

    const Quadrants& quadrantTodoCounts() const { return quadrantTodoCounts_; }
    const Quadrants& quadrantAllCounts() const { return quadrantAllCounts_; }
    const Quadrants& quadrantDoneCounts() const { return quadrantDoneCounts_; }
    int impUgtTodoCount() const { return quadrantTodoCounts_[0]; }
    int impNoUgtTodoCount() const { return quadrantTodoCounts_[1]; }
    int ugtNoImpTodoCount() const { return quadrantTodoCounts_[2]; }
    int noImpNoUgtTodoCount() const { return quadrantTodoCounts_[3]; }
    int impUgtAllCount() const { return quadrantAllCounts_[0]; }
    int impNoUgtAllCount() const { return quadrantAllCounts_[1]; }
    int ugtNoImpAllCount() const { return quadrantAllCounts_[2]; }
    int noImpNoUgtAllCount() const { return quadrantAllCounts_[3]; }

    // Repeating events of each frequency falling on today (interval 1) and
    // all of each frequency; in the order day, week, month, year.
    int repeatDayCount() const { return repeatTodayCounts_[0]; }
    int repeatWeekCount() const { return repeatTodayCounts_[1]; }
    int repeatMonthCount() const { return repeatTodayCounts_[2]; }
    int repeatYearCount() const { return repeatTodayCounts_[3]; }
    int repeatDayAllCount() const { return int(repeatAllTasks_[0].size()); }
    int repeatWeekAllCount() const { return int(repeatAllTasks_[1].size()); }
    int repeatMonthAllCount() const { return int(repeatAllTasks_[2].size()); }
    int repeatYearAllCount() const { return int(repeatAllTasks_[3].size()); }
    const EventList& repeatDayAllTasks() const { return repeatAllTasks_[0]; }
    const EventList& repeatWeekAllTasks() const { return repeatAllTasks_[1]; }
    const EventList& repeatMonthAllTasks() const { return repeatAllTasks_[2]; }
    const EventList& repeatYearAllTasks() const { return repeatAllTasks_[3]; }

    int scheduleItemCount() const { return scheduleItemCount_; }
    // 1-based position, in time-of-day order, of the entry in progress; 0 none.
    int currentScheduleIndex() const { return currentScheduleIndex_; }
    const QString& currentScheduleContent() const { return currentScheduleContent_; }

    // The events behind the overview counts, in the order the query gave.
    // Each is decoded when first read: the counts need none of them, and a
    // list page reads only the rows it shows.
    const EventList& todayTodoTasks() const { return todayTodoTasks_; }
    const EventList& todayDoneTasks() const { return todayDoneTasks_; }
    const EventList& allBacklogTasks() const { return allBacklogTasks_; }
    const EventList& allTasks() const { return allTasks_; }
    // The stored events' revision when those lists were read: a row shown
    // after a later change reads its event again.
    std::uint64_t listsReadAt() const { return listsReadAt_; }

    // Hours in the shortest form that reads back to the same number, with at
    // least one decimal, followed by "H": 0.0H, 2.5H, 2.5833333333333335H.
    static QString hoursText(double hours);

signals:
    // A refresh has ended; any figure may have changed.
    void changed();

private:
    // What the record figures were computed from.
    struct Inputs {
        const void* database = nullptr;
        std::uint64_t tasks = 0;
        std::uint64_t tomatoes = 0;
        QDate day;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs currentInputs();

    // Runs one step; a failure is logged and leaves that step's figures.
    // False when it failed.
    template <class Step>
    bool runStep(const char* name, Step&& step);
    // The figures that follow the clock and the settings; tells observers
    // when one of them changed.
    void refreshTimely();

    void refreshDisciplineDays();
    void refreshEventCounts();
    void refreshFocus();
    void refreshRecentDays();
    void refreshQuadrants();
    void refreshQuadrantDoneDays();
    void refreshRepeats();
    void refreshSchedule();

    int disciplineDays_ = 0;
    EventList todayTodoTasks_;
    EventList todayDoneTasks_;
    EventList allBacklogTasks_;
    EventList allTasks_;
    int todayTomatoCount_ = 0;
    int allTomatoCount_ = 0;
    int dailyTarget_ = 1;
    double todayFocusHours_ = 0;
    double allFocusHours_ = 0;
    QString topTaskName_;
    int topTaskTomatoCount_ = 0;
    double topTaskHours_ = 0;
    QList<QDateTime> recentDays_;
    QStringList recentDayLabels_;
    QList<int> recentTomatoCounts_;
    QList<QList<double>> recentQuadrantDoneCounts_;
    QList<double> todayQuadrantDoneCounts_;
    Quadrants quadrantTodoCounts_;
    Quadrants quadrantAllCounts_;
    Quadrants quadrantDoneCounts_;
    int repeatTodayCounts_[4] = {0, 0, 0, 0};
    EventList repeatAllTasks_[4];
    std::uint64_t listsReadAt_ = 0;
    int scheduleItemCount_ = 0;
    int currentScheduleIndex_ = 0;
    QString currentScheduleContent_;
    // The start times of all finished work periods, for the per-day counts.
    std::vector<qint64> workStartsMs_;
    // The inputs of the last complete refresh; none before it.
    std::optional<Inputs> computedFor_;
};
