/*
 * Runs the record classes against a running Parse Server. Each test signs up a new user, creates
 * records as that user, then reads them back by fetch or query and compares them. signedIn must
 * come first, because it also sets CurrentUser, and records built afterwards take their ACL from
 * that user. withoutLocalId then clears the local id before each create. Usernames combine a
 * random per-run prefix with a counter, so repeated runs do not collide on the server.
 */
#include <QTest>
#include <QUuid>

#include "data/models/current_user.h"
#include "data/models/schedule.h"
#include "data/models/task_store_conversion.h"
#include "data/models/tomato.h"
#include "data/models/user.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "support/capture_stderr.h"
#include "support/saved_users.h"
#include "support/test_backend.h"

namespace json = boost::json;

// The records against the real Parse Server that scripts/test.sh starts.
class RecordsBackendTest : public QObject {
    Q_OBJECT

    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Counts the users made in this run so each sign-up name is unique.
    int serial_ = 0;

    // A fresh client per user keeps each user's session separate.
    static std::shared_ptr<parse::ParseClient> newClient() {
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        return parse::ParseClient::create(s);
    }

    // A client signed in as a new user, who is also the records' current user.
    std::shared_ptr<parse::ParseClient> signedIn(parse::ParseUser* out = nullptr) {
        auto client = newClient();
        const QString name = QStringLiteral("rec_%1_%2").arg(run_).arg(++serial_);
        // Password and email are derived from the name, so they are unique as well.
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        // A failed sign-up only warns; the function still sets CurrentUser from whatever result
        // the response holds and returns the client.
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        // Setting the current user here gives records created afterwards this user's ACL.
        CurrentUser::set(r.result().objectId());
        if (out) *out = r.result();
        return client;
    }

    // What the managers do before creating a record on the server.
    template <class T>
    static T withoutLocalId(T record) {
        // With no id the save goes out as a create; eventOnTheServer expects the resulting id not
        // to start with local_.
        record.setObjectId(QString());
        return record;
    }

private slots:
    void cleanup() {
        CurrentUser::clear();
        Get::remove<UserAccount>();
    }

