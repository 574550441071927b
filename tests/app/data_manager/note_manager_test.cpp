/*
 * Checks NoteManager's local store handling under a manual clock fixed at kNow. It covers
 * conversion between notes and stored records, defaults for sparse records, skipping of malformed
 * records, and local create, update and remove. One test renames a note's local id to a server id,
 * both in the store and through noteIdReplaced, and then shows that writes made with the old id
 * reach the renamed record. Clients pointed at a dead server, or lacking a session token, must
 * leave local changes in place, with any failures only logged.
 */
#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "data/manager/note_manager.h"
#include "data/models/current_user.h"
#include "data/models/daily_summary.h"
#include "jsonutil/json_util.h"
#include "support/capture_stderr.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/temp_home.h"
#include "presentation/app/wiring.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Carries milliseconds, so the exact time checks cover sub-second values.
const QDateTime kNow(QDate(2026, 3, 28), QTime(14, 25, 31, 250));

using testsupport::js;
using testsupport::objectIds;

using testsupport::deadServerUrl;
using testsupport::FakeHttpServer;

// Builds client settings for the given server; the 3000 ms timeout bounds waits on the unreachable
// server.
parse::ParseClientSettings settingsFor(const QString& url) {
    parse::ParseClientSettings s;
    s.serverUrl = url;
    s.requestTimeoutMs = 3000;
    return s;
}

}  // namespace

class NoteManagerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // Becomes the global clock in init; advance moves the time that conversions and updates stamp.
    std::shared_ptr<timebase::ManualClock> clock_;

    NoteManager& manager() { return NoteManager::instance(); }
    // Raw access to the note store, used to seed, rename, clear and count records outside the
    // manager.
    docdb::Store store() { return TarnvelManager::store(TarnvelManager::kNoteStore); }

