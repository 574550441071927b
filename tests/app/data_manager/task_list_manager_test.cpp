/*
 * Tests TaskListManager locally with a manual clock fixed at 250 ms past a whole second. Each test
 * gets its own manager, task store and notification service from init, with nobody signed in
 * unless the test sets a user. The checks cover what lands in the store, how many board reloads
 * are requested and which reminders are pending. Reminder ids are derived from the creation
 * second, so several tests check that the manager moves a new event's creation time past every
 * second already in use. The last group uses fake HTTP servers to check traffic: none when signed
 * out or without a client, and how failed, odd or late create answers leave the local record.
 */
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/record_sync.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "support/app_fixture.h"
#include "support/counting_reloader.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/temp_home.h"
#include "presentation/app/wiring.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

using testsupport::CountingReloader;
using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

using testsupport::local;

// Reminder ids depend only on the whole second of the creation time. Two events created 500 ms
// apart within one second therefore get the same id unless the manager moves one of them.
qint64 idOf(const Task& task) { return NotificationUtils::taskReminderId(task.createdTime()->toMSecsSinceEpoch()); }

// The pending notification `id`, if any.
std::optional<notify::NotificationRequest> pending(qint64 id) {
    // Returns the first pending request with that id.
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests())
        if (r.id == id) return r;
    return std::nullopt;
}

// A backend whose answers the real server never gives: every create (POST)
// gets `createAnswer`, every query an empty result.
std::unique_ptr<testsupport::FakeHttpServer> scriptedBackend(QByteArray createAnswer) {
    // The constructor's answer is the fallback. The handler below replaces it per request: a POST
    // gets 201 with `createAnswer`, and anything else gets 200 with an empty result list.
    auto server = std::make_unique<testsupport::FakeHttpServer>(testsupport::HttpAnswer::json(200, "{\"results\":[]}"));
    server->setHandler([createAnswer](const testsupport::HttpRequest& request) {
        return request.method == "POST" ? testsupport::HttpAnswer::json(201, createAnswer)
                                        : testsupport::HttpAnswer::json(200, "{\"results\":[]}");
    });
    return server;
}

int createsSeenBy(const testsupport::FakeHttpServer& server) {
    int creates = 0;
    // The bool comparison adds 1 for each POST and 0 for any other method.
    for (const auto& request : server.requests()) creates += request.method == "POST";
    return creates;
}

}  // namespace

class TaskListManagerTest : public QObject {
    Q_OBJECT

    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;
    // Shared with the fixture, so advancing it moves "now" for the manager and the notifications
    // alike.
    std::shared_ptr<timebase::ManualClock> clock_;
    std::unique_ptr<TaskListManager> manager_;
    CountingReloader reloader_;

    docdb::Store store() const { return TarnvelManager::store(TarnvelManager::kTaskStore); }

    // The stored records, as the store keeps them.
    std::vector<json::object> records() const {
        std::vector<json::object> out;
        for (const auto& r : store().find()) out.push_back(r.value.as_object());
        return out;
    }

    // Compares the stored objectId as a JSON string and returns the first matching record, or
    // nothing.
    std::optional<json::object> recordOf(const QString& objectId) const {
        for (auto& r : records())
            if (r.at("objectId") == json::value(jsonutil::toJsonString(objectId))) return r;
        return std::nullopt;
    }

    // Every event has the same level. Only the name, the reminder and the start offset from the
    // clock's current time vary.
    Task event(const char* name, TaskReminder reminder, qint64 startInSeconds) {
        TaskInit opts;
        opts.name = QString::fromUtf8(name);
        opts.reminder = reminder;
        opts.startTime = clock_->now().addSecs(startInSeconds);
        return Task::init(TaskLevel::UGT_NO_IMP, opts);
    }

private slots:
    void initTestCase() { AppConfig::setCurrent(AppConfig()); }

    // CurrentUser is cleared, so by default no test is signed in and no write has a reason to
    // reach a backend.
    void init() {
        app_.setUp(local("2026-06-01T10:00:00.250"));
        clock_ = app_.clock;
        Get::reset();
        app_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        store().clear();
        app_.startNotifications();
        CurrentUser::clear();
        reloader_.reloads = 0;
        manager_ = std::make_unique<TaskListManager>();
        manager_->setBoardReloader(&reloader_);
    }

