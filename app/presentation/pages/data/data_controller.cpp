#include "presentation/pages/data/data_controller.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_queries.h"
#include "data/manager/tomato_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/pages/schedule/schedule_order.h"
#include "timebase/clock.h"

namespace {

constexpr const char* kQuadrantMarks[4] = {TaskQueries::kImportantUrgent, TaskQueries::kImportantNoUrgent,
                                           TaskQueries::kNoImportantUrgent, TaskQueries::kNoImportantNoUrgent};
constexpr const char* kRepeatTodayMarks[4] = {TaskQueries::kRepeatDay, TaskQueries::kRepeatWeek,
                                              TaskQueries::kRepeatMonth, TaskQueries::kRepeatYear};
constexpr const char* kFrequencies[4] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

// The FREQ part of a repetition rule; empty for none.
QString frequencyOf(const QString& rule) {
    for (const QString& part : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("FREQ="))) return p.mid(5);
    }
    return {};
}

TaskQueries queries() { return TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)); }

// The display settings every count of the data tab reads with.
TaskConfig listConfig(bool hideDone) {
    TaskConfig config;
    config.sinkDoneTasks = false;
    config.showOrder = ShowOrder::ADD_TIME_DESC;
    config.repeat = ShowRepeat::ALL;
    config.showTimeScope = ShowTimeScope::ALL;
    config.hideDoneTasks = hideDone;
    return config;
}

QuadrantConfig boardConfig(bool hideDone) {
    QuadrantConfig config;
    config.hideDoneTasks = hideDone;
    return config;
}

double hoursOf(qint64 ms) { return double(ms) / 1000 / 60 / 60; }

qint64 workMs(const QList<Tomato>& periods) {
    qint64 sum = 0;
    for (const Tomato& t : periods) sum += t.workDuration().value_or(0);
    return sum;
}

QDate today() { return timebase::Clock::instance().now().date(); }

}  // namespace

DataController::DataController(QObject* parent) : QObject(parent) {
    quadrantTodoCounts_ = quadrantAllCounts_ = quadrantDoneCounts_ = Quadrants(4, 0);
    todayQuadrantDoneCounts_ = QList<double>(4, 0.0);
    refreshData();
}

DataController& DataController::self() { return Get::require<DataController>(); }

template <class Step>
bool DataController::runStep(const char* name, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("data tab: the %1 could not be refreshed: %2")
                   .arg(QString::fromLatin1(name), QString::fromUtf8(e.what())));
        return false;
    }
}

DataController::Inputs DataController::currentInputs() {
    Inputs in;
    in.day = today();
    if (auto database = TarnvelManager::database()) {
        in.database = database.get();
        in.tasks = TarnvelManager::store(TarnvelManager::kTaskStore).revision();
        in.tomatoes = TarnvelManager::store(TarnvelManager::kTomatoStore).revision();
    }
    return in;
}

void DataController::refreshData() {
    // The record figures are computed again only when the events or the
    // focus periods changed, or the day did; the few that follow the clock
    // or the settings are read every time.
    const Inputs inputs = currentInputs();
    if (computedFor_ && *computedFor_ == inputs) {
        refreshTimely();
        return;
    }
    computedFor_.reset();
    bool complete = true;
    // Reset: the schedule figures and the per-day lists start from nothing,
    // so a day that has passed never shows its entry.
    recentDayLabels_ = QStringList(dayCount, QString());
    recentTomatoCounts_ = QList<int>(dayCount, 0);
    scheduleItemCount_ = 0;
    currentScheduleIndex_ = 0;
    currentScheduleContent_.clear();

    complete &= runStep("days of use", [this] { refreshDisciplineDays(); });
    if (!TarnvelManager::database()) {
        Log::w(QStringLiteral("data tab: the database is not open; the record figures stay as they were"));
        complete = false;
    } else {
        const bool counted = runStep("event counts", [this] { refreshEventCounts(); });
        complete &= counted;
        complete &= runStep("focus figures", [this] { refreshFocus(); });
        complete &= runStep("recent days", [this] { refreshRecentDays(); });
        complete &= runStep("quadrant counts", [this] { refreshQuadrants(); });
        complete &= runStep("finished events per day", [this] { refreshQuadrantDoneDays(); });
        complete &= runStep("repeating events", [this, counted] { refreshRepeats(counted); });
        complete &= runStep("schedule", [this] { refreshSchedule(); });
    }
    // A step that failed is tried again at the next refresh.
    if (complete) computedFor_ = inputs;
    emit changed();
}