private slots:
    // Runs once: config, then the stores are opened and the managers wired, shared by every test.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
        Wiring::managers();
    }
    // Each test starts at kNow with an empty store and no client.
    void init() {
        clock_ = std::make_shared<timebase::ManualClock>(kNow);
        timebase::Clock::setInstance(clock_);
        store().clear();
        manager().setClient(nullptr);
    }
    // CurrentUser is cleared because serverDownKeepsLocalChanges sets one, and it must not carry
    // into later tests.
    void cleanup() {
        timebase::Clock::setInstance(nullptr);
        CurrentUser::clear();
    }

    void writesTheStoreRecord_data() {
        QTest::addColumn<std::optional<QString>>("content");
        QTest::addColumn<QString>("stored");
        // Even without content the record gets a content key, written as an empty string.
        QTest::newRow("no content") << std::optional<QString>() << "";
        // A document string is stored unchanged.
        QTest::newRow("document") << std::optional<QString>("[{\"insert\":\"hi\\n\"}]") << "[{\"insert\":\"hi\\n\"}]";
    }
    void writesTheStoreRecord() {
        QFETCH(std::optional<QString>, content);
        QFETCH(QString, stored);
        Note n = Note::init("Title", {.content = content, .objectId = "local_n"});
        const json::object r = NoteManager::convertParseObjectToTarnvel(n);
        QStringList keys;
        // The first six keys are the same as in the daily summary record, followed by title and
        // content.
        for (const auto& kv : r) keys.append(QString::fromStdString(std::string(kv.key())));
        QCOMPARE(keys, QStringList({"objectId", "createdAt", "updatedAt", "note", "createdTime", "updateTime", "title",
                                    "content"}));
        QCOMPARE(jsonutil::toQString(r.at("content").as_string()), stored);
        QCOMPARE(r.at("createdTime").as_int64(), kNow.toMSecsSinceEpoch());

        // After advancing the clock, createdTime must still equal kNow, so it is read back rather
        // than stamped anew.
        clock_->advance(1000);
        const auto back = NoteManager::convertTarnvelToParseObject(r);
        QVERIFY(back);
        QCOMPARE(back->objectId(), QStringLiteral("local_n"));
        QCOMPARE(back->title(), QStringLiteral("Title"));
        // The no-content row reads back as an engaged empty string because the key is present;
        // only an absent key reads as no content, as the next test shows.
        QCOMPARE(back->content(), std::optional<QString>(stored));
        QCOMPARE(back->createdTime(), kNow);
    }

    void writesNothingForOtherClasses() {
        // A DailySummary and a plain object of another class both convert to nothing.
        QVERIFY(NoteManager::convertParseObjectToTarnvel(DailySummary::init({}, ScheduleWeekly::MON)).empty());
        QVERIFY(NoteManager::convertParseObjectToTarnvel(parse::ParseObject("Task")).empty());
    }

    void readsSparseRecordsWithDefaults() {
        // Only a null objectId is given: a local id is generated, the title is empty and the
        // content stays absent.
        const auto back = NoteManager::convertTarnvelToParseObject(js("{\"objectId\":null}").as_object());
        QVERIFY(back);
        QVERIFY(back->hasLocalId());
        QCOMPARE(back->title(), QString());
        QVERIFY(!back->content());
        QCOMPARE(back->updatedTime(), kNow);
    }

    void unreadableRecordsAreSkippedAndLogged_data() {
        QTest::addColumn<QString>("bad");
        // Each row gives one field the wrong JSON type: title and content must be strings, and
        // createdTime and updateTime must not be text or a bool.
        QTest::newRow("title a number") << "{\"objectId\":\"bad\",\"title\":3}";
        QTest::newRow("content an object") << "{\"objectId\":\"bad\",\"content\":{\"ops\":[]}}";
        QTest::newRow("createdTime a text") << "{\"objectId\":\"bad\",\"createdTime\":\"x\"}";
        QTest::newRow("updateTime a bool") << "{\"objectId\":\"bad\",\"updateTime\":true}";
        QTest::newRow("not an object") << "\"note\"";
    }
    void unreadableRecordsAreSkippedAndLogged() {
        QFETCH(QString, bad);
        // The good records are written through the converter, so only the middle record can fail
        // to read.
        store().add(NoteManager::convertParseObjectToTarnvel(Note::init("a", {.objectId = "good1"})));
        store().add(js(bad.toUtf8().constData()));
        store().add(NoteManager::convertParseObjectToTarnvel(Note::init("b", {.objectId = "good2"})));
        QList<Note> all;
        const QByteArray log = captureStderr([&] { all = manager().readFromLocal(); });
        QCOMPARE(objectIds(all), QStringList({"good1", "good2"}));
        QVERIFY2(log.contains("skipped"), log.constData());
    }

    void createUpdateRemoveLocally() {
        Note a = Note::init("A", {.objectId = "A"});
        Note b = Note::init("B", {.objectId = "B"});
        QVERIFY(QCoro::waitFor(manager().create(a)).ok());
        QVERIFY(QCoro::waitFor(manager().create(b)).ok());
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({"A", "B"}));

        // Five seconds later: only A's updatedTime moves, while B keeps kNow.
        clock_->advance(5000);
        a.setContent(QStringLiteral("[{\"insert\":\"x\\n\"}]"));
        QVERIFY(QCoro::waitFor(manager().update(a)).ok());
        auto all = manager().readFromLocal();
        QCOMPARE(all[0].content(), std::optional<QString>("[{\"insert\":\"x\\n\"}]"));
        QCOMPARE(all[0].updatedTime(), clock_->now());
        QCOMPARE(all[1].updatedTime(), kNow);

        // remove takes out A alone.
        QVERIFY(QCoro::waitFor(manager().remove(a)).ok());
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({"B"}));
        // A deleted note stays deleted when its editor saves once more.
        QCOMPARE(QCoro::waitFor(manager().update(a)).failure(), StoreWrite::Failure::Missing);
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({"B"}));
    }

    // Once a note's "local_" id has been replaced by the server's, writes
    // through the old id reach the record under the new one, which keeps
    // the server's times.
    void writesFollowTheReplacedId() {
        // Created with a generated local id, then read back so the test holds the stored copy the
        // way an editor would.
        QVERIFY(QCoro::waitFor(manager().create(Note::init("draft"))).ok());
        Note held = manager().readFromLocal().first();
        const QString local = held.objectId();
        QVERIFY(held.hasLocalId());
        // Renames the stored record to srvA and gives it a server createdAt of 1234, directly in
        // the store.
        store().update(docdb::Finder{docdb::Filter::equals("objectId", jsonutil::toJsonString(local)), {}, 0, 0},
                       json::object{{"objectId", "srvA"}, {"createdAt", 1234}});
        QSignalSpy changed(&manager(), &NoteManager::objectIdChanged);
        // Announcing the replacement emits objectIdChanged once and makes currentId map the old
        // local id to srvA.
        NoteManager::noteIdReplaced(local, QStringLiteral("srvA"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(NoteManager::currentId(local), QStringLiteral("srvA"));

        held.setContent(QStringLiteral("[{\"insert\":\"kept\\n\"}]"));
        // held still carries the local id; the update reaches srvA instead of failing with Missing
        // or adding a second record.
        QVERIFY(QCoro::waitFor(manager().update(held)).ok());
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({"srvA"}));
        QCOMPARE(manager().readFromLocal().first().content(), held.content());
        // The write keeps the server's createdAt of 1234 rather than writing back null.
        QCOMPARE(store().find().front().value.as_object().at("createdAt"), json::value(1234));

        // remove with the old id follows the same mapping.
        QVERIFY(QCoro::waitFor(manager().remove(held)).ok());
        QVERIFY(manager().readFromLocal().isEmpty());
    }

    void serverDownKeepsLocalChanges() {
        // Unlike the signed-out test, the client has a session token and CurrentUser is set, so
        // the manager does call the dead server.
        auto client = parse::ParseClient::create(settingsFor(deadServerUrl()));
        client->setSessionToken("r:test");
        CurrentUser::set(QStringLiteral("someone"));
        manager().setClient(client);

        Note fresh = Note::init("offline");
        // create returns ok although the save failed; the failure only goes to stderr and the
        // local record stays.
        QByteArray log = captureStderr([&] { QVERIFY(QCoro::waitFor(manager().create(fresh)).ok()); });
        QVERIFY2(log.contains("create save failure = "), log.constData());
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({fresh.objectId()}));

        // Stored directly under a non-local id, so update and remove also address the server.
        Note known = Note::init("known", {.objectId = "srv1"});
        store().add(NoteManager::convertParseObjectToTarnvel(known));
        known.setTitle("edited");
        log = captureStderr([&] { QVERIFY(QCoro::waitFor(manager().update(known)).ok()); });
        // The edit is kept locally despite the failed server update; srv1 is the last stored
        // record.
        QVERIFY2(log.contains(">>> update failure = "), log.constData());
        QCOMPARE(manager().readFromLocal().last().title(), QStringLiteral("edited"));

        log = captureStderr([&] { QVERIFY(QCoro::waitFor(manager().remove(known)).ok()); });
        // remove deletes locally even though the server delete failed, leaving only the fresh
        // note.
        QVERIFY2(log.contains(">>> delete failure = "), log.constData());
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({fresh.objectId()}));
    }

    void signedOutClientSendsNothing() {
        // No session token and no CurrentUser: none of create, update or remove may open a
        // connection.
        FakeHttpServer server;
        QVERIFY(server.isListening());
        auto client = parse::ParseClient::create(settingsFor(server.url()));
        manager().setClient(client);
        Note n = Note::init("t", {.objectId = "S1"});
        QVERIFY(QCoro::waitFor(manager().create(n)).ok());
        QVERIFY(QCoro::waitFor(manager().update(n)).ok());
        QVERIFY(QCoro::waitFor(manager().remove(n)).ok());
        // Gives any request time to reach the server before connections are counted.
        QTest::qWait(50);
        QCOMPARE(server.connections(), 0);
    }

    void deleteLocalAllLogsTheCount() {
        // Three notes go in through create, so the log must report 3.
        QVERIFY(QCoro::waitFor(manager().create(Note::init("a"))).ok());
        QVERIFY(QCoro::waitFor(manager().create(Note::init("b"))).ok());
        QVERIFY(QCoro::waitFor(manager().create(Note::init("c"))).ok());
        const QByteArray log = captureStderr([&] { QVERIFY(manager().deleteLocalAll()); });
        QVERIFY2(log.contains("You have deleted all 3 pieces of data about note!"), log.constData());
        QCOMPARE(store().count(), 0u);
    }
};

// Runs without a GUI application; the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(NoteManagerTest)
#include "note_manager_test.moc"
