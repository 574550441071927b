/*
 * Tests DataService's synchronisation runs on scripted steps standing in for the real pushes and
 * pulls, then the real managers at sign-in, sign-out and while signed out. A Script records each
 * step's start and a ".end" marker in calls, can make one step answer false, and can suspend
 * listed steps on a Gate until open() is called. scripted() gives the steps in the order user,
 * then push and pull for task, schedule, tomato, note and summary; kBackground is that list
 * without the tomato pair, kFull the whole list. init resets the Get registry and the current
 * user, opens TarnvelManager, wires the managers and empties the five record stores.
 */
#include <QCoroSignal>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "data/providers/tarnvel_state_store.h"
#include "data/service/data_service.h"
#include "data/service/unsent_records.h"
#include "domain/user_controller.h"
#include "presentation/app/wiring.h"
#include "support/app_fixture.h"
#include "support/fake_http_server.h"
#include "support/file_faults.h"
#include "support/temp_home.h"

namespace {

// Opens when told; steps that wait on it stay suspended until then.
class Gate : public QObject {
    Q_OBJECT
public:
    // The flag is set before the signal, so a step that checks isOpen later does not wait.
    void open() {
        isOpen = true;
        emit opened();
    }
    // Read by runStep: a step that arrives after open() skips the wait.
    bool isOpen = false;
signals:
    void opened();
};

struct Script {
    QStringList calls;
    // The step that answers false.
    QString failing;
    // Steps that wait for the gate before answering.
    QStringList gated;
    Gate gate;
};

// Records the name at the start and name.end at the finish, suspending between them on
// Gate::opened when gated and not yet open; it answers false only for the failing step.
QCoro::Task<bool> runStep(std::shared_ptr<Script> script, QString name) {
    script->calls.append(name);
    if (script->gated.contains(name) && !script->gate.isOpen) co_await qCoro(&script->gate, &Gate::opened);
    script->calls.append(name + QStringLiteral(".end"));
    co_return name != script->failing;
}

DataService::Steps scripted(const std::shared_ptr<Script>& s) {
    // Each Step builds a new coroutine on every call, all sharing the one Script through the
    // captured shared_ptr.
    auto step = [s](const char* name) -> DataService::Step {
        const QString n = QString::fromLatin1(name);
        return [s, n] { return runStep(s, n); };
    };
    // Eleven named steps in push-then-pull pairs, with a default-constructed Step as the last
    // entry.
    return {step("user"),          step("task.push"),    step("task.pull"),   step("schedule.push"),
            step("schedule.pull"), step("tomato.push"),  step("tomato.pull"), step("note.push"),
            step("note.pull"),     step("summary.push"), step("summary.pull"), {}};
}

// Only the starts of the steps, in order.
QStringList starts(const QStringList& calls) {
    // For example user, user.end, task.push gives user, task.push.
    QStringList out;
    for (const auto& c : calls)
        if (!c.endsWith(QLatin1String(".end"))) out.append(c);
    return out;
}

const QStringList kBackground{"user",      "task.push", "task.pull",    "schedule.push", "schedule.pull",
                              "note.push", "note.pull", "summary.push", "summary.pull"};
const QStringList kFull{"user",        "task.push", "task.pull", "schedule.push", "schedule.pull", "tomato.push",
                        "tomato.pull", "note.push", "note.pull", "summary.push",  "summary.pull"};

}  // namespace

// The order of the synchronisations, their failures, one run at a time and
// the change of user, on scripted steps; then the managers' own rules that
// need no server (nothing sent while signed out, the deletion order).
class DataServiceTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // Supplies the folder for the storage controllers opened by the sign-in tests.
    testsupport::AppFixture app_;