void DataController::refreshTimely() {
    const int days = disciplineDays_;
    const int target = dailyTarget_;
    const int items = scheduleItemCount_;
    const int index = currentScheduleIndex_;
    const QString content = currentScheduleContent_;
    scheduleItemCount_ = 0;
    currentScheduleIndex_ = 0;
    currentScheduleContent_.clear();
    bool complete = runStep("days of use", [this] { refreshDisciplineDays(); });
    complete &= runStep("daily target", [this] {
        dailyTarget_ = StorageController::self().profile()->pomodoroConfig.dailyTargetCount;
    });
    complete &= runStep("schedule", [this] { refreshSchedule(); });
    if (!complete) computedFor_.reset();
    if (days != disciplineDays_ || target != dailyTarget_ || items != scheduleItemCount_ ||
        index != currentScheduleIndex_ || content != currentScheduleContent_)
        emit changed();
}

void DataController::refreshDisciplineDays() {
    const std::optional<qint64> first = StorageController::self().firstLaunchTime();
    // No first launch stored (start-up writes it): the first day of use.
    disciplineDays_ = first ? std::abs(DateTimeUtils::calculateDifference(QDateTime::fromMSecsSinceEpoch(*first))) : 0;
}

void DataController::refreshEventCounts() {
    const TaskQueries q = queries();
    todayTodoTasks_ = q.readListTasksFromLocal(QString::fromLatin1(TaskQueries::kToday), listConfig(true));
    todayDoneTasks_ = q.readTodayFinishedListTasksFromLocal();
    allBacklogTasks_ = q.readListTasksFromLocal(QString::fromLatin1(TaskQueries::kDefault), listConfig(true));
    allTasks_ = q.readListTasksFromLocal(QString::fromLatin1(TaskQueries::kDefault), listConfig(false));
}

void DataController::refreshFocus() {
    TomatoManager& tomatoes = TomatoManager::instance();
    // Only the event most focused on is needed whole: the periods point at
    // theirs, and each event is looked up once.
    const QList<Tomato> todays = tomatoes.readFinishedWorkTomatoes(true, TomatoManager::Events::AsPointers);
    const QList<Tomato> all = tomatoes.readFinishedWorkTomatoes(false, TomatoManager::Events::AsPointers);
    todayTomatoCount_ = int(todays.size());
    allTomatoCount_ = int(all.size());
    dailyTarget_ = StorageController::self().profile()->pomodoroConfig.dailyTargetCount;
    todayFocusHours_ = hoursOf(workMs(todays));
    allFocusHours_ = hoursOf(workMs(all));
    workStartsMs_.clear();
    workStartsMs_.reserve(std::size_t(all.size()));
    for (const Tomato& t : all)
        if (const std::optional<QDateTime> start = t.startDate()) workStartsMs_.push_back(start->toMSecsSinceEpoch());

    // The event most focused on. Groups are visited in the order their first
    // period came from the query (the order of adding), so of equal sums the
    // one focused on first wins, the same on every refresh.
    // A period whose event is no longer stored belongs to no event.
    QHash<QString, std::optional<Task>> events;
    auto eventOf = [&events](const QString& id) -> const std::optional<Task>& {
        auto at = events.find(id);
        if (at == events.end()) at = events.insert(id, TomatoManager::findTask(id));
        return *at;
    };
    QList<QString> order;
    QHash<QString, QList<Tomato>> groups;
    for (const Tomato& t : all) {
        const std::optional<QString> id = t.taskObjectId();
        const QString key = id && eventOf(*id) ? *id : QString::fromLatin1(kNoEventGroup);
        if (!groups.contains(key)) order.append(key);
        groups[key].append(t);
    }
    qint64 bestMs = 0;
    int bestCount = 0;
    QString bestName;
    for (const QString& key : order) {
        const QList<Tomato>& group = groups[key];
        const qint64 sum = workMs(group);
        if (sum <= bestMs) continue;
        bestMs = sum;
        bestCount = int(group.size());
        const std::optional<QString> id = group.first().taskObjectId();
        const std::optional<Task> task = id ? eventOf(*id) : std::nullopt;
        const QString name = task ? task->name() : QString();
        bestName = name.isEmpty() ? QString::fromUtf8(kNoEventName) : name;
    }
    topTaskName_ = bestName;
    topTaskTomatoCount_ = bestCount;
    topTaskHours_ = hoursOf(bestMs);
}