    void cleanup() {
        manager_.reset();
        clock_.reset();
        app_.tearDown();
    }

    // clang-format off
    void createWritesReloadsAndPlansTheReminder_data() {
        // The reminder is passed as its int index, and fromIndex turns it back into the enum.
        QTest::addColumn<int>("reminder");
        QTest::addColumn<qint64>("startIn");
        // Seconds from now at which the notification rings; -1 for none.
        QTest::addColumn<qint64>("ringsIn");
        QTest::newRow("none") << toIndex(TaskReminder::NONE) << qint64(3600) << qint64(-1);
        QTest::newRow("at the start") << toIndex(TaskReminder::START_TIME) << qint64(3600) << qint64(3600);
        QTest::newRow("5 min before a start in 10 min")
            << toIndex(TaskReminder::BEFORE_MIN5) << qint64(600) << qint64(300);
        // A start in 180 s with the reminder 300 s earlier would ring 120 s in the past, so
        // nothing is planned.
        QTest::newRow("5 min before a start in 3 min is already past")
            << toIndex(TaskReminder::BEFORE_MIN5) << qint64(180) << qint64(-1);
        QTest::newRow("2 h before") << toIndex(TaskReminder::BEFORE_HOUR2) << qint64(3 * 3600) << qint64(3600);
        QTest::newRow("1 day before") << toIndex(TaskReminder::BEFORE_DAY1) << qint64(2 * 86400) << qint64(86400);
        // A start in 8 days with the reminder one week earlier rings in 1 day (86400 s).
        QTest::newRow("1 week before")
            << toIndex(TaskReminder::BEFORE_WEEK1) << qint64(8 * 86400) << qint64(86400);
    }
    // clang-format on

    void createWritesReloadsAndPlansTheReminder() {
        QFETCH(int, reminder);
        QFETCH(qint64, startIn);
        QFETCH(qint64, ringsIn);
        const Task task = event("Write report", *fromIndex<TaskReminder>(reminder), startIn);

        const auto stored = manager_->createTask(task);
        QVERIFY(stored);
        QCOMPARE(reloader_.reloads, 1);
        QCOMPARE(records().size(), size_t(1));
        // With an empty store the creation second is free, so the record is exactly the conversion
        // of the task as given.
        QCOMPARE(records()[0], TaskStoreConversion::convertParseObjectToTarnvel(task));

        const auto request = pending(idOf(task));
        QCOMPARE(NotificationUtils::checkPendingNotificationRequests().size(), qsizetype(ringsIn < 0 ? 0 : 1));
        // The rows with no reminder stop here, after checking that nothing is pending.
        if (ringsIn < 0) return;
        QVERIFY(request);
        QCOMPARE(request->title, task.levelText());
        QCOMPARE(request->body, QStringLiteral("Write report"));
        // The service rings one second after the asked moment.
        QCOMPARE(request->fireAtMs, task.startTime()->addSecs(ringsIn - startIn).toMSecsSinceEpoch() + 1000);
    }

