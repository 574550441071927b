#include "presentation/pages/statistics/statistics_controller.h"

#include <algorithm>
#include <exception>
#include <string>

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
    // Read as facts: the figures need no period built.
    const QList<TomatoManager::Facts> all = TomatoManager::instance().readFacts(TomatoManager::Periods::All);
    const qint64 todayFrom = DateTimeUtils::todayZero().toMSecsSinceEpoch();
    const qint64 todayTo = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
    qint64 allWorkMs = 0;
    qint64 todayWorkMs = 0;
    int todayWork = 0;
    int todayCancelled = 0;
    for (const TomatoManager::Facts& t : all) {
        const bool working = t.type == TomatoType::WORKING;
        const bool today = t.startMs >= todayFrom && t.startMs < todayTo;
        const qint64 ms = t.workDuration.value_or(0);
        if (working) allWorkMs += ms;
        if (today && working) {
            ++todayWork;
            todayWorkMs += ms;
        }
        if (today && t.status == TomatoState::CANCEL) ++todayCancelled;
    }
    tomatoAllCount_ = int(all.size());
    tomatoAllWorkDuration_ = int(allWorkMs / kMinuteMs);
    tomatoTodayCount_ = todayWork;
    tomatoTodayWorkDuration_ = int(todayWorkMs / kMinuteMs);
    tomatoTodayInterruptCount_ = todayCancelled;
}

void StatisticsController::countEvents() {
    // Counted on the queries' index: no event is decoded for a number.
    const TaskQueries queries(TarnvelManager::store(TarnvelManager::kTaskStore));
    EventCounts ever;
    // Done on any day counts, whether the event repeats or not.
    queries.tallyEvents(TaskQueries::selectionOfList(QString()),
                        [&ever](const TaskQueries::Tallied& t) { ever.add(t.level(), t.hasCompletedDates()); });
    ever_ = ever;

    const std::string todayText = Task::dayText(timebase::Clock::instance().now()).toStdString();
    EventCounts today;
    queries.tallyEvents(TaskQueries::selectionOfList(QString::fromLatin1(TaskQueries::kToday)),
                        [&](const TaskQueries::Tallied& t) { today.add(t.level(), t.isCompletedOn(todayText)); });
    today_ = today;
}

void StatisticsController::EventCounts::add(TaskLevel level, bool done) {
    ++all;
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

QString StatisticsController::durationText(int minutes) {
    return QStringLiteral("%1h%2m").arg(minutes / 60).arg(minutes % 60);
}

double StatisticsController::barFill(int finished, int total) {
    if (finished <= 0 || total <= 0) return 0;
    return std::min(1.0, double(finished) / total);
}
