// The data tab's and the statistics page's figures over a store, a fixed
// clock and a time zone: each row fills the store, refreshes both
// controllers and checks the figures it names.

#include <QCoroTask>
#include <QMap>
#include <QtTest>
#include <ctime>
#include <functional>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_event_cache.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/statistics/statistics_controller.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"

namespace {

using testsupport::local;
QDateTime now() { return timebase::Clock::instance().now(); }

// Sets TZ for one test and puts the old zone back.
class Zone {
public:
    // Saves the current TZ before replacing it, and calls tzset so the C time functions pick up
    // the new zone at once rather than at some later call.
    explicit Zone(const QByteArray& zone) : old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Puts the saved TZ back and calls tzset again; cleanup destroys the Zone only after the
    // fixture is torn down, so the row's zone holds until then.
    ~Zone() {
        qputenv("TZ", old_);
        tzset();
    }

private:
    // The TZ value that was in force before this Zone was made.
    QByteArray old_;
};

// Creates and stores one event through TaskListManager and returns the stored copy. With no start
// given, it begins one minute after the fixed clock (10:00 gives 10:01–11:01), so it falls on
// today. An empty rule leaves the repeat rule unset.
Task addEvent(const QString& name, TaskLevel level = TaskLevel::IMP_UGT, const QString& rule = {},
              std::optional<QDateTime> start = std::nullopt) {
    TaskInit opts;
    opts.name = name;
    if (!rule.isEmpty()) opts.repeatRule = rule;
    // The end is always start plus one hour, so the start must be set first.
    opts.startTime = start ? *start : now().addSecs(60);
    opts.endTime = opts.startTime->addSecs(3600);
    return *TaskListManager::instance().createTask(Task::init(level, opts), true);
}

// Marks the event completed on `day`, stores it and fails the test if the update is refused;
// returns the updated copy so a caller can pass it on, for example to deleteTask.
Task finish(Task task, const QDateTime& day) {
    task.setCompletedAt(day, true);
    if (!TaskListManager::instance().updateTask(task)) QTest::qFail("the finished event was not stored", __FILE__, __LINE__);
    return task;
}

// A focus period of `minutes` starting at `start`.
void period(const QDateTime& start, int minutes, TomatoType type = TomatoType::WORKING,
            TomatoState status = TomatoState::FINISH, std::optional<Task> task = std::nullopt) {
    // Stores one period whose end is start plus `minutes`. Its work duration is in milliseconds
    // and is widened to qint64 before multiplying, so 25 minutes gives 1,500,000.
    QVERIFY(TomatoManager::instance()
                .create(Tomato::init({.endDate = start.addSecs(minutes * 60),
                                      .startDate = start,
                                      .status = status,
                                      .task = task,
                                      .type = type,
                                      .workDuration = qint64(minutes) * 60 * 1000}))
                .ok());
}

// Joins the numbers with commas, so {1,0,2} gives "1,0,2" and an empty list gives "".
QString ints(const QList<int>& list) {
    QStringList out;
    for (int n : list) out << QString::number(n);
    return out.join(QLatin1Char(','));
}

// Same as ints, using QString::number's default double format, so 0.2 stays "0.2".
QString doubles(const QList<double>& list) {
    QStringList out;
    for (double n : list) out << QString::number(n);
    return out.join(QLatin1Char(','));
}

// Every figure as text, by name.
QMap<QString, QString> figures(DataController& d, StatisticsController& s) {
    // Each key is the name the rows use in their expected text, and every value is a string. A row
    // therefore compares only the figures it names and ignores the rest.
    QMap<QString, QString> f;
    auto n = [](auto v) { return QString::number(v); };
    f["disciplineDays"] = n(d.disciplineDays());
    f["todayTodo"] = n(d.todayTodoCount());
    f["todayDone"] = n(d.todayDoneCount());
    f["backlog"] = n(d.allBacklogCount());
    f["total"] = n(d.totalTaskCount());
    f["todayTomato"] = n(d.todayTomatoCount());
    f["allTomato"] = n(d.allTomatoCount());
    f["target"] = n(d.dailyTarget());
    f["progress"] = n(d.dailyTargetProgress());
    // Hours go through hoursText so the text matches the app's own format, for example 25 minutes
    // shows as 0.4166666666666667H.
    f["todayHours"] = DataController::hoursText(d.todayFocusHours());
    f["allHours"] = DataController::hoursText(d.allFocusHours());
    f["top"] = d.topTaskName();
    f["topCount"] = n(d.topTaskTomatoCount());
    f["topHours"] = DataController::hoursText(d.topTaskHours());
    f["labels"] = d.recentDayLabels().join(QLatin1Char(','));
    // value() gives an invalid date time, and so an empty string, if the list has fewer than 14
    // entries rather than reading out of range.
    f["firstDay"] = d.recentDays().value(0).toString(Qt::ISODate);
    f["lastDay"] = d.recentDays().value(13).toString(Qt::ISODate);
    // "yes" only when there are exactly 14 days and each starts at 00:00; a day shifted by a clock
    // change would make it "no".
    bool midnights = d.recentDays().size() == 14;
    for (const QDateTime& day : d.recentDays()) midnights = midnights && day.time() == QTime(0, 0);
    f["midnights"] = midnights ? "yes" : "no";
    f["recentTomato"] = ints(d.recentTomatoCounts());
    f["axis"] = n(d.recentTomatoAxisMax());
    QStringList perDay;
    for (const QList<double>& day : d.recentQuadrantDoneCounts()) perDay << doubles(day);
    f["recentDone"] = perDay.join(QLatin1Char('|'));
    f["todayDonePie"] = doubles(d.todayQuadrantDoneCounts());
    f["quadTodo"] = ints(d.quadrantTodoCounts());
    f["quadAll"] = ints(d.quadrantAllCounts());
    f["quadDone"] = ints(d.quadrantDoneCounts());
    // Done/all pairs for the day, week, month and year repeat groups, in that order, such as "1/2
    // 1/2 1/1 1/1".
    f["repeat"] = QStringLiteral("%1/%2 %3/%4 %5/%6 %7/%8")
                      .arg(d.repeatDayCount())
                      .arg(d.repeatDayAllCount())
                      .arg(d.repeatWeekCount())
                      .arg(d.repeatWeekAllCount())
                      .arg(d.repeatMonthCount())
                      .arg(d.repeatMonthAllCount())
                      .arg(d.repeatYearCount())
                      .arg(d.repeatYearAllCount());
    // Index of the entry in progress, the item count, then its content. Before the first entry the
    // content is empty, which leaves a trailing space as in "0/3 ".
    f["schedule"] = QStringLiteral("%1/%2 %3")
                        .arg(d.currentScheduleIndex())
                        .arg(d.scheduleItemCount())
                        .arg(d.currentScheduleContent());
    // The statistics page.
    f["sTomato"] = QStringLiteral("%1 %2 %3")
                       .arg(s.tomatoAllCount())
                       .arg(StatisticsController::durationText(s.tomatoAllWorkDuration()))
                       .arg(s.companyDayCount());
    // Today's count, today's working time and today's interrupt count.
    f["sToday"] = QStringLiteral("%1 %2 %3")
                      .arg(s.tomatoTodayCount())
                      .arg(StatisticsController::durationText(s.tomatoTodayWorkDuration()))
                      .arg(s.tomatoTodayInterruptCount());
    // Finished/all pairs for every event, for the urgent ones and for the important ones.
    f["sAll"] = QStringLiteral("%1/%2 %3/%4 %5/%6")
                    .arg(s.allFinishTaskCount())
                    .arg(s.allTaskCount())
                    .arg(s.allFinishUrgencyTaskCount())
                    .arg(s.allUrgencyTaskCount())
                    .arg(s.allFinishImportantTaskCount())
                    .arg(s.allImportantTaskCount());
    f["sTodayTasks"] = QStringLiteral("%1/%2 %3/%4 %5/%6")
                           .arg(s.todayFinishTaskCount())
                           .arg(s.todayTaskCount())
                           .arg(s.todayFinishUrgencyTaskCount())
                           .arg(s.todayUrgencyTaskCount())
                           .arg(s.todayFinishImportantTaskCount())
                           .arg(s.todayImportantTaskCount());
    return f;
}

// Stores the first launch as milliseconds since the epoch of a local time, so the discipline and
// company day counts depend on the row's zone.
void setFirstLaunch(const QString& at) { StorageController::self().setFirstLaunchTime(local(at).toMSecsSinceEpoch()); }

// Builds one schedule with every entry placed on today's date at the given local time. The order
// given is kept, so a caller can hand over entries unsorted. waitFor blocks until the coroutine
// that creates the schedule finishes.
void schedule(const QList<std::pair<QTime, QString>>& entries) {
    QList<ScheduleItem> items;
    for (const auto& [time, content] : entries) {
        ScheduleItem item;
        item.startTime = DateTimeUtils::localAt(now().date(), time);
        item.content = content;
        items.append(item);
    }
    QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(Schedule::init(items))).ok());
}

