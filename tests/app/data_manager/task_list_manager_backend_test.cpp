/*
 * Runs a fresh TaskListManager against a live Parse server. Each test signs up a new user, gives
 * the manager that client and watches the task store and the server converge. Creates are sent in
 * the background, so tests poll with QTRY_* until the "local_" id in the store is replaced by the
 * server's id. The cases covered are edits and hard deletes made before the create's answer
 * arrives, a hard delete queued while the server is unreachable and carried out by the next pull,
 * and a pull that keeps only the sample events and records without an id. init rebuilds the
 * fixture, store, wiring and manager for each test, and cleanup destroys the manager before
 * tearing the fixture down.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "data/manager/record_sync.h"
#include "data/manager/task_list_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "jsonutil/json_util.h"
#include "parse/memory_state_store.h"
#include "parse/parse_client.h"
#include "parse/parse_offline_queue.h"
#include "support/app_fixture.h"
#include "support/counting_reloader.h"
#include "support/dead_server.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

namespace json = boost::json;

using testsupport::CountingReloader;

// The event manager against the real Parse Server that scripts/test.sh starts.
class TaskListManagerBackendTest : public QObject {
    Q_OBJECT

    testsupport::TempHome home_{false};
    // Brings up the app environment around each test: setUp in init, openSettings and
    // startNotifications after the store is open, and tearDown in cleanup.
    testsupport::AppFixture app_;
    std::unique_ptr<TaskListManager> manager_;
    // Counts the board reloads the manager asks for. The tests use it to tell the local write
    // apart from the later apply of the server's answer.
    CountingReloader reloader_;
    // Filled by signedIn, so that createTakesTheServersId can look for the user's key in the ACL.
    QString userId_;
    // A random prefix for user names, so runs against the same server do not collide; serial_
    // numbers the users within a run.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    int serial_ = 0;

    docdb::Store store() const { return TarnvelManager::store(TarnvelManager::kTaskStore); }

    // When two clients share one state store, they share the session and the offline queue.
    // deleteForGoodOfflineStaysGoneAfterAPull relies on this, giving a second client that points
    // at a dead address the same signed-in user.
    std::shared_ptr<parse::ParseClient> signedIn(std::shared_ptr<parse::ParseStateStore> state = nullptr) {
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        auto client = parse::ParseClient::create(s, std::move(state));
        const QString name = QStringLiteral("tlm_%1_%2").arg(run_).arg(++serial_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        // A failed sign-up is only logged, and userId_ then holds whatever id the failed result
        // carries.
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        userId_ = r.result().objectId();
        CurrentUser::set(userId_);
        return client;
    }

    // Returns an empty string unless the store holds exactly one record, so the QTRY checks only
    // pass once the single record carries a non-local id.
    QString storedId() const {
        const auto all = store().find();
        if (all.size() != 1) return {};
        return jsonutil::toQString(all[0].value.as_object().at("objectId").as_string());
    }

private slots:
    void initTestCase() { AppConfig::setCurrent(AppConfig()); }

    // The order matters: the fixture comes first, then the settings, the store and the wiring, the
    // cleared store, notifications, and finally a new manager hooked to the reloader with its
    // count reset.
    void init() {
        app_.setUp();
        Get::reset();
        app_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        store().clear();
        app_.startNotifications();
        reloader_.reloads = 0;
        manager_ = std::make_unique<TaskListManager>();
        manager_->setBoardReloader(&reloader_);
    }

    // The manager is destroyed before the fixture it depends on is torn down.
    void cleanup() {
        manager_.reset();
        app_.tearDown();
    }

    // Shows that create writes locally at once and then adopts the server's id. The first reload
    // is for the local write and the second for the answer.
    void createTakesTheServersId() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        manager_->setParseClient(client);
        TaskInit opts;
        opts.name = QStringLiteral("On the server");
        opts.reminder = TaskReminder::START_TIME;
        opts.startTime = QDateTime::currentDateTime().addSecs(3600);
        const Task task = Task::init(TaskLevel::IMP_UGT, opts);
        QVERIFY(task.hasLocalId());

        QVERIFY(manager_->createTask(task));
        QCOMPARE(reloader_.reloads, 1);
        // QTRY_VERIFY polls with a timeout while the event loop runs, until the answer's id has
        // replaced the "local_" one.
        QTRY_VERIFY(!storedId().isEmpty() && !storedId().startsWith("local_"));
        QCOMPARE(reloader_.reloads, 2);
        const auto record = store().find()[0].value.as_object();
        QVERIFY(!record.at("createdAt").is_null());
        // createdTime is unchanged by the answer, and the server's createdAt has been added beside
        // it.
        QCOMPARE(record.at("createdTime").as_int64(), task.createdTime()->toMSecsSinceEpoch());
        // The reminder keeps its id: it follows the creation time, not the object id.
        QCOMPARE(NotificationUtils::checkPendingNotificationRequests().size(), qsizetype(1));
        QCOMPARE(NotificationUtils::checkPendingNotificationRequests()[0].id,
                 NotificationUtils::taskReminderId(task.createdTime()->toMSecsSinceEpoch()));

        Task probe;
        probe.setObjectId(storedId());
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().name(), QStringLiteral("On the server"));
        QVERIFY(fetched.result().acl());
        const json::object acl = fetched.result().acl()->toJson();
        // The ACL has exactly one entry, keyed by the signed-in user's id.
        QCOMPARE(acl.size(), size_t(1));
        QVERIFY(acl.contains(jsonutil::toJsonString(userId_)));
    }

    // The rename is made before the create is answered, and it must survive in the store and on
    // the server.
    void changeBeforeTheAnswerIsKept() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        manager_->setParseClient(client);
        TaskInit opts;
        opts.name = QStringLiteral("First name");
        Task task = Task::init(TaskLevel::IMP_NO_UGT, opts);
        QVERIFY(manager_->createTask(task));
        task.setName(QStringLiteral("Second name"));
        QVERIFY(manager_->updateTask(task));

        QTRY_VERIFY(!storedId().isEmpty() && !storedId().startsWith("local_"));
        QCOMPARE(store().find()[0].value.as_object().at("name"), json::value("Second name"));
        Task probe;
        probe.setObjectId(storedId());
        // Polled, because the rename may only reach the server after the create's answer.
        QTRY_VERIFY(QCoro::waitFor(client->fetch(probe)).result().name() == QStringLiteral("Second name"));
    }

    // deleteTask2 removes the local record at once. The create that is already in flight still
    // lands, and its server copy then has to be deleted.
    void deleteForGoodBeforeTheAnswerRemovesTheServerCopy() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        manager_->setParseClient(client);
        TaskInit opts;
        opts.name = QStringLiteral("Short-lived");
        Task task = Task::init(TaskLevel::IMP_NO_UGT, opts);
        QVERIFY(manager_->createTask(task));
        QVERIFY(manager_->deleteTask2(task));
        QCOMPARE(store().count(), size_t(0));

        parse::ParseQuery query(QStringLiteral("Task"));
        // Waits until queries for Task succeed at all before counting.
        QTRY_VERIFY(QCoro::waitFor(client->find<Task>(query)).success());
        // The create lands, then its copy is deleted again.
        QTRY_COMPARE(QCoro::waitFor(client->count(query)).result(), qint64(0));
        // After 1.5 s the server count and the local store are checked again, so a create that
        // arrived late and brought the task back would be caught.
        QTest::qWait(1500);
        QCOMPARE(QCoro::waitFor(client->count(query)).result(), qint64(0));
        QCOMPARE(store().count(), size_t(0));
    }

    // Deleted for good while the server cannot be reached: the deletion
    // waits in the queue, and the next pull neither brings the event back
    // nor leaves it on the server.
    void deleteForGoodOfflineStaysGoneAfterAPull() {
        // Shows a hard delete made offline and carried out by the next pull.
        REQUIRE_TEST_BACKEND();
        auto state = std::make_shared<parse::MemoryStateStore>();
        auto online = signedIn(state);
        manager_->setParseClient(online);
        for (const char* name : {"Kept", "Deleted offline"}) {
            TaskInit opts;
            opts.name = QString::fromLatin1(name);
            QVERIFY(manager_->createTask(Task::init(TaskLevel::IMP_UGT, opts)));
        }
        // Waits until both creates are answered, that is, until no record is left with a local id.
        QTRY_VERIFY(RecordSync::localIds(store()).isEmpty());
        std::optional<Task> gone;
        // Records are converted back to Tasks to find the one that will be deleted offline, now
        // under its server id.
        for (const auto& record : store().find()) {
            Task task = TaskStoreConversion::convertTarnvelToParseObject(record.value.as_object());
            if (task.name() == QStringLiteral("Deleted offline")) gone = task;
        }
        QVERIFY(gone);

        // The same user and queue, on an address where nobody answers.
        parse::ParseClientSettings dead;
        dead.serverUrl = testsupport::deadServerUrl();
        // Because it shares `state`, this client is already signed in as the same user and writes
        // into the same offline queue.
        auto offline = parse::ParseClient::create(dead, state);
        QVERIFY(offline->isSignedIn());
        manager_->setParseClient(offline);
        QVERIFY(manager_->deleteTask2(*gone));
        // The refused delete remains queued as a pending delete for the Task class.
        QVERIFY(parse::ParseOfflineQueue::pendingDeletes(*offline, QStringLiteral("Task")).contains(gone->objectId()));
        QTest::qWait(500);  // the refused send has come back
        // The server copy still exists at this point, because the delete never reached the server.
        QVERIFY(QCoro::waitFor(online->fetch(*gone)).success());

        manager_->setParseClient(online);
        // The pull is what carries the queued deletion out. Afterwards only "Kept" is stored
        // locally, the server copy is gone and the queue is empty.
        QVERIFY(QCoro::waitFor(manager_->syncDataFromServerToLocal()));
        QStringList names;
        for (const auto& record : store().find())
            names << TaskStoreConversion::convertTarnvelToParseObject(record.value.as_object()).name();
        QCOMPARE(names, QStringList{"Kept"});
        QVERIFY(!QCoro::waitFor(online->fetch(*gone)).success());
        QVERIFY(parse::ParseOfflineQueue::pendingDeletes(*online, QStringLiteral("Task")).isEmpty());
    }

    // A pull keeps the sample events and records without an id; every other
    // event goes, also one whose id merely sorts among the samples' ids.
    void pullKeepsTheSampleEvents() {
        // The server holds one task for this user, and ten records are added locally without being
        // sent.
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        manager_->setParseClient(client);
        TaskInit opts;
        opts.name = QStringLiteral("From the server");
        QVERIFY(manager_->createTask(Task::init(TaskLevel::IMP_UGT, opts)));
        QTRY_VERIFY(!storedId().isEmpty() && !storedId().startsWith("local_"));
        const QString serverId = storedId();

        // The kept ids are sample ids plus the empty id. The gone ids sit close to sample ids: a
        // longer form such as "00001x", a prefix "0000", and values that sort between or after the
        // sample ids.
        const QStringList kept{"00000", "00005", "0000A", ""};
        const QStringList gone{"00001x", "0000A9", "0000B", "00012", "0000"};
        for (const QString& id : kept + gone) {
            TaskInit init;
            init.objectId = id;
            init.name = QStringLiteral("Local ") + id;
            QVERIFY(manager_->createTask(Task::init(TaskLevel::IMP_UGT, init), true));
        }
        // One server record plus four kept and five gone, 10 in all.
        QCOMPARE(store().count(), size_t(1 + kept.size() + gone.size()));

        QVERIFY(QCoro::waitFor(manager_->syncDataFromServerToLocal()));
        QStringList ids;
        for (const auto& record : store().find()) {
            const json::value& id = record.value.as_object().at("objectId");
            // A record whose objectId is not a string reads as an empty string, so it matches the
            // "" entry in `kept`.
            ids.append(id.is_string() ? jsonutil::toQString(id.as_string()) : QString());
        }
        ids.sort();
        // Both lists are sorted before comparing, so the order the store returns does not matter.
        QStringList expected = kept + QStringList{serverId};
        expected.sort();
        QCOMPARE(ids, expected);
    }
};

// A test runner without a GUI; the .moc include follows from declaring the Q_OBJECT class in this
// .cpp.
QTEST_GUILESS_MAIN(TaskListManagerBackendTest)
#include "task_list_manager_backend_test.moc"
