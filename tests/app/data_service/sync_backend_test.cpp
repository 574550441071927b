#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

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
#include "domain/user_controller.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "parse/parse_state_store.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/file_faults.h"
#include "support/parse_master.h"
#include "data/service/unsent_records.h"
#include "presentation/app/wiring.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

namespace json = boost::json;

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;

// A whole synchronisation against the real server can take several seconds
// on a loaded machine; a wait ends as soon as its condition holds.
constexpr int kBackendWait = 30000;

// Passes HTTP between the client and the real server, and breaks what a
// test asks for: the answer of the first create (the object is made, the
// client never hears of it), every update and deletion, or every create of
// a record (a 500 answer).
class FaultyProxy {
public:
    enum class Fault { DropFirstCreateAnswer, FailWrites, FailCreates };

    FaultyProxy(const QUrl& upstream, Fault fault) {
        server_.forwardTo(upstream);
        server_.setHandler([this, fault](const HttpRequest& r) {
            const bool refused = (fault == Fault::FailWrites && (r.method == "PUT" || r.method == "DELETE")) ||
                                 (fault == Fault::FailCreates && r.method == "POST" &&
                                  r.target.startsWith("/parse/classes/"));
            if (refused) {
                ++broken;
                return HttpAnswer::json(500, "{\"code\":1,\"error\":\"internal\"}");
            }
            if (fault == Fault::DropFirstCreateAnswer && r.method == "POST" && broken == 0) {
                ++broken;
                // The whole head and part of the body, then the cut: a
                // client sends a request again when the head did not
                // arrive, not after that.
                return HttpAnswer::forward().cutAfter(1);
            }
            return HttpAnswer::forward();
        });
    }
    QString url() const { return server_.url(); }
    int broken = 0;

private:
    FakeHttpServer server_;
};

const QStringList kBackground{"user",      "task.push", "task.pull",    "schedule.push", "schedule.pull",
                              "note.push", "note.pull", "summary.push", "summary.pull"};
const QStringList kFull{"user",        "task.push", "task.pull", "schedule.push", "schedule.pull", "tomato.push",
                        "tomato.pull", "note.push", "note.pull", "summary.push",  "summary.pull"};

docdb::Store storeOf(const char* name) { return TarnvelManager::store(name); }

QString idOf(const json::value& record) {
    const auto* v = record.as_object().if_contains("objectId");
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

QStringList idsIn(const char* storeName) {
    QStringList out;
    for (const auto& r : storeOf(storeName).find()) out.append(idOf(r.value));
    return out;
}

QStringList namesIn(const char* storeName) {
    QStringList out;
    for (const auto& r : storeOf(storeName).find())
        out.append(jsonutil::toQString(r.value.as_object().at("name").as_string()));
    out.sort();
    return out;
}

// The object as the server holds it, read with the master key.
json::object masterGet(const QString& className, const QString& id) {
    const auto answer = testsupport::masterRequest("GET", "/classes/" + className + "/" + id);
    return answer.status == 200 && answer.body.is_object() ? answer.body.get_object() : json::object();
}

// The user's own objects of the class, as the server holds them.
qint64 ownCount(const QString& className, const QString& userId, const QString& sessionToken) {
    parse::ParseClientSettings settings;
    settings.serverUrl = testsupport::parseUrl();
    auto client = parse::ParseClient::create(settings);
    client->setSessionToken(sessionToken);
    const auto found = QCoro::waitFor(client->findAll(parse::ParseQuery(className)));
    if (!found.success()) return -1;
    qint64 n = 0;
    for (const auto& o : found.result())
        if (o.acl() && o.acl()->readAccess(userId) && !o.acl()->publicReadAccess()) ++n;
    return n;
}

Tomato focusPeriodOf(const Task& task, const QDateTime& start) {
    TomatoInit init;
    init.endDate = start.addSecs(1500);
    init.startDate = start;
    init.status = TomatoState::FINISH;
    init.task = task;
    init.type = TomatoType::WORKING;
    init.workDuration = 1500 * 1000;
    return Tomato::init(init);
}

}  // namespace