using Fill = std::function<void()>;

// The stores of the rows; each runs at the row's clock and zone.
const QMap<QString, Fill>& stores() {
    // Built once; the lambdas run only when a row calls them, so each now() inside reads that
    // row's clock.
    static const QMap<QString, Fill> all = {
        {"empty", [] {}},
        {"focus without event", [] { period(now().addSecs(-3600), 25); }},
        {"equal sums",
         [] {
             // Both events start at the same time, and each gets one 25-minute period, so their
             // sums tie at 25 minutes.
             const Task a = addEvent("Alpha"), b = addEvent("Beta");
             period(now().addSecs(-7200), 25, TomatoType::WORKING, TomatoState::FINISH, a);
             period(now().addSecs(-3600), 25, TomatoType::WORKING, TomatoState::FINISH, b);
         }},
        {"statuses",
         [] {
             // A stopped cycle of two pairs, and one finished pair.
             const QDateTime t = now().addSecs(-4 * 3600);
             // With the clock at 12:00, t is 08:00. Finished and cancelled work at 08:00, 09:00
             // and 10:00 each has a 5-minute rest after it, and a planned 50-minute period starts
             // at 12:01. Working minutes are 25+25+25+50 = 125, the 2h5m the row expects.
             period(t, 25);
             period(t.addSecs(25 * 60), 5, TomatoType::RESTING);
             period(t.addSecs(3600), 25, TomatoType::WORKING, TomatoState::CANCEL);
             period(t.addSecs(3600 + 25 * 60), 5, TomatoType::RESTING, TomatoState::CANCEL);
             period(t.addSecs(7200), 25, TomatoType::WORKING, TomatoState::CANCEL);
             period(t.addSecs(7200 + 25 * 60), 5, TomatoType::RESTING, TomatoState::CANCEL);
             period(now().addSecs(60), 50, TomatoType::WORKING, TomatoState::INIT);
         }},
        {"focus on a removed event",
         [] {
             // Periods of an event no longer stored belong to no event.
             Task removed = Task::init(TaskLevel::IMP_UGT, TaskInit{});
             // This id is given to no stored event, so the periods below point at an event the
             // store does not hold.
             removed.setObjectId(QStringLiteral("removedEvent"));
             // One period with no event plus two on the missing event make 3 × 25 = 75 minutes
             // (1.25H). That beats Alpha's single 60-minute period, and there are four periods in
             // all.
             period(now().addSecs(-9000), 25);
             period(now().addSecs(-7200), 25, TomatoType::WORKING, TomatoState::FINISH, removed);
             period(now().addSecs(-5400), 25, TomatoType::WORKING, TomatoState::FINISH, removed);
             period(now().addSecs(-3600), 60, TomatoType::WORKING, TomatoState::FINISH, addEvent("Alpha"));
         }},
        {"across midnight", [] { period(local("2026-06-01T23:50:00"), 30); }},
        {"berlin march", [] { period(local("2026-03-29T23:30:00"), 20); }},
        {"unsorted schedule",
         [] {
             // Given out of time order; the rows expect the index counted in time order 08:00,
             // 12:00, 14:00.
             schedule({{QTime(14, 0), "Work"}, {QTime(8, 0), "Breakfast"}, {QTime(12, 0), "Lunch"}});
         }},
        {"repeats",
         [] {
             // Two daily, two weekly, one monthly and one yearly rule, the 2, 2, 1, 1 the row's
             // all-counts show.
             addEvent("every day", TaskLevel::IMP_UGT, "FREQ=DAILY;INTERVAL=1");
             addEvent("every 2 days", TaskLevel::IMP_UGT, "FREQ=DAILY;INTERVAL=2");
             addEvent("Tuesdays", TaskLevel::IMP_UGT, "FREQ=WEEKLY;INTERVAL=1;BYDAY=TU");
             addEvent("Mondays", TaskLevel::IMP_UGT, "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO");
             addEvent("2nd", TaskLevel::IMP_UGT, "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=2");
             addEvent("yearly", TaskLevel::IMP_UGT, "FREQ=YEARLY;INTERVAL=1;BYMONTH=6;BYMONTHDAY=2");
         }},
        {"quadrants",
         [] {
             // One event per quadrant, in the order IMP_UGT, IMP_NO_UGT, UGT_NO_IMP, NO_IMP_NO_UGT
             // that quadrantCounts shows the lists use.
             addEvent("open 0", TaskLevel::IMP_UGT);
             finish(addEvent("done 1", TaskLevel::IMP_NO_UGT), now());
             // Both starts and completion are yesterday, so it lands in the second day of
             // recentDone and not in today's figures.
             finish(addEvent("done 2 yesterday", TaskLevel::UGT_NO_IMP, {}, now().addDays(-1)), now().addDays(-1));
             addEvent("open 3", TaskLevel::NO_IMP_NO_UGT, {}, now().addDays(3));
             // Finished today, then moved to the recycle bin.
             QVERIFY(TaskListManager::instance().deleteTask(finish(addEvent("gone", TaskLevel::IMP_NO_UGT), now())));
         }},
        {"repeat done yesterday",
         [] {
             // Starts three days back and is completed yesterday only. The row expects today's
             // done to stay 0 while yesterday's entry of recentDone shows 1.
             finish(addEvent("daily", TaskLevel::IMP_UGT, "FREQ=DAILY;INTERVAL=1", now().addDays(-3)),
                    now().addDays(-1));
         }},
        {"target 0",
         [] {
             // Rewrites the stored profile with a target of 0; with one finished period the row
             // expects progress 1.
             auto profile = StorageController::self().profile();
             profile->pomodoroConfig.dailyTargetCount = 0;
             StorageController::self().setProfile(profile);
             period(now().addSecs(-3600), 25);
         }},
    };
    return all;
}

}  // namespace

