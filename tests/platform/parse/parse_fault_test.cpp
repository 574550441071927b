/*
 * Runs ParseClient against a local fake HTTP server to check request headers, how the session
 * token is sent and dropped, what reaches the log, and how each server or connection failure
 * becomes an error code, HTTP status and message. Coroutine calls are driven synchronously with
 * QCoro::waitFor. The server records every request, so slots inspect request lines and headers
 * afterwards. answerOf supplies the scripted answer for each Fault row, and clientFor builds a
 * client aimed at the server's /parse/ path.
 */
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include "parse/memory_state_store.h"
#include "parse/parse_client.h"
#include "support/capture_stderr.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"

using namespace parse;

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

namespace {

// The answers of the faults below, for any request.
enum class Fault { ServerErrorHtml, ServerErrorJson, NotJson, Hang, Cut };

// Gives the scripted server answer for each fault; every request made to that server gets the same
// answer.
HttpAnswer answerOf(Fault fault) {
    switch (fault) {
    case Fault::ServerErrorHtml: return HttpAnswer::reply(500, "<html>boom</html>", "text/html");
    case Fault::ServerErrorJson: return HttpAnswer::json(500, "{\"code\":1,\"error\":\"internal failure\"}");
    // The status is 200 and the body is cut-off JSON, so only parsing can fail.
    case Fault::NotJson: return HttpAnswer::json(200, "{\"status\":");
    case Fault::Hang: return HttpAnswer::hang();
    case Fault::Cut: return HttpAnswer::cut();
    }
    // Gives an empty answer for an int cast to Fault that matches no case.
    return {};
}

// A plain successful JSON answer, used where the answer content does not matter.
const HttpAnswer kHealthy = HttpAnswer::json(200, "{\"status\":\"ok\"}");

}  // namespace

class ParseFaultTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<ParseClient> clientFor(const FakeHttpServer& server, int timeoutMs = 5000) {
        ParseClientSettings s;
        s.serverUrl = server.url(u"/parse/");
        s.requestTimeoutMs = timeoutMs;
        return ParseClient::create(s);
    }