    void updateRewritesTheRecordAndFollowsTheReminder() {
        Task task = event("Call", TaskReminder::START_TIME, 3600);
        QVERIFY(manager_->createTask(task));
        Task other = event("Other", TaskReminder::START_TIME, 7200);
        // `other` is created one second later, so it gets its own reminder id.
        clock_->advance(1000);
        other.setCreatedTime(clock_->now());
        QVERIFY(manager_->createTask(other));
        reloader_.reloads = 0;

        clock_->advance(60'000);
        task.setName(QStringLiteral("Call back"));
        // With false as the second argument, the update writes without asking for a board reload.
        QVERIFY(manager_->updateTask(task, false));
        QCOMPARE(reloader_.reloads, 0);
        auto record = recordOf(task.objectId());
        QVERIFY(record);
        QCOMPARE(record->at("name"), json::value("Call back"));
        // The update stamps updateTime with the clock's now, after the 60 s advance.
        QCOMPARE(record->at("updateTime").as_int64(), clock_->nowMs());
        QCOMPARE(pending(idOf(task))->body, QStringLiteral("Call back"));
        QCOMPARE(records().size(), size_t(2));

        // Reminder NONE cancels this event's notification and no other.
        task.setReminder(TaskReminder::NONE);
        // The default update asks for exactly one reload.
        QVERIFY(manager_->updateTask(task));
        QCOMPARE(reloader_.reloads, 1);
        QVERIFY(!pending(idOf(task)));
        QVERIFY(pending(idOf(other)));
    }

    // An event never stored must make update, soft delete and restore all return false. The store,
    // the reload count and the notifications stay as they were.
    void updateOfAnUnknownEventWritesNothing() {
        QVERIFY(manager_->createTask(event("Kept", TaskReminder::NONE, 3600)));
        reloader_.reloads = 0;
        const auto before = records();
        Task stranger = event("Stranger", TaskReminder::START_TIME, 3600);
        QVERIFY(!manager_->updateTask(stranger));
        QVERIFY(!manager_->deleteTask(stranger));
        QVERIFY(!manager_->restoreTask(stranger));
        QCOMPARE(records(), before);
        QCOMPARE(reloader_.reloads, 0);
        QVERIFY(NotificationUtils::checkPendingNotificationRequests().isEmpty());
    }

    // Soft delete sets `deleted` to true and cancels the reminder. Each of create, delete, update
    // and restore asks for one reload, which gives the counts 2 and 4.
    void recycleBinEventsDoNotRing() {
        Task task = event("Dentist", TaskReminder::BEFORE_MIN30, 7200);
        QVERIFY(manager_->createTask(task));
        QVERIFY(pending(idOf(task)));

        QVERIFY(manager_->deleteTask(task));
        QCOMPARE(reloader_.reloads, 2);
        QCOMPARE(recordOf(task.objectId())->at("deleted"), json::value(true));
        QVERIFY(!pending(idOf(task)));

        // Editing it inside the recycle bin plans nothing.
        task.setDeleted(true);
        task.setName(QStringLiteral("Dentist at 12"));
        QVERIFY(manager_->updateTask(task));
        QVERIFY(!pending(idOf(task)));

        clock_->advance(5000);
        // Restore clears the flag, stamps updateTime and plans the reminder again with the name
        // edited inside the bin.
        QVERIFY(manager_->restoreTask(task));
        QCOMPARE(reloader_.reloads, 4);
        const auto record = recordOf(task.objectId());
        QCOMPARE(record->at("deleted"), json::value(false));
        QCOMPARE(record->at("updateTime").as_int64(), clock_->nowMs());
        QCOMPARE(pending(idOf(task))->body, QStringLiteral("Dentist at 12"));
    }

    void deleteForGoodRemovesOnlyThatEvent() {
        Task gone = event("Gone", TaskReminder::START_TIME, 3600);
        Task kept = event("Kept", TaskReminder::START_TIME, 3600);
        // Two seconds later than `gone`, so the two events hold different reminder ids.
        kept.setCreatedTime(clock_->now().addSecs(2));
        QVERIFY(manager_->createTask(gone));
        QVERIFY(manager_->createTask(kept));
        reloader_.reloads = 0;

        // Hard delete removes the record and its reminder without asking for a reload.
        QVERIFY(manager_->deleteTask2(gone));
        QCOMPARE(reloader_.reloads, 0);
        QCOMPARE(records().size(), size_t(1));
        QVERIFY(recordOf(kept.objectId()));
        QVERIFY(!pending(idOf(gone)));
        QVERIFY(pending(idOf(kept)));
    }

    void eventsOfOneSecondKeepTheirOwnReminders() {
        Task first = event("First", TaskReminder::START_TIME, 3600);
        Task second = event("Second", TaskReminder::START_TIME, 7200);
        // The creation time is 250 ms past the second plus 500 ms, which is 750 ms into the same
        // second, so both ids collide here.
        second.setCreatedTime(first.createdTime()->addMSecs(500));
        QCOMPARE(idOf(first), idOf(second));

        QVERIFY(manager_->createTask(first));
        const auto stored = manager_->createTask(second);
        QVERIFY(stored);
        // The manager moves the second creation time into the next free second and returns the
        // task as it stored it.
        QCOMPARE(idOf(*stored), idOf(first) + 1);
        // The moved creation time is what is stored in the record.
        QCOMPARE(recordOf(second.objectId())->at("createdTime").as_int64(), stored->createdTime()->toMSecsSinceEpoch());
        QCOMPARE(pending(idOf(first))->body, QStringLiteral("First"));
        QCOMPARE(pending(idOf(*stored))->body, QStringLiteral("Second"));

        // Deleting one leaves the other's reminder.
        QVERIFY(manager_->deleteTask(*stored));
        QVERIFY(pending(idOf(first)));
    }

    // A new event skips the creation seconds of every stored record,
    // however the record writes its time and whether it was written before
    // or after the store was last read (records written by a pull or an
    // older version, not by this manager).
    void newEventSkipsTheCreationSecondsInUse_data() {
        // The offsets are seconds from the current whole second. asDouble writes createdTime as a
        // double of milliseconds instead of an integer. movedBy is how many seconds the new event
        // must skip.
        QTest::addColumn<QList<double>>("before");  // seconds after now; fractions kept as a double
        QTest::addColumn<QList<double>>("after");
        QTest::addColumn<bool>("asDouble");
        QTest::addColumn<qint64>("movedBy");
        // Seconds −1 and 2 are taken but 0 is free, so nothing moves. With 0 and 1 taken after the
        // read, the event moves by 2. With 0 and 2 taken before and 1.9 (second 1) after, seconds
        // 0, 1 and 2 are all taken, which gives 3.
        QTest::newRow("free") << QList<double>{-1, 2} << QList<double>{} << false << qint64(0);
        QTest::newRow("taken, integer") << QList<double>{0} << QList<double>{} << false << qint64(1);
        QTest::newRow("taken, double") << QList<double>{0.5} << QList<double>{} << true << qint64(1);
        QTest::newRow("taken after the last read") << QList<double>{} << QList<double>{0, 1} << false << qint64(2);
        QTest::newRow("a run across both") << QList<double>{0, 2} << QList<double>{1.9} << true << qint64(3);
    }

    void newEventSkipsTheCreationSecondsInUse() {
        QFETCH(QList<double>, before);
        QFETCH(QList<double>, after);
        QFETCH(bool, asDouble);
        QFETCH(qint64, movedBy);
        // Truncated to a whole second, so offset 0 lands on the same second as the new event and
        // the 250 ms remainder plays no part.
        const qint64 now = clock_->nowMs() / 1000 * 1000;
        int n = 0;
        auto write = [&](const QList<double>& seconds) {
            for (double s : seconds) {
                const double ms = double(now) + s * 1000;
                // For example, offset 0.5 gives now + 500 ms, which as a double still counts as
                // the same second and so takes it.
                json::value created = asDouble ? json::value(ms) : json::value(qint64(ms));
                store().add(json::object{{"objectId", "stored" + std::to_string(++n)}, {"createdTime", created}});
            }
        };
        write(before);
        // The queries have read the store: what follows is written since.
        TaskQueries(store()).readListTasksFromLocal(QString());
        write(after);
        // A record with a non-numeric createdTime must be skipped and not break the search for a
        // free second.
        store().add(json::object{{"objectId", "textual"}, {"createdTime", "not a time"}});

        Task task = event("New", TaskReminder::START_TIME, 3600);
        // The creation time is set to the whole second itself, so the expected id is now / 1000 +
        // movedBy.
        task.setCreatedTime(QDateTime::fromMSecsSinceEpoch(now));
        const auto stored = manager_->createTask(task);
        QVERIFY(stored);
        QCOMPARE(idOf(*stored), now / 1000 + movedBy);
    }

    void deleteLocalAllEmptiesTheStoreAndItsReminders() {
        QVERIFY(manager_->createTask(event("A", TaskReminder::START_TIME, 3600)));
        Task b = event("B", TaskReminder::START_TIME, 3600);
        b.setCreatedTime(clock_->now().addSecs(3));
        QVERIFY(manager_->createTask(b));
        // This record was written directly, with an unreadable time, and must still be removed.
        store().add(json::object{{"objectId", "broken"}, {"createdTime", "not a time"}});
        NotificationUtils::schedule(NotificationUtils::kMorningReminderId, "m", "m", clock_->now().addSecs(60));

        // All task records go, including the broken one, and so do the task reminders. The morning
        // reminder is not a task reminder, so it stays.
        QVERIFY(manager_->deleteLocalAll());
        QCOMPARE(store().count(), size_t(0));
        const auto left = NotificationUtils::checkPendingNotificationRequests();
        QCOMPARE(left.size(), qsizetype(1));
        QCOMPARE(left[0].id, NotificationUtils::kMorningReminderId);
    }

    // The reminders follow the store as a pull left it (records written
    // without the manager): planned for what is there and still ahead;
    // cancelled for what is gone, done, in the recycle bin or without a
    // reminder. Other notifications are not touched.
    void pendingRemindersFollowTheStore() {
        int second = 0;
        // Writes a record straight into the store, bypassing the manager. Each one is created one
        // second earlier than the last (−1, −2, …), so each gets its own reminder id.
        auto stored = [&](const char* name, TaskReminder reminder, qint64 startIn, auto change) {
            Task task = event(name, reminder, startIn);
            task.setCreatedTime(clock_->now().addSecs(--second));
            change(task);
            store().add(TaskStoreConversion::convertParseObjectToTarnvel(task));
            return task;
        };
        auto same = [](Task&) {};
        auto stale = [&](const Task& task) {
            // Plans an outdated notification under the event's id. planAllReminders must remove it
            // whenever the event no longer needs a reminder.
            NotificationUtils::schedule(idOf(task), "old", "old", clock_->now().addSecs(600));
        };
        const Task ahead = stored("Ahead", TaskReminder::BEFORE_MIN15, 7200, same);
        const Task changed = stored("Moved", TaskReminder::START_TIME, 3600, same);
        NotificationUtils::schedule(idOf(changed), "old", "old name", clock_->now().addSecs(60));
        const Task binned = stored("Binned", TaskReminder::START_TIME, 3600, [](Task& t) { t.setDeleted(true); });
        const Task done = stored("Done", TaskReminder::START_TIME, 3600, [&](Task& t) {
            t.setCompletedAt(clock_->now(), true);
        });
        const Task silent = stored("No reminder", TaskReminder::NONE, 3600, same);
        // Its start is 1 h away and the reminder is 2 h earlier, so the ring would be in the past.
        const Task past = stored("Past", TaskReminder::BEFORE_HOUR2, 3600, same);
        // Never written to the store, so only its stale notification exists.
        Task gone = event("Gone", TaskReminder::START_TIME, 3600);
        gone.setCreatedTime(clock_->now().addSecs(-100));
        for (const Task* t : std::initializer_list<const Task*>{&binned, &done, &silent, &gone}) stale(*t);
        NotificationUtils::schedule(NotificationUtils::kMorningReminderId, "m", "m", clock_->now().addSecs(60));
        NotificationUtils::schedule(NotificationUtils::scheduleItemId(1, 0), "s", "s", clock_->now().addSecs(60));
        NotificationUtils::schedule(NotificationUtils::restStartId(0), "r", "r", clock_->now().addSecs(60));

        // Only `ahead` and `changed` get plans, which is the 2 returned. The stale ones for
        // binned, done, silent and gone are cancelled, and the morning, schedule-item and rest
        // notifications stay.
        QCOMPARE(manager_->planAllReminders(), 2);
        QSet<qint64> ids;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids.insert(r.id);
        QCOMPARE(ids, (QSet<qint64>{idOf(ahead), idOf(changed), NotificationUtils::kMorningReminderId,
                                    NotificationUtils::scheduleItemId(1, 0), NotificationUtils::restStartId(0)}));
        QCOMPARE(pending(idOf(ahead))->title, ahead.levelText());
        QCOMPARE(pending(idOf(ahead))->body, QStringLiteral("Ahead"));
        // A start 7200 s ahead with a 15-minute reminder rings 6300 s from now, plus the one
        // second the service adds, at the same 250 ms fraction.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(pending(idOf(ahead))->fireAtMs), local("2026-06-01T11:45:01.250"));
        // The stale "old name" notification was replaced by one with the event's current name.
        QCOMPARE(pending(idOf(changed))->body, QStringLiteral("Moved"));
        QVERIFY(!pending(idOf(past)));

        // Marking an event done takes its reminder back at once.
        Task finished = ahead;
        QVERIFY(finished.setCompletedAt(clock_->now(), true));
        QVERIFY(manager_->updateTask(finished));
        QVERIFY(!pending(idOf(ahead)));
    }

    // The badge's count: today's open events only.
    void openTodayCountsOnlyTodaysOpenEvents() {
        // Each later event is created one second further on, so every one has its own reminder id
        // and none is moved.
        QVERIFY(manager_->createTask(event("Open today", TaskReminder::NONE, 3600)));
        Task done = event("Done today", TaskReminder::NONE, 3600);
        done.setCreatedTime(clock_->now().addSecs(1));
        QVERIFY(done.setCompletedAt(clock_->now(), true));
        QVERIFY(manager_->createTask(done));
        Task binned = event("Binned", TaskReminder::NONE, 3600);
        binned.setCreatedTime(clock_->now().addSecs(2));
        binned.setDeleted(true);
        QVERIFY(manager_->createTask(binned));
        // It starts a full day ahead, so it falls outside today.
        Task tomorrow = event("Tomorrow", TaskReminder::NONE, 86400);
        tomorrow.setCreatedTime(clock_->now().addSecs(3));
        QVERIFY(manager_->createTask(tomorrow));
        QCOMPARE(manager_->openTodayCount(), 1);
    }

    void sampleEventsAreCreatedOnce() {
        // Run twice. The second call must add nothing, which shows in the count of 11 records and
        // 11 reloads.
        manager_->createSampleTasks();
        manager_->createSampleTasks();
        QVERIFY(StorageController::self().isCreatedSampleTask());

        const auto all = records();
        QCOMPARE(all.size(), size_t(11));
        const QStringList ids{"00001", "00002", "00003", "00004", "00005", "00006",
                              "00007", "00008", "00009", "00000", "0000A"};
        const QList<int> levels{0, 1, 2, 3, 1, 2, 0, 0, 0, 0, 0};
        std::set<qint64> seconds;
        for (size_t i = 0; i < all.size(); ++i) {
            const Task task = TaskStoreConversion::convertTarnvelToParseObject(all[i]);
            QCOMPARE(task.objectId(), ids[int(i)]);
            QCOMPARE(toIndex(task.level()), levels[int(i)]);
            // The translation key is "sample_" plus the id without its first two characters; for
            // example "00005" gives "sample_005".
            const QString key = "sample_" + ids[int(i)].mid(2);
            QCOMPARE(task.name(), TranslationService::tr(key));
            seconds.insert(idOf(task));
        }
        // Eleven distinct reminder ids, meaning every sample has its own creation second. The
        // latest of them is the current second.
        QCOMPARE(seconds.size(), size_t(11));
        QCOMPARE(*std::max_element(seconds.begin(), seconds.end()), clock_->nowMs() / 1000);
        QCOMPARE(reloader_.reloads, 11);

        // The sixth record is sample "00005" and repeats daily; the eighth, "00007", carries a
        // single tag.
        const Task daily = TaskStoreConversion::convertTarnvelToParseObject(all[4]);
        QCOMPARE(daily.repeatRule(), QStringLiteral("FREQ=DAILY;INTERVAL=1"));
        const Task tagged = TaskStoreConversion::convertTarnvelToParseObject(all[6]);
        QCOMPARE(tagged.tags(), QStringList{QString::fromUtf8("工作")});

        // Only the reminder sample rings, about five minutes after the first run.
        const auto planned = NotificationUtils::checkPendingNotificationRequests();
        QCOMPARE(planned.size(), qsizetype(1));
        const Task reminder = TaskStoreConversion::convertTarnvelToParseObject(all[5]);
        QCOMPARE(planned[0].id, idOf(reminder));
        // Sample "00006" rings 300 s after its creation time, plus the service's 1000 ms.
        QCOMPARE(planned[0].fireAtMs, reminder.createdTime()->addSecs(300).toMSecsSinceEpoch() + 1000);
    }

    // clang-format off
    void signedOutNothingReachesTheBackend_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withClient");
        QTest::newRow("signed out") << false << true;
        QTest::newRow("signed in without a client") << true << false;
        QTest::newRow("signed in") << true << true;
    }
    // clang-format on

