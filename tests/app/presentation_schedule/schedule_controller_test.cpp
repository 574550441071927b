#include <QSet>
#include <QTest>

#include "schedule_fixture.h"
#include "support/dead_server.h"
#include "support/schedule_items.h"

using scheduletest::ScheduleFixture;
using scheduletest::wednesdayAt;
using testsupport::contentsOf;
using testsupport::scheduleAt;

namespace {

const QStringList kDefaultContents{"Schedule - examples", "Morning exercise", "To learn English", "Read"};

// A pending notification of `id`, if any.
std::optional<notify::NotificationRequest> pending(qint64 id) {
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests())
        if (r.id == id) return r;
    return std::nullopt;
}

}  // namespace

class ScheduleControllerTest : public QObject {
    Q_OBJECT
    ScheduleFixture f_;

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    // First start of a signed-in user on a Wednesday with nothing stored:
    // seven weekday schedules from the default, each its own record, and
    // the Wednesday one shown with its tab selected.
    void wednesdayWithAnEmptyStore() {
        f_.signIn();
        ScheduleController& c = f_.controller();
        QVERIFY(c.isInitialized());

        const QList<Schedule> stored = f_.stored();
        QCOMPARE(stored.size(), 7);
        QSet<int> weekdays;
        QSet<QString> ids;
        QSet<qint64> created;
        for (const Schedule& s : stored) {
            weekdays.insert(toIndex(s.weekly()));
            ids.insert(s.objectId());
            created.insert(s.createdTime()->toMSecsSinceEpoch());
            QCOMPARE(contentsOf(s.items()), kDefaultContents);
            QVERIFY(!s.notice());
            QVERIFY(s.hasLocalId());
        }
        QCOMPARE(weekdays, (QSet<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(ids.size(), 7);
        // Seven creation times: a push tells the copies apart by them.
        QCOMPARE(created.size(), 7);

        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::WED);
        QCOMPARE(c.selectedWeeklyIndex(), 3);
        QCOMPARE(c.todayWeekIndex(), 3);
        QCOMPARE(f_.shownContents(), kDefaultContents);
        QVERIFY(c.highlightRunning());
        // The template itself stays the every-day schedule.
        QCOMPARE(c.defaultSchedule().weekly(), ScheduleWeekly::NONE);

        // A second run finds all seven and makes none.
        QCoro::waitFor(c.updateCurSchedule());
        QCOMPARE(f_.stored().size(), 7);

        // Signed out again: the default, every day, in memory only.
        f_.signOut();
        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::NONE);
        QCOMPARE(f_.shownContents(), kDefaultContents);
    }

