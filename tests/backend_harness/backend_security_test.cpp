#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUuid>

#include "support/parse_master.h"
#include "support/test_backend.h"

namespace json = boost::json;

// The backend we ship keeps every user's records to that user: against the
// real server, no client without a session, and no other user, can put an
// object into someone's data; the owner's own objects are taken.
class BackendSecurityTest : public QObject {
    Q_OBJECT

    struct Answer {
        int status = 0;
        json::object body;
    };
    struct User {
        QString id;
        QString token;
    };

    QNetworkAccessManager net_;
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    User a_, b_;

    // A client request: no master key, with `token` as its session when given.
    Answer send(const QByteArray& verb, const QString& path, const json::object& body = {}, const QString& token = {}) {
        QNetworkRequest req(QUrl(testsupport::parseUrl() + path));
        req.setRawHeader("X-Parse-Application-Id", "morvik");
        if (!token.isEmpty()) req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = net_.sendCustomRequest(
            req, verb, body.empty() ? QByteArray() : QByteArray::fromStdString(json::serialize(body)));
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (auto v = jsonutil::parse(reply->readAll()); v && v->is_object()) out.body = v->as_object();
        reply->deleteLater();
        return out;
    }

    User signUp(const QString& who) {
        const QString name = who + "_" + run_;
        const Answer r = send(
            "POST", "/users",
            {{"username", jsonutil::toJsonString(name)}, {"password", jsonutil::toJsonString("pw-" + name)}});
        if (r.status != 201) qWarning() << "sign-up failed" << r.status;
        if (r.status != 201) return {};
        return {jsonutil::toQString(r.body.at("objectId").as_string()),
                jsonutil::toQString(r.body.at("sessionToken").as_string())};
    }

    static json::object ownerAcl(const QString& userId) {
        json::object acl;
        acl[jsonutil::toJsonString(userId)] = json::object{{"read", true}, {"write", true}};
        return acl;
    }