    void signedOutNothingReachesTheBackend() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withClient);
        // A server that takes connections and never answers.
        FakeHttpServer server(HttpAnswer::hang());
        QVERIFY(server.isListening());
        if (withClient) {
            parse::ParseClientSettings settings;
            settings.serverUrl = server.url();
            manager_->setParseClient(parse::ParseClient::create(settings));
        }
        // Only the id is set here; no sign-up happens.
        if (signedIn) CurrentUser::set(QStringLiteral("someone"));

        Task task = event("Secret", TaskReminder::NONE, 3600);
        QVERIFY(manager_->createTask(task));
        Task known = event("Known", TaskReminder::NONE, 3600);
        known.setObjectId(QStringLiteral("Srv12345"));
        known.setCreatedTime(clock_->now().addSecs(5));
        // The record is taken as already holding a server id, so the later writes to it are the
        // ones that may be sent.
        QVERIFY(manager_->createTask(known, true));
        QVERIFY(manager_->updateTask(known));
        QVERIFY(manager_->deleteTask(known));
        QVERIFY(manager_->deleteTask2(known));

        if (signedIn && withClient) {
            // The create and the two sends for the server's id; none for the
            // unconfirmed "local_" record.
            QTRY_COMPARE(server.connections() > 0, true);
        } else {
            // Waits 200 ms so that any send has a chance to connect before the count is checked.
            QTest::qWait(200);
            QCOMPARE(server.connections(), 0);
        }
        // Local work never waits for the server.
        QCOMPARE(records().size(), size_t(1));
        QVERIFY(recordOf(task.objectId()));
        // The client is detached before `server` goes out of scope at the end of the test.
        manager_->setParseClient(nullptr);
    }

    // clang-format off
    void failedCreateKeepsTheLocalRecord_data() {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("server down") << false;
        QTest::newRow("server fails after the record was sent") << true;
    }
    // clang-format on

    void failedCreateKeepsTheLocalRecord() {
        QFETCH(bool, serverUp);
        // Up, it fails the first request and leaves any other unanswered.
        FakeHttpServer server(HttpAnswer::hang());
        // The first request gets a 500. The hang answer given to the constructor covers every
        // request after it.
        server.enqueue(HttpAnswer::json(500, "{\"code\":1,\"error\":\"internal\"}"));
        parse::ParseClientSettings settings;
        settings.serverUrl = serverUp ? server.url() : testsupport::deadServerUrl();
        manager_->setParseClient(parse::ParseClient::create(settings));
        CurrentUser::set(QStringLiteral("someone"));

        Task task = event("Offline", TaskReminder::START_TIME, 3600);
        const auto before = TaskStoreConversion::convertParseObjectToTarnvel(task);
        QVERIFY(manager_->createTask(task));
        // When the server is up, the test first waits until the create has actually reached it.
        if (serverUp) QTRY_VERIFY(server.requestCount() > 0);
        QTest::qWait(300);
        QCOMPARE(records().size(), size_t(1));
        // The record is unchanged and keeps its "local_" id. There is one reload, and the reminder
        // stays planned.
        QCOMPARE(records()[0], before);
        QCOMPARE(reloader_.reloads, 1);
        QVERIFY(pending(idOf(task)));
        manager_->setParseClient(nullptr);
    }

    // The create's answer and the push's are taken the same way: an answer
    // without an object id changes nothing (the record keeps its "local_" id
    // for the next push, instead of being left with no id at all), and one
    // without the server's times is taken without them.
    // clang-format off
    void serverAnswerIsTakenOneWay_data() {
        QTest::addColumn<bool>("byPush");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("storedId");
        // noId has the server's createdAt but no objectId. noTimes has an objectId but no
        // createdAt.
        const QByteArray noId = "{\"createdAt\":\"2026-06-01T08:00:01.000Z\"}";
        const QByteArray noTimes = "{\"objectId\":\"Srv00001\"}";
        QTest::newRow("create, no id") << false << noId << QString();
        QTest::newRow("push, no id") << true << noId << QString();
        QTest::newRow("create, no times") << false << noTimes << QStringLiteral("Srv00001");
        QTest::newRow("push, no times") << true << noTimes << QStringLiteral("Srv00001");
    }
    // clang-format on

    void serverAnswerIsTakenOneWay() {
        QFETCH(bool, byPush);
        QFETCH(QByteArray, answer);
        QFETCH(QString, storedId);
        const auto backend = scriptedBackend(answer);
        QVERIFY(backend->isListening());
        parse::ParseClientSettings settings;
        settings.serverUrl = backend->url();
        const auto client = parse::ParseClient::create(settings);
        CurrentUser::set(QStringLiteral("someone"));

        const Task task = event("Answered oddly", TaskReminder::NONE, 3600);
        QVERIFY(task.hasLocalId());
        const json::object before = TaskStoreConversion::convertParseObjectToTarnvel(task);
        if (byPush) {
            // The task is stored with no client attached, and the push sends it afterwards. The
            // push reports true only when the answer carried an id.
            QVERIFY(manager_->createTask(task, true));
            manager_->setParseClient(client);
            QCOMPARE(QCoro::waitFor(manager_->syncDataFromLocalToServer()), !storedId.isEmpty());
        } else {
            manager_->setParseClient(client);
            QVERIFY(manager_->createTask(task));
            // Waits for the one POST, then 200 ms more so the answer can be applied.
            QTRY_COMPARE(createsSeenBy(*backend), 1);
            QTest::qWait(200);
        }
        // Exactly one create reached the backend in every row, so an answer that is not taken does
        // not lead to a second send.
        QCOMPARE(createsSeenBy(*backend), 1);
        QCOMPARE(records().size(), size_t(1));
        const json::object stored = records()[0];
        if (storedId.isEmpty()) {
            QCOMPARE(stored, before);
            QCOMPARE(reloader_.reloads, 1);
        } else {
            QCOMPARE(stored.at("objectId"), json::value(jsonutil::toJsonString(storedId)));
            // The answer had no times, so createdAt stays null while the content matches the
            // original record.
            QVERIFY(stored.at("createdAt").is_null());
            QCOMPARE(RecordSync::contentOf(stored), RecordSync::contentOf(before));
            // The create path asks for a second reload when it adopts the id. The push path is not
            // checked here.
            if (!byPush) QCOMPARE(reloader_.reloads, 2);
        }
        manager_->setParseClient(nullptr);
    }

    // The manager is gone before the server answers its create: the answer
    // is dropped and the record keeps its "local_" id for the next push.
    void answerAfterTheManagerIsGoneIsDropped() {
        // A well-formed answer with an id and createdAt, which a living manager would have taken.
        const auto backend = scriptedBackend("{\"objectId\":\"Srv00002\",\"createdAt\":\"2026-06-01T08:00:01.000Z\"}");
        QVERIFY(backend->isListening());
        parse::ParseClientSettings settings;
        settings.serverUrl = backend->url();
        manager_->setParseClient(parse::ParseClient::create(settings));
        CurrentUser::set(QStringLiteral("someone"));

        const Task task = event("Outlived", TaskReminder::NONE, 3600);
        const json::object before = TaskStoreConversion::convertParseObjectToTarnvel(task);
        QVERIFY(manager_->createTask(task));
        // The manager is destroyed while its create is still in flight.
        manager_.reset();
        QTRY_COMPARE(createsSeenBy(*backend), 1);
        QTest::qWait(200);
        QCOMPARE(records().size(), size_t(1));
        QCOMPARE(records()[0], before);
        // The store still holds the original record with its local id, and no reload followed the
        // answer.
        QCOMPARE(reloader_.reloads, 1);
    }
};

// A test runner without a GUI; the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TaskListManagerTest)
#include "task_list_manager_test.moc"
