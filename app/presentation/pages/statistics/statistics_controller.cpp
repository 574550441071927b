#include "presentation/pages/statistics/statistics_controller.h"

#include <algorithm>
#include <exception>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/task_queries.h"
#include "data/manager/tomato_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "timebase/clock.h"

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kMinuteMs = 60 * 1000;

bool isUrgent(TaskLevel level) { return level == TaskLevel::IMP_UGT || level == TaskLevel::UGT_NO_IMP; }
bool isImportant(TaskLevel level) { return level == TaskLevel::IMP_UGT || level == TaskLevel::IMP_NO_UGT; }

}  // namespace

StatisticsController::StatisticsController(QObject* parent) : QObject(parent) { onInit(); }

StatisticsController& StatisticsController::self() { return Get::require<StatisticsController>(); }

void StatisticsController::onInit() {
    const qint64 now = timebase::Clock::instance().nowMs();
    // Start-up writes the first launch; without it this is the first day.
    const qint64 first = StorageController::self().firstLaunchTime().value_or(now);
    companyDayCount_ = int((now - first) / kDayMs) + 1;

    if (!TarnvelManager::database()) {
        Log::w(QStringLiteral("statistics: the database is not open; only the days of use are counted"));
    } else {
        // Each half on its own: a failing one leaves the other's counts.
        try {
            countFocus();
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("statistics: the focus periods could not be counted: %1")
                       .arg(QString::fromUtf8(e.what())));
        }
        try {
            countEvents();
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("statistics: the events could not be counted: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    emit changed();
}

void StatisticsController::countFocus() {
    // The figures need no period's event.
    const QList<Tomato> all = TomatoManager::instance().read(TomatoManager::Events::AsPointers);
    qint64 allWorkMs = 0;
    qint64 todayWorkMs = 0;
    int todayWork = 0;
    int todayCancelled = 0;
    for (const Tomato& t : all) {
        const bool working = t.type() == TomatoType::WORKING;
        const bool today = t.startDate() && DateTimeUtils::isToday(*t.startDate());
        const qint64 ms = t.workDuration().value_or(0);
        if (working) allWorkMs += ms;
        if (today && working) {
            ++todayWork;
            todayWorkMs += ms;
        }
        if (today && t.status() == TomatoState::CANCEL) ++todayCancelled;
    }
    tomatoAllCount_ = int(all.size());
    tomatoAllWorkDuration_ = int(allWorkMs / kMinuteMs);
    tomatoTodayCount_ = todayWork;
    tomatoTodayWorkDuration_ = int(todayWorkMs / kMinuteMs);
    tomatoTodayInterruptCount_ = todayCancelled;
}

void StatisticsController::countEvents() {
    const TaskQueries queries(TarnvelManager::store(TarnvelManager::kTaskStore));
    const QList<Task> all = queries.readListTasksFromLocal(QString());
    int finished = 0, urgent = 0, finishedUrgent = 0, important = 0, finishedImportant = 0;
    for (const Task& t : all) {
        // Done on any day counts, whether the event repeats or not.
        const bool done = !t.completedDates().value_or(QStringList()).isEmpty();
        const TaskLevel level = t.level();
        finished += done;
        if (isUrgent(level)) {
            ++urgent;
            finishedUrgent += done;
        }
        if (isImportant(level)) {
            ++important;
            finishedImportant += done;
        }
    }
    allTaskCount_ = int(all.size());
    allFinishTaskCount_ = finished;
    allUrgencyTaskCount_ = urgent;
    allFinishUrgencyTaskCount_ = finishedUrgent;
    allImportantTaskCount_ = important;
    allFinishImportantTaskCount_ = finishedImportant;

    const QString todayText = Task::dayText(timebase::Clock::instance().now());
    const QList<Task> todays = queries.readListTasksFromLocal(QString::fromLatin1(TaskQueries::kToday));
    finished = urgent = finishedUrgent = important = finishedImportant = 0;
    for (const Task& t : todays) {
        const bool done = t.completedDates().value_or(QStringList()).contains(todayText);
        const TaskLevel level = t.level();
        finished += done;
        if (isUrgent(level)) {
            ++urgent;
            finishedUrgent += done;
        }
        if (isImportant(level)) {
            ++important;
            finishedImportant += done;
        }
    }
    todayTaskCount_ = int(todays.size());
    todayFinishTaskCount_ = finished;
    todayUrgencyTaskCount_ = urgent;
    todayFinishUrgencyTaskCount_ = finishedUrgent;
    todayImportantTaskCount_ = important;
    todayFinishImportantTaskCount_ = finishedImportant;
}

QString StatisticsController::durationText(int minutes) {
    return QStringLiteral("%1h%2m").arg(minutes / 60).arg(minutes % 60);
}

double StatisticsController::barFill(int finished, int total) {
    if (finished <= 0 || total <= 0) return 0;
    return std::min(1.0, double(finished) / total);
}