    // A stored every-day schedule of the user's own seeds the weekdays and
    // goes only then; its notifications go with it.
    void storedEveryDayScheduleSeedsTheWeekdays() {
        const QList<ScheduleItem> own{scheduleAt(9, 0, "Stand-up"), scheduleAt(12, 30, "Lunch")};
        f_.signIn();
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(Schedule::init(own, {.notice = true}))).ok());
        QCOMPARE(f_.pendingIds(), (QList<qint64>{10000, 10001}));
        Get::remove<ScheduleController>();

        ScheduleController& c = f_.controller();
        QVERIFY(!f_.storedFor(ScheduleWeekly::NONE));
        QCOMPARE(f_.stored().size(), 7);
        for (const Schedule& s : f_.stored()) {
            QCOMPARE(contentsOf(s.items()), (QStringList{"Stand-up", "Lunch"}));
            QVERIFY(s.notice());
        }
        QCOMPARE(f_.shownContents(), (QStringList{"Stand-up", "Lunch"}));
        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::WED);
        // Block 0 is gone; each weekday rings its own two.
        QList<qint64> expected;
        for (int w = 1; w <= 7; ++w) expected << 10000 + 1000 * w << 10000 + 1000 * w + 1;
        QCOMPARE(f_.pendingIds(), expected);
    }

    // With a tab selected the stored schedule of that weekday is shown;
    // without one, today's.
    void selectedTabChoosesTheSchedule() {
        f_.signIn();
        ScheduleController& c = f_.controller();
        Schedule friday = *f_.storedFor(ScheduleWeekly::FRI);
        friday.setItems({scheduleAt(18, 0, "Friday drinks")});
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(friday)).ok());

        c.setSelectedWeeklyIndex(5);
        QCoro::waitFor(c.updateCurSchedule());
        QCOMPARE(f_.shownContents(), QStringList{"Friday drinks"});
        QCOMPARE(c.currentSchedule()->objectId(), friday.objectId());

        c.setSelectedWeeklyIndex(-1);
        QCoro::waitFor(c.updateCurSchedule());
        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::WED);
    }

    // The highlight follows the clock every second; before the first entry
    // the former position stays.
    void highlightTicksWithTheClock() {
        f_.clock->setNow(wednesdayAt(6, 30));
        ScheduleController& c = f_.controller();
        QCOMPARE(c.processIndex(), 1);
        f_.clock->setNow(wednesdayAt(19, 59).addSecs(58));
        f_.clock->advance(1000);
        QCOMPARE(c.processIndex(), 2);
        f_.clock->advance(1000);
        QCOMPARE(c.processIndex(), 3);
        // 05:00 the next day: nothing has begun, the position stays; the
        // new day's tab takes over.
        f_.clock->setNow(QDateTime(QDate(2026, 6, 4), QTime(5, 0)));
        f_.clock->advance(1000);
        QCOMPARE(c.processIndex(), 3);
        QCOMPARE(c.todayWeekIndex(), 4);
        QCOMPARE(c.selectedWeeklyIndex(), 4);
    }

    // Past midnight a signed-in view of the old today moves to the new one.
    void todayIsTakenAfreshAfterMidnight() {
        f_.clock->setNow(wednesdayAt(23, 59).addSecs(59));
        f_.signIn();
        ScheduleController& c = f_.controller();
        Schedule thursday = *f_.storedFor(ScheduleWeekly::THU);
        thursday.setItems({scheduleAt(8, 0, "Thursday")});
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(thursday)).ok());
        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::WED);

        f_.clock->advance(2000);
        QTRY_COMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::THU);
        QCOMPARE(c.todayWeekIndex(), 4);
        QCOMPARE(c.selectedWeeklyIndex(), 4);
        QCOMPARE(f_.shownContents(), QStringList{"Thursday"});
    }

    // Adding at 12:00 appends to the stored list and shows the entry in
    // time order; deleting re-plans the ids from the base and drops the
    // former last one. Equal times: the entry at the position goes.
    void addAndDeleteWithNoticeOn() {
        f_.signIn();
        ScheduleController& c = f_.controller();
        const qint64 base = NotificationUtils::scheduleItemId(3, 0);
        QVERIFY(c.updateNoticeState().ok());
        QVERIFY(c.notice());
        QCOMPARE(f_.pendingIds(), ScheduleFixture::idRange(base, 4));

        QVERIFY(c.addPlanItem(QTime(12, 0), "Lunch").ok());
        QCOMPARE(f_.shownContents(),
                 (QStringList{"Schedule - examples", "Morning exercise", "To learn English", "Lunch", "Read"}));
        const Schedule wed = *f_.storedFor(ScheduleWeekly::WED);
        QCOMPARE(contentsOf(wed.items()).last(), QStringLiteral("Lunch"));
        QCOMPARE(wed.items().last().startTime, QDateTime(QDate(2026, 6, 3), QTime(12, 0)));
        QCOMPARE(f_.pendingIds(), ScheduleFixture::idRange(base, 5));
        QCOMPARE(pending(base + 4)->body, QStringLiteral("Lunch"));

        QVERIFY(c.deleteItem(1).ok());  // 06:20
        QCOMPARE(f_.shownContents(), (QStringList{"Schedule - examples", "To learn English", "Lunch", "Read"}));
        QCOMPARE(f_.pendingIds(), ScheduleFixture::idRange(base, 4));
        QCOMPARE(contentsOf(f_.storedFor(ScheduleWeekly::WED)->items()),
                 (QStringList{"Schedule - examples", "To learn English", "Lunch", "Read"}));

        // A second 07:00 entry sorts after the first; deleting it leaves
        // the first.
        QVERIFY(c.addPlanItem(QTime(7, 0), "Vocabulary").ok());
        QCOMPARE(f_.shownContents().mid(1, 2), (QStringList{"To learn English", "Vocabulary"}));
        QVERIFY(c.deleteItem(2).ok());
        QCOMPARE(f_.shownContents(), (QStringList{"Schedule - examples", "To learn English", "Lunch", "Read"}));
        QVERIFY(c.deleteItem(1).ok());
        QCOMPARE(f_.shownContents(), (QStringList{"Schedule - examples", "Lunch", "Read"}));

        // Off: nothing of the weekday rings.
        QVERIFY(c.updateNoticeState().ok());
        QCOMPARE(f_.pendingIds(), QList<qint64>{});
        QVERIFY(!f_.storedFor(ScheduleWeekly::WED)->notice());

        // The last entry can go too.
        while (!c.scheduleItems().isEmpty()) QVERIFY(c.deleteItem(0).ok());
        QVERIFY(f_.storedFor(ScheduleWeekly::WED)->items().isEmpty());
    }

    // Each weekday rings under its own block of ids, weekly, titled with
    // its day; signed out the default rings daily from 10000.
    // clang-format off
    void weekdayIdBase_data() {
        QTest::addColumn<int>("tab");  // -1: signed out
        QTest::addColumn<qint64>("base");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("title");
        const int weekly = toIndex(NotificationRepeat::weekly);
        QTest::newRow("signed out, every day") << -1 << qint64(10000) << toIndex(NotificationRepeat::daily) << "Schedule";
        QTest::newRow("Mon") << 1 << qint64(11000) << weekly << "Schedule - WeekMon.";
        QTest::newRow("Tue") << 2 << qint64(12000) << weekly << "Schedule - WeekTue.";
        QTest::newRow("Wed") << 3 << qint64(13000) << weekly << "Schedule - WeekWed.";
        QTest::newRow("Thu") << 4 << qint64(14000) << weekly << "Schedule - WeekThu.";
        QTest::newRow("Fri") << 5 << qint64(15000) << weekly << "Schedule - WeekFri.";
        QTest::newRow("Sat") << 6 << qint64(16000) << weekly << "Schedule - WeekSat.";
        QTest::newRow("Sun, tab 0") << 0 << qint64(17000) << weekly << "Schedule - WeekSun.";
    }
    // clang-format on
    void weekdayIdBase() {
        QFETCH(int, tab);
        QFETCH(qint64, base);
        QFETCH(int, repeat);
        QFETCH(QString, title);
        if (tab >= 0) f_.signIn();
        ScheduleController& c = f_.controller();
        if (tab >= 0) {
            c.setSelectedWeeklyIndex(tab);
            QCoro::waitFor(c.updateCurSchedule());
        }
        QVERIFY(c.updateNoticeState().ok());
        QCOMPARE(f_.pendingIds(), ScheduleFixture::idRange(base, 4));
        const auto r = pending(base);
        QCOMPARE(r->title, title);
        QCOMPARE(r->body, QStringLiteral("Schedule - examples"));
        QCOMPARE(int(r->repeat), int(NotificationUtils::toSchedulerRepeat(*fromIndex<NotificationRepeat>(repeat))));
        // Signed out, a tab switch keeps the change made in memory.
        if (tab < 0) {
            c.setSelectedWeeklyIndex(5);
            QCoro::waitFor(c.updateCurSchedule());
            QVERIFY(c.notice());
            QVERIFY(f_.stored().isEmpty());
        }
    }

    // Runs of the schedule choice never overlap: two requested while the
    // server is slow to refuse make seven schedules, not fourteen.
    void overlappingRunsMakeSevenSchedules() {
        testsupport::DeadServer dead;
        parse::ParseClientSettings s;
        s.serverUrl = dead.url();
        ScheduleManager::instance().setBackendClient(parse::ParseClient::create(s));
        f_.signIn();
        ScheduleController& c = f_.controller();
        auto second = c.updateCurSchedule();
        QCoro::waitFor(c.updateCurSchedule());
        QVERIFY(second.isReady());
        QTRY_VERIFY(c.isInitialized());
        QCOMPARE(f_.stored().size(), 7);
        for (const Schedule& stored : f_.stored()) QVERIFY(stored.hasLocalId());
        QCOMPARE(c.currentSchedule()->weekly(), ScheduleWeekly::WED);
    }

    // The controller's subscription to the user goes with it.
    void userStreamEndsWithTheController() {
        f_.controller();
        Get::remove<ScheduleController>();
        f_.signIn();
        QTest::qWait(10);
        QVERIFY(f_.stored().isEmpty());
    }

    // clang-format off
    void startScroll_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("processIndex");
        QTest::addColumn<int>("expected");  // -1: stays at the top
        QTest::newRow("near the top") << 4 << 3 << -1;
        QTest::newRow("one screen down") << 40 << 16 << 900;
        QTest::newRow("near the end") << 20 << 19 << 5000;
    }
    // clang-format on
    void startScroll() {
        QFETCH(int, count);
        QFETCH(int, processIndex);
        QFETCH(int, expected);
        QCOMPARE(ScheduleController::startScrollOffset(count, processIndex, 800, 5000).value_or(-1), expected);
    }
};

QTEST_MAIN(ScheduleControllerTest)
#include "schedule_controller_test.moc"
