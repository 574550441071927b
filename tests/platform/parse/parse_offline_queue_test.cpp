/*
 * Tests ParseOfflineQueue, which keeps updates and deletions in the client's state store until the
 * server accepts them. save and remove send at once and leave the entry queued on a failure worth
 * retrying; queueSave and queueDelete only record the change; flush sends what is queued for the
 * signed-in user. Each slot builds a signed-in client with a fresh in-memory store and a fake
 * server whose answers it scripts with enqueue. queued() counts the entries under a store key.
 * mergedWithServer decides which fields of an update still go out once the server's current copy
 * is known.
 */
#include <QCoroTask>
#include <QTest>

#include "parse/memory_state_store.h"
#include "parse/parse_client.h"
#include "parse/parse_offline_queue.h"
#include "support/fake_http_server.h"

using namespace parse;
namespace json = boost::json;

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

namespace {

// The answer of `status` ("200 OK") with `body`; an empty status cuts the
// connection.
HttpAnswer scripted(const QByteArray& status, const QByteArray& body) {
    // Only the number before the first space counts, so "404 Not Found" becomes 404.
    return status.isEmpty() ? HttpAnswer::cut() : HttpAnswer::json(status.split(' ').first().toInt(), body);
}

}  // namespace

// The queue of updates and deletions that must reach the server.
class ParseOfflineQueueTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<ParseClient> signedInClient(const FakeHttpServer& server, const QString& userId) {
        ParseClientSettings s;
        s.serverUrl = server.url();
        s.requestTimeoutMs = 3000;
        auto client = ParseClient::create(s, std::make_shared<MemoryStateStore>());
        signIn(*client, userId);
        return client;
    }
    static void signIn(ParseClient& client, const QString& userId) {
        ParseUser user;
        user.setObjectId(userId);
        // The token is derived from the id, so every user gets a different token.
        user.setSessionToken("r:" + userId);
        client.setCurrentUser(user);
    }
    static ParseObject task(const QString& id, const QString& name) {
        ParseObject o(QStringLiteral("Task"), id);
        o.set("name", name);
        return o;
    }
    // A key that is absent counts as zero entries.
    static qsizetype queued(const ParseClient& client, const char* key) {
        return client.stateStore().getList(QString::fromLatin1(key)).value_or(QStringList()).size();
    }