class DataControllerTest : public QObject {
    Q_OBJECT

private:
    // Order matters: the zone comes first, so local(at) is read in the row's zone. The fixture's
    // clock and settings exist before the stores open and the managers are wired. The three stores
    // are cleared so no earlier row leaks in, and English is set so the day labels are stable. The
    // first launch is written only when the row gives one.
    void start(const QByteArray& zone, const QString& at, const QString& firstLaunch) {
        zone_.emplace(zone);
        home_.emplace(false);
        fixture_.setUp(local(at));
        AppConfig::setCurrent(AppConfig());
        Get::reset();
        fixture_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        for (const char* store :
             {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore})
            TarnvelManager::store(store).clear();
        fixture_.startNotifications();
        CurrentUser::clear();
        TranslationService::setLanguage(QStringLiteral("en"));
        if (!firstLaunch.isEmpty()) setFirstLaunch(firstLaunch);
    }

private slots:
    // Undoes start in reverse: accessors first, then the fixture, then the home, and the zone
    // last.
    void cleanup() {
        Get::reset();
        fixture_.tearDown();
        home_.reset();
        zone_.reset();
    }

    // Each row names a store from stores(), the fixed clock, the zone, an optional first launch
    // and the figures to check.
    void figuresOfStore_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("firstLaunch");
        // Figure name = expected text, separated by " ; ".
        QTest::addColumn<QString>("expected");
        // Fourteen days of zero counts, and fourteen days of four zero quadrants joined by '|'.
        const QString zeros14 = QStringList(14, "0").join(',');
        const QString quadZeros14 = QStringList(14, "0,0,0,0").join('|');
        // clang-format off
        QTest::newRow("empty store") << "empty" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << "2026-06-02T09:00:00"
            << "disciplineDays=0 ; todayTodo=0 ; todayDone=0 ; backlog=0 ; total=0 ; todayTomato=0 ; allTomato=0 ; target=5 ; "
               "todayHours=0.0H ; allHours=0.0H ; top= ; topCount=0 ; topHours=0.0H ; recentTomato=" + zeros14 + " ; axis=1 ; "
               "recentDone=" + quadZeros14 + " ; todayDonePie=0,0,0,0 ; quadTodo=0,0,0,0 ; quadAll=0,0,0,0 ; quadDone=0,0,0,0 ; "
               "repeat=0/0 0/0 0/0 0/0 ; schedule=0/0  ; sTomato=0 0h0m 1 ; sToday=0 0h0m 0 ; sAll=0/0 0/0 0/0 ; sTodayTasks=0/0 0/0 0/0";
        // Without a first launch the row expects 0 discipline days but still 1 company day.
        QTest::newRow("no first launch") << "empty" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "disciplineDays=0 ; sTomato=0 0h0m 1";
        // 23:00 the day before to 08:00 is under a day of time but one calendar day, so
        // disciplineDays is 1. The company count starts at 1 on the first day.
        QTest::newRow("first launch yesterday 23:00, today 08:00") << "empty" << "2026-06-02T08:00:00" << QByteArray("Europe/Berlin") << "2026-06-01T23:00:00"
            << "disciplineDays=1 ; sTomato=0 0h0m 1";
        // June 1 to June 3 gives 2 discipline days and 3 company days, counting the first day.
        QTest::newRow("first launch yesterday 23:00, tomorrow 23:30") << "empty" << "2026-06-03T23:30:00" << QByteArray("Europe/Berlin") << "2026-06-01T23:00:00"
            << "disciplineDays=2 ; sTomato=0 0h0m 3";
        // 1 May to 2 June is 32 days, so 33 company days. One 25-minute period is 25/60 =
        // 0.4166666666666667H, and 1 of the default target 5 gives progress 0.2.
        QTest::newRow("focus period without event") << "focus without event" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << "2026-05-01T10:00:00"
            << "disciplineDays=32 ; todayTomato=1 ; allTomato=1 ; top=临时事项临时事项临时事项 ; topCount=1 ; topHours=0.4166666666666667H ; "
               "todayHours=0.4166666666666667H ; progress=0.2 ; recentTomato=1,0,0,0,0,0,0,0,0,0,0,0,0,0 ; sTomato=1 0h25m 33 ; sToday=1 0h25m 0";
        // Both events total 25 minutes; Alpha, created first, is the top one, and 50/60 gives
        // allHours 0.8333333333333334H.
        QTest::newRow("equal sums: the one visited first stays") << "equal sums" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "top=Alpha ; topCount=1 ; topHours=0.4166666666666667H ; allHours=0.8333333333333334H";
        QTest::newRow("focus on a removed event counts as no event") << "focus on a removed event" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "top=临时事项临时事项临时事项 ; topCount=3 ; topHours=1.25H ; allTomato=4";
        // The data tab counts one period today, while the statistics count seven periods and four
        // interrupts.
        QTest::newRow("rest, cancelled and planned periods") << "statuses" << "2026-06-02T12:00:00" << QByteArray("Europe/Berlin") << ""
            << "todayTomato=1 ; allTomato=1 ; sTomato=7 2h5m 1 ; sToday=4 2h5m 4";
        QTest::newRow("23:50 to 00:20 counts for the day it started") << "across midnight" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "todayTomato=0 ; allTomato=1 ; recentTomato=0,1,0,0,0,0,0,0,0,0,0,0,0,0 ; sToday=0 0h0m 0 ; sTomato=1 0h30m 1";
        // 2027 is not a leap year, so the labels step from 3/1 straight to 2/28.
        QTest::newRow("2 March of a non-leap year") << "empty" << "2027-03-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "labels=3/2,3/1,2/28,2/27,2/26,2/25,2/24,2/23,2/22,2/21,2/20,2/19,2/18,2/17";
        // Fourteen days from 5 April back to 23 March span the spring clock change in Berlin.
        // Every day must still start at 00:00, and 29 March sits at index 7.
        QTest::newRow("Europe/Berlin across March") << "berlin march" << "2026-04-05T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "firstDay=2026-04-05T00:00:00 ; lastDay=2026-03-23T00:00:00 ; midnights=yes ; "
               "recentTomato=0,0,0,0,0,0,0,1,0,0,0,0,0,0 ; axis=1";
        // 2 to 15 March spans the second-Sunday change in New York.
        QTest::newRow("New York across March") << "empty" << "2026-03-15T10:00:00" << QByteArray("America/New_York") << ""
            << "firstDay=2026-03-15T00:00:00 ; lastDay=2026-03-02T00:00:00 ; midnights=yes";
        QTest::newRow("unsorted schedule, 13:00") << "unsorted schedule" << "2026-06-02T13:00:00" << QByteArray("Europe/Berlin") << ""
            << "schedule=2/3 Lunch";
        // 14:00:59 is at or after the 14:00 entry, so Work is the third of three.
        QTest::newRow("unsorted schedule, 14:00") << "unsorted schedule" << "2026-06-02T14:00:59" << QByteArray("Europe/Berlin") << ""
            << "schedule=3/3 Work";
        QTest::newRow("unsorted schedule, before the first") << "unsorted schedule" << "2026-06-02T07:59:00" << QByteArray("Europe/Berlin") << ""
            << "schedule=0/3 ";
        // 2 June 2026 is a Tuesday; the Mondays rule does not fall on it.
        QTest::newRow("repeats on Tuesday 2 June") << "repeats" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "repeat=1/2 1/2 1/1 1/1 ; total=6";
        // The event finished today and then deleted still counts toward today's done (todayDonePie
        // 0,2,0,0) but not toward total, quadAll or the statistics.
        QTest::newRow("quadrants, done today then deleted") << "quadrants" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "todayTodo=1 ; todayDone=2 ; backlog=2 ; total=4 ; quadTodo=1,0,0,1 ; quadAll=1,1,1,1 ; quadDone=0,1,1,0 ; "
               "todayDonePie=0,2,0,0 ; recentDone=0,2,0,0|0,0,1,0|" + QStringList(12, "0,0,0,0").join('|') + " ; "
               "sAll=2/4 1/2 1/2 ; sTodayTasks=1/2 0/1 1/2";
        QTest::newRow("repeating event done yesterday only") << "repeat done yesterday" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "sAll=1/1 1/1 1/1 ; sTodayTasks=0/1 0/1 0/1 ; todayDone=0 ; recentDone=0,0,0,0|1,0,0,0|" + QStringList(12, "0,0,0,0").join('|');
        QTest::newRow("daily target 0") << "target 0" << "2026-06-02T10:00:00" << QByteArray("Europe/Berlin") << ""
            << "target=0 ; progress=1 ; todayTomato=1 ; sToday=1 0h25m 0";
        // clang-format on
    }

    // Fills the store only after start, then wires the controllers so they compute from the filled
    // store.
    void figuresOfStore() {
        QFETCH(QString, store);
        QFETCH(QString, now);
        QFETCH(QByteArray, zone);
        QFETCH(QString, firstLaunch);
        QFETCH(QString, expected);
        start(zone, now, firstLaunch);
        QVERIFY2(stores().contains(store), qPrintable(store));
        stores()[store]();
        Wiring::data();
        Wiring::statistics();
        const QMap<QString, QString> got = figures(DataController::self(), StatisticsController::self());
        // Splits on " ; " and at the first '='. Only the name is trimmed, so a value's trailing
        // space must match. Comparing "name=value" strings puts the figure's name in any failure
        // message.
        for (const QString& pair : expected.split(QStringLiteral(" ; "))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(eq).trimmed();
            QVERIFY2(got.contains(name), qPrintable(name));
            QCOMPARE(name + "=" + got[name], name + "=" + pair.mid(eq + 1));
        }
    }

    // Figures are as fresh as the last refresh; showing the data page
    // refreshes them, on either layout's index.
    void refreshOnDataPage() {
        // An empty first launch skips setFirstLaunch.
        start("Europe/Berlin", "2026-06-02T10:00:00", "");
        Wiring::mainTab();
        Wiring::data();
        DataController& data = DataController::self();
        QSignalSpy changed(&data, &DataController::changed);
        addEvent("new");
        // The event is stored, but the figures keep the count from the last refresh.
        QCOMPARE(data.totalTaskCount(), 0);
        // A change whose second index is the data page still leaves the count at 0 here; the next
        // call, with the data page as both indices, refreshes it.
        MainTabController::self().pageChanged(MainTabController::kTaskList, MainTabController::kData);
        QCOMPARE(data.totalTaskCount(), 0);
        MainTabController::self().pageChanged(MainTabController::kData, MainTabController::kData);
        QCOMPARE(data.totalTaskCount(), 1);
        addEvent("another");
        // The phone layout's data index refreshes as well.
        MainTabController::self().pageChanged(MainTabController::kPhoneDataPage, MainTabController::kPhoneDataPage);
        QCOMPARE(data.totalTaskCount(), 2);
        // One changed signal per refresh that found a new event.
        QCOMPARE(changed.count(), 2);
    }

    // The record figures are computed once per change of the events, the
    // focus periods or the day; what follows the clock (the schedule entry
    // in progress) is read at every showing.
    void figuresOncePerChange() {
        start("Europe/Berlin", "2026-06-02T10:00:00", "");
        schedule({{QTime(8, 0), "Breakfast"}, {QTime(12, 0), "Lunch"}});
        addEvent("open", TaskLevel::UGT_NO_IMP);
        Wiring::mainTab();
        Wiring::data();
        DataController& data = DataController::self();
        QSignalSpy changed(&data, &DataController::changed);
        auto show = [] { MainTabController::self().pageChanged(MainTabController::kData, MainTabController::kData); };

        // Nothing changed since wiring, so showing emits no changed signal.
        show();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(data.totalTaskCount(), 1);
        QCOMPARE(data.currentScheduleContent(), QStringLiteral("Breakfast"));
        // The lists behind the tiles are the ones handed out before.
        const Task* before = &data.allTasks().first();
        show();
        QCOMPARE(&data.allTasks().first(), before);

        // Only the clock moved: the schedule figures follow it.
        fixture_.clock->setNow(local("2026-06-02T12:30:00"));
        show();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(data.currentScheduleIndex(), 2);
        QCOMPARE(data.currentScheduleContent(), QStringLiteral("Lunch"));
        QCOMPARE(data.totalTaskCount(), 1);

        // A focus period, an event and the next day each count again.
        period(now().addSecs(-1800), 25);
        show();
        QCOMPARE(data.todayTomatoCount(), 1);
        addEvent("another", TaskLevel::UGT_NO_IMP);
        show();
        QCOMPARE(data.totalTaskCount(), 2);
        // Both open events are UGT_NO_IMP, the third quadrant.
        QCOMPARE(data.quadrantAllCounts(), DataController::Quadrants({0, 0, 2, 0}));
        QCOMPARE(data.ugtNoImpAllCount(), 2);
        QCOMPARE(changed.count(), 3);
        // The new day moves yesterday's period to index 1 and makes "6/3" the first label.
        fixture_.clock->setNow(local("2026-06-03T09:00:00"));
        show();
        QCOMPARE(changed.count(), 4);
        QCOMPARE(data.todayTomatoCount(), 0);
        QCOMPARE(data.recentTomatoCounts().value(1), 1);
        QCOMPARE(data.recentDayLabels().value(0), QStringLiteral("6/3"));
    }

    // The figures are counted on the queries' index: neither the data tab
    // nor the statistics decode an event (a home of 100,000 would hold them
    // all), and a figure's list decodes an event only when it is read.
    void figuresDecodeNoEvent() {
        start("Europe/Berlin", "2026-06-02T10:00:00", "");
        const Task alpha = addEvent("Alpha", TaskLevel::IMP_UGT, "FREQ=DAILY;INTERVAL=1");
        finish(addEvent("Beta", TaskLevel::IMP_NO_UGT), now());
        addEvent("Gamma", TaskLevel::UGT_NO_IMP, "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU");
        period(now().addSecs(-3600), 25, TomatoType::WORKING, TomatoState::FINISH, alpha);
        // Records the task store cache's decode count before wiring, so the checks below see only
        // decodes done by the controllers.
        const auto cache = TaskEventCache::of(TarnvelManager::store(TarnvelManager::kTaskStore));
        const int before = cache->decodes();
        Wiring::data();
        Wiring::statistics();
        DataController& data = DataController::self();
        const StatisticsController& statistics = StatisticsController::self();
        // Wiring both controllers and reading counts below must not raise the count.
        QCOMPARE(cache->decodes(), before);
        QCOMPARE(data.totalTaskCount(), 3);
        QCOMPARE(data.repeatWeekAllCount(), 1);
        QCOMPARE(data.topTaskName(), QStringLiteral("Alpha"));
        QCOMPARE(statistics.allFinishTaskCount(), 1);
        // Reading the week list decodes exactly one event, Gamma, the only weekly rule.
        QCOMPARE(data.repeatWeekAllTasks().first().name(), QStringLiteral("Gamma"));
        QCOMPARE(cache->decodes(), before + 1);
    }

    // The eight per-quadrant counts are the entries of the two lists.
    void quadrantCounts() {
        start("Europe/Berlin", "2026-06-02T10:00:00", "");
        stores()["quadrants"]();
        Wiring::data();
        const DataController& d = DataController::self();
        // The four single counts must equal the list entries in quadrant order.
        QCOMPARE(
            QList<int>({d.impUgtTodoCount(), d.impNoUgtTodoCount(), d.ugtNoImpTodoCount(), d.noImpNoUgtTodoCount()}),
            d.quadrantTodoCounts());
        QCOMPARE(QList<int>({d.impUgtAllCount(), d.impNoUgtAllCount(), d.ugtNoImpAllCount(), d.noImpNoUgtAllCount()}),
                 d.quadrantAllCounts());
        QCOMPARE(d.quadrantAllCounts(), DataController::Quadrants({1, 1, 1, 1}));
        // Read through the meta-object, so the count must be exposed as a property under this
        // name.
        QCOMPARE(d.property("impNoUgtAllCount").toInt(), 1);
    }

    void hoursText_data() {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("zero") << 0.0 << "0.0H";
        QTest::newRow("whole") << 3.0 << "3.0H";
        QTest::newRow("half") << 2.5 << "2.5H";
        // 155 minutes is 2.5833333333333335 hours; the text keeps full double precision, while
        // whole and half values keep one decimal.
        QTest::newRow("155 minutes") << 155.0 / 60 << "2.5833333333333335H";
        QTest::newRow("10000 hours") << 10000.0 << "10000.0H";
        // clang-format on
    }

    void hoursText() {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(DataController::hoursText(hours), text);
    }

private:
    // Shared across every test; start sets it up and cleanup tears it down.
    testsupport::AppFixture fixture_;
    // Held in optionals so each test creates them in start and cleanup destroys them in a set
    // order.
    std::optional<Zone> zone_;
    std::optional<testsupport::TempHome> home_;
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in this .cpp.
QTEST_GUILESS_MAIN(DataControllerTest)
#include "data_controller_test.moc"
