/*
 * Checks against a live Parse Server that each user's records stay that user's. send() makes
 * client requests carrying only the application id and an optional session. countOnServer() counts
 * with the master key, so it also sees objects no client could read. initTestCase signs up an
 * owner and another user once, and the slots check creates under varied ACLs, closed lists, closed
 * class creation, the owner's own access, and the clean-up that follows deleting a user, files
 * included.
 */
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
        // 0 when no HTTP status arrived, e.g. after the 10-second limit. body stays empty when the
        // answer is not a JSON object.
        int status = 0;
        json::object body;
    };
    struct User {
        // Both fields are empty when sign-up failed.
        QString id;
        QString token;
    };

    QNetworkAccessManager net_;
    // Suffix unique to this run, so names and markers do not meet those of earlier runs.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    User a_, b_;

    // A client request: no master key, with `token` as its session when given.
    Answer send(const QByteArray& verb, const QString& path, const json::object& body = {}, const QString& token = {}) {
        // Never sends a master key. A session header is added only for a non-empty token.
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
        // Only an answer that parses to a JSON object is kept.
        if (auto v = jsonutil::parse(reply->readAll()); v && v->is_object()) out.body = v->as_object();
        reply->deleteLater();
        return out;
    }

    // Logs a failed status, so an empty user in initTestCase shows its cause.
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

    // Only the given user may read and write; there is no public entry.
    static json::object ownerAcl(const QString& userId) {
        json::object acl;
        acl[jsonutil::toJsonString(userId)] = json::object{{"read", true}, {"write", true}};
        return acl;
    }

    // How many objects of `className` carry `marker` as their note, whoever
    // may read them.
    int countOnServer(const QString& className, const QString& marker) {
        // Builds the where clause {"note":marker} and percent-encodes it into the query.
        const QString where = QString::fromUtf8(QUrl::toPercentEncoding(
            QString::fromStdString(json::serialize(json::object{{"note", jsonutil::toJsonString(marker)}}))));
        const auto answer = testsupport::masterRequest("GET",
                                                       "/classes/" + className + "?count=1&limit=0&where=" + where);
        // -1 on a failed request; no expected count equals it.
        if (answer.status != 200) return -1;
        // count=1 with limit=0 returns just the count, with no results.
        return int(answer.body.as_object().at("count").to_number<std::int64_t>());
    }

    // Uploads `bytes` as a file with the session `token`; its name and URL.
    std::pair<QString, QString> upload(const QString& name, const QByteArray& bytes, const QString& token) {
        // Returns an empty pair when the answer has no url, which callers check through the url
        // part.
        QNetworkRequest req(QUrl(testsupport::parseUrl() + "/files/" + name));
        req.setRawHeader("X-Parse-Application-Id", "morvik");
        req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        QNetworkReply* reply = net_.post(req, bytes);
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        std::pair<QString, QString> out;
        if (auto v = jsonutil::parse(reply->readAll()); v && v->is_object() && v->as_object().contains("url"))
            out = {jsonutil::toQString(v->as_object().at("name").as_string()),
                   jsonutil::toQString(v->as_object().at("url").as_string())};
        reply->deleteLater();
        return out;
    }

    // Fetches the URL with no headers at all, as anyone holding the link would. 0 when no answer
    // came.
    int fileStatus(const QString& url) {
        QNetworkReply* reply = net_.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private slots:
    // With no backend URL configured, returns before signing up.
    void initTestCase() {
        if (testsupport::parseUrl().isEmpty()) return;
        a_ = signUp("owner");
        b_ = signUp("other");
        QVERIFY(!a_.token.isEmpty() && !b_.token.isEmpty());
    }

    // Seven rows per class, 35 in all. Only the owner with an owner-only ACL is accepted.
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
        // e.g. "<run>-task: owner's own" in lower case: unique per row and run, so the count finds
        // only this row's object.
        const QString marker =
            QStringLiteral("%1-%2-%3").arg(run_, QString::fromLatin1(QTest::currentDataTag())).toLower();
        json::object body{{"note", jsonutil::toJsonString(marker)}};
        // Starts from the owner-only ACL. "owner read-only" replaces it whole with a read-only
        // entry.
        json::object access = ownerAcl(a_.id);
        if (acl == "owner+public") access["*"] = json::object{{"read", true}};
        if (acl == "owner+other") access[jsonutil::toJsonString(b_.id)] = json::object{{"read", true}, {"write", true}};
        if (acl == "owner read-only")
            access = json::object{{jsonutil::toJsonString(a_.id), json::object{{"read", true}}}};
        if (acl != "none") body["ACL"] = access;
        // Anonymous rows get an empty token, so send() adds no session header.
        const QString token = who == "owner" ? a_.token : who == "other" ? b_.token : QString();

        const Answer created = send("POST", "/classes/" + className, body, token);
        // A refused row must get a 4xx or 5xx and leave nothing stored. The master-key count would
        // show an object even if no client could see it.
        if (!accepted) {
            QVERIFY2(created.status >= 400, qPrintable(QString::number(created.status)));
            QCOMPARE(countOnServer(className, marker), 0);
            return;
        }
        QCOMPARE(created.status, 201);
        // Exactly one object with this marker, so one save made one object.
        QCOMPARE(countOnServer(className, marker), 1);
        const QString id = jsonutil::toQString(created.body.at("objectId").as_string());
        // The owner reads and changes it; nobody else sees it; it cannot be
        // opened up afterwards.
        QCOMPARE(send("GET", "/classes/" + className + "/" + id, {}, a_.token).status, 200);
        QCOMPARE(send("PUT", "/classes/" + className + "/" + id, {{"note", "renamed"}}, a_.token).status, 200);
        QVERIFY(send("GET", "/classes/" + className + "/" + id, {}, b_.token).status >= 400);
        QVERIFY(send("GET", "/classes/" + className + "/" + id).status >= 400);
        // Opening the owner's own object to everyone is refused, and it stays unreadable without a
        // session.
        json::object opened = ownerAcl(a_.id);
        opened["*"] = json::object{{"read", true}, {"write", true}};
        QVERIFY(send("PUT", "/classes/" + className + "/" + id, {{"ACL", opened}}, a_.token).status >= 400);
        QVERIFY(send("GET", "/classes/" + className + "/" + id).status >= 400);
        // The other user cannot delete it; the owner can, which also leaves nothing behind.
        QVERIFY(send("DELETE", "/classes/" + className + "/" + id, {}, b_.token).status >= 400);
        QCOMPARE(send("DELETE", "/classes/" + className + "/" + id, {}, a_.token).status, 200);
    }

    // Without a session nothing of the record classes can be listed or
    // counted; the user list is closed to every client, signed in or not.
    void listsAreClosed_data() {
        // Each row gives a path, whether a_'s session is sent, and whether a 200 is expected.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("allowed");
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"}) {
            QTest::addRow("%s anonymous", cls) << QStringLiteral("/classes/%1").arg(cls) << false << false;
            QTest::addRow("%s count anonymous", cls)
                << QStringLiteral("/classes/%1?count=1&limit=0").arg(cls) << false << false;
            QTest::addRow("%s signed in", cls) << QStringLiteral("/classes/%1").arg(cls) << true << true;
        }
        // The user list stays closed even with a session, by either route.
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
            // A refusal must not carry a results list.
            QVERIFY(!r.body.contains("results"));
        }
    }

    // Only the set-up makes classes; a client's object of a new class is refused.
    void clientsCannotCreateClasses() {
        REQUIRE_TEST_BACKEND();
        // A class name unique to this run, so it cannot already exist.
        const QString cls = "Planted" + run_;
        QVERIFY(send("POST", "/classes/" + cls, {{"n", 1}}).status >= 400);
        QVERIFY(send("POST", "/classes/" + cls, {{"n", 1}, {"ACL", ownerAcl(a_.id)}}, a_.token).status >= 400);
        // 400 from the schema lookup shows that neither attempt created the class.
        QCOMPARE(testsupport::masterRequest("GET", "/schemas/" + cls).status, 400);
    }

    // The user's own record and sign-in keep working.
    void ownUserStaysReachable() {
        REQUIRE_TEST_BACKEND();
        // With a_'s session, /users/me must return a_'s own record.
        const Answer me = send("GET", "/users/me", {}, a_.token);
        QCOMPARE(me.status, 200);
        QCOMPARE(jsonutil::toQString(me.body.at("objectId").as_string()), a_.id);
        // Signs in by the username and password rule signUp uses.
        QCOMPARE(send("GET", "/login?username=owner_" + run_ + "&password=pw-owner_" + run_).status, 200);
    }

    // A user deleted without the application's own clean-up (an old client,
    // the dashboard) leaves nothing: the records the user owned go, with
    // their pictures, and the session stops working. A picture another
    // event still shows stays until that event goes too.
    void deletedUserLeavesNothing() {
        REQUIRE_TEST_BACKEND();
        // Fresh users, so deleting one touches neither a_ nor b_.
        const User gone = signUp("gone");
        const User keeper = signUp("keeper");
        QVERIFY(!gone.token.isEmpty() && !keeper.token.isEmpty());
        const QString marker = "cleanup-" + run_;
        // Both files are uploaded by the user who will be deleted. "shared" is later also used by
        // keeper's Task.
        const auto own = upload("own.png", QByteArray(80, 'o'), gone.token);
        const auto shared = upload("shared.png", QByteArray(80, 's'), gone.token);
        QVERIFY(!own.second.isEmpty() && !shared.second.isEmpty());
        auto file = [](const std::pair<QString, QString>& f) {
            return json::object{{"__type", "File"},
                                {"name", jsonutil::toJsonString(f.first)},
                                {"url", jsonutil::toJsonString(f.second)}};
        };
        // One marked record per class, owned by the user who will be deleted.
        json::object mine{{"note", jsonutil::toJsonString(marker)}, {"ACL", ownerAcl(gone.id)}};
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"})
            QCOMPARE(send("POST", QStringLiteral("/classes/%1").arg(cls), mine, gone.token).status, 201);
        // Two more Tasks with pictures. Marked Tasks are then 3 of gone's plus 1 of keeper's,
        // which is the 4 checked below.
        json::object withOwn = mine;
        withOwn["picture"] = file(own);
        QCOMPARE(send("POST", "/classes/Task", withOwn, gone.token).status, 201);
        json::object withShared = mine;
        withShared["picture"] = file(shared);
        QCOMPARE(send("POST", "/classes/Task", withShared, gone.token).status, 201);
        json::object kept{
            {"note", jsonutil::toJsonString(marker)}, {"ACL", ownerAcl(keeper.id)}, {"picture", file(shared)}};
        const Answer keeperTask = send("POST", "/classes/Task", kept, keeper.token);
        QCOMPARE(keeperTask.status, 201);
        QCOMPARE(countOnServer("Task", marker), 4);

        // The user deletes itself with its own session, without the application's clean-up.
        QCOMPARE(send("DELETE", "/users/" + gone.id, {}, gone.token).status, 200);

        // Clean-up may finish after the answer, so the counts are polled for up to 5 seconds. Only
        // keeper's Task remains, hence 1.
        QTRY_COMPARE_WITH_TIMEOUT(countOnServer("Task", marker), 1, 5000);
        for (const char* cls : {"Tomato", "Schedule", "DailySummary", "Note"})
            QTRY_COMPARE_WITH_TIMEOUT(countOnServer(cls, marker), 0, 5000);
        // The picture only gone used disappears. The shared one stays while keeper's Task still
        // shows it.
        QTRY_COMPARE_WITH_TIMEOUT(fileStatus(own.second), 404, 5000);
        QCOMPARE(fileStatus(shared.second), 200);
        // The deleted user's session stops working, while keeper's still answers.
        QTRY_VERIFY_WITH_TIMEOUT(send("GET", "/users/me", {}, gone.token).status >= 400, 5000);
        QCOMPARE(send("GET", "/users/me", {}, keeper.token).status, 200);

        // The last event that shows the shared picture takes it along.
        const QString keeperId = jsonutil::toQString(keeperTask.body.at("objectId").as_string());
        // Deleting the last Task that shows the shared picture removes that file too.
        QCOMPARE(send("DELETE", "/classes/Task/" + keeperId, {}, keeper.token).status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(fileStatus(shared.second), 404, 5000);
    }
};

QTEST_GUILESS_MAIN(BackendSecurityTest)
#include "backend_security_test.moc"