private slots:
    void headersFollowTheSession() {
        FakeHttpServer server(kHealthy);
        auto client = clientFor(server);
        // No user is signed in yet, so this first request must carry no session token.
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());

        ParseUser user;
        user.setObjectId("u1");
        user.setSessionToken("r:signed-in-token");
        client->setCurrentUser(user);
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        // Never with a log-in: a stale token would make the server refuse it.
        QCoro::waitFor(client->logIn("someone", "secret"));

        // The three requests are config without a user, config with a user, and log-in.
        const auto& seen = server.requests();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].line, QByteArray("GET /parse/config HTTP/1.1"));
        for (const auto& r : seen) {
            const auto& h = r.headers;
            // The application id, content type and user agent go on every request, and neither the
            // master key nor the client key is ever sent.
            QCOMPARE(h.value("x-parse-application-id"), QByteArray("morvik"));
            QCOMPARE(h.value("content-type"), QByteArray("application/json"));
            QCOMPARE(h.value("user-agent"), QByteArray("Plimsol Parse SDK 7.0.1"));
            QVERIFY(!h.contains("x-parse-master-key"));
            QVERIFY(!h.contains("x-parse-client-key"));
        }
        QVERIFY(!seen[0].headers.contains("x-parse-session-token"));
        // After setCurrentUser the user's token is attached to ordinary requests.
        QCOMPARE(seen[1].header("x-parse-session-token"), QByteArray("r:signed-in-token"));
        QCOMPARE(seen[2].line, QByteArray("POST /parse/login HTTP/1.1"));
        QVERIFY(!seen[2].headers.contains("x-parse-session-token"));
    }

    void logOutSendsTheEndedSessionOnceAndForgetsIt() {
        FakeHttpServer server(HttpAnswer::json(200, "{}"));
        auto client = clientFor(server);
        ParseUser user;
        user.setObjectId("u1");
        user.setSessionToken("r:ending");
        client->setCurrentUser(user);

        // The log-out request itself still carries the token it ends. After it the client has no
        // user, so the next request goes out without a token.
        QVERIFY(QCoro::waitFor(client->logOut()).success());
        QVERIFY(!client->isSignedIn());
        QVERIFY(!client->currentUser());
        QCOMPARE(server.requests().last().header("x-parse-session-token"), QByteArray("r:ending"));
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        QVERIFY(!server.requests().last().headers.contains("x-parse-session-token"));
    }

    // By default a request logs its method, path and status and no body:
    // event names and notes stay out of the log. MORVIK_DEBUG_BACKEND=1
    // adds both bodies, the password still redacted.
    void bodiesAreLoggedOnlyWhenAskedFor_data() {
        QTest::addColumn<bool>("debug");
        QTest::newRow("default") << false;
        QTest::newRow("MORVIK_DEBUG_BACKEND=1") << true;
    }
    // Each run saves an object and logs in, then searches the captured stderr for text that should
    // or should not appear.
    void bodiesAreLoggedOnlyWhenAskedFor() {
        QFETCH(bool, debug);
        FakeHttpServer server(
            HttpAnswer::json(200, "{\"objectId\":\"o1\",\"name\":\"answered plan\",\"sessionToken\":\"r:leaked\"}"));
        auto client = clientFor(server);
        // The variable is set before the calls and removed afterwards, so later slots run with
        // default logging.
        if (debug) qputenv("MORVIK_DEBUG_BACKEND", "1");
        const QByteArray log = captureStderr([&] {
            ParseObject task("Task");
            task.set("name", QStringLiteral("secret plan"));
            QVERIFY(QCoro::waitFor(client->save(task)).success());
            QCoro::waitFor(client->logIn("someone", "pass-word-1"));
        });
        qunsetenv("MORVIK_DEBUG_BACKEND");
        // Paths are logged relative to the base URL, without the /parse/ prefix.
        QVERIFY2(log.contains("POST classes/Task"), log.constData());
        QVERIFY2(log.contains("POST login"), log.constData());
        QVERIFY2(log.contains("200"), log.constData());
        // Both the sent name and the answered name appear only in debug mode.
        QCOMPARE(log.contains("secret plan"), debug);
        QCOMPARE(log.contains("answered plan"), debug);
        // The password and the token from the answer never appear, whichever mode is on.
        QVERIFY(!log.contains("pass-word-1"));
        QVERIFY(!log.contains("r:leaked"));
    }

    void withoutAServerNothingIsSent() {
        FakeHttpServer server(kHealthy);
        // A client with no server URL reports itself unconfigured and refuses every call with
        // NotInitialized.
        ParseClientSettings s;  // no address
        auto client = ParseClient::create(s);
        QVERIFY(!client->isConfigured());
        const auto health = QCoro::waitFor(client->health());
        QVERIFY(!health.success());
        QCOMPARE(health.errorCode(), ErrorCode::NotInitialized);
        QCOMPARE(health.errorMessage(), QString("no backend configured"));
        QCOMPARE(QCoro::waitFor(client->logIn("a", "b")).errorCode(), ErrorCode::NotInitialized);
        QCOMPARE(QCoro::waitFor(client->find(ParseQuery("Task"))).errorCode(), ErrorCode::NotInitialized);
        // The server counted no connections, so the refusal happens before any network use.
        QCOMPARE(server.connections(), 0);
    }

    void faultsGiveClearErrors_data() {
        // The fault is passed as an int and cast back to Fault in the test function.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 page") << int(Fault::ServerErrorHtml) << ErrorCode::InternalServerError << 500
                                  << "the server answered HTTP 500";
        // A JSON error body passes its own code and message through in place of the generic HTTP
        // 500 text.
        QTest::newRow("500 error JSON") << int(Fault::ServerErrorJson) << 1 << 500 << "internal failure";
        QTest::newRow("broken JSON") << int(Fault::NotJson) << ErrorCode::InvalidJson << 200
                                     << "the server's answer is not valid JSON";
        // Status 0 means no HTTP answer arrived; the message names the 300 ms timeout given to
        // clientFor.
        QTest::newRow("timeout") << int(Fault::Hang) << ErrorCode::Timeout << 0
                                 << "the server did not answer within 300 ms";
        QTest::newRow("cut connection") << int(Fault::Cut) << ErrorCode::ConnectionFailed << 0
                                        << "the server closed the connection before answering";
    }
    void faultsGiveClearErrors() {
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(int, httpStatus);
        QFETCH(QString, message);
        FakeHttpServer server(answerOf(Fault(fault)));
        auto client = clientFor(server, 300);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto health = QCoro::waitFor(client->health());
        // Taking well under 4 s shows the 300 ms limit was applied, not the 5000 ms default.
        QVERIFY(elapsed.elapsed() < 4000);
        QVERIFY(!health.success());
        QCOMPARE(health.errorCode(), code);
        QCOMPARE(health.httpStatus(), httpStatus);
        QCOMPARE(health.errorMessage(), message);
    }

    void refusedConnectionIsReported() {
        ParseClientSettings s;
        // A URL on which nothing listens, so the connection is refused.
        s.serverUrl = testsupport::deadServerUrl();
        auto client = ParseClient::create(s);
        const auto health = QCoro::waitFor(client->health());
        QCOMPARE(health.errorCode(), ErrorCode::ConnectionFailed);
        // The message has a fixed prefix followed by the underlying reason, which may vary.
        QVERIFY2(health.errorMessage().startsWith("cannot reach the server: "), qPrintable(health.errorMessage()));
    }

    void aStoredUserIsSignedInAgain() {
        FakeHttpServer server(kHealthy);
        auto store = std::make_shared<MemoryStateStore>();
        // A user saved in the state store is read back when the client is created, with no request
        // needed.
        store->set(ParseStateStore::kUserKey, "{\"objectId\":\"u7\",\"username\":\"ann\",\"sessionToken\":\"r:kept\"}");
        ParseClientSettings s;
        s.serverUrl = server.url();
        auto client = ParseClient::create(s, store);
        QVERIFY(client->isSignedIn());
        QCOMPARE(client->currentUser()->username(), QString("ann"));
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        // The restored token is sent on the next request.
        QCOMPARE(server.requests().last().header("x-parse-session-token"), QByteArray("r:kept"));
    }
};

QTEST_GUILESS_MAIN(ParseFaultTest)
#include "parse_fault_test.moc"
