#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/record_sync.h"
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
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "parse/parse_offline_queue.h"
#include "presentation/app/wiring.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/parse_master.h"
#include "support/test_backend.h"

namespace json = boost::json;

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;

constexpr int kBackendWait = 30000;

// One device of the account: its own local database file (and with it its
// own queue of unsent changes and its own session).
struct Home {
    QTemporaryDir dir;
};

// Every manager lets go of the database it was built on, and the database
// closes.
void resetManagers() {
    Get::remove<TaskListManager>();
    Get::remove<NoteManager>();
    Get::remove<ScheduleManager>();
    Get::remove<DailySummaryManager>();
    Get::remove<TomatoManager>();
    TarnvelManager::close();
}

QString idOf(const json::value& record) {
    const auto* v = record.as_object().if_contains("objectId");
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

QStringList idsIn(const char* storeName) {
    QStringList out;
    for (const auto& r : TarnvelManager::store(storeName).find()) out.append(idOf(r.value));
    return out;
}

// The object as the server holds it, read with the master key.
json::object masterGet(const QString& className, const QString& id) {
    const auto answer = testsupport::masterRequest("GET", "/classes/" + className + "/" + id);
    return answer.status == 200 && answer.body.is_object() ? answer.body.get_object() : json::object();
}

QString textIn(const json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

// Passes everything to the real server but answers every update (or every
// create) of a record with the server's refusal of a value.
class RefusingProxy {
public:
    enum class Refuse { Updates, Creates };
    RefusingProxy(const QUrl& upstream, Refuse what) {
        server_.forwardTo(upstream);
        const QByteArray method = what == Refuse::Updates ? "PUT" : "POST";
        server_.setHandler([this, method](const HttpRequest& r) {
            if (r.method == method && r.target.startsWith("/parse/classes/")) {
                ++refused;
                return HttpAnswer::json(400, "{\"code\":111,\"error\":\"schema mismatch\"}");
            }
            return HttpAnswer::forward();
        });
    }
    QString url() const { return server_.url(); }
    int refused = 0;

private:
    FakeHttpServer server_;
};

// How a record made under one account comes to a sign-in of another.
enum class Way {
    RestoredSession,
    RestartBeforeSignIn,
    EndedWhileSigningOut,
    CreateAnsweredLater,
    CreateAnsweredAfterAnotherSignIn
};

}  // namespace

// Two devices of one account, and one device shared by two accounts,
// synchronising against the real Parse Server of scripts/test.sh.
class SyncMergeBackendTest : public QObject {
    Q_OBJECT
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toLower();
    int serial_ = 0;
    QString userId_;
    QString userName_;
    // Fresh for every test.
    std::unique_ptr<Home> homeA_;
    std::unique_ptr<Home> homeB_;
    std::unique_ptr<QTemporaryDir> settings_;

    static std::shared_ptr<parse::ParseClient> clientOn(const QString& url) {
        parse::ParseClientSettings s;
        s.serverUrl = url;
        s.requestTimeoutMs = 10000;
        return parse::ParseClient::create(s, std::make_shared<TarnvelStateStore>(TarnvelManager::mainStore()));
    }

    // Makes `home` the device the managers work on, talking to `url` (the
    // server, or one that cannot be reached) with the session it holds.
    void enter(Home& home, const QString& url = testsupport::parseUrl()) {
        resetManagers();
        qputenv("XDG_DATA_HOME", home.dir.path().toUtf8());
        TarnvelManager::init();
        Wiring::managers();
        ParseManager::setClient(clientOn(url));
        if (!userId_.isEmpty()) CurrentUser::set(userId_);
    }
    void offline(Home& home) { enter(home, testsupport::deadServerUrl()); }

    // A new account, signed up in home A and signed in in home B.
    void newAccountInBothHomes() {
        userName_ = QStringLiteral("merge_%1_%2").arg(run_).arg(++serial_);
        enter(*homeA_);
        auto up = QCoro::waitFor(
            ParseManager::client()->signUp(parse::ParseUser(userName_, "pw-" + userName_, userName_ + "@example.com")));
        QVERIFY2(up.success(), qPrintable(up.errorMessage()));
        userId_ = up.result().objectId();
        CurrentUser::set(userId_);
        enter(*homeB_);
        auto in = QCoro::waitFor(ParseManager::client()->logIn(userName_, "pw-" + userName_));
        QVERIFY2(in.success(), qPrintable(in.errorMessage()));
    }

    static bool sync() { return QCoro::waitFor(DataService::forceSyncParseData()); }

    // The one stored event of the home.
    static Task onlyTask() {
        const auto found = TarnvelManager::store(TarnvelManager::kTaskStore).find();
        if (found.size() != 1) qWarning() << "events stored:" << found.size();
        return found.empty() ? Task() : TaskStoreConversion::convertTarnvelToParseObject(found[0].value.as_object());
    }

    // Changes the home's event as `edit` says: "note:<text>", "name:<text>",
    // "level:<n>" or "bin" (into the recycle bin).
    static void editTask(const QString& edit) {
        Task task = onlyTask();
        const QString value = edit.section(':', 1);
        if (edit.startsWith("note:")) task.setNote(value);
        if (edit.startsWith("name:")) task.setName(value);
        if (edit.startsWith("level:")) task.setLevel(TaskLevel(value.toInt()));
        if (edit == "bin")
            QVERIFY(TaskListManager::instance().deleteTask(task));
        else
            QVERIFY(TaskListManager::instance().updateTask(task));
        // The send fails: the server is out of reach.
        QTest::qWait(300);
    }

    static QString taskSummary(const Task& task) {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(task.name(), task.note())
            .arg(toIndex(task.level()))
            .arg(task.deleted() ? "bin" : "open");
    }
    static QString taskSummary(const json::object& o) {
        const auto* deleted = o.if_contains("deleted");
        const auto* level = o.if_contains("level");
        return QStringLiteral("%1|%2|%3|%4")
            .arg(textIn(o, "name"), textIn(o, "note"))
            .arg(level && level->is_number() ? level->to_number<int>() : -1)
            .arg(deleted && deleted->is_bool() && deleted->get_bool() ? "bin" : "open");
    }

private slots:
    void init() {
        homeA_ = std::make_unique<Home>();
        homeB_ = std::make_unique<Home>();
        settings_ = std::make_unique<QTemporaryDir>();
        Get::reset();
        ParseManager::reset();
        RecordSync::resetRefusals();
        CurrentUser::clear();
        userId_.clear();
        AppConfig config;
        config.backendUrl = QUrl(testsupport::parseUrl());
        AppConfig::setCurrent(config);
        Wiring::storageIn(settings_->path());
        Wiring::user();
    }

    void cleanup() {
        CurrentUser::clear();
        Get::reset();
        ParseManager::reset();
        resetManagers();
        AppConfig::setCurrent(AppConfig());
    }

    // Both homes change the same event while offline, then synchronise one
    // after the other: changes of different fields both stay; where both
    // changed one field the later edit wins, whichever home syncs last; the
    // recycle bin is a field like the others.
    // clang-format off
    void offlineEditsInTwoHomesMerge_data() {
        QTest::addColumn<QString>("editA");
        QTest::addColumn<QString>("editB");
        QTest::addColumn<bool>("aEditsLast");
        QTest::addColumn<bool>("aSyncsLast");
        QTest::addColumn<QString>("expected");  // name|note|level|bin or open
        QTest::newRow("different fields, B syncs last") << "note:from A" << "level:3" << true << false << "event|from A|3|open";
        QTest::newRow("different fields, A syncs last") << "note:from A" << "level:3" << false << true << "event|from A|3|open";
        QTest::newRow("one field, the later edit syncs first") << "note:from A" << "note:from B" << true << false << "event|from A|1|open";
        QTest::newRow("one field, the later edit syncs last") << "note:from A" << "note:from B" << false << false << "event|from B|1|open";
        QTest::newRow("recycle bin, then an edit synced last") << "bin" << "name:renamed" << false << false << "renamed|typed|1|bin";
        QTest::newRow("an edit, then the recycle bin synced last") << "bin" << "name:renamed" << true << true << "renamed|typed|1|bin";
    }
    // clang-format on

    void offlineEditsInTwoHomesMerge() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, editA);
        QFETCH(QString, editB);
        QFETCH(bool, aEditsLast);
        QFETCH(bool, aSyncsLast);
        QFETCH(QString, expected);
        newAccountInBothHomes();
        enter(*homeA_);
        QVERIFY(TaskListManager::instance().createTask(
            Task::init(TaskLevel::IMP_NO_UGT, {.name = QStringLiteral("event"), .note = QStringLiteral("typed")}),
            true));
        QVERIFY(sync());
        const QString id = onlyTask().objectId();
        QVERIFY(!id.startsWith("local_"));
        enter(*homeB_);
        QVERIFY(sync());
        QCOMPARE(onlyTask().objectId(), id);

        Home& firstEditor = aEditsLast ? *homeB_ : *homeA_;
        Home& lastEditor = aEditsLast ? *homeA_ : *homeB_;
        offline(firstEditor);
        editTask(aEditsLast ? editB : editA);
        QTest::qWait(20);  // the other edit is later by its time
        offline(lastEditor);
        editTask(aEditsLast ? editA : editB);

        Home& firstSync = aSyncsLast ? *homeB_ : *homeA_;
        Home& lastSync = aSyncsLast ? *homeA_ : *homeB_;
        for (Home* home : {&firstSync, &lastSync, &firstSync}) {
            enter(*home);
            QVERIFY(sync());
        }
        QCOMPARE(taskSummary(masterGet("Task", id)), expected);
        QCOMPARE(taskSummary(onlyTask()), expected);
        enter(lastSync);
        QCOMPARE(taskSummary(onlyTask()), expected);
        QVERIFY(nothingQueued());
    }

    // A home whose records were all deleted on the server (for good, in the
    // other home) lets them go at its next pull, whatever the record type,
    // and keeps what it has not sent yet.
    void pullOfAnEmptyClassRemovesWhatCameFromTheServer_data() {
        QTest::addColumn<QString>("type");
        for (const char* type : {"task", "tomato", "schedule", "note", "summary"}) QTest::newRow(type) << type;
    }

    void pullOfAnEmptyClassRemovesWhatCameFromTheServer() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, type);
        struct Kind {
            const char* store;
            const char* className;
        };
        const QHash<QString, Kind> kinds{{"task", {TarnvelManager::kTaskStore, "Task"}},
                                         {"tomato", {TarnvelManager::kTomatoStore, "Tomato"}},
                                         {"schedule", {TarnvelManager::kScheduleStore, "Schedule"}},
                                         {"note", {TarnvelManager::kNoteStore, "Note"}},
                                         {"summary", {TarnvelManager::kDailySummaryStore, "DailySummary"}}};
        const Kind kind = kinds.value(type);
        // One record of the type, made where nothing reaches the server.
        auto makeOne = [&] {
            const QDateTime now = QDateTime::currentDateTime();
            const QList<ScheduleItem> items{{QDateTime(QDate::currentDate(), QTime(9, 0)), "Plan", 4.0}};
            if (type == "task") QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {}), true));
            if (type == "tomato") {
                TomatoInit init;
                init.startDate = now.addSecs(-1500);
                init.endDate = now;
                init.status = TomatoState::FINISH;
                init.type = TomatoType::WORKING;
                init.workDuration = 1500 * 1000;
                QVERIFY(TomatoManager::instance().create(Tomato::init(init)).ok());
            }
            if (type == "schedule")
                QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(Schedule::init(items))).ok());
            if (type == "note")
                QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("a note")))).ok());
            // What a create that could not reach the server leaves.
            if (type == "summary")
                TarnvelManager::store(TarnvelManager::kDailySummaryStore)
                    .add(DailySummaryManager::convertParseObjectToTarnvel(
                        DailySummary::init(items, ScheduleWeekly::MON)));
        };

        newAccountInBothHomes();
        offline(*homeA_);
        makeOne();
        enter(*homeA_);
        QVERIFY(sync());
        const QStringList onServer = idsIn(kind.store);
        QCOMPARE(onServer.size(), qsizetype(1));
        QVERIFY(!onServer[0].startsWith("local_"));
        enter(*homeB_);
        QVERIFY(sync());
        QCOMPARE(idsIn(kind.store), onServer);

        // Deleted for good in home A; home B makes one that the server does
        // not take this time.
        QCOMPARE(testsupport::masterRequest(
                     "DELETE", QStringLiteral("/classes/%1/%2").arg(QLatin1String(kind.className), onServer[0]))
                     .status,
                 200);
        offline(*homeB_);
        makeOne();
        RefusingProxy proxy{QUrl(testsupport::parseUrl()), RefusingProxy::Refuse::Creates};
        enter(*homeB_, proxy.url());
        QVERIFY(sync());
        QVERIFY(proxy.refused >= 1);
        const QStringList left = idsIn(kind.store);
        QCOMPARE(left.size(), qsizetype(1));
        QVERIFY2(left[0].startsWith("local_"), qPrintable(left.join(',')));
    }

    // A record the server fails on is set aside: the other records of its
    // type and of the other types still reach the server, the user is told
    // once, and it stays here as it was, sent again by later runs.
    void refusedRecordBlocksNoOther() {
        REQUIRE_TEST_BACKEND();
        newAccountInBothHomes();
        offline(*homeA_);
        auto made = TaskListManager::instance().createTask(
            Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("planted"), .note = QString::fromUtf8("a\0b", 3)}),
            true);
        QVERIFY(made);
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("fine")}), true));
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("a note")))).ok());
        const QList<ScheduleItem> items{{QDateTime(QDate::currentDate(), QTime(9, 0)), "Plan", 4.0}};
        TarnvelManager::store(TarnvelManager::kDailySummaryStore)
            .add(DailySummaryManager::convertParseObjectToTarnvel(DailySummary::init(items, ScheduleWeekly::MON)));
        const auto planted = TarnvelManager::store(TarnvelManager::kTaskStore).find()[0].value;

        enter(*homeA_);
        QSignalSpy told(&DataService::instance(), &DataService::recordsNotSent);
        QVERIFY(sync());
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_"), QStringList{made->objectId()});
        QVERIFY(idsIn(TarnvelManager::kNoteStore).filter("local_").isEmpty());
        QVERIFY(idsIn(TarnvelManager::kDailySummaryStore).filter("local_").isEmpty());
        for (const auto& r : TarnvelManager::store(TarnvelManager::kTaskStore).find())
            if (idOf(r.value) == made->objectId()) QCOMPARE(r.value, planted);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).toInt(), 1);

        // The other home gets what was sent; the next run tells nobody again.
        enter(*homeB_);
        QVERIFY(sync());
        QCOMPARE(TarnvelManager::store(TarnvelManager::kTaskStore).count(), size_t(1));
        QCOMPARE(onlyTask().name(), QStringLiteral("fine"));
        QCOMPARE(TarnvelManager::store(TarnvelManager::kNoteStore).count(), size_t(1));
        QCOMPARE(TarnvelManager::store(TarnvelManager::kDailySummaryStore).count(), size_t(1));
        enter(*homeA_);
        QVERIFY(sync());
        QCOMPARE(told.count(), 1);
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_"), QStringList{made->objectId()});
    }

    // An update the server refuses stays queued and the record keeps the
    // change: the next pull does not put the server's copy over it.
    void refusedUpdateIsKept() {
        REQUIRE_TEST_BACKEND();
        newAccountInBothHomes();
        enter(*homeA_);
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("event")}), true));
        QVERIFY(sync());
        const QString id = onlyTask().objectId();

        RefusingProxy proxy{QUrl(testsupport::parseUrl()), RefusingProxy::Refuse::Updates};
        enter(*homeA_, proxy.url());
        Task task = onlyTask();
        task.setNote(QStringLiteral("typed here"));
        QVERIFY(TaskListManager::instance().updateTask(task));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.refused >= 1, kBackendWait);
        QSignalSpy told(&DataService::instance(), &DataService::recordsNotSent);
        QVERIFY(sync());
        QCOMPARE(onlyTask().note(), QStringLiteral("typed here"));
        QCOMPARE(told.count(), 1);

        // Once the server takes it, it arrives.
        enter(*homeA_);
        QVERIFY(sync());
        QCOMPARE(textIn(masterGet("Task", id), "note"), QStringLiteral("typed here"));
        QCOMPARE(onlyTask().note(), QStringLiteral("typed here"));
    }

    // Stored values the server cannot keep are never sent, nor coerced into
    // others: a date outside its range, a number where a text belongs. The
    // records stay as they are; the server goes on taking the others.
    // clang-format off
    void unsendableValuesStayHere_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::newRow("start far in the future") << "startTime" << 9e15;
        QTest::newRow("start before the year 1") << "startTime" << -9e13;
        QTest::newRow("end far in the future") << "endTime" << 9e15;
        QTest::newRow("a number as the name") << "name" << 5.0;
        QTest::newRow("a number as the all-day flag") << "isAllDay" << 1.0;
    }
    // clang-format on

    void unsendableValuesStayHere() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, key);
        QFETCH(double, value);
        newAccountInBothHomes();
        enter(*homeA_);
        auto made = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {}), true);
        QVERIFY(made);
        docdb::Store tasks = TarnvelManager::store(TarnvelManager::kTaskStore);
        const auto key0 = tasks.find()[0].key;
        json::object record = tasks.find()[0].value.as_object();
        record[key.toStdString()] = value == double(qint64(value)) ? json::value(qint64(value)) : json::value(value);
        tasks.put(key0, record);
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("fine")}), true));

        QVERIFY(sync());
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_"), QStringList{made->objectId()});
        for (const auto& r : tasks.find())
            if (idOf(r.value) == made->objectId()) QCOMPARE(r.value.as_object(), record);
        QCOMPARE(RecordSync::refusals(), 1);
        enter(*homeB_);
        QVERIFY(sync());
        QCOMPARE(onlyTask().name(), QStringLiteral("fine"));
    }

    // Records made while signed in belong to that account: signing out and
    // in as another sends them nowhere; they reach their owner when it signs
    // in again, and the other account's records are never shown there.
    void unsentRecordsStayTheirOwners() {
        REQUIRE_TEST_BACKEND();
        enter(*homeA_);
        UserController& users = UserController::self();
        const QString password = QStringLiteral("pw-") + run_;
        const QString emailA = QStringLiteral("owner_%1_a@example.com").arg(run_);
        const QString emailB = QStringLiteral("owner_%1_b@example.com").arg(run_);
        QStringList steps;
        DataService::instance().setStepObserver([&](const QString& step) { steps.append(step); });
        auto signIn = [&](const QString& email, bool signUp) {
            steps.clear();
            ParseManager::setClient(clientOn(testsupport::parseUrl()));
            QCoro::waitFor(signUp ? users.emailSignup(email, password) : users.emailLogin(email, password));
            QVERIFY(users.user());
            QTRY_VERIFY_WITH_TIMEOUT(steps.contains("summary.pull"), kBackendWait);
        };
        auto names = [&](const QString& className, const char* field) {
            QStringList out;
            auto client = clientOn(testsupport::parseUrl());
            client->setSessionToken(ParseManager::client()->sessionToken());
            const auto found = QCoro::waitFor(client->findAll(parse::ParseQuery(className)));
            for (const auto& o : found.result()) out.append(textIn(o.toJson(), field));
            out.sort();
            return out;
        };

        signIn(emailB, true);
        QCoro::waitFor(users.logout());
        signIn(emailA, true);
        ParseManager::setClient(clientOn(testsupport::deadServerUrl()));
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("A's one")})));
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("A's two")})));
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("A's note")))).ok());
        QTest::qWait(300);
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(2));
        QCoro::waitFor(users.logout());

        signIn(emailB, false);
        QCOMPARE(names("Task", "name"), QStringList());
        QCOMPARE(names("Note", "title"), QStringList());
        QVERIFY(idsIn(TarnvelManager::kTaskStore).isEmpty());
        QVERIFY(idsIn(TarnvelManager::kNoteStore).isEmpty());
        QCoro::waitFor(users.logout());

        signIn(emailA, false);
        QCOMPARE(names("Task", "name"), QStringList({"A's one", "A's two"}));
        QCOMPARE(names("Note", "title"), QStringList({"A's note"}));
        QTRY_COMPARE_WITH_TIMEOUT(idsIn(TarnvelManager::kNoteStore).size(), qsizetype(1), kBackendWait);
        QVERIFY(idsIn(TarnvelManager::kNoteStore).filter("local_").isEmpty());
    }

    // A record belongs to the user signed in when it was made, on every way
    // from that user to another account: a session restored at start, a
    // restart between the sign-out and the sign-in, a process ended while a
    // sign-in was signing the owner out (also for records an older version
    // made, which note no owner), a create the server answered only after
    // the sign-out. The other account never gets them; a record made while
    // signed out goes to whoever signs in next; the owner gets its own at
    // its next sign-in.

    void recordsKeepTheirOwnerAcrossAccounts_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("olderRecords");
        QTest::newRow("restored session") << int(Way::RestoredSession) << false;
        QTest::newRow("restart between sign-out and sign-in") << int(Way::RestartBeforeSignIn) << false;
        QTest::newRow("ended while the sign-in signs the owner out") << int(Way::EndedWhileSigningOut) << false;
        QTest::newRow("older records, ended while signing out") << int(Way::EndedWhileSigningOut) << true;
        QTest::newRow("create answered after the sign-out") << int(Way::CreateAnsweredLater) << false;
        QTest::newRow("create answered after another sign-in") << int(Way::CreateAnsweredAfterAnotherSignIn) << false;
    }

    void recordsKeepTheirOwnerAcrossAccounts() {
        REQUIRE_TEST_BACKEND();
        QFETCH(int, way);
        QFETCH(bool, olderRecords);
        const QString live = testsupport::parseUrl();
        const QString password = QStringLiteral("pw-") + run_;
        const QString emailA = QStringLiteral("own_%1_%2_a@example.com").arg(run_).arg(++serial_);
        const QString emailB = QStringLiteral("own_%1_%2_b@example.com").arg(run_).arg(serial_);
        QStringList steps;
        // As at every start: the account controller follows the sign-ins.
        auto start = [&] {
            enter(*homeA_);
            UserController::self();
            DataService::instance().setStepObserver([&](const QString& step) { steps.append(step); });
        };
        // The process ends at once: nobody is told that the user leaves.
        auto restart = [&] {
            Get::reset();
            ParseManager::reset();
            CurrentUser::clear();
            Wiring::storageIn(settings_->path());
            Wiring::user();
            start();
        };
        UserController* users = nullptr;
        auto signIn = [&](const QString& email, bool signUp) {
            steps.clear();
            ParseManager::setClient(clientOn(live));
            users = &UserController::self();
            QCoro::waitFor(signUp ? users->emailSignup(email, password) : users->emailLogin(email, password));
            QVERIFY(users->user());
            QTRY_VERIFY_WITH_TIMEOUT(steps.contains("summary.pull"), kBackendWait);
            QCoro::waitFor(DataService::waitUntilIdle());
        };
        // Every record of the synchronised types, by its "note".
        auto onServer = [&] {
            QStringList out;
            auto client = clientOn(live);
            client->setSessionToken(ParseManager::client()->sessionToken());
            for (const QString className : {"Task", "Note", "Schedule", "DailySummary", "Tomato"}) {
                const auto found = QCoro::waitFor(client->findAll(parse::ParseQuery(className)));
                if (!found.success()) out.append(className + ": (failed)");
                for (const auto& o : found.result()) out.append(className + ": " + textIn(o.toJson(), "note"));
            }
            out.sort();
            return out;
        };
        auto makeTaskAndNote = [](const QString& who) {
            QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.note = who})));
            QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("title"), {.note = who})))
                        .ok());
        };
        auto schedule = [](const QString& who) { return Schedule::init({}, {.note = who}); };
        auto summary = [](const QString& who) { return DailySummary::init({}, ScheduleWeekly::NONE, {.note = who}); };
        const QString owners = QStringLiteral("A's");
        const QStringList ownersRecords{"DailySummary: A's", "Note: A's", "Schedule: A's", "Task: A's", "Tomato: A's"};
        // Made while A is signed in and the server out of reach.
        auto makeOwnersOffline = [&] {
            ParseManager::setClient(clientOn(testsupport::deadServerUrl()));
            makeTaskAndNote(owners);
            QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(schedule(owners))).ok());
            QVERIFY(QCoro::waitFor(DailySummaryManager::instance().create(summary(owners))).ok());
            const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
            QVERIFY(TomatoManager::instance()
                        .create(Tomato::init({.endDate = start.addSecs(1500),
                                              .startDate = start,
                                              .status = TomatoState::FINISH,
                                              .type = TomatoType::WORKING,
                                              .workDuration = 1500 * 1000,
                                              .note = owners}))
                        .ok());
            QTest::qWait(300);  // the event's create has failed
            QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(1));
            // As an older version left them: nothing says whose they are.
            if (olderRecords) TarnvelManager::store(UnsentRecords::kOwnerStore).clear();
        };

        start();
        signIn(emailB, true);
        QCoro::waitFor(users->logout());
        signIn(emailA, true);

        std::unique_ptr<FakeHttpServer> proxy;
        std::optional<QCoro::Task<StoreWrite>> pendingSchedule;
        std::optional<QCoro::Task<StoreWrite>> pendingSummary;
        std::optional<QCoro::Task<>> signingIn;
        switch (Way(way)) {
        case Way::RestoredSession:
            restart();
            QCoro::waitFor(ParseManager::loadBasicInfo());
            users = &UserController::self();
            QVERIFY(users->user());
            makeOwnersOffline();
            QCoro::waitFor(users->logout());
            break;
        case Way::RestartBeforeSignIn:
            makeOwnersOffline();
            QCoro::waitFor(users->logout());
            restart();
            break;
        case Way::EndedWhileSigningOut: {
            makeOwnersOffline();
            // The server never answers the sign-out of A; the process ends meanwhile.
            proxy = std::make_unique<FakeHttpServer>();
            proxy->forwardTo(QUrl(live));
            proxy->setHandler([](const HttpRequest& r) {
                return r.path().endsWith("/logout") ? HttpAnswer::hang() : HttpAnswer::forward();
            });
            ParseManager::setClient(clientOn(proxy->url()));
            signingIn.emplace(users->emailLogin(emailB, password));
            QTRY_COMPARE_WITH_TIMEOUT(proxy->held(), 1, kBackendWait);
            restart();
            proxy.reset();
            QTRY_VERIFY_WITH_TIMEOUT(signingIn->isReady(), kBackendWait);
            break;
        }
        case Way::CreateAnsweredLater:
        case Way::CreateAnsweredAfterAnotherSignIn:
            // The creates reach a server that answers only after A signed out, with a failure.
            proxy = std::make_unique<FakeHttpServer>();
            proxy->forwardTo(QUrl(live));
            proxy->setHandler([](const HttpRequest& r) {
                return r.method == "POST" && r.path().startsWith("/parse/classes/") ? HttpAnswer::hang()
                                                                                    : HttpAnswer::forward();
            });
            ParseManager::setClient(clientOn(proxy->url()));
            pendingSchedule.emplace(ScheduleManager::instance().createSchedule(schedule(owners)));
            pendingSummary.emplace(DailySummaryManager::instance().create(summary(owners)));
            QTRY_COMPARE_WITH_TIMEOUT(proxy->held(), 2, kBackendWait);
            QCoro::waitFor(users->logout());
            if (Way(way) == Way::CreateAnsweredAfterAnotherSignIn) signIn(emailB, false);
            proxy.reset();
            QTRY_VERIFY_WITH_TIMEOUT(pendingSchedule->isReady() && pendingSummary->isReady(), kBackendWait);
            QCOMPARE(idsIn(TarnvelManager::kScheduleStore).filter("local_").size(), qsizetype(1));
            if (Way(way) == Way::CreateAnsweredAfterAnotherSignIn) {
                // B's next synchronisation neither sends nor shows them.
                QVERIFY(QCoro::waitFor(DataService::forceSyncParseData()));
                QCOMPARE(onServer(), QStringList());
                QCOMPARE(idsIn(TarnvelManager::kScheduleStore), QStringList());
                QCOMPARE(idsIn(TarnvelManager::kDailySummaryStore), QStringList());
                QCoro::waitFor(users->logout());
            }
            break;
        }
        QVERIFY(!CurrentUser::isSignedIn());
        makeTaskAndNote(QStringLiteral("nobody's"));

        signIn(emailB, false);
        QCOMPARE(onServer(), QStringList({"Note: nobody's", "Task: nobody's"}));
        QTRY_COMPARE_WITH_TIMEOUT(idsIn(TarnvelManager::kTaskStore).size(), qsizetype(1), kBackendWait);
        QCOMPARE(idsIn(TarnvelManager::kScheduleStore), QStringList());
        QCOMPARE(idsIn(TarnvelManager::kDailySummaryStore), QStringList());

        QCoro::waitFor(users->logout());
        signIn(emailA, false);
        const bool onlyCreates = Way(way) == Way::CreateAnsweredLater ||
                                 Way(way) == Way::CreateAnsweredAfterAnotherSignIn;
        const QStringList expected = onlyCreates ? QStringList({"DailySummary: A's", "Schedule: A's"}) : ownersRecords;
        QCOMPARE(onServer(), expected);
        QCOMPARE(TarnvelManager::store(UnsentRecords::kHeldStore).count(), size_t(0));
    }

private:
    static bool nothingQueued() {
        return parse::ParseOfflineQueue::pendingSaves(*ParseManager::client(), "Task").isEmpty();
    }
};

QTEST_GUILESS_MAIN(SyncMergeBackendTest)
#include "sync_merge_backend_test.moc"
