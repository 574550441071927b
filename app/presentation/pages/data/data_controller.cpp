#include "presentation/pages/data/data_controller.h"

#include <QHash>
#include <QSet>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/stored_event_keys.h"
#include "data/manager/task_queries.h"
#include "data/manager/tomato_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/schedule_order.h"
#include "timebase/clock.h"

namespace {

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

// Whether the FREQ part of a stored rule is `wanted`, as frequencyOf reads
// the rule; a rule of ASCII alone (every rule the editor writes) is read
// without making a text of it.
bool hasFrequency(std::string_view rule, QLatin1String wanted) {
    for (const char c : rule)
        if (static_cast<unsigned char>(c) >= 0x80)
            return frequencyOf(QString::fromUtf8(rule.data(), qsizetype(rule.size()))) == wanted;
    // The blanks QString::trimmed drops, of ASCII.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!rule.empty()) {
        const std::size_t end = rule.find(';');
        std::string_view part = rule.substr(0, end);
        while (!part.empty() && blank(part.front())) part.remove_prefix(1);
        while (!part.empty() && blank(part.back())) part.remove_suffix(1);
        if (part.substr(0, 5) == "FREQ=")
            return part.substr(5) == std::string_view(wanted.data(), std::size_t(wanted.size()));
        if (end == std::string_view::npos) break;
        rule.remove_prefix(end + 1);
    }
    return false;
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

double hoursOf(qint64 ms) { return double(ms) / 1000 / 60 / 60; }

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
    // The tab reads every record manager and the settings: a reader that
    // fails costs only its own figures, which the next refresh tries again.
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
        complete &= runStep("event counts", [this] { refreshEventCounts(); });
        complete &= runStep("focus figures", [this] { refreshFocus(); });
        complete &= runStep("recent days", [this] { refreshRecentDays(); });
        complete &= runStep("quadrant counts", [this] { refreshQuadrants(); });
        complete &= runStep("finished events per day", [this] { refreshQuadrantDoneDays(); });
        complete &= runStep("repeating events", [this] { refreshRepeats(); });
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
    listsReadAt_ = TarnvelManager::store(TarnvelManager::kTaskStore).revision();
    todayTodoTasks_ = q.readListEventsFromLocal(QString::fromLatin1(TaskQueries::kToday), listConfig(true));
    todayDoneTasks_ = q.readTodayFinishedEventsFromLocal();
    allTasks_ = q.readListEventsFromLocal(QString::fromLatin1(TaskQueries::kDefault), listConfig(false));
    // The open events lead such a list, in the order the list without the
    // done ones has: no second read.
    qsizetype open = 0;
    while (open < allTasks_.size() && !allTasks_.isCompleted(open)) ++open;
    allBacklogTasks_ = allTasks_.head(open);
}