    // How many objects of `className` carry `marker`, whoever may read them.
    int countOnServer(const QString& className, const QString& marker) {
        const QString where = QString::fromUtf8(QUrl::toPercentEncoding(
            QString::fromStdString(json::serialize(json::object{{"marker", jsonutil::toJsonString(marker)}}))));
        const auto answer = testsupport::masterRequest("GET",
                                                       "/classes/" + className + "?count=1&limit=0&where=" + where);
        if (answer.status != 200) return -1;
        return int(answer.body.as_object().at("count").to_number<std::int64_t>());
    }

private slots:
    void initTestCase() {
        if (testsupport::parseUrl().isEmpty()) return;
        // The refusals are checked by counting objects that carry the test's
        // marker; on a fresh server no client may have added that field yet.
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"}) {
            const auto answer = testsupport::masterRequest(
                "PUT", QStringLiteral("/schemas/%1").arg(cls),
                QByteArray::fromStdString(json::serialize(json::object{
                    {"className", cls}, {"fields", json::object{{"marker", json::object{{"type", "String"}}}}}})));
            // 255: the field is there already.
            const auto* code = answer.body.is_object() ? answer.body.as_object().if_contains("code") : nullptr;
            QVERIFY2(answer.status == 200 || (code && code->is_int64() && code->as_int64() == 255), cls);
        }
        a_ = signUp("owner");
        b_ = signUp("other");
        QVERIFY(!a_.token.isEmpty() && !b_.token.isEmpty());
    }

    void createsOnlyTheOwnersOwn_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("who");  // "anonymous", "other" or "owner"
        QTest::addColumn<QString>("acl");  // "owner", "owner+public", "owner+other", "owner read-only", "none"
        QTest::addColumn<bool>("accepted");
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"}) {
            const QString c = QString::fromLatin1(cls);
            QTest::addRow("%s: anonymous with the owner's ACL", cls) << c << "anonymous"
                                                                     << "owner" << false;
            QTest::addRow("%s: another user with the owner's ACL", cls) << c << "other"
                                                                        << "owner" << false;
            QTest::addRow("%s: owner, readable by everyone", cls) << c << "owner"
                                                                  << "owner+public" << false;
            QTest::addRow("%s: owner, shared with another user", cls) << c << "owner"
                                                                      << "owner+other" << false;
            QTest::addRow("%s: owner, read-only", cls) << c << "owner"
                                                       << "owner read-only" << false;
            QTest::addRow("%s: owner, no ACL", cls) << c << "owner"
                                                    << "none" << false;
            QTest::addRow("%s: owner's own", cls) << c << "owner"
                                                  << "owner" << true;
        }
    }
    void createsOnlyTheOwnersOwn() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, className);
        QFETCH(QString, who);
        QFETCH(QString, acl);
        QFETCH(bool, accepted);
        const QString marker =
            QStringLiteral("%1-%2-%3").arg(run_, QString::fromLatin1(QTest::currentDataTag())).toLower();
        json::object body{{"marker", jsonutil::toJsonString(marker)}, {"name", "planted"}};
        json::object access = ownerAcl(a_.id);
        if (acl == "owner+public") access["*"] = json::object{{"read", true}};
        if (acl == "owner+other") access[jsonutil::toJsonString(b_.id)] = json::object{{"read", true}, {"write", true}};
        if (acl == "owner read-only")
            access = json::object{{jsonutil::toJsonString(a_.id), json::object{{"read", true}}}};
        if (acl != "none") body["ACL"] = access;
        const QString token = who == "owner" ? a_.token : who == "other" ? b_.token : QString();

        const Answer created = send("POST", "/classes/" + className, body, token);
        if (!accepted) {
            QVERIFY2(created.status >= 400, qPrintable(QString::number(created.status)));
            QCOMPARE(countOnServer(className, marker), 0);
            return;
        }
        QCOMPARE(created.status, 201);
        QCOMPARE(countOnServer(className, marker), 1);
        const QString id = jsonutil::toQString(created.body.at("objectId").as_string());
        // The owner reads and changes it; nobody else sees it; it cannot be
        // opened up afterwards.
        QCOMPARE(send("GET", "/classes/" + className + "/" + id, {}, a_.token).status, 200);
        QCOMPARE(send("PUT", "/classes/" + className + "/" + id, {{"name", "renamed"}}, a_.token).status, 200);
        QVERIFY(send("GET", "/classes/" + className + "/" + id, {}, b_.token).status >= 400);
        QVERIFY(send("GET", "/classes/" + className + "/" + id).status >= 400);
        json::object opened = ownerAcl(a_.id);
        opened["*"] = json::object{{"read", true}, {"write", true}};
        QVERIFY(send("PUT", "/classes/" + className + "/" + id, {{"ACL", opened}}, a_.token).status >= 400);
        QVERIFY(send("GET", "/classes/" + className + "/" + id).status >= 400);
        QVERIFY(send("DELETE", "/classes/" + className + "/" + id, {}, b_.token).status >= 400);
        QCOMPARE(send("DELETE", "/classes/" + className + "/" + id, {}, a_.token).status, 200);
    }

    // Without a session nothing of the record classes can be listed or
    // counted; the user list is closed to every client, signed in or not.
    void listsAreClosed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("allowed");
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"}) {
            QTest::addRow("%s anonymous", cls) << QStringLiteral("/classes/%1").arg(cls) << false << false;
            QTest::addRow("%s count anonymous", cls)
                << QStringLiteral("/classes/%1?count=1&limit=0").arg(cls) << false << false;
            QTest::addRow("%s signed in", cls) << QStringLiteral("/classes/%1").arg(cls) << true << true;
        }
        QTest::newRow("_User anonymous") << "/classes/_User" << false << false;
        QTest::newRow("_User signed in") << "/classes/_User" << true << false;
        QTest::newRow("users signed in") << "/users" << true << false;
    }
    void listsAreClosed() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(bool, allowed);
        const Answer r = send("GET", path, {}, signedIn ? a_.token : QString());
        if (allowed) {
            QCOMPARE(r.status, 200);
        } else {
            QVERIFY2(r.status >= 400, qPrintable(QString::number(r.status)));
            QVERIFY(!r.body.contains("results"));
        }
    }

    // Only the set-up makes classes; a client's object of a new class is refused.
    void clientsCannotCreateClasses() {
        REQUIRE_TEST_BACKEND();
        const QString cls = "Planted" + run_;
        QVERIFY(send("POST", "/classes/" + cls, {{"n", 1}}).status >= 400);
        QVERIFY(send("POST", "/classes/" + cls, {{"n", 1}, {"ACL", ownerAcl(a_.id)}}, a_.token).status >= 400);
        QCOMPARE(testsupport::masterRequest("GET", "/schemas/" + cls).status, 400);
    }

    // The user's own record and sign-in keep working.
    void ownUserStaysReachable() {
        REQUIRE_TEST_BACKEND();
        const Answer me = send("GET", "/users/me", {}, a_.token);
        QCOMPARE(me.status, 200);
        QCOMPARE(jsonutil::toQString(me.body.at("objectId").as_string()), a_.id);
        QCOMPARE(send("GET", "/login?username=owner_" + run_ + "&password=pw-owner_" + run_).status, 200);
    }
};

QTEST_GUILESS_MAIN(BackendSecurityTest)
#include "backend_security_test.moc"
