#include <QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "parse/memory_state_store.h"
#include "parse/parse_client.h"
#include "support/capture_stderr.h"

using namespace parse;

// A one-trick HTTP server on loopback: records each request's headers and
// answers in the way the test chose, including not at all.
class FakeServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Json, ServerErrorHtml, ServerErrorJson, NotJson, Hang, Cut };

    Mode mode = Mode::Json;
    QByteArray jsonBody = "{\"status\":\"ok\"}";
    int connections = 0;
    QList<QHash<QByteArray, QByteArray>> headers;
    QList<QByteArray> requestLines;

    FakeServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/parse").arg(server_.serverPort()); }

private:
    void onData(QTcpSocket* s) {
        QByteArray& buf = buffers_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        QHash<QByteArray, QByteArray> h;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) h.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = h.value("content-length", "0").toLongLong();
        if (buf.size() < end + 4 + length) return;
        requestLines.append(lines.first().trimmed());
        headers.append(h);
        buffers_.remove(s);
        switch (mode) {
        case Mode::Json: answer(s, "200 OK", "application/json", jsonBody); break;
        case Mode::ServerErrorHtml: answer(s, "500 Internal Server Error", "text/html", "<html>boom</html>"); break;
        case Mode::ServerErrorJson:
            answer(s, "500 Internal Server Error", "application/json", "{\"code\":1,\"error\":\"internal failure\"}");
            break;
        case Mode::NotJson: answer(s, "200 OK", "application/json", "{\"status\":"); break;
        case Mode::Hang: break;
        case Mode::Cut: s->abort(); break;
        }
    }
    static void answer(QTcpSocket* s, const QByteArray& status, const QByteArray& type, const QByteArray& body) {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

class ParseFaultTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<ParseClient> clientFor(const FakeServer& server, int timeoutMs = 5000) {
        ParseClientSettings s;
        s.serverUrl = server.url() + "/";
        s.requestTimeoutMs = timeoutMs;
        return ParseClient::create(s);
    }

private slots:
    void headersFollowTheSession() {
        FakeServer server;
        auto client = clientFor(server);
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());

        ParseUser user;
        user.setObjectId("u1");
        user.setSessionToken("r:signed-in-token");
        client->setCurrentUser(user);
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        // Never with a log-in: a stale token would make the server refuse it.
        QCoro::waitFor(client->logIn("someone", "secret"));

        QCOMPARE(server.headers.size(), 3);
        QCOMPARE(server.requestLines[0], QByteArray("GET /parse/config HTTP/1.1"));
        for (const auto& h : server.headers) {
            QCOMPARE(h.value("x-parse-application-id"), QByteArray("morvik"));
            QCOMPARE(h.value("content-type"), QByteArray("application/json"));
            QCOMPARE(h.value("user-agent"), QByteArray("Plimsol Parse SDK 7.0.1"));
            QVERIFY(!h.contains("x-parse-master-key"));
            QVERIFY(!h.contains("x-parse-client-key"));
        }
        QVERIFY(!server.headers[0].contains("x-parse-session-token"));
        QCOMPARE(server.headers[1].value("x-parse-session-token"), QByteArray("r:signed-in-token"));
        QCOMPARE(server.requestLines[2], QByteArray("POST /parse/login HTTP/1.1"));
        QVERIFY(!server.headers[2].contains("x-parse-session-token"));
    }

    void logOutSendsTheEndedSessionOnceAndForgetsIt() {
        FakeServer server;
        server.jsonBody = "{}";
        auto client = clientFor(server);
        ParseUser user;
        user.setObjectId("u1");
        user.setSessionToken("r:ending");
        client->setCurrentUser(user);

        QVERIFY(QCoro::waitFor(client->logOut()).success());
        QVERIFY(!client->isSignedIn());
        QVERIFY(!client->currentUser());
        QCOMPARE(server.headers.last().value("x-parse-session-token"), QByteArray("r:ending"));
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        QVERIFY(!server.headers.last().contains("x-parse-session-token"));
    }

    // By default a request logs its method, path and status and no body:
    // event names and notes stay out of the log. MORVIK_DEBUG_BACKEND=1
    // adds both bodies, the password still redacted.
    void bodiesAreLoggedOnlyWhenAskedFor_data() {
        QTest::addColumn<bool>("debug");
        QTest::newRow("default") << false;
        QTest::newRow("MORVIK_DEBUG_BACKEND=1") << true;
    }
    void bodiesAreLoggedOnlyWhenAskedFor() {
        QFETCH(bool, debug);
        FakeServer server;
        server.jsonBody = "{\"objectId\":\"o1\",\"name\":\"answered plan\",\"sessionToken\":\"r:leaked\"}";
        auto client = clientFor(server);
        if (debug) qputenv("MORVIK_DEBUG_BACKEND", "1");
        const QByteArray log = captureStderr([&] {
            ParseObject task("Task");
            task.set("name", QStringLiteral("secret plan"));
            QVERIFY(QCoro::waitFor(client->save(task)).success());
            QCoro::waitFor(client->logIn("someone", "pass-word-1"));
        });
        qunsetenv("MORVIK_DEBUG_BACKEND");
        QVERIFY2(log.contains("POST classes/Task"), log.constData());
        QVERIFY2(log.contains("POST login"), log.constData());
        QVERIFY2(log.contains("200"), log.constData());
        QCOMPARE(log.contains("secret plan"), debug);
        QCOMPARE(log.contains("answered plan"), debug);
        QVERIFY(!log.contains("pass-word-1"));
        QVERIFY(!log.contains("r:leaked"));
    }

    void withoutAServerNothingIsSent() {
        FakeServer server;
        ParseClientSettings s;  // no address
        auto client = ParseClient::create(s);
        QVERIFY(!client->isConfigured());
        const auto health = QCoro::waitFor(client->health());
        QVERIFY(!health.success());
        QCOMPARE(health.errorCode(), ErrorCode::NotInitialized);
        QCOMPARE(health.errorMessage(), QString("no backend configured"));
        QCOMPARE(QCoro::waitFor(client->logIn("a", "b")).errorCode(), ErrorCode::NotInitialized);
        QCOMPARE(QCoro::waitFor(client->find(ParseQuery("Task"))).errorCode(), ErrorCode::NotInitialized);
        QCOMPARE(server.connections, 0);
    }

    void faultsGiveClearErrors_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 page") << int(FakeServer::Mode::ServerErrorHtml) << ErrorCode::InternalServerError << 500
                                  << "the server answered HTTP 500";
        QTest::newRow("500 error JSON") << int(FakeServer::Mode::ServerErrorJson) << 1 << 500 << "internal failure";
        QTest::newRow("broken JSON") << int(FakeServer::Mode::NotJson) << ErrorCode::InvalidJson << 200
                                     << "the server's answer is not valid JSON";
        QTest::newRow("timeout") << int(FakeServer::Mode::Hang) << ErrorCode::Timeout << 0
                                 << "the server did not answer within 300 ms";
        QTest::newRow("cut connection") << int(FakeServer::Mode::Cut) << ErrorCode::ConnectionFailed << 0
                                        << "the server closed the connection before answering";
    }
    void faultsGiveClearErrors() {
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(int, httpStatus);
        QFETCH(QString, message);
        FakeServer server;
        server.mode = FakeServer::Mode(mode);
        auto client = clientFor(server, 300);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto health = QCoro::waitFor(client->health());
        QVERIFY(elapsed.elapsed() < 4000);
        QVERIFY(!health.success());
        QCOMPARE(health.errorCode(), code);
        QCOMPARE(health.httpStatus(), httpStatus);
        QCOMPARE(health.errorMessage(), message);
    }

    void refusedConnectionIsReported() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        ParseClientSettings s;
        s.serverUrl = QStringLiteral("http://127.0.0.1:%1/parse").arg(port);
        auto client = ParseClient::create(s);
        const auto health = QCoro::waitFor(client->health());
        QCOMPARE(health.errorCode(), ErrorCode::ConnectionFailed);
        QVERIFY2(health.errorMessage().startsWith("cannot reach the server: "), qPrintable(health.errorMessage()));
    }

    void aStoredUserIsSignedInAgain() {
        FakeServer server;
        auto store = std::make_shared<MemoryStateStore>();
        store->set(ParseStateStore::kUserKey,
                   "{\"objectId\":\"u7\",\"username\":\"ann\",\"sessionToken\":\"r:kept\"}");
        ParseClientSettings s;
        s.serverUrl = server.url();
        auto client = ParseClient::create(s, store);
        QVERIFY(client->isSignedIn());
        QCOMPARE(client->currentUser()->username(), QString("ann"));
        QVERIFY(QCoro::waitFor(client->fetchConfig()).success());
        QCOMPARE(server.headers.last().value("x-parse-session-token"), QByteArray("r:kept"));
    }
};

QTEST_GUILESS_MAIN(ParseFaultTest)
#include "parse_fault_test.moc"