void DataController::refreshFocus() {
    // Read as facts: no period is built, and no event decoded, for a figure.
    const QList<TomatoManager::Facts> all = TomatoManager::instance().readFacts(TomatoManager::Periods::FinishedWork);
    const qint64 todayFrom = DateTimeUtils::todayZero().toMSecsSinceEpoch();
    const qint64 todayTo = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
    qint64 todayMs = 0;
    qint64 allMs = 0;
    int todays = 0;
    workStartsMs_.clear();
    workStartsMs_.reserve(std::size_t(all.size()));
    for (const TomatoManager::Facts& t : all) {
        const qint64 ms = t.workDuration.value_or(0);
        allMs += ms;
        if (t.startMs >= todayFrom && t.startMs < todayTo) {
            ++todays;
            todayMs += ms;
        }
        workStartsMs_.push_back(t.startMs);
    }
    todayTomatoCount_ = todays;
    allTomatoCount_ = int(all.size());
    dailyTarget_ = StorageController::self().profile()->pomodoroConfig.dailyTargetCount;
    todayFocusHours_ = hoursOf(todayMs);
    allFocusHours_ = hoursOf(allMs);

    // The event most focused on. Groups are visited in the order their first
    // period came from the query (the order of adding), so of equal sums the
    // one focused on first wins, the same on every refresh.
    // A period whose event is no longer stored belongs to no event.
    QSet<QString> ids;
    for (const TomatoManager::Facts& t : all)
        if (!t.eventId.isEmpty()) ids.insert(t.eventId);
    const QHash<QString, QString> names = queries().readNamesWithIds(ids);
    auto nameOf = [&names](const QString& id) -> std::optional<QString> {
        const auto at = names.constFind(id);
        return at == names.constEnd() ? std::nullopt : std::optional(*at);
    };
    struct Group {
        qint64 ms = 0;
        int count = 0;
        // The event of the group's first period; empty for none.
        QString firstEventId;
    };
    QList<QString> order;
    QHash<QString, Group> groups;
    for (const TomatoManager::Facts& t : all) {
        const QString& id = t.eventId;
        const QString key = !id.isEmpty() && nameOf(id) ? id : QString::fromLatin1(kNoEventGroup);
        auto at = groups.find(key);
        if (at == groups.end()) {
            order.append(key);
            at = groups.insert(key, Group{0, 0, id});
        }
        at->ms += t.workDuration.value_or(0);
        ++at->count;
    }
    qint64 bestMs = 0;
    int bestCount = 0;
    QString bestName;
    for (const QString& key : order) {
        const Group& group = groups[key];
        if (group.ms <= bestMs) continue;
        bestMs = group.ms;
        bestCount = group.count;
        const std::optional<QString> name = group.firstEventId.isEmpty() ? std::nullopt : nameOf(group.firstEventId);
        bestName = name && !name->isEmpty() ? *name : QString::fromUtf8(kNoEventName);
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
    // The board's quadrants with its default settings (every repeat, every
    // time), counted in one pass on the index: no event is decoded.
    const TaskQueries::Selection outsideBin = TaskQueries::selectionOfList(QString());
    q.tallyEvents(outsideBin, [&](const TaskQueries::Tallied& event) {
        for (int level = 0; level < 4; ++level) {
            if (!event.keys().hasLevel(level)) continue;
            ++all[level];
            if (!event.isCompleted()) ++todo[level];
        }
    });
    for (int level = 0; level < 4; ++level) done[level] = all[level] - todo[level];
    quadrantTodoCounts_ = todo;
    quadrantAllCounts_ = all;
    quadrantDoneCounts_ = done;
}

void DataController::refreshQuadrantDoneDays() {
    const TaskQueries q = queries();
    const QDate first = today();
    std::vector<std::string> dayTexts;
    for (int i = 0; i < dayCount; ++i)
        dayTexts.push_back(first.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    QList<QList<double>> perDay(dayCount, QList<double>(4, 0.0));
    // One pass for the 14 days and four quadrants, the recycle bin
    // included: the events of a quadrant whose completion days hold the day.
    q.tallyEvents([](const StoredEventKeys& k) { return k.completedDates && !k.completedDates->empty(); },
                  [&](const TaskQueries::Tallied& event) {
                      const StoredEventKeys& k = event.keys();
                      for (int i = 0; i < dayCount; ++i) {
                          if (!StoredEventKeys::holds(k.completedDates, dayTexts[std::size_t(i)])) continue;
                          for (int level = 0; level < 4; ++level)
                              if (k.hasLevel(level)) perDay[i][level] += 1;
                      }
                  });
    todayQuadrantDoneCounts_ = perDay.first();
    recentQuadrantDoneCounts_ = perDay;
}

void DataController::refreshRepeats() {
    const TaskQueries q = queries();
    int todays[4];
    EventList all[4];
    for (int i = 0; i < 4; ++i) {
        int n = 0;
        q.tallyEvents(TaskQueries::selectionOfList(QString::fromLatin1(kRepeatTodayMarks[i])),
                      [&n](const TaskQueries::Tallied&) { ++n; });
        todays[i] = n;
    }
    // Every event of a frequency, whatever its interval and day (the list
    // marks of that name take interval 1 only, as the event lists want), in
    // the order of all the events.
    for (int i = 0; i < 4; ++i) {
        const QLatin1String wanted(kFrequencies[i]);
        const auto ofFrequency = [wanted](const StoredEventKeys& k) {
            return !k.noRule && hasFrequency(k.ruleText(), wanted);
        };
        all[i] = q.readListEventsFromLocal(QString::fromLatin1(TaskQueries::kDefault), ofFrequency, listConfig(false));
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
