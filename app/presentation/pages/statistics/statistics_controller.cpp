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
#include "domain/statistics_tally.h"
#include "timebase/clock.h"

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kMinuteMs = 60 * 1000;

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
        // The focus periods' reader may throw; the events are counted
        // whatever it does (their readers leave out what they cannot read).
        try {
            countFocus();
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("statistics: the focus periods could not be counted: %1")
                       .arg(QString::fromUtf8(e.what())));
        }
        countEvents();
    }
    emit changed();
}

void StatisticsController::countFocus() {
    // Read as facts: the figures need no period built.
    const QList<TomatoManager::Facts> all = TomatoManager::instance().readFacts(TomatoManager::Periods::All);
    const qint64 todayFrom = DateTimeUtils::todayZero().toMSecsSinceEpoch();
    const qint64 todayTo = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
    FocusTally tally(todayFrom, todayTo);
    for (const TomatoManager::Facts& t : all) tally.add(t);
    tomatoAllCount_ = tally.all;
    tomatoAllWorkDuration_ = int(tally.allWorkMs / kMinuteMs);
    tomatoTodayCount_ = tally.todayWork;
    tomatoTodayWorkDuration_ = int(tally.todayWorkMs / kMinuteMs);
    tomatoTodayInterruptCount_ = tally.todayCancelled;
}

void StatisticsController::countEvents() {
    // Counted on the queries' index: no event is decoded for a number.
    const TaskQueries queries(TarnvelManager::store(TarnvelManager::kTaskStore));
    EventTally ever;
    // Done on any day counts, whether the event repeats or not.
    queries.tallyEvents(TaskQueries::selectionOfList(QString()),
                        [&ever](const TaskQueries::Tallied& t) { ever.add(t.level(), t.hasCompletedDates()); });
    ever_ = ever;

    const std::string todayText = Task::dayText(timebase::Clock::instance().now()).toStdString();
    EventTally today;
    queries.tallyEvents(TaskQueries::selectionOfList(QString::fromLatin1(TaskQueries::kToday)),
                        [&](const TaskQueries::Tallied& t) { today.add(t.level(), t.isCompletedOn(todayText)); });
    today_ = today;
}

QString StatisticsController::durationText(int minutes) {
    return QStringLiteral("%1h%2m").arg(minutes / 60).arg(minutes % 60);
}

double StatisticsController::barFill(int finished, int total) {
    if (finished <= 0 || total <= 0) return 0;
    return std::min(1.0, double(finished) / total);
}