// The synchronisation against the real Parse Server of scripts/test.sh.
class SyncBackendTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    std::unique_ptr<QTemporaryDir> settings_;
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toLower();
    int serial_ = 0;
    QString userId_;
    QString token_;
    QStringList steps_;

    parse::ParseClientSettings settingsFor(const QString& url) const {
        parse::ParseClientSettings s;
        s.serverUrl = url;
        return s;
    }

    // A client on the database's main store, as the application has it.
    std::shared_ptr<parse::ParseClient> appClient(const QString& url) const {
        return parse::ParseClient::create(settingsFor(url),
                                          std::make_shared<TarnvelStateStore>(TarnvelManager::mainStore()));
    }

    // Signs a new account up through the application's client and makes it
    // the signed-in user; answers its id.
    QString signUpNew() {
        auto client = appClient(testsupport::parseUrl());
        const QString name = QStringLiteral("sync_%1_%2").arg(run_).arg(++serial_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        ParseManager::setClient(client);
        userId_ = r.result().objectId();
        token_ = client->sessionToken();
        CurrentUser::set(userId_);
        return userId_;
    }

    // Another account on a client of its own (not the application's).
    std::shared_ptr<parse::ParseClient> otherUser() {
        auto client = parse::ParseClient::create(settingsFor(testsupport::parseUrl()));
        const QString name = QStringLiteral("sync_%1_%2").arg(run_).arg(++serial_);
        QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        return client;
    }

    Task localTask(const QString& name) {
        TaskInit init;
        init.name = name;
        auto stored = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, init), true);
        return stored ? *stored : Task();
    }

    static void clearStores() {
        for (const char* name :
             {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore,
              TarnvelManager::kNoteStore, TarnvelManager::kDailySummaryStore})
            storeOf(name).clear();
        storeOf(UnsentRecords::kOwnerStore).clear();
        storeOf(UnsentRecords::kHeldStore).clear();
        TarnvelManager::mainStore().clear();
    }

    // The field of every object of the class that the session's user owns,
    // as the server holds them, sorted.
    QStringList ownTexts(const QString& className, const char* field, const QString& sessionToken) const {
        auto client = parse::ParseClient::create(settingsFor(testsupport::parseUrl()));
        client->setSessionToken(sessionToken);
        const auto found = QCoro::waitFor(client->findAll(parse::ParseQuery(className)));
        if (!found.success()) return {"(failed)"};
        QStringList out;
        for (const auto& o : found.result()) {
            const json::object fields = o.toJson();
            const auto* v = fields.if_contains(field);
            out.append(v && v->is_string() ? jsonutil::toQString(v->get_string()) : QStringLiteral("(none)"));
        }
        out.sort();
        return out;
    }

    static std::optional<QStringList> queued(const char* key) {
        return TarnvelStateStore(TarnvelManager::mainStore()).getList(QString::fromLatin1(key));
    }