    void eventOnTheServer() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        TaskInit opts;
        opts.name = "Server event";
        opts.reminder = TaskReminder::BEFORE_HOUR1;
        opts.completedDates = QStringList{"2026-03-27"};
        // A start time with milliseconds checks that the server keeps them.
        opts.startTime = QDateTime(QDate(2026, 3, 29), QTime(1, 30, 0, 123));
        opts.repeatRule = "FREQ=DAILY;INTERVAL=1";
        // A non-ASCII tag checks that UTF-8 text survives the round trip.
        opts.tags = QStringList{"工作"};
        opts.actionDate = QDateTime(QDate(2026, 3, 27), QTime(20, 0));
        const Task local = Task::init(TaskLevel::UGT_NO_IMP, opts);
        auto saved = QCoro::waitFor(client->save(withoutLocalId(local)));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));
        const QString id = saved.result().objectId();
        QVERIFY(!id.isEmpty() && !id.startsWith("local_"));

        // A prototype holding only the id is enough for fetch.
        Task prototype;
        prototype.setObjectId(id);
        auto fetched = QCoro::waitFor(client->fetch(prototype));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        const Task& t = fetched.result();
        // The server keeps the fields, though not their order.
        QCOMPARE(t.fields().size(), local.fields().size());
        // Values are matched key by key through their JSON text, so every value must be equal
        // whatever order the server returns the keys in.
        for (const auto& kv : local.fields()) {
            QVERIFY2(t.value(kv.key()), kv.key().data());
            QCOMPARE(jsonutil::toQString(*t.value(kv.key())), jsonutil::toQString(kv.value()));
        }
        QCOMPARE(t.startTime(), opts.startTime);
        QCOMPARE(t.acl(), local.acl());
        QCOMPARE(t.getRepeatTypeText(), local.getRepeatTypeText());

        // The local record carries the server's times, in milliseconds.
        const json::object record = TaskStoreConversion::convertParseObjectToTarnvel(t);
        QCOMPARE(record.at("createdAt").as_int64(), t.createdAt()->toMSecsSinceEpoch());
        // The server id is written as a JSON string.
        QCOMPARE(record.at("objectId"), json::value(jsonutil::toJsonString(id)));

        // Nobody else can read it.
        auto stranger = signedIn();
        auto other = QCoro::waitFor(stranger->fetch(prototype));
        QVERIFY(!other.success());
        // The ACL limits reads to the creator, so a second signed-in user gets ObjectNotFound, not
        // a permission error.
        QCOMPARE(other.errorCode(), parse::ErrorCode::ObjectNotFound);
    }

    void focusPeriodLinksItsEvent() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        // The task is saved first so the tomato can link to a server id.
        auto task = QCoro::waitFor(client->save(withoutLocalId(Task::init(TaskLevel::IMP_UGT, {.name = "Linked"}))));
        QVERIFY(task.success());
        const QDateTime start(QDate(2026, 3, 28), QTime(9, 0));
        const Tomato tomato = Tomato::init({.count = 4,
                                            .endDate = start.addSecs(1500),
                                            .isInterrupt = false,
                                            .mode = TomatoMode::NORMAL,
                                            .startDate = start,
                                            .status = TomatoState::FINISH,
                                            .task = task.result(),
                                            .type = TomatoType::WORKING,
                                            .which = 1,
                                            .workDuration = 1500000});
        auto saved = QCoro::waitFor(client->save(withoutLocalId(tomato)));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));

        parse::ParseQuery withEvent("Tomato");
        // include asks the server to embed the whole task in the result instead of a pointer.
        withEvent.whereEqualTo("objectId", saved.result().objectId()).include("task");
        auto found = QCoro::waitFor(client->find<Tomato>(withEvent));
        QVERIFY(found.success());
        QCOMPARE(found.result().size(), std::size_t(1));
        const Tomato& back = found.result().front();
        QCOMPARE(back.task()->name(), QString("Linked"));
        QCOMPARE(back.taskObjectId(), task.result().objectId());
        QCOMPARE(back.startDate(), start);
        QCOMPARE(back.status(), TomatoState::FINISH);
        QCOMPARE(back.workDuration(), 1500000);

        parse::ParseQuery bare("Tomato");
        bare.whereEqualTo("objectId", saved.result().objectId());
        auto plain = QCoro::waitFor(client->find<Tomato>(bare));
        QVERIFY(plain.success() && plain.result().size() == 1);
        // Without include the task comes back as a pointer, so only its id is known.
        QCOMPARE(plain.result().front().task()->objectId(), task.result().objectId());
    }

    void scheduleItemsKeepTheirWallClockTime() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        // Morning and late-evening items check that local wall-clock times come back from the
        // server unchanged.
        const QList<ScheduleItem> items{{QDateTime(QDate(2026, 3, 28), QTime(7, 15)), "Wake up", 3.0},
                                        {QDateTime(QDate(2026, 3, 28), QTime(22, 45)), "Sleep", 4.5}};
        auto saved = QCoro::waitFor(
            client->save(withoutLocalId(Schedule::init(items, {.notice = true, .weekly = ScheduleWeekly::WED}))));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));
        Schedule prototype;
        prototype.setObjectId(saved.result().objectId());
        auto fetched = QCoro::waitFor(client->fetch(prototype));
        QVERIFY(fetched.success());
        QCOMPARE(fetched.result().items(), items);
        QCOMPARE(fetched.result().weekly(), ScheduleWeekly::WED);
        QVERIFY(fetched.result().notice());
    }

    void userSavesItself() {
        REQUIRE_TEST_BACKEND();
        parse::ParseUser signedUp;
        auto client = signedIn(&signedUp);
        // Registered after sign-up so that account.last records the user that a successful save
        // passes on.
        const testsupport::SavedUsers& account = testsupport::SavedUsers::putAsAccount();
        // Built from the client's current user, so it carries the session token that is checked
        // next.
        User user = User::fromJson(client->currentUser()->toJson());
        QVERIFY(!user.sessionToken().isEmpty());
        user.setNickname("Nick");
        user.setPlatform(User::devicePlatform());
        user.setTags({"a", "b"});
        parse::ParseResponse<User> answer;
        const QByteArray log = captureStderr([&] { answer = QCoro::waitFor(User::save(user, client)); });
        QVERIFY2(answer.success(), qPrintable(answer.errorMessage()));
        QVERIFY(log.contains("User Save Success!"));
        // The success log must not include the session token.
        QVERIFY(!log.contains(user.sessionToken().toUtf8()));
        QVERIFY(account.last);
        QCOMPARE(account.last->nickname(), QString("Nick"));

        // Fetching again confirms the values stored on the server, not just the local copy.
        auto me = QCoro::waitFor(client->fetchCurrentUser());
        QVERIFY(me.success());
        const User fresh = User::fromJson(me.result().toJson());
        QCOMPARE(fresh.nickname(), QString("Nick"));
        QCOMPARE(fresh.tags(), (QStringList{"a", "b"}));
        QCOMPARE(fresh.platform(), User::devicePlatform());
    }
};

QTEST_GUILESS_MAIN(RecordsBackendTest)
#include "records_backend_test.moc"