private slots:
    void initTestCase() { AppConfig::setCurrent(AppConfig()); }

    void init() {
        app_.setUp();
        Get::reset();
        CurrentUser::clear();
        TarnvelManager::init();
        Wiring::managers();
        for (const char* name :
             {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore,
              TarnvelManager::kNoteStore, TarnvelManager::kDailySummaryStore})
            TarnvelManager::store(name).clear();
    }

    void cleanup() { app_.tearDown(); }

    void callOrder_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QStringList>("expected");
        // The background run starts each pull and goes on with the next push;
        // the task pull (held at the gate) ends last.
        QTest::newRow("background") << false << kBackground;
        QTest::newRow("full") << true << kFull;
    }

    void callOrder() {
        QFETCH(bool, full);
        QFETCH(QStringList, expected);
        auto script = std::make_shared<Script>();
        // Only the task pull waits at the gate.
        script->gated = {"task.pull"};
        // Registered in Get, so the static calls such as syncParseData reach this scripted
        // instance.
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        // Steps run synchronously until one suspends, so the checks below see the run's progress
        // before any event loop turns.
        auto running = full ? DataService::forceSyncParseData() : DataService::syncParseData();
        if (full) {
            // Every step is awaited: nothing after the held pull has started.
            QCOMPARE(script->calls.last(), QStringLiteral("task.pull"));
        } else {
            // In the background run the held pull does not stop later steps: all have started and
            // summary.pull has already ended.
            QCOMPARE(starts(script->calls), expected);
            QCOMPARE(script->calls.last(), QStringLiteral("summary.pull.end"));
            QVERIFY(!running.isReady());  // the run lasts until its pulls end
        }
        // Opening the gate resumes the held pull; waitFor turns the event loop until the run ends.
        script->gate.open();
        QCoro::waitFor(running);
        QCOMPARE(starts(script->calls), expected);
        // Held at the gate, the task pull is the last step to end.
        if (!full) QCOMPARE(script->calls.last(), QStringLiteral("task.pull.end"));
    }

    void failedStepEndsTheRun_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expected");
        for (int i = 0; i < kFull.size(); ++i) {
            // A full run ends at the failing step, so only the steps up to it start; a failing
            // task.pull at index 2 gives user, task.push, task.pull.
            QTest::addRow("full, %s", qPrintable(kFull[i])) << true << kFull[i] << kFull.mid(0, i + 1);
        }
        for (int i = 0; i < kBackground.size(); ++i) {
            const QString& step = kBackground[i];
            // A background pull is not awaited: its failure is only logged.
            const QStringList expected = step.endsWith(".pull") ? kBackground : kBackground.mid(0, i + 1);
            QTest::addRow("background, %s", qPrintable(step)) << false << step << expected;
        }
    }

    void failedStepEndsTheRun() {
        QFETCH(bool, full);
        QFETCH(QString, failing);
        QFETCH(QStringList, expected);
        auto script = std::make_shared<Script>();
        script->failing = failing;
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        QSignalSpy finished(&DataService::instance(), &DataService::runFinished);
        // waitFor gives the run's bool result.
        const bool ok = QCoro::waitFor(full ? DataService::forceSyncParseData() : DataService::syncParseData());
        QCOMPARE(starts(script->calls), expected);
        QCOMPARE(finished.count(), 1);
        // runFinished carries the same result as the awaited task, true only when the failing step
        // was a background pull.
        QCOMPARE(finished.first().first().toBool(), failing.endsWith(".pull") && !full);
        // The caller learns what the run came to.
        QCOMPARE(ok, failing.endsWith(".pull") && !full);
    }

    // While an account is deleted nothing is synchronised: the run under way
    // is waited for, and a request made meanwhile waits for the hold's end.
    void holdWaitsForTheRunAndKeepsOthersBack() {
        auto script = std::make_shared<Script>();
        script->gated = {"task.push"};
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        auto running = DataService::syncParseData();
        // Called while the first run is suspended at task.push; the returned handle keeps the hold
        // until it is reset.
        auto held = DataService::hold();
        auto idle = DataService::waitUntilIdle();
        // Turning the event loop for 20 ms shows the idle wait does not end while the task push is
        // held.
        QTest::qWait(20);
        QVERIFY(!idle.isReady());
        script->gate.open();
        QCoro::waitFor(idle);
        QVERIFY(running.isReady());
        const QStringList before = script->calls;
        // Requested during the hold: it starts no step until the hold ends.
        auto later = DataService::forceSyncParseData();
        QTest::qWait(50);
        QCOMPARE(script->calls, before);
        QVERIFY(!later.isReady());
        // Releasing the hold lets the waiting full run go, so calls show the first background run
        // followed by one full run.
        held.reset();
        QVERIFY(QCoro::waitFor(later));
        QCOMPARE(starts(script->calls), kBackground + kFull);
    }

    void requestsDuringARunWaitAndMerge() {
        auto script = std::make_shared<Script>();
        script->gated = {"task.push"};
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        QSignalSpy finished(&DataService::instance(), &DataService::runFinished);

        auto first = DataService::syncParseData();
        auto second = DataService::syncParseData();
        auto third = DataService::forceSyncParseData();
        // Only the first run has started.
        QCOMPARE(starts(script->calls), QStringList({"user", "task.push"}));
        script->gate.open();
        QCoro::waitFor(third);
        // Both earlier requests have resolved by the time the third finishes.
        QVERIFY(first.isReady());
        QVERIFY(second.isReady());
        // Two runs: the first, then one full run for both waiting requests.
        QCOMPARE(finished.count(), 2);
        QCOMPARE(starts(script->calls), kBackground + kFull);
    }

    void changeOfUserStopsTheRun() {
        auto script = std::make_shared<Script>();
        script->gated = {"task.push"};
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        // The run starts while userA is current.
        CurrentUser::set(QStringLiteral("userA"));
        auto running = DataService::forceSyncParseData();
        // Changing the user while the task push is held ends the run once that step resumes; no
        // later step starts.
        CurrentUser::set(QStringLiteral("userB"));
        script->gate.open();
        QCoro::waitFor(running);
        QCOMPARE(starts(script->calls), QStringList({"user", "task.push"}));
    }

    void signInEmptiesTheStoresThenSynchronises() {
        // Sign-in needs the storage and user controllers wired; signedIn is then emitted directly
        // on the UserController.
        Wiring::storage(StorageController::openIn(app_.dir->path()));
        Wiring::user();
        UserController& users = UserController::self();
        auto script = std::make_shared<Script>();
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        QStringList order;
        // The observer sees DataService's own step names (handover, delete, user), not the
        // scripted names recorded in calls.
        DataService::instance().setStepObserver([&order](const QString& step) { order.append(step); });

        // One task and one tomato exist locally before sign-in, so handover and deletion have
        // records to act on.
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("before")}),
                                               true));
        QVERIFY(TomatoManager::instance().create(Tomato::init({})).ok());
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTaskStore).count(), size_t(1));

        emit users.signedIn(LoginType::email);
        const QStringList handOver{"task.push", "schedule.push", "note.push", "summary.push", "tomato.push"};
        // The five pushes hand the local records over first, with tomato last, then a background
        // run follows; QTRY_COMPARE turns the event loop until the list matches or times out.
        QTRY_COMPARE(starts(script->calls), handOver + kBackground);
        // Every handover precedes every deletion, both in the order task, schedule, note, summary,
        // tomato, and the background run's user step comes next.
        QCOMPARE(order.mid(0, 10), QStringList({"handover.task", "handover.schedule", "handover.note",
                                                "handover.summary", "handover.tomato", "delete.task", "delete.schedule",
                                                "delete.note", "delete.summary", "delete.tomato"}));
        QCOMPARE(order.mid(10, 1), QStringList({"user"}));
        // Deletion emptied the local stores.
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTaskStore).count(), size_t(0));
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTomatoStore).count(), size_t(0));
    }

    // A full disk when the stores are emptied after a sign-in: the user is
    // told, the records stay, and the synchronisation still starts (what the
    // stores held was handed over first).
    void fullDiskAtSignInIsTold() {
        Wiring::storage(StorageController::openIn(app_.dir->path()));
        Wiring::user();
        UserController& users = UserController::self();
        auto script = std::make_shared<Script>();
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        QObject context;
        QList<StoreWrite> told;
        // context is the receiver, so the connection ends before the captured list goes out of
        // scope.
        connect(&DataService::instance(), &DataService::localWriteFailed, &context,
                [&told](const StoreWrite& result) { told.append(result); });
        QVERIFY(
            TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("kept")}), true));

        const QStringList handOver{"task.push", "schedule.push", "note.push", "summary.push", "tomato.push"};
        // The limit is the current database size, so emptying the stores cannot commit.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] {
            emit users.signedIn(LoginType::email);
            QTRY_COMPARE(starts(script->calls), handOver + kBackground);
        });
        // Exactly one refused write is reported, and the task record was not deleted.
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].failure(), StoreWrite::Failure::Refused);
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTaskStore).count(), size_t(1));
    }

    // A sign-out that cannot note whose the unsent records are tells the
    // user; the next one notes them.
    void fullDiskAtSignOutIsTold() {
        Wiring::storage(StorageController::openIn(app_.dir->path()));
        Wiring::user();
        UserController& users = UserController::self();
        User userA;
        userA.setObjectId(QStringLiteral("userA"));
        QObject context;
        QList<StoreWrite> told;
        connect(&DataService::instance(), &DataService::localWriteFailed, &context,
                [&told](const StoreWrite& result) { told.append(result); });
        // Made by a version that noted no owners.
        TarnvelManager::store(TarnvelManager::kTaskStore).add(boost::json::object{{"objectId", "local_old"}});
        // Emptied so the count below shows whether a sign-out noted an owner for the old record.
        docdb::Store owners = TarnvelManager::store(UnsentRecords::kOwnerStore);
        owners.clear();

        users.setUser(userA);
        // Under the limit the owner cannot be noted, yet the user is still signed out.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] { users.setUser(std::nullopt); });
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].failure(), StoreWrite::Failure::Refused);
        QCOMPARE(owners.count(), size_t(0));
        QVERIFY(!CurrentUser::isSignedIn());

        // A second sign-in and sign-out without the limit notes one owner and reports nothing new.
        users.setUser(userA);
        users.setUser(std::nullopt);
        QCOMPARE(told.size(), 1);
        QCOMPARE(owners.count(), size_t(1));
    }

    // A push that fails at a sign-in stops there: nothing is deleted and no
    // synchronisation starts.
    void failedPushAtSignInDeletesNothing() {
        Wiring::storage(StorageController::openIn(app_.dir->path()));
        Wiring::user();
        UserController& users = UserController::self();
        auto script = std::make_shared<Script>();
        // The note push answers false; its handover is the third, after task and schedule.
        script->failing = QStringLiteral("note.push");
        Get::putInstance(std::make_unique<DataService>(scripted(script)));
        QStringList order;
        DataService::instance().setStepObserver([&order](const QString& step) { order.append(step); });
        QVERIFY(
            TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("kept")}), true));

        emit users.signedIn(LoginType::email);
        QTRY_COMPARE(starts(script->calls), QStringList({"task.push", "schedule.push", "note.push"}));
        // Waiting 50 ms shows that no later handover, deletion or run starts after the failure.
        QTest::qWait(50);
        QCOMPARE(order, QStringList({"handover.task", "handover.schedule", "handover.note"}));
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTaskStore).count(), size_t(1));
    }

    // Signed out, the real managers send nothing, even with a backend and
    // records waiting for their push.
    void signedOutSendsNothing() {
        // The server holds every request open, so any attempt to send would show as a connection.
        testsupport::FakeHttpServer server(testsupport::HttpAnswer::hang());
        QVERIFY(server.isListening());
        parse::ParseClientSettings settings;
        settings.serverUrl = server.url();
        ParseManager::setClient(
            parse::ParseClient::create(settings, std::make_shared<TarnvelStateStore>(TarnvelManager::mainStore())));
        // A session token is set although init cleared the current user, so sending is withheld
        // because the user is signed out, whatever token the client holds.
        ParseManager::client()->setSessionToken(QStringLiteral("r:stale"));

        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("private")}),
                                               true));
        QVERIFY(TomatoManager::instance().create(Tomato::init({})).ok());
        const auto before = TarnvelManager::store(TarnvelManager::kTaskStore).find();
        // A full run while signed out finishes without contacting the server.
        QCoro::waitFor(DataService::forceSyncParseData());
        QTest::qWait(100);
        QCOMPARE(server.connections(), 0);
        const auto after = TarnvelManager::store(TarnvelManager::kTaskStore).find();
        QCOMPARE(after.size(), before.size());
        // The local task record is unchanged by the run.
        QCOMPARE(after[0].value, before[0].value);
    }
};

QTEST_GUILESS_MAIN(DataServiceTest)
#include "data_service_test.moc"