private slots:
    void initTestCase() { TarnvelManager::init(); }

    void init() {
        settings_ = std::make_unique<QTemporaryDir>();
        Get::reset();
        ParseManager::reset();
        CurrentUser::clear();
        clearStores();
        AppConfig config;
        config.backendUrl = QUrl(testsupport::parseUrl());
        AppConfig::setCurrent(config);
        Wiring::managers();
        Wiring::storageIn(settings_->path());
        Wiring::user();
        steps_.clear();
        DataService::instance().setStepObserver([this](const QString& step) { steps_.append(step); });
    }

    void cleanup() {
        CurrentUser::clear();
        Get::reset();
        ParseManager::reset();
        clearStores();
        AppConfig::setCurrent(AppConfig());
    }

    // Records made offline (one of each type, and a focus period of the
    // event) reach the server with the user's access list alone, come back
    // by the pulls under their server ids, once each; the background run
    // leaves the focus period to the full one, which finds it pointing at
    // the event's new id.
    void offlineRecordsSurvivePushAndPull() {
        REQUIRE_TEST_BACKEND();
        const Task task = localTask(QStringLiteral("made offline"));
        QVERIFY(
            TomatoManager::instance().create(focusPeriodOf(task, QDateTime::currentDateTime().addSecs(-3600))).ok());
        QVERIFY(QCoro::waitFor(
                    ScheduleManager::instance().createSchedule(Schedule::init({}, {.weekly = ScheduleWeekly::MON})))
                    .ok());
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("offline note")))).ok());
        QVERIFY(
            QCoro::waitFor(DailySummaryManager::instance().create(DailySummary::init({}, ScheduleWeekly::MON))).ok());
        for (const char* s : {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore,
                              TarnvelManager::kNoteStore, TarnvelManager::kDailySummaryStore})
            QVERIFY2(idsIn(s).size() == 1 && idsIn(s)[0].startsWith("local_"), s);

        const QString user = signUpNew();
        QCoro::waitFor(DataService::syncParseData());
        QCOMPARE(steps_, kBackground);
        const QStringList classes{"Task", "Schedule", "Note", "DailySummary"};
        const std::vector<const char*> stores{TarnvelManager::kTaskStore, TarnvelManager::kScheduleStore,
                                              TarnvelManager::kNoteStore, TarnvelManager::kDailySummaryStore};
        for (int i = 0; i < classes.size(); ++i) {
            const QStringList ids = idsIn(stores[i]);
            QCOMPARE(ids.size(), 1);
            QVERIFY2(!ids[0].startsWith("local_"), stores[i]);
            const json::object onServer = masterGet(classes[i], ids[0]);
            QVERIFY2(!onServer.empty(), qPrintable(classes[i]));
            json::object acl;
            acl[jsonutil::toJsonString(user)] = json::object{{"read", true}, {"write", true}};
            QCOMPARE(json::serialize(onServer.at("ACL")), json::serialize(acl));
        }
        const QString taskId = idsIn(TarnvelManager::kTaskStore)[0];
        // Not pushed by the background run, but already linked to the new id.
        QVERIFY(idsIn(TarnvelManager::kTomatoStore)[0].startsWith("local_"));
        QCOMPARE(storeOf(TarnvelManager::kTomatoStore).find()[0].value.as_object().at("task"),
                 json::value(jsonutil::toJsonString(taskId)));

        steps_.clear();
        QCoro::waitFor(DataService::forceSyncParseData());
        QCOMPARE(steps_, kFull);
        const QStringList tomatoIds = idsIn(TarnvelManager::kTomatoStore);
        QCOMPARE(tomatoIds.size(), 1);
        QVERIFY(!tomatoIds[0].startsWith("local_"));
        const json::object tomato = masterGet("Tomato", tomatoIds[0]);
        QCOMPARE(tomato.at("task").as_object().at("objectId"), json::value(jsonutil::toJsonString(taskId)));
        QCOMPARE(idsIn(TarnvelManager::kTaskStore), QStringList({taskId}));
        QCOMPARE(namesIn(TarnvelManager::kTaskStore), QStringList({"made offline"}));
        QCOMPARE(ownCount("Task", user, token_), qint64(1));

        // Another user sees none of it; a request without a session may not
        // even look.
        QStringList ours = tomatoIds;
        for (const char* s : stores) ours += idsIn(s);
        auto other = otherUser();
        auto anonymous = parse::ParseClient::create(settingsFor(testsupport::parseUrl()));
        for (const QString& c : classes + QStringList{"Tomato"}) {
            const auto found = QCoro::waitFor(other->find(parse::ParseQuery(c)));
            QVERIFY(found.success());
            for (const auto& o : found.result()) QVERIFY2(!ours.contains(o.objectId()), qPrintable(c));
            QVERIFY2(!QCoro::waitFor(anonymous->find(parse::ParseQuery(c))).success(), qPrintable(c));
        }
        Task probe;
        probe.setObjectId(taskId);
        QVERIFY(!QCoro::waitFor(other->fetch(probe)).success());
    }

    // With the server unreachable every run ends at its first push and the
    // local records stay exactly as they were.
    void serverDownLeavesTheLocalRecords() {
        REQUIRE_TEST_BACKEND();
        signUpNew();
        localTask(QStringLiteral("offline"));
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("kept")))).ok());
        ParseManager::setClient(appClient(testsupport::deadServerUrl()));
        const auto tasks = storeOf(TarnvelManager::kTaskStore).find();
        const auto notes = storeOf(TarnvelManager::kNoteStore).find();

        QCoro::waitFor(DataService::forceSyncParseData());
        QCOMPARE(steps_, QStringList({"user", "task.push"}));
        steps_.clear();
        QCoro::waitFor(DataService::syncParseData());
        QCOMPARE(steps_, QStringList({"user", "task.push"}));
        QVERIFY(!QCoro::waitFor(NoteManager::instance().syncDataFromServerToLocal()));
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).find().size(), tasks.size());
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).find()[0].value, tasks[0].value);
        QCOMPARE(storeOf(TarnvelManager::kNoteStore).find()[0].value, notes[0].value);
    }

    // A full disk while the server's answers are stored: the push and the
    // pull answer that they failed and the store keeps what it held; the
    // next push with room takes the server's object over, made once.
    void fullDiskKeepsTheStore() {
        REQUIRE_TEST_BACKEND();
        signUpNew();
        localTask(QStringLiteral("made before the disk filled"));
        const auto before = storeOf(TarnvelManager::kTaskStore).find();
        bool pushed = true;
        bool pulled = true;
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] {
            pushed = QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer());
            pulled = QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal());
        });
        QVERIFY(!pushed);
        QVERIFY(!pulled);
        const auto kept = storeOf(TarnvelManager::kTaskStore).find();
        QCOMPARE(kept.size(), before.size());
        QCOMPARE(kept[0].value, before[0].value);

        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(0));
        QCOMPARE(ownTexts("Task", "name", token_), QStringList({"made before the disk filled"}));
    }

    // The server makes the object but its answer is lost: the record stays
    // local, and the next push takes the object over instead of making it
    // a second time.
    void lostCreateAnswerMakesNoDuplicate() {
        REQUIRE_TEST_BACKEND();
        const QString user = signUpNew();
        localTask(QStringLiteral("answer lost"));
        FaultyProxy proxy(QUrl(testsupport::parseUrl()), FaultyProxy::Fault::DropFirstCreateAnswer);
        ParseManager::setClient(appClient(proxy.url()));
        QVERIFY(!QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(proxy.broken, 1);
        QVERIFY(idsIn(TarnvelManager::kTaskStore)[0].startsWith("local_"));
        QCOMPARE(ownCount("Task", user, token_), qint64(1));

        ParseManager::setClient(appClient(testsupport::parseUrl()));
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer()));
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
        QCOMPARE(ownCount("Task", user, token_), qint64(1));
        const QStringList ids = idsIn(TarnvelManager::kTaskStore);
        QCOMPARE(ids.size(), 1);
        QVERIFY(!ids[0].startsWith("local_"));
        QCOMPARE(namesIn(TarnvelManager::kTaskStore), QStringList({"answer lost"}));
    }

    // Updates and deletions the server refused wait in the client's store;
    // a pull keeps the unsent change and does not bring the deleted event
    // back; the next start, or the next pull, sends both.
    void refusedChangesAreQueuedAndSentLater_data() {
        QTest::addColumn<bool>("byStart");
        QTest::newRow("at the next start") << true;
        QTest::newRow("before the next pull") << false;
    }

    void refusedChangesAreQueuedAndSentLater() {
        QFETCH(bool, byStart);
        REQUIRE_TEST_BACKEND();
        const QString user = signUpNew();
        localTask(QStringLiteral("to change"));
        localTask(QStringLiteral("to delete"));
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(ownCount("Task", user, token_), qint64(2));
        std::optional<Task> changing, deleting;
        for (const auto& r : storeOf(TarnvelManager::kTaskStore).find()) {
            Task t = TaskStoreConversion::convertTarnvelToParseObject(r.value.as_object());
            (t.name() == QStringLiteral("to change") ? changing : deleting) = t;
        }
        QVERIFY(changing && deleting);

        FaultyProxy proxy(QUrl(testsupport::parseUrl()), FaultyProxy::Fault::FailWrites);
        ParseManager::setClient(appClient(proxy.url()));
        changing->setName(QStringLiteral("changed offline"));
        QVERIFY(TaskListManager::instance().updateTask(*changing));
        QVERIFY(TaskListManager::instance().deleteTask2(*deleting));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.broken >= 2, kBackendWait);
        QTRY_COMPARE_WITH_TIMEOUT(queued(parse::ParseStateStore::kObjectsKey).value_or(QStringList()).size(),
                                  qsizetype(1), kBackendWait);
        QCOMPARE(queued(parse::ParseStateStore::kDeletesKey).value_or(QStringList()).size(), qsizetype(1));

        // The server still has the old name and the deleted event; neither
        // comes back.
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
        QCOMPARE(namesIn(TarnvelManager::kTaskStore), QStringList({"changed offline"}));
        QCOMPARE(ownCount("Task", user, token_), qint64(2));

        if (byStart) {
            ParseManager::reset();
            QCoro::waitFor(ParseManager::init({"morvik", "org.morvik.test", "1.0", "1"}));
            QTRY_VERIFY_WITH_TIMEOUT(
                !queued(parse::ParseStateStore::kObjectsKey) && !queued(parse::ParseStateStore::kDeletesKey),
                kBackendWait);
        } else {
            ParseManager::setClient(appClient(testsupport::parseUrl()));
            QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
            QVERIFY(!queued(parse::ParseStateStore::kObjectsKey) && !queued(parse::ParseStateStore::kDeletesKey));
        }
        QCOMPARE(ownCount("Task", user, token_), qint64(1));
        const json::object onServer = masterGet("Task", changing->objectId());
        QCOMPARE(onServer.at("name"), json::value("changed offline"));
        QVERIFY(masterGet("Task", deleting->objectId()).empty());
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
        QCOMPARE(idsIn(TarnvelManager::kTaskStore), QStringList({changing->objectId()}));
    }

    // Objects the pull must not take (an event without "level", a note
    // readable by everyone) are neither stored nor deleted on the server;
    // with nothing else there, the records that came from the server go and
    // those not sent yet stay.
    void pullWithNothingToTakeKeepsTheUnsent() {
        REQUIRE_TEST_BACKEND();
        const QString user = signUpNew();
        json::object own;
        own[jsonutil::toJsonString(user)] = json::object{{"read", true}, {"write", true}};
        json::object shared = own;
        shared["*"] = json::object{{"read", true}};
        const auto a = testsupport::masterRequest(
            "POST", "/classes/Task",
            QByteArray::fromStdString(json::serialize(json::object{{"name", "no level"}, {"ACL", own}})));
        QCOMPARE(a.status, 201);
        TaskInit init;
        init.name = QStringLiteral("known");
        init.objectId = QStringLiteral("Known00001");
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, init), true));
        const Task unsent = localTask(QStringLiteral("not sent yet"));
        // Created on the server at once: the pull keeps it.
        QVERIFY(QCoro::waitFor(
                    NoteManager::instance().create(Note::init(QStringLiteral("kept"), {.objectId = "KnownNote1"})))
                    .ok());
        const auto notes = storeOf(TarnvelManager::kNoteStore).find();

        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
        // Other tests share the server: the object everyone can read lives
        // only for this pull.
        const auto b = testsupport::masterRequest(
            "POST", "/classes/Note",
            QByteArray::fromStdString(json::serialize(json::object{{"title", "shared"}, {"ACL", shared}})));
        QCOMPARE(b.status, 201);
        const QString sharedId = jsonutil::toQString(b.body.as_object().at("objectId").as_string());
        const bool pulled = QCoro::waitFor(NoteManager::instance().syncDataFromServerToLocal());
        testsupport::masterRequest("DELETE", "/classes/Note/" + sharedId);
        QVERIFY(pulled);

        QCOMPARE(idsIn(TarnvelManager::kTaskStore), QStringList({unsent.objectId()}));
        const auto notesAfter = storeOf(TarnvelManager::kNoteStore).find();
        QCOMPARE(notesAfter.size(), notes.size());
        QCOMPARE(notesAfter[0].value, notes[0].value);
        // The event without a level is not deleted on the server.
        QVERIFY(!masterGet("Task", jsonutil::toQString(a.body.as_object().at("objectId").as_string())).empty());
    }

    // A change of user while a synchronisation waits for the server throws
    // its results away: nothing of the first user lands in the store.
    void changeOfUserDiscardsTheRunningSynchronisation() {
        REQUIRE_TEST_BACKEND();
        signUpNew();
        localTask(QStringLiteral("first user's"));
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromLocalToServer()));
        storeOf(TarnvelManager::kTaskStore).clear();

        auto running = DataService::forceSyncParseData();
        // Another account signs in while the run waits for its first answer.
        CurrentUser::set(QStringLiteral("someoneElse"));
        QCoro::waitFor(running);
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).count(), size_t(0));
        QVERIFY(!steps_.contains("schedule.push"));

        // The same for a push: the record is not replaced under the new user.
        CurrentUser::set(userId_);
        localTask(QStringLiteral("pushed late"));
        auto push = TaskListManager::instance().syncDataFromLocalToServer();
        CurrentUser::set(QStringLiteral("someoneElse"));
        QVERIFY(!QCoro::waitFor(push));
        QVERIFY(idsIn(TarnvelManager::kTaskStore)[0].startsWith("local_"));
    }

    // A sign-in sends the event made while signed out to the account, empties
    // the stores, then the account's records arrive.
    void signInReplacesTheLocalRecords() {
        REQUIRE_TEST_BACKEND();
        ParseManager::setClient(appClient(testsupport::parseUrl()));
        UserController& users = UserController::self();
        const QString email = QStringLiteral("sync_%1_login@example.com").arg(run_);
        const QString password = QStringLiteral("pw-") + run_;
        QCoro::waitFor(users.emailSignup(email, password));
        QVERIFY(users.user());
        QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("summary.pull"), kBackendWait);
        QVERIFY(TaskListManager::instance().createTask(
            Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("on the account")})));
        QTRY_VERIFY_WITH_TIMEOUT(
            !idsIn(TarnvelManager::kTaskStore).isEmpty() && !idsIn(TarnvelManager::kTaskStore)[0].startsWith("local_"),
            kBackendWait);
        QCoro::waitFor(users.logout());
        localTask(QStringLiteral("signed out"));
        QCOMPARE(namesIn(TarnvelManager::kTaskStore), QStringList({"on the account", "signed out"}));

        steps_.clear();
        QCoro::waitFor(users.emailLogin(email, password));
        QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("summary.pull"), kBackendWait);
        QCOMPARE(steps_.mid(0, 10), QStringList({"handover.task", "handover.schedule", "handover.note",
                                                 "handover.summary", "handover.tomato", "delete.task",
                                                 "delete.schedule", "delete.note", "delete.summary", "delete.tomato"}));
        QTRY_COMPARE_WITH_TIMEOUT(namesIn(TarnvelManager::kTaskStore), QStringList({"on the account", "signed out"}),
                                  kBackendWait);
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(0));
    }

    // Records that share a creation time stay apart: seven weekday
    // schedules copied from one and a work and a rest period of one cycle,
    // made offline through the managers, get creation times of their own;
    // two notes stored with one creation time (as an older version kept
    // them) are still two objects on the server, each with its own content.
    void recordsSharingACreationTimeStayApart() {
        REQUIRE_TEST_BACKEND();
        const QDateTime shared = QDateTime::currentDateTime().addSecs(-600);
        for (int day = 1; day <= 7; ++day) {
            const QList<ScheduleItem> items{ScheduleItem{shared, QStringLiteral("day %1").arg(day), 3.0}};
            QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(
                                       Schedule::init(items, {.createdTime = shared, .weekly = ScheduleWeekly(day)})))
                        .ok());
        }
        for (TomatoType type : {TomatoType::WORKING, TomatoType::RESTING}) {
            TomatoInit init;
            init.startDate = shared;
            init.endDate = shared.addSecs(300);
            init.status = TomatoState::FINISH;
            init.type = type;
            init.workDuration = 300 * 1000;
            init.createdTime = shared;
            QVERIFY(TomatoManager::instance().create(Tomato::init(init)).ok());
        }
        for (const char* title : {"first note", "second note"}) {
            Note note = Note::init(QString::fromLatin1(title), {.createdTime = shared});
            storeOf(TarnvelManager::kNoteStore).add(NoteManager::convertParseObjectToTarnvel(note));
        }
        for (const auto& [store, count] :
             {std::pair{TarnvelManager::kScheduleStore, 7}, std::pair{TarnvelManager::kTomatoStore, 2}}) {
            QSet<qint64> times;
            for (const auto& r : storeOf(store).find())
                times.insert(r.value.as_object().at("createdTime").to_number<qint64>());
            QCOMPARE(times.size(), count);
            QVERIFY(times.contains(shared.toMSecsSinceEpoch()));
        }

        signUpNew();
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().syncDataFromLocalToServer()));
        QVERIFY(QCoro::waitFor(NoteManager::instance().syncDataFromLocalToServer()));
        QVERIFY(QCoro::waitFor(TomatoManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(ownCount("Schedule", userId_, token_), qint64(7));
        QCOMPARE(ownCount("Note", userId_, token_), qint64(2));
        QCOMPARE(ownCount("Tomato", userId_, token_), qint64(2));
        QCOMPARE(ownTexts("Note", "title", token_), QStringList({"first note", "second note"}));
        // Each schedule kept its own weekday and entry.
        QStringList contents;
        for (const auto& r : storeOf(TarnvelManager::kScheduleStore).find()) {
            const QString id = idOf(r.value);
            QVERIFY(!id.startsWith("local_"));
            const json::object onServer = masterGet("Schedule", id);
            const auto& item = onServer.at("items").as_array().at(0).as_object();
            contents << QStringLiteral("%1:%2")
                            .arg(onServer.at("weekly").to_number<int>())
                            .arg(jsonutil::toQString(item.at("content").as_string()));
        }
        contents.sort();
        QCOMPARE(contents, QStringList({"1:day 1", "2:day 2", "3:day 3", "4:day 4", "5:day 5", "6:day 6", "7:day 7"}));
        QCOMPARE(idsIn(TarnvelManager::kNoteStore).filter("local_").size(), qsizetype(0));
        QCOMPARE(idsIn(TarnvelManager::kNoteStore).size(), qsizetype(2));
    }

    // A note whose create answer was lost, while another note of the same
    // creation time is on the server already: the lost one is taken over,
    // the other one is not, and nothing is made twice.
    void lostCreateAnswerAmongTwins() {
        REQUIRE_TEST_BACKEND();
        signUpNew();
        const QDateTime shared = QDateTime::currentDateTime().addSecs(-60);
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(
                                   Note::init(QStringLiteral("on the server"), {.createdTime = shared})))
                    .ok());
        QCOMPARE(idsIn(TarnvelManager::kNoteStore).filter("local_").size(), qsizetype(0));
        Note lost = Note::init(QStringLiteral("answer lost"), {.createdTime = shared});
        storeOf(TarnvelManager::kNoteStore).add(NoteManager::convertParseObjectToTarnvel(lost));

        FaultyProxy proxy(QUrl(testsupport::parseUrl()), FaultyProxy::Fault::DropFirstCreateAnswer);
        ParseManager::setClient(appClient(proxy.url()));
        QVERIFY(!QCoro::waitFor(NoteManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(proxy.broken, 1);
        QCOMPARE(ownTexts("Note", "title", token_), QStringList({"answer lost", "on the server"}));

        ParseManager::setClient(appClient(testsupport::parseUrl()));
        QVERIFY(QCoro::waitFor(NoteManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(ownTexts("Note", "title", token_), QStringList({"answer lost", "on the server"}));
        const QStringList ids = idsIn(TarnvelManager::kNoteStore);
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids.filter("local_").size(), qsizetype(0));
        QVERIFY(ids[0] != ids[1]);
    }

    // Signing in keeps what never reached the server: the account's own
    // unsent event and one made while signed out go to the account; one of
    // another account is never sent to this one and waits for its owner.
    void signInSendsTheUnsentRecordsFirst() {
        REQUIRE_TEST_BACKEND();
        const QString live = testsupport::parseUrl();
        ParseManager::setClient(appClient(live));
        UserController& users = UserController::self();
        const QString password = QStringLiteral("pw-") + run_;
        const QString emailA = QStringLiteral("sync_%1_a@example.com").arg(run_);
        const QString emailB = QStringLiteral("sync_%1_b@example.com").arg(run_);
        auto signUp = [&](const QString& email) {
            steps_.clear();
            QCoro::waitFor(users.emailSignup(email, password));
            QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("summary.pull"), kBackendWait);
        };
        auto signIn = [&](const QString& email) {
            steps_.clear();
            ParseManager::setClient(appClient(live));
            QCoro::waitFor(users.emailLogin(email, password));
            QVERIFY(users.user());
            QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("summary.pull"), kBackendWait);
        };
        auto token = [] { return ParseManager::client()->sessionToken(); };
        // Made while signed in to `email`, with the server out of reach.
        auto makeOffline = [&](const QString& name) {
            ParseManager::setClient(appClient(testsupport::deadServerUrl()));
            QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = name})));
            QTest::qWait(300);  // the create has failed
            QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(1));
            QCoro::waitFor(users.logout());
        };

        signUp(emailB);
        QCoro::waitFor(users.logout());
        signUp(emailA);
        makeOffline(QStringLiteral("A's, offline"));
        localTask(QStringLiteral("nobody's"));

        // The same account again: both are sent to it, then pulled back.
        signIn(emailA);
        const QString tokenA = token();
        QCOMPARE(ownTexts("Task", "name", tokenA), QStringList({"A's, offline", "nobody's"}));
        QTRY_COMPARE_WITH_TIMEOUT(namesIn(TarnvelManager::kTaskStore), QStringList({"A's, offline", "nobody's"}),
                                  kBackendWait);
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(0));

        // Another account: A's unsent event is neither sent nor shown to it.
        makeOffline(QStringLiteral("A's second"));
        signIn(emailB);
        const QString tokenB = token();
        QCOMPARE(ownTexts("Task", "name", tokenB), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(namesIn(TarnvelManager::kTaskStore), QStringList(), kBackendWait);
        QCOMPARE(storeOf(UnsentRecords::kHeldStore).count(), size_t(1));
        QCOMPARE(ownTexts("Task", "name", tokenA), QStringList({"A's, offline", "nobody's"}));

        // Back to its owner, it is sent to A.
        QCoro::waitFor(users.logout());
        signIn(emailA);
        const QString tokenA2 = token();
        QCOMPARE(ownTexts("Task", "name", tokenA2), QStringList({"A's second", "A's, offline", "nobody's"}));
        QTRY_COMPARE_WITH_TIMEOUT(namesIn(TarnvelManager::kTaskStore),
                                  QStringList({"A's second", "A's, offline", "nobody's"}), kBackendWait);
        QCOMPARE(storeOf(UnsentRecords::kHeldStore).count(), size_t(0));
    }

    // When the unsent records cannot be sent at a sign-in, nothing is
    // deleted and the synchronisation does not start.
    void failedPushAtSignInDeletesNothing() {
        REQUIRE_TEST_BACKEND();
        ParseManager::setClient(appClient(testsupport::parseUrl()));
        UserController& users = UserController::self();
        const QString email = QStringLiteral("sync_%1_refused@example.com").arg(run_);
        const QString password = QStringLiteral("pw-") + run_;
        QCoro::waitFor(users.emailSignup(email, password));
        QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("summary.pull"), kBackendWait);
        QCoro::waitFor(users.logout());
        localTask(QStringLiteral("kept"));
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("kept note")))).ok());
        const auto before = storeOf(TarnvelManager::kTaskStore).find();

        FaultyProxy proxy(QUrl(testsupport::parseUrl()), FaultyProxy::Fault::FailCreates);
        ParseManager::setClient(appClient(proxy.url()));
        steps_.clear();
        QCoro::waitFor(users.emailLogin(email, password));
        QVERIFY(users.user());
        // Every type is tried; none of the refused records holds up another.
        QTRY_VERIFY_WITH_TIMEOUT(steps_.contains("handover.tomato"), kBackendWait);
        QTRY_VERIFY_WITH_TIMEOUT(proxy.broken >= 2, kBackendWait);
        QTest::qWait(300);
        QCOMPARE(steps_, QStringList({"handover.task", "handover.schedule", "handover.note", "handover.summary",
                                      "handover.tomato"}));
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).find().size(), before.size());
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).find()[0].value, before[0].value);
        QCOMPARE(idsIn(TarnvelManager::kNoteStore).size(), qsizetype(1));
        QCOMPARE(ownCount("Task", users.user()->objectId(), ParseManager::client()->sessionToken()), qint64(0));
    }

    // An event's create answered after the user signed out and in again is
    // dropped: the object stays on the server and nothing is deleted.
    void createAnsweredAfterAChangeOfUserIsDropped() {
        REQUIRE_TEST_BACKEND();
        const QString user = signUpNew();
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, {.name = QStringLiteral("in flight")})));
        // The stores are emptied by the sign-in meanwhile.
        CurrentUser::clear();
        storeOf(TarnvelManager::kTaskStore).clear();
        CurrentUser::set(user);
        QTRY_COMPARE_WITH_TIMEOUT(ownCount("Task", user, token_), qint64(1), kBackendWait);
        QTest::qWait(1000);
        QCOMPARE(ownCount("Task", user, token_), qint64(1));
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).count(), size_t(0));
    }

    // Every page of the user's objects arrives: far more than one page and
    // more than 5,000.
    void pullBringsEveryPage() {
        REQUIRE_TEST_BACKEND();
        const QString user = signUpNew();
        json::object acl;
        acl[jsonutil::toJsonString(user)] = json::object{{"read", true}, {"write", true}};
        constexpr int kTotal = 5050;
        // Many creates at once with the master key (the server's batch
        // endpoint is of no use here: it fails on this server version).
        QNetworkAccessManager network;
        int done = 0;
        int failed = 0;
        for (int i = 0; i < kTotal; ++i) {
            QNetworkRequest request(QUrl(testsupport::parseUrl() + "/classes/Task"));
            request.setRawHeader("X-Parse-Application-Id", "morvik");
            request.setRawHeader("X-Parse-Master-Key", testsupport::parseMasterKey().toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            json::object body{{"name", "bulk " + std::to_string(i)}, {"level", i % 4}, {"ACL", acl}};
            QNetworkReply* reply = network.post(request, QByteArray::fromStdString(json::serialize(body)));
            connect(reply, &QNetworkReply::finished, this, [reply, &done, &failed] {
                ++done;
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 201) ++failed;
                reply->deleteLater();
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(done == kTotal, 240000);
        QCOMPARE(failed, 0);
        localTask(QStringLiteral("still local"));
        QVERIFY(QCoro::waitFor(TaskListManager::instance().syncDataFromServerToLocal()));
        QCOMPARE(storeOf(TarnvelManager::kTaskStore).count(), size_t(kTotal + 1));
        QCOMPARE(idsIn(TarnvelManager::kTaskStore).filter("local_").size(), qsizetype(1));
    }
};

QTEST_GUILESS_MAIN(SyncBackendTest)
#include "sync_backend_test.moc"