private slots:
    // clang-format off
    void outcomeOfOneSend_data() {
        // Each row gives the request kind, the server's answer, whether the call reports delivery,
        // and whether an entry remains under the kind's key.
        QTest::addColumn<bool>("isDelete");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("stillQueued");
        QTest::newRow("update accepted") << false << QByteArray("200 OK") << QByteArray("{\"updatedAt\":\"2026-01-01T00:00:00.000Z\"}") << true << false;
        QTest::newRow("update, server fails") << false << QByteArray("500 Internal Server Error") << QByteArray("{\"code\":1,\"error\":\"x\"}") << false << true;
        QTest::newRow("update, connection cut") << false << QByteArray() << QByteArray() << false << true;
        // A 404 counts as delivered: the object is gone, so a retry could never succeed and the
        // entry is dropped.
        QTest::newRow("update of a gone object") << false << QByteArray("404 Not Found") << QByteArray("{\"code\":101,\"error\":\"Object not found.\"}") << true << false;
        // A 400 refusal is neither delivered nor dropped; the entry stays for a later flush.
        QTest::newRow("update refused") << false << QByteArray("400 Bad Request") << QByteArray("{\"code\":111,\"error\":\"invalid type\"}") << false << true;
        QTest::newRow("delete accepted") << true << QByteArray("200 OK") << QByteArray("{}") << true << false;
        QTest::newRow("delete of a gone object") << true << QByteArray("404 Not Found") << QByteArray("{\"code\":101,\"error\":\"Object not found.\"}") << true << false;
        QTest::newRow("delete, server fails") << true << QByteArray("500 Internal Server Error") << QByteArray("{\"code\":1,\"error\":\"x\"}") << false << true;
    }
    // clang-format on

    void outcomeOfOneSend() {
        QFETCH(bool, isDelete);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, delivered);
        QFETCH(bool, stillQueued);
        FakeHttpServer server;
        server.enqueue(scripted(status, body));
        // The network layer sends a request again once when a connection
        // is cut before any answer: cut that one too.
        if (status.isEmpty()) server.enqueue(scripted(status, body));
        auto client = signedInClient(server, "u1");
        // Deletions and updates are stored under different keys, so the check looks under the one
        // for this row's kind.
        const char* key = isDelete ? ParseStateStore::kDeletesKey : ParseStateStore::kObjectsKey;
        const bool sent = isDelete ? QCoro::waitFor(ParseOfflineQueue::remove(client, task("t1", "a")))
                                   : QCoro::waitFor(ParseOfflineQueue::save(client, task("t1", "a")));
        QCOMPARE(sent, delivered);
        QCOMPARE(queued(*client, key), qsizetype(stillQueued ? 1 : 0));
        const qsizetype requests = server.requests().size();
        // A cut connection leads to two requests because of the single retry; every other answer
        // leads to one.
        QCOMPARE(requests, qsizetype(status.isEmpty() ? 2 : 1));
        QVERIFY(server.requests()[0].line.startsWith(isDelete ? "DELETE /parse/classes/Task/t1"
                                                              : "PUT /parse/classes/Task/t1"));
        // What stayed goes out with the next flush.
        if (stillQueued) {
            // The next answer is successful here, so flushing sends exactly one more request and
            // empties the queue.
            QVERIFY(QCoro::waitFor(ParseOfflineQueue::flush(client)));
            QCOMPARE(queued(*client, key), qsizetype(0));
            QCOMPARE(server.requests().size(), requests + 1);
        }
    }

    void laterChangesReplaceQueuedOnes() {
        FakeHttpServer server;
        auto client = signedInClient(server, "u1");
        ParseObject first = task("t1", "first");
        first.markAllDirty();
        // A second queueSave for the same class and id replaces the first, so three calls leave
        // two entries.
        QVERIFY(ParseOfflineQueue::queueSave(*client, "Task", "t1", first.updateBody()));
        ParseObject second = task("t1", "second");
        second.markAllDirty();
        QVERIFY(ParseOfflineQueue::queueSave(*client, "Task", "t1", second.updateBody()));
        QVERIFY(ParseOfflineQueue::queueSave(*client, "Task", "t2", second.updateBody()));
        QCOMPARE(queued(*client, ParseStateStore::kObjectsKey), qsizetype(2));
        QCOMPARE(ParseOfflineQueue::pendingSaves(*client, "Task"), QSet<QString>({"t1", "t2"}));
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Note").isEmpty());

        // A deletion makes the queued save of its object pointless.
        QVERIFY(ParseOfflineQueue::queueDelete(*client, "Task", "t2"));
        QCOMPARE(ParseOfflineQueue::pendingSaves(*client, "Task"), QSet<QString>({"t1"}));
        QCOMPARE(ParseOfflineQueue::pendingDeletes(*client, "Task"), QSet<QString>({"t2"}));

        // Deletions go out before saves, so t2 is deleted and t1 updated with the later "second"
        // value.
        QVERIFY(QCoro::waitFor(ParseOfflineQueue::flush(client)));
        QCOMPARE(server.requests().size(), qsizetype(2));
        QVERIFY(server.requests()[0].line.startsWith("DELETE /parse/classes/Task/t2"));
        QVERIFY(server.requests()[1].line.startsWith("PUT /parse/classes/Task/t1"));
        QVERIFY(server.requests()[1].body.contains("\"second\""));
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Task").isEmpty());
    }

    void anotherUsersChangesWait() {
        FakeHttpServer server;
        auto client = signedInClient(server, "u1");
        server.enqueue(HttpAnswer::json(500, "{\"code\":1,\"error\":\"x\"}"));
        // The server fails the save, so it stays queued, tied to u1.
        QVERIFY(!QCoro::waitFor(ParseOfflineQueue::save(client, task("t1", "of u1"))));

        // Another user sees none of u1's entries, and flushing sends nothing: the request count
        // stays at 1.
        signIn(*client, "u2");
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Task").isEmpty());
        QVERIFY(QCoro::waitFor(ParseOfflineQueue::flush(client)));
        QCOMPARE(server.requests().size(), qsizetype(1));

        // Back as u1, the entry is pending again and the flush sends it.
        signIn(*client, "u1");
        QCOMPARE(ParseOfflineQueue::pendingSaves(*client, "Task"), QSet<QString>({"t1"}));
        QVERIFY(QCoro::waitFor(ParseOfflineQueue::flush(client)));
        QCOMPARE(server.requests().size(), qsizetype(2));
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Task").isEmpty());
    }

    // Before an update goes out, the fields the server changed too go to the
    // later change; the others are sent whatever the times.
    // clang-format off
    void mergeWithTheServersCopy_data() {
        // Each row gives the server's current object and the sorted keys left to send.
        QTest::addColumn<QByteArray>("server");  // the server's object now
        QTest::addColumn<QByteArray>("sent");    // what is left to send
        // Ours: name "mine" (was "orig") and level 3 (was 1), changed at 10:00.
        QTest::newRow("server unchanged") << QByteArray(R"({"name":"orig","level":1,"updateTime":{"__type":"Date","iso":"2026-01-01T09:00:00.000Z"}})") << QByteArray("level,name,updateTime");
        // The server changed "name" at 11:00, after our 10:00, so its name wins. The time is not
        // sent either, since the server's is later, and only "level" remains.
        QTest::newRow("the same field changed there later") << QByteArray(R"({"name":"theirs","level":1,"updateTime":{"__type":"Date","iso":"2026-01-01T11:00:00.000Z"}})") << QByteArray("level");
        // The server changed "name" at 09:30, before our change, so our value is kept. A level of
        // 1.0 counts as equal to the base value 1.
        QTest::newRow("the same field changed there earlier") << QByteArray(R"({"name":"theirs","level":1.0,"updateTime":{"__type":"Date","iso":"2026-01-01T09:30:00.000Z"}})") << QByteArray("level,name,updateTime");
        // The server changed only a field we do not send. Our name and level go out, but not the
        // earlier time.
        QTest::newRow("another field changed there later") << QByteArray(R"({"name":"orig","note":"x","level":1,"updateTime":{"__type":"Date","iso":"2026-01-01T11:00:00.000Z"}})") << QByteArray("level,name");
        // Both fields changed there after our change, so nothing is left to send.
        QTest::newRow("every field changed there later") << QByteArray(R"({"name":"theirs","level":2,"updateTime":{"__type":"Date","iso":"2026-01-01T11:00:00.000Z"}})") << QByteArray("");
    }
    // clang-format on

    void mergeWithTheServersCopy() {
        QFETCH(QByteArray, server);
        QFETCH(QByteArray, sent);
        const json::object body =
            json::parse(R"({"name":"mine","level":3,"updateTime":{"__type":"Date","iso":"2026-01-01T10:00:00.000Z"}})")
                .as_object();
        ParseOfflineQueue::Merge merge;
        merge.base = json::parse(
                         R"({"name":"orig","level":1,"updateTime":{"__type":"Date","iso":"2026-01-01T08:00:00.000Z"}})")
                         .as_object();
        merge.timeKey = QStringLiteral("updateTime");
        // The keys are sorted before joining, so field order does not affect the comparison.
        const json::object left = ParseOfflineQueue::mergedWithServer(body, merge,
                                                                      json::parse(server.toStdString()).as_object());
        QStringList keys;
        for (const auto& field : left)
            keys.append(QString::fromUtf8(field.key().data(), qsizetype(field.key().size())));
        keys.sort();
        QCOMPARE(keys.join(','), QString::fromLatin1(sent));
    }

    // Two changes of one object queued before either was sent go out as one
    // update with the fields of both; each field keeps the server value it
    // was first changed from.
    void queuedChangesOfOneObjectAddUp() {
        FakeHttpServer server;
        auto client = signedInClient(server, "u1");
        const json::object at10 = json::parse(R"({"__type":"Date","iso":"2026-01-01T10:00:00.000Z"})").as_object();
        ParseOfflineQueue::Merge first{json::object{{"name", "orig"}}, QStringLiteral("updateTime")};
        // The base holds the server value each field had before our change.
        QVERIFY(ParseOfflineQueue::queueSave(*client, "Task", "t1", json::object{{"name", "one"}}, first));
        ParseOfflineQueue::Merge second{json::object{{"name", "one"}, {"note", ""}}, QStringLiteral("updateTime")};
        // The second change's base holds the first queued value for name, yet the merged entry
        // keeps "orig" from the first, as this slot's comment describes.
        QVERIFY(ParseOfflineQueue::queueSave(
            *client, "Task", "t1", json::object{{"name", "two"}, {"note", "n"}, {"updateTime", at10}}, second));
        // Another field was changed there later; name and note are as they were.
        server.enqueue(HttpAnswer::json(200, R"({"objectId":"t1","name":"orig","note":"","level":2,)"
                                             R"("updateTime":{"__type":"Date","iso":"2026-01-01T11:00:00.000Z"}})"));
        // Flushing first fetches the server's copy (the GET answer above) for the merge, then
        // sends the PUT with this answer.
        server.enqueue(HttpAnswer::json(200, R"({"updatedAt":"2026-01-01T00:00:00.000Z"})"));
        QVERIFY(QCoro::waitFor(ParseOfflineQueue::flush(client)));
        QCOMPARE(server.requests().size(), qsizetype(2));
        QVERIFY(server.requests()[0].line.startsWith("GET /parse/classes/Task/t1"));
        QVERIFY(server.requests()[1].line.startsWith("PUT /parse/classes/Task/t1"));
        const json::object put = json::parse(server.requests()[1].body.toStdString()).as_object();
        // The PUT carries name and note from both queued changes, but not updateTime, because the
        // server's time of 11:00 is later than ours.
        QCOMPARE(put, (json::object{{"name", "two"}, {"note", "n"}}));
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Task").isEmpty());
    }

    // A change made while the previous one of the same object is on its way
    // goes after it, never before.
    void changesOfOneObjectGoInOrder() {
        FakeHttpServer server;
        auto client = signedInClient(server, "u1");
        // Both saves start before either is awaited, so they overlap.
        auto first = ParseOfflineQueue::save(client, task("t1", "older"));
        auto second = ParseOfflineQueue::save(client, task("t1", "newer"));
        // The later save is awaited first, yet the server still received "older" before "newer".
        QVERIFY(QCoro::waitFor(second));
        QVERIFY(QCoro::waitFor(first));
        QCOMPARE(server.requests().size(), qsizetype(2));
        QVERIFY(server.requests()[0].body.contains("\"older\""));
        QVERIFY(server.requests()[1].body.contains("\"newer\""));
        QVERIFY(ParseOfflineQueue::pendingSaves(*client, "Task").isEmpty());
    }
};

// Runs the slots under a QCoreApplication; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(ParseOfflineQueueTest)
#include "parse_offline_queue_test.moc"
