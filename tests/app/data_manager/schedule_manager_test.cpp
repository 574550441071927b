/*
 * Tests ScheduleManager's local store and how it plans notifications, with a manual clock at
 * Wednesday 08:00 and a silent notifier given a pending.json in a new temporary directory each
 * test. Schedules come from the schedule helper and are stored either raw or through
 * createSchedule and updateSchedule. They are read back with readSchedulesFromLocal or
 * readTodayScheduleFromLocal. The notification tests show that each weekday owns a block of ids,
 * 10000 plus 1000 times the weekly index plus the entry index; updateNotification and
 * planAllNotifications rewrite such a block as a whole and leave ids outside it alone. Managers
 * are wired in every init and reset through Get::reset in cleanup.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/schedule_manager.h"
#include "data/models/current_user.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "jsonutil/json_util.h"
#include "support/fake_notifiers.h"
#include "support/temp_home.h"
#include "timebase/clock.h"

namespace json = boost::json;
using notify::NotificationRequest;

namespace {

using testsupport::SilentNotifier;

// Wednesday, 3 June 2026, 08:00 local time.
const QDateTime kNow(QDate(2026, 6, 3), QTime(8, 0));

// The 2024 date never appears in the expected fire times, which fall in 2026: only the time of day
// is used.
ScheduleItem item(int h, int m, const QString& content) {
    return ScheduleItem{QDateTime(QDate(2024, 3, 5), QTime(h, m)), content, 3.0};
}

// Entry i starts at 07:00 plus i hours with body "entry i"; without an id, Schedule::init supplies
// one, which tests read back through objectId.
Schedule schedule(ScheduleWeekly weekly, int entries, bool notice, const char* id = nullptr) {
    QList<ScheduleItem> items;
    for (int i = 0; i < entries; ++i) items << item(7 + i, 0, QStringLiteral("entry %1").arg(i));
    ScheduleInit opts{.notice = notice, .weekly = weekly};
    if (id) opts.objectId = QString::fromLatin1(id);
    return Schedule::init(items, opts);
}

// Sorted, so comparisons do not depend on the order in which pending requests are kept.
QList<qint64> pendingIds() {
    QList<qint64> ids;
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids << r.id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A raw record with fixed times 1 and 2, in the converter's key order; weekly is a json::value so
// any JSON value can be passed.
json::object stored(const char* id, json::value weekly, json::array items = {}) {
    return json::object{{"objectId", id},   {"createdAt", nullptr}, {"updatedAt", nullptr},
                        {"note", ""},       {"createdTime", 1},     {"updateTime", 2},
                        {"weekly", weekly}, {"notice", false},      {"items", std::move(items)}};
}

}  // namespace

class ScheduleManagerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // Replaced in each init, so every test gets an empty pending file in a new directory.
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<timebase::ManualClock> clock_;
    docdb::Store store() { return TarnvelManager::store(TarnvelManager::kScheduleStore); }

    // Ids of the schedules that readSchedulesFromLocal accepts, in store order; unreadable records
    // drop out.
    QStringList storedIds() {
        QStringList out;
        for (const auto& s : ScheduleManager::instance().readSchedulesFromLocal()) out << s.objectId();
        return out;
    }

private slots:
    // English is set so that notification titles such as "Schedule - WeekSun." match the expected
    // text.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
        TranslationService::setLanguage("en");
    }
    // Wiring runs per test here, matched by Get::reset in cleanup; notifications restart with an
    // empty pending file.
    void init() {
        Wiring::managers();
        clock_ = std::make_shared<timebase::ManualClock>(kNow);
        timebase::Clock::setInstance(clock_);
        CurrentUser::clear();
        store().clear();
        dir_ = std::make_unique<QTemporaryDir>();
        NotificationUtils::start(dir_->filePath("pending.json"), std::make_shared<SilentNotifier>());
    }
    // Undoes init: notifications stopped, registrations reset, global clock removed.
    void cleanup() {
        NotificationUtils::stop();
        Get::reset();
        timebase::Clock::setInstance(nullptr);
    }
    // Closes the stores that initTestCase opened.
    void cleanupTestCase() { TarnvelManager::close(); }

    // clang-format off
    void todaysSchedule_data() {
        // Weekdays are ScheduleWeekly indexes: 0 is every day, 1 is Monday and so on up to 7,
        // Sunday.
        QTest::addColumn<QList<int>>("weekdays");  // stored, in order
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("expected");  // index into weekdays, -1: none
        QTest::newRow("nothing stored") << QList<int>{} << QDate(2026, 6, 3) << -1;
        // A single stored schedule is returned whatever its weekday.
        QTest::newRow("a lone Tuesday schedule applies on a Wednesday") << QList<int>{2} << QDate(2026, 6, 3) << 0;
        QTest::newRow("a lone Tuesday schedule applies on a Sunday") << QList<int>{2} << QDate(2026, 6, 7) << 0;
        // With several stored, the one for today's weekday wins: Wednesday is index 3, at position
        // 2.
        QTest::newRow("seven weekdays on a Wednesday")
            << QList<int>{1, 2, 3, 4, 5, 6, 7} << QDate(2026, 6, 3) << 2;
        QTest::newRow("seven weekdays on a Sunday") << QList<int>{1, 2, 3, 4, 5, 6, 7} << QDate(2026, 6, 7) << 6;
        // Friday matches neither: when two are stored, the every-day schedule 0 does not count as
        // a match.
        QTest::newRow("every day and Monday on a Friday") << QList<int>{0, 1} << QDate(2026, 6, 5) << -1;
    }
    // clang-format on
    void todaysSchedule() {
        QFETCH(QList<int>, weekdays);
        QFETCH(QDate, today);
        QFETCH(int, expected);
        // Noon on the row's date; only the date matters here.
        clock_->setNow(QDateTime(today, QTime(12, 0)));
        QStringList ids;
        for (int w : weekdays) {
            // One entry, notice off; the id comes from Schedule::init.
            const Schedule s = schedule(*fromIndex<ScheduleWeekly>(w), 1, false);
            ids << s.objectId();
            store().add(ScheduleManager::convertParseObjectToTarnvel(s));
        }
        const auto got = ScheduleManager::instance().readTodayScheduleFromLocal();
        if (expected < 0) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QCOMPARE(got->objectId(), ids[expected]);
        }
    }

    void recordRoundTrip() {
        // FRI is stored as 5; the note, the notice flag and both entries must survive the round
        // trip.
        Schedule s = schedule(ScheduleWeekly::FRI, 2, true, "S-1");
        s.setNote("weekdays");
        const json::object record = ScheduleManager::convertParseObjectToTarnvel(s);
        QStringList keys;
        for (const auto& kv : record) keys << QString::fromUtf8(kv.key().data(), kv.key().size());
        QCOMPARE(keys, (QStringList{"objectId", "createdAt", "updatedAt", "note", "createdTime", "updateTime", "weekly",
                                    "notice", "items"}));
        QCOMPARE(record.at("weekly"), json::value(5));
        QCOMPARE(record.at("items").as_array().size(), std::size_t(2));

        const auto back = ScheduleManager::convertTarnvelToParseObject(record);
        QVERIFY(back);
        QCOMPARE(back->objectId(), QString("S-1"));
        QCOMPARE(back->note(), QString("weekdays"));
        QCOMPARE(back->weekly(), ScheduleWeekly::FRI);
        QVERIFY(back->notice());
        QCOMPARE(back->items(), s.items());
        // createdTime is optional on Schedule and was stamped from the clock by init.
        QCOMPARE(back->createdTime(), std::optional(kNow));

        // Entries without a rating read as 3.0 and are written back so.
        json::object unrated = stored(
            "S-2", 0,
            json::array{
                json::object{{"startTime", "2024-03-05T09:00:00.000"}, {"content", "read"}},
                json::object{{"startTime", "2024-03-05T10:00:00.000"}, {"content", "walk"}, {"rating", nullptr}}});
        // A null objectId and no createdTime read back as a new local id and the clock's now.
        unrated["objectId"] = nullptr;
        unrated.erase("createdTime");
        const auto read = ScheduleManager::convertTarnvelToParseObject(unrated);
        QVERIFY(read);
        QVERIFY(read->hasLocalId());
        QCOMPARE(read->createdTime(), std::optional(kNow));
        const json::object again = ScheduleManager::convertParseObjectToTarnvel(*read);
        // Both the missing rating and the null one are written back out as 3.0.
        for (const auto& e : again.at("items").as_array()) QCOMPARE(e.at("rating"), json::value(3.0));
    }

    // clang-format off
    void unreadableRecordsAreSkipped_data() {
        QTest::addColumn<QString>("record");  // JSON text
        // Each row breaks one rule: weekly must be an integer of at most 7, createdTime a number,
        // each entry needs content and an ISO startTime, items must be an array, and the record an
        // object.
        QTest::newRow("weekly 8") << "{\"objectId\":\"bad\",\"weekly\":8,\"items\":[]}";
        QTest::newRow("weekly as text") << "{\"objectId\":\"bad\",\"weekly\":\"1\",\"items\":[]}";
        QTest::newRow("no weekly") << "{\"objectId\":\"bad\",\"items\":[]}";
        QTest::newRow("creation time as text")
            << "{\"objectId\":\"bad\",\"weekly\":1,\"createdTime\":\"today\",\"items\":[]}";
        QTest::newRow("entry without content")
            << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":[{\"startTime\":\"2024-03-05T09:00:00.000\"}]}";
        QTest::newRow("entry time not ISO")
            << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":[{\"startTime\":\"nine\",\"content\":\"x\"}]}";
        QTest::newRow("items not a list") << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":{}}";
        QTest::newRow("not an object") << "[1,2]";
    }
    // clang-format on
    void unreadableRecordsAreSkipped() {
        QFETCH(QString, record);
        store().add(ScheduleManager::convertParseObjectToTarnvel(schedule(ScheduleWeekly::MON, 1, false, "first")));
        // Parsed directly rather than converted, so the malformed shape reaches the store as
        // written.
        store().add(json::parse(record.toStdString()));
        store().add(ScheduleManager::convertParseObjectToTarnvel(schedule(ScheduleWeekly::TUE, 1, false, "last")));
        // Both neighbours survive and the bad record is left out.
        QCOMPARE(storedIds(), (QStringList{"first", "last"}));
    }

    // clang-format off
    void notificationsOfTheEntries_data() {
        QTest::addColumn<int>("weekly");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("firstAt");  // of entry 0 (07:00), before the one-second offset
        QTest::addColumn<int>("repeat");
        // Weekly 0 plans every day: at 08:00 the 07:00 entry has passed, so it first fires
        // tomorrow and repeats daily.
        QTest::newRow("every day, 07:00 at 08:00 goes to tomorrow")
            << 0 << QList<qint64>{10000, 10001, 10002} << "Schedule" << QDateTime(QDate(2026, 6, 4), QTime(7, 0))
            << int(notify::Repeat::Daily);
        // Sunday, index 7, takes the block starting at 17000.
        QTest::newRow("Sunday") << 7 << QList<qint64>{17000, 17001, 17002} << "Schedule - WeekSun."
                                << QDateTime(QDate(2026, 6, 7), QTime(7, 0)) << int(notify::Repeat::Weekly);
        // Today is Wednesday but 07:00 has passed, so the first fire falls a week later, on 10
        // June.
        QTest::newRow("today's weekday, time passed: next week")
            << 3 << QList<qint64>{13000, 13001, 13002} << "Schedule - WeekWed."
            << QDateTime(QDate(2026, 6, 10), QTime(7, 0)) << int(notify::Repeat::Weekly);
        QTest::newRow("Monday") << 1 << QList<qint64>{11000, 11001, 11002} << "Schedule - WeekMon."
                                << QDateTime(QDate(2026, 6, 8), QTime(7, 0)) << int(notify::Repeat::Weekly);
    }
    // clang-format on
    void notificationsOfTheEntries() {
        QFETCH(int, weekly);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, title);
        QFETCH(QDateTime, firstAt);
        QFETCH(int, repeat);
        Schedule s = schedule(*fromIndex<ScheduleWeekly>(weekly), 3, true);
        ScheduleManager::updateNotification(s);
        QCOMPARE(pendingIds(), ids);
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) {
            QCOMPARE(r.title, title);
            QCOMPARE(int(r.repeat), repeat);
            // Bodies follow entry order: the second id of a block carries entry 1.
            QCOMPARE(r.body, QStringLiteral("entry %1").arg(r.id - ids[0]));
            // Each request fires one second after its entry's time.
            if (r.id == ids[0]) QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.fireAtMs), firstAt.addSecs(1));
        }

        // Notice off cancels exactly this weekday's block.
        NotificationUtils::schedule(NotificationUtils::kMorningReminderId, "m", "b", kNow.addDays(1));
        // An unrelated reminder and an entry of another weekday (1 when weekly is 0, otherwise 0)
        // must survive the cancel.
        NotificationUtils::schedule(NotificationUtils::scheduleItemId(weekly == 0 ? 1 : 0, 0), "x", "y",
                                    kNow.addDays(1));
        s.setNotice(false);
        ScheduleManager::updateNotification(s);
        // Only those two remain: all three entries of this weekday are gone.
        QCOMPARE(pendingIds().size(), 2);
        for (qint64 id : ids) QVERIFY(!pendingIds().contains(id));
    }

    void shorterScheduleLeavesNoStaleNotification() {
        auto& m = ScheduleManager::instance();
        Schedule s = schedule(ScheduleWeekly::SAT, 5, true);
        // createSchedule also plans: five Saturday entries give 16000 to 16004.
        QVERIFY(QCoro::waitFor(m.createSchedule(s)).ok());
        QCOMPARE(pendingIds(), (QList<qint64>{16000, 16001, 16002, 16003, 16004}));

        s.setItems({item(6, 30, "run"), item(12, 0, "lunch")});
        // With two entries, 16002 to 16004 are cancelled rather than left behind, and entry 0 is
        // now the 06:30 run.
        QVERIFY(QCoro::waitFor(m.updateSchedule(s)).ok());
        QCOMPARE(pendingIds(), (QList<qint64>{16000, 16001}));
        const auto pending = NotificationUtils::checkPendingNotificationRequests();
        QCOMPARE(pending[0].body, QString("run"));

        // A schedule stored under an id that is not there any more: the next
        // planning of the weekday still clears what it left.
        Schedule empty = schedule(ScheduleWeekly::SAT, 0, true);
        // Zero entries with notice on still clears the whole Saturday block.
        ScheduleManager::updateNotification(empty);
        QVERIFY(pendingIds().isEmpty());
    }

    // After a pull: what is stored is planned (notice on) or cleared
    // (notice off), and a weekday with no stored schedule keeps nothing;
    // other notifications stay.
    void pendingNotificationsFollowTheStore() {
        // Monday with notice on and Tuesday with notice off; no Wednesday or every-day schedule is
        // stored.
        store().add(ScheduleManager::convertParseObjectToTarnvel(schedule(ScheduleWeekly::MON, 2, true, "mon")));
        store().add(ScheduleManager::convertParseObjectToTarnvel(schedule(ScheduleWeekly::TUE, 1, false, "tue")));
        const QDateTime soon = kNow.addSecs(600);
        // Existing requests: 12000 in the Tuesday block, 13000 and 13001 in Wednesday's, 10000 in
        // the every-day block, plus two ids outside any block.
        for (qint64 id : {12000, 13000, 13001, 10000, 600, 1780000000})
            NotificationUtils::schedule(id, "old", "old", soon);

        QCOMPARE(ScheduleManager::instance().planAllNotifications(), 2);
        // The Tuesday, Wednesday and every-day blocks are emptied, Monday gets 11000 and 11001,
        // and the two outside ids are untouched.
        QCOMPARE(pendingIds(), (QList<qint64>{600, 11000, 11001, 1780000000}));
    }

    void writesWithoutBackend() {
        auto& m = ScheduleManager::instance();
        // No client is set, so everything below runs locally.
        QVERIFY(!m.backendClient());
        Schedule s = schedule(ScheduleWeekly::NONE, 2, true);
        QVERIFY(QCoro::waitFor(m.createSchedule(s)).ok());
        QCOMPARE(storedIds(), QStringList{s.objectId()});
        QVERIFY(s.hasLocalId());
        // An every-day schedule with two entries plans 10000 and 10001.
        QCOMPARE(pendingIds(), (QList<qint64>{10000, 10001}));

        clock_->advance(60 * 1000);
        s.setNote("changed");
        QVERIFY(QCoro::waitFor(m.updateSchedule(s)).ok());
        const auto after = m.readSchedulesFromLocal();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].note(), QString("changed"));
        // updateTime follows the clock, one minute after kNow.
        QCOMPARE(after[0].updatedTime(), std::optional(kNow.addSecs(60)));

        // Updating a schedule that was never stored changes nothing locally
        // but still plans its notifications.
        Schedule stranger = schedule(ScheduleWeekly::TUE, 1, true);
        // stranger was never stored: the update fails with Missing, yet its Tuesday notification
        // 12000 is still planned.
        QCOMPARE(QCoro::waitFor(m.updateSchedule(stranger)).failure(), StoreWrite::Failure::Missing);
        QCOMPARE(storedIds(), QStringList{s.objectId()});
        QVERIFY(pendingIds().contains(12000));

        QVERIFY(QCoro::waitFor(m.deleteSchedule(s)).ok());
        QVERIFY(storedIds().isEmpty());
        // Deleting s clears its every-day block but not stranger's 12000.
        QCOMPARE(pendingIds(), QList<qint64>{12000});

        QVERIFY(QCoro::waitFor(m.createSchedule(stranger)).ok());
        // deleteLocalAll empties the store, including the stranger that was just created.
        QVERIFY(m.deleteLocalAll());
        QVERIFY(storedIds().isEmpty());
    }
};

// Runs without a GUI application; the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(ScheduleManagerTest)
#include "schedule_manager_test.moc"