void DataController::refreshRecentDays() {
    QList<QDateTime> days;
    QStringList labels;
    const QDate first = today();
    for (int i = 0; i < dayCount; ++i) {
        const QDate day = first.addDays(-i);
        days.append(DateTimeUtils::localAt(day, QTime(0, 0)));
        labels.append(QStringLiteral("%1/%2").arg(day.month()).arg(day.day()));
    }
    recentDays_ = days;
    recentDayLabels_ = labels;

    // Counted from the finished work periods the focus figures read, by the
    // local midnights that bound each day.
    QList<int> counts;
    for (const QDateTime& day : std::as_const(recentDays_)) {
        const qint64 from = DateTimeUtils::localAt(day.date(), QTime(0, 0)).toMSecsSinceEpoch();
        const qint64 to = DateTimeUtils::localAt(day.date().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        counts.append(int(std::count_if(workStartsMs_.begin(), workStartsMs_.end(),
                                        [&](qint64 ms) { return ms >= from && ms < to; })));
    }
    recentTomatoCounts_ = counts;
}

void DataController::refreshQuadrants() {
    const TaskQueries q = queries();
    Quadrants todo(4, 0), all(4, 0), done(4, 0);
    for (int level = 0; level < 4; ++level) {
        const QString mark = QString::fromLatin1(kQuadrantMarks[level]);
        // Counted on the index: no event is decoded for a number.
        all[level] = int(q.readFourQuadrantEventsFromLocal(mark, boardConfig(false)).size());
        todo[level] = int(q.readFourQuadrantEventsFromLocal(mark, boardConfig(true)).size());
        done[level] = all[level] - todo[level];
    }
    quadrantTodoCounts_ = todo;
    quadrantAllCounts_ = all;
    quadrantDoneCounts_ = done;
}

void DataController::refreshQuadrantDoneDays() {
    const TaskQueries q = queries();
    QList<QList<double>> perDay;
    const QDate first = today();
    for (int i = 0; i < dayCount; ++i) {
        const QDate day = first.addDays(-i);
        QList<double> counts;
        for (const char* mark : kQuadrantMarks)
            counts.append(double(q.readFourQuadrantFinishedTasksFromLocal(QString::fromLatin1(mark), day).size()));
        perDay.append(counts);
    }
    todayQuadrantDoneCounts_ = perDay.first();
    recentQuadrantDoneCounts_ = perDay;
}

void DataController::refreshRepeats(bool allTasksFresh) {
    const TaskQueries q = queries();
    int todays[4];
    QList<Task> all[4];
    for (int i = 0; i < 4; ++i)
        todays[i] = int(q.readListEventsFromLocal(QString::fromLatin1(kRepeatTodayMarks[i]), listConfig(false)).size());
    // Every event of a frequency, whatever its interval and day (the list
    // marks of that name take interval 1 only, as the event lists want):
    // picked from all the events, which the event counts have just read.
    const QList<Task> every = allTasksFresh ? allTasks_
                                            : q.readListTasksFromLocal(QString::fromLatin1(TaskQueries::kDefault),
                                                                       listConfig(false));
    for (const Task& task : every) {
        const QString frequency = frequencyOf(task.repeatRule());
        for (int i = 0; i < 4; ++i)
            if (frequency == QLatin1String(kFrequencies[i])) all[i].append(task);
    }
    for (int i = 0; i < 4; ++i) {
        repeatTodayCounts_[i] = todays[i];
        repeatAllTasks_[i] = all[i];
    }
}

void DataController::refreshSchedule() {
    const std::optional<Schedule> schedule = ScheduleManager::instance().readTodayScheduleFromLocal();
    if (!schedule) return;
    const QList<ScheduleItem> items = schedule->items();
    scheduleItemCount_ = int(items.size());
    // The stored order is the order of adding; the entry in progress is
    // found, and numbered, in time-of-day order.
    const std::optional<int> at = currentScheduleEntry(items, timebase::Clock::instance().now().time());
    if (!at) return;
    currentScheduleIndex_ = *at + 1;
    currentScheduleContent_ = scheduleItemsInTimeOrder(items)[*at].content;
}

double DataController::dailyTargetProgress() const {
    return std::clamp(double(todayTomatoCount_) / std::max(1, dailyTarget_), 0.0, 1.0);
}

int DataController::recentTomatoAxisMax() const {
    int most = 1;
    for (int n : recentTomatoCounts_) most = std::max(most, n);
    return most;
}

QString DataController::hoursText(double hours) {
    QString text = QString::number(hours, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && std::isfinite(hours)) text += QStringLiteral(".0");
    return text + QLatin1Char('H');
}
