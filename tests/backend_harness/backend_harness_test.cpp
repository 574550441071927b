/*
 * Checks the test harness itself against a live Parse Server: the health check answers, an object
 * posted with the application id reads back unchanged, and a foreign application id is refused
 * with 403. A shared send() helper blocks on a local event loop for each request, and the object
 * test has the harness create its class with the master key first.
 */
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include "support/parse_master.h"
#include "support/test_backend.h"

// Proves the harness: the real Parse Server answers its health check and
// stores and returns an object.
class BackendHarnessTest : public QObject {
    Q_OBJECT

    QNetworkAccessManager net_;

    // Waits up to 10 seconds on a local event loop. The status is written only when a pointer is
    // given. A body that is not a JSON object, or no answer at all, yields an empty object.
    QJsonObject send(const QByteArray& verb, const QString& path, const QJsonObject& body = {}, int* status = nullptr) {
        QNetworkRequest req(QUrl(testsupport::parseUrl() + path));
        req.setRawHeader("X-Parse-Application-Id", "morvik");
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = net_.sendCustomRequest(
            req, verb, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }

private slots:
    void healthCheckAnswers() {
        REQUIRE_TEST_BACKEND();
        int status = 0;
        QCOMPARE(send("GET", "/health", {}, &status).value("status").toString(), QString("ok"));
        QCOMPARE(status, 200);
    }

    void createsAndReadsAnObject() {
        REQUIRE_TEST_BACKEND();
        // Clients cannot create classes; the harness's master key can.
        QVERIFY(testsupport::ensureTestClass("HarnessProbe"));
        int status = 0;
        // Posts through the same client path the application uses; 201 means the object was
        // stored.
        const QJsonObject created = send("POST", "/classes/HarnessProbe", {{"name", "probe"}, {"n", 7}}, &status);
        QCOMPARE(status, 201);
        const QString id = created.value("objectId").toString();
        QVERIFY(!id.isEmpty());
        const QJsonObject read = send("GET", "/classes/HarnessProbe/" + id, {}, &status);
        QCOMPARE(status, 200);
        QCOMPARE(read.value("name").toString(), QString("probe"));
        QCOMPARE(read.value("n").toInt(), 7);
    }

    // Uses GET with a different application id. The server must answer 403.
    void wrongApplicationIdIsRefused() {
        REQUIRE_TEST_BACKEND();
        QNetworkRequest req(QUrl(testsupport::parseUrl() + "/classes/HarnessProbe"));
        req.setRawHeader("X-Parse-Application-Id", "someone-else");
        QNetworkReply* reply = net_.get(req);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(BackendHarnessTest)
#include "backend_harness_test.moc"
