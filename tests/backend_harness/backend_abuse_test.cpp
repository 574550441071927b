/*
 * Sends a signed-in client's hostile requests to a live Parse Server and checks that each is
 * answered, usually refused as the client's fault, while the server keeps answering its health
 * check. initTestCase signs up two run-unique users. Most slots then act as the first user,
 * building bodies in the shape the application writes and saving one object per class on first
 * need as an update target. A small TCP proxy appends X-Forwarded-For, so the master-key slot can
 * send from two loopback addresses and compare the answers. Other slots cover lockout, per-client
 * rate limits read from the environment, roles, stored file rights and the server's own security
 * report. QTest runs slots in declaration order, so the schema slot runs before any other slot
 * saves a record of its classes.
 */
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include "support/parse_master.h"
#include "support/test_backend.h"

namespace json = boost::json;
using testsupport::backendRequest;
using testsupport::Headers;
using testsupport::MasterAnswer;

namespace {

// Serializes a Boost.JSON value into the bytes sent as a request body.
QByteArray text(const json::value& value) { return QByteArray::fromStdString(json::serialize(value)); }

// Both 2xx (the odd body was taken) and 4xx (it was refused) pass. A 5xx, or 0 when no answer
// came, fails: 201 and 422 give true, 500 and 0 give false.
bool answeredAsAClientFault(int status) { return (status >= 200 && status < 300) || (status >= 400 && status < 500); }

// An ACL keyed by the user's objectId that grants read and write to that user alone. It has no "*"
// entry, so nobody else gets any right.
json::object ownerAcl(const QString& userId) {
    json::object acl;
    acl[jsonutil::toJsonString(userId)] = json::object{{"read", true}, {"write", true}};
    return acl;
}

// Wraps an ISO text in Parse's Date object form, the way the application stores its time fields.
json::object date(const char* iso) { return json::object{{"__type", "Date"}, {"iso", iso}}; }

// A reverse proxy as the README sets one up in front of the backend: it
// appends its peer's address to X-Forwarded-For and passes the request on.
// Requests through it have no body.
class ForwardingProxy : public QObject {
public:
    // Only wires new connections to accept(). Nothing is served until listen() succeeds.
    explicit ForwardingProxy(const QUrl& backend) : backend_(backend) {
        connect(&server_, &QTcpServer::newConnection, this, &ForwardingProxy::accept);
    }
    // Binds to loopback on a port the system picks; port() reports that port afterwards.
    bool listen() { return server_.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server_.serverPort(); }

private:
    // Drains every pending connection in a loop, because one newConnection signal can stand for
    // several. Each client socket deletes itself once it disconnects.
    void accept() {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { forward(client); });
        }
    }

    // Buffers a client's bytes until the blank line that ends the head. It then forwards the head
    // with one X-Forwarded-For value added. Bytes after the head are dropped, which is why
    // requests through the proxy have no body.
    void forward(QTcpSocket* client) {
        // operator[] inserts an empty buffer on a client's first read, so the append below always
        // has a target.
        QByteArray& request = pending_[client];
        request += client->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        // The head is still incomplete. Keep the bytes and wait for the next readyRead.
        if (end < 0) return;
        // The head excludes the closing CRLFCRLF, so the headers added below still come before the
        // fresh terminator appended at the end.
        QByteArray head = request.left(end);
        // Removing the entry here means any later bytes on this connection start a new buffer
        // instead of growing this one.
        pending_.remove(client);
        const QByteArray peer = client->peerAddress().toString().toLatin1();
        // Matches an existing X-Forwarded-For line in any letter case, only after a line break,
        // capturing its value up to the CR.
        const QRegularExpression forwarded(QStringLiteral("\r\nX-Forwarded-For: *([^\r]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (const auto m = forwarded.match(QString::fromLatin1(head)); m.hasMatch()) {
            head.replace(m.capturedStart(), m.capturedLength(),
                         "\r\nX-Forwarded-For: " + m.captured(1).toLatin1() + ", " + peer);
        } else {
            // No header yet: the peer becomes the whole chain.
            head += "\r\nX-Forwarded-For: " + peer;
        }
        // Asking the backend to close after its answer ends the upstream connection, and the
        // disconnected handler relies on that to end the client's side.
        head += "\r\nConnection: close\r\n\r\n";
        // Parenting the upstream socket to the client deletes it along with the client.
        auto* upstream = new QTcpSocket(client);
        // The client may be deleted when it disconnects. The QPointer turns null then, so late
        // upstream data is not written to a deleted socket.
        QPointer<QTcpSocket> to(client);
        // The head is captured by value and written only once the upstream connection is
        // established.
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, head] { upstream->write(head); });
        connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, to] {
            if (to) to->write(upstream->readAll());
        });
        connect(upstream, &QTcpSocket::disconnected, upstream, [to] {
            if (to) to->disconnectFromHost();
        });
        // Host and port come from the configured backend URL.
        upstream->connectToHost(backend_.host(), quint16(backend_.port()));
    }

    // The Parse Server URL whose host and port every forwarded request goes to.
    QUrl backend_;
    QTcpServer server_;
    // Bytes read so far from each client whose request head has not yet ended.
    QHash<QTcpSocket*, QByteArray> pending_;
};

// GET `path` through the proxy on `port` from the local address `source`;
// the answer's status, 0 when none came.
int getFrom(const QHostAddress& source, quint16 port, const QString& path, const Headers& headers) {
    // Lives on the stack, so the socket is gone when the function returns, whatever the answer.
    QTcpSocket socket;
    // Binding picks the source address the proxy sees as its peer. If binding fails the result is
    // 0, which matches no expected status.
    if (!socket.bind(source)) return 0;
    // A raw HTTP/1.1 request with a fixed Host and the application id. The caller's headers go on
    // their own lines, and the final blank line is added when writing.
    QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Parse-Application-Id: morvik";
    for (const auto& [name, value] : headers) request += "\r\n" + name + ": " + value;
    QByteArray answer;
    QEventLoop loop;
    // Writes only once connected, so nothing is lost before the connection exists.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request + "\r\n\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    // The answer is complete when the proxy closes the connection, which follows the backend's
    // close. The 10-second timer ends the wait otherwise.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    // "HTTP/1.1 403 Forbidden" splits on spaces into three parts, and the second gives 403. An
    // empty answer splits into one part and gives 0.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
}

}  // namespace

// The shipped backend probed as a stranger with an account would probe it:
// malformed values, fields of the wrong type, password guessing, the master
// key from behind the proxy, files and roles.
class BackendAbuseTest : public QObject {
    Q_OBJECT

    struct User {
        // A signed-up user: objectId, session token, and the username the lockout slot logs in
        // with. All three are empty when sign-up failed.
        QString id;
        QString token;
        QString name;
    };

    // Twelve hex characters of a fresh UUID. Suffixing usernames and role names with it keeps
    // reruns against the same server from colliding.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // a_ owns the records most slots send; b_ is the other user who tries to reach them.
    User a_, b_;
    // Filled by ownObject(). appShaped() reads the "Task" entry to point a Tomato at a_'s Task.
    QHash<QString, QString> ownObject_;  // class → an object of a_'s

    // Headers carrying only a session token; backendRequest supplies the rest of the client
    // request.
    static Headers session(const QString& token) { return {{"X-Parse-Session-Token", token.toUtf8()}}; }

    // The username is who_run_ and the password is "pw-" plus that username, the rule the lockout
    // slot relies on. Any status but 201 gives an empty User.
    User signUp(const QString& who, const Headers& headers = {}) {
        const QString name = who + "_" + run_;
        const MasterAnswer r = backendRequest(
            "POST", "/users",
            text(json::object{{"username", jsonutil::toJsonString(name)},
                              {"password", jsonutil::toJsonString("pw-" + name)}}),
            headers);
        if (r.status != 201) return {};
        const auto& body = r.body.as_object();
        return {jsonutil::toQString(body.at("objectId").as_string()),
                jsonutil::toQString(body.at("sessionToken").as_string()), name};
    }

    // True only for a 200 whose body is an object with "status" equal to "ok". A non-object body
    // or a missing or non-text field counts as unhealthy instead of throwing.
    static bool healthy() {
        const MasterAnswer health = backendRequest("GET", "/health");
        const auto* status = health.body.is_object() ? health.body.as_object().if_contains("status") : nullptr;
        return health.status == 200 && status && status->is_string() && status->get_string() == "ok";
    }

    // A record of `className` as the application writes it, owned by `owner`.
    json::object appShaped(const QString& className, const User& owner) {
        // Fields every class gets, including an ACL that lets only the owner in. Each known class
        // then adds its own fields; any other name keeps only these.
        json::object body{{"note", ""},
                          {"createdTime", date("2026-12-17T08:00:00.000Z")},
                          {"updateTime", date("2026-12-17T08:05:00.000Z")},
                          {"ACL", ownerAcl(owner.id)}};
        // One schedule item, shared by the Schedule and DailySummary bodies.
        const json::array items{json::object{{"startTime", "2026-12-17T09:00:00.000"}, {"content", "Read"}, {"rating", 3.0}}};
        if (className == "Task") {
            body.insert({{"name", "Plan"}, {"actionDate", date("2026-12-17T08:10:00.000Z")}, {"reminder", 2},
                         {"completedDates", json::array{"2026-12-16"}}, {"sortIndex", 0}, {"level", 1},
                         {"startTime", date("2026-12-17T10:00:00.000Z")}, {"endTime", date("2026-12-17T11:00:00.000Z")},
                         {"isAllDay", false}, {"repeatRule", "FREQ=DAILY"}, {"tags", json::array{"work"}},
                         {"tomatoes", json::array{}}, {"test", false}, {"deleted", false}, {"pinned", false}});
        } else if (className == "Tomato") {
            body.insert({{"startDate", date("2026-12-17T09:00:00.000Z")}, {"endDate", date("2026-12-17T09:25:00.000Z")},
                         {"isInterrupt", false}, {"status", 4}, {"type", 1}, {"mode", 0}, {"workDuration", 1500000},
                         {"count", 4}, {"which", 1}});
            // Points at a_'s Task only once one has been saved. Otherwise the Tomato goes without
            // a task field.
            if (ownObject_.contains("Task"))
                body["task"] = json::object{{"__type", "Pointer"},
                                            {"className", "Task"},
                                            {"objectId", jsonutil::toJsonString(ownObject_.value("Task"))}};
        } else if (className == "Schedule") {
            body.insert({{"items", items}, {"notice", true}, {"weekly", 1}});
        } else if (className == "DailySummary") {
            body.insert({{"items", items}, {"weekly", 3}, {"rating", 4.5}, {"summary", "[{\"insert\":\"Good day\\n\"}]"}});
        } else if (className == "Note") {
            body.insert({{"title", "Ideas"}, {"content", "[{\"insert\":\"one\\n\"}]"}});
        }
        // Returns a fresh object each call, so callers may change it freely.
        return body;
    }

    // A _User save updates the user's own record with PUT /users/<id>; every other class creates a
    // new object with POST. Both go with the given user's session.
    MasterAnswer save(const QString& className, const json::object& body, const User& as) {
        if (className == "_User") return backendRequest("PUT", "/users/" + as.id, text(body), session(as.token));
        return backendRequest("POST", "/classes/" + className, text(body), session(as.token));
    }

    // The id of an object of a_'s of `className`, saved when first asked for.
    QString ownObject(const QString& className) {
        // Created on the first request for a class. A failed create returns an empty id and caches
        // nothing, so the next call tries again.
        if (!ownObject_.contains(className)) {
            const MasterAnswer created = save(className, appShaped(className, a_), a_);
            if (created.status != 201) return {};
            // Caches the new objectId, so later update rows for this class all target the same
            // object.
            ownObject_[className] = jsonutil::toQString(created.body.as_object().at("objectId").as_string());
        }
        return ownObject_.value(className);
    }

private slots:
    // With no backend URL configured, returns before signing anyone up, so no check fails here.
    void initTestCase() {
        if (testsupport::parseUrl().isEmpty()) return;
        a_ = signUp("abuse_a");
        b_ = signUp("abuse_b");
        // Every later slot needs both sessions.
        QVERIFY(!a_.token.isEmpty() && !b_.token.isEmpty());
    }

    // Fields are declared with their types and locked: no user can add a
    // field or give one another type, so every user's own saves keep working
    // whatever another user sent first. First of all, so that on a fresh
    // server the poison comes before any record of its class.
    void schemaCannotBePoisoned_data() {
        // Each row pairs a class with a body that gives a field the wrong type, or adds a field
        // the application never sends.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QByteArray>("poison");
        QTest::newRow("Tomato status and workDuration as texts") << "Tomato" << QByteArray(R"({"status":"x","workDuration":"x"})");
        QTest::newRow("Tomato task as a text") << "Tomato" << QByteArray(R"({"task":"x"})");
        QTest::newRow("Schedule items as a text") << "Schedule" << QByteArray(R"({"items":"x"})");
        QTest::newRow("Task level and startTime as texts") << "Task" << QByteArray(R"({"level":"x","startTime":"x"})");
        QTest::newRow("Task with a field the app does not send") << "Task" << QByteArray(R"({"owner":"x"})");
        QTest::newRow("DailySummary rating as a text") << "DailySummary" << QByteArray(R"({"rating":"x"})");
        QTest::newRow("Note title as a number") << "Note" << QByteArray(R"({"title":5})");
        QTest::newRow("Note with a field the app does not send") << "Note" << QByteArray(R"({"shared":true})");
        QTest::newRow("_User tags as a text") << "_User" << QByteArray(R"({"tags":"x"})");
        QTest::newRow("_User with a field the app does not send") << "_User" << QByteArray(R"({"isAdmin":true})");
    }
    void schemaCannotBePoisoned() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, className);
        QFETCH(QByteArray, poison);
        // _User gets no ACL because its poison is a PUT onto b_'s own user record, not a new
        // object.
        auto body = jsonutil::parse(poison)->as_object();
        if (className != "_User") body["ACL"] = ownerAcl(b_.id);
        const MasterAnswer poisoned = save(className, body, b_);
        // The other user's poisoned save must be refused as a client fault, not taken and not
        // answered with a 5xx.
        QVERIFY2(poisoned.status >= 400 && poisoned.status < 500, qPrintable(QString::number(poisoned.status)));
        // Even the master key cannot add a field to the class schema.
        QVERIFY(testsupport::masterRequest("PUT", "/schemas/" + className, text(json::object{
            {"className", jsonutil::toJsonString(className)},
            {"fields", json::object{{"planted", json::object{{"type", "String"}}}}}})).status >= 400);

        json::object own;
        // _User fields in the form the application sends for its own user; other classes use the
        // application's full record shape.
        if (className == "_User") {
            own = json::object{{"tags", json::array{"study", "work"}}, {"nickname", "Ann"},
                               {"platform", "macos-14.5-en_US"}, {"aplUserId", "001.abc"}, {"aplIdToken", "token"}};
        } else {
            own = appShaped(className, a_);
        }
        // a_'s ordinary save must still work after b_'s attempt, showing the poison changed no
        // field's type.
        const MasterAnswer saved = save(className, own, a_);
        // A user-record PUT answers 200; a created object answers 201.
        QVERIFY2(saved.status == 200 || saved.status == 201, qPrintable(text(saved.body)));
    }

    // No body a signed-in user sends, to any record class or to the user's
    // own record, stops the server or fails it inside: each gets an answer
    // (taken, or refused as the client's fault) and the server stays up.
    void malformedBodiesLeaveTheServerUp_data() {
        QTest::addColumn<QString>("target");  // "<class> new", "<class> update" or "_User update"
        QTest::addColumn<QByteArray>("body");
        // %owner% is replaced with a_'s id when the row runs, so each body is owned by its sender
        // and any refusal comes from its malformed part.
        const QByteArray acl = "\"ACL\":{\"%owner%\":{\"read\":true,\"write\":true}}";
        // Nesting 100000 levels deep: objects here, lists below.
        const QByteArray deepObject = "{\"items\":[" + QByteArray("{\"a\":").repeated(100000) + "1" +
                                      QByteArray("}").repeated(100000) + "]," + acl + "}";
        const QByteArray deepList = "{\"tags\":" + QByteArray("[").repeated(100000) +
                                    QByteArray("]").repeated(100000) + "," + acl + "}";
        // A list of 50001 "a" texts: one first, then 50000 repeats.
        QByteArray hugeList = "{\"tags\":[\"a\"";
        hugeList += QByteArray(",\"a\"").repeated(50000) + "]," + acl + "}";
        // Bodies without the ACL fragment test a missing or malformed ACL itself.
        const QList<std::pair<const char*, QByteArray>> bodies{
            {"file without url, no ACL", R"({"x":{"__type":"File","name":"zz.jpg"}})"},
            {"file without url", R"({"picture":{"__type":"File","name":"zz.jpg"},)" + acl + "}"},
            {"file without name", R"({"picture":{"__type":"File","url":"files/zz.jpg"},)" + acl + "}"},
            {"file inside a list", R"({"tags":[{"__type":"File","name":"zz.jpg"}],)" + acl + "}"},
            {"file inside an Add", R"({"tags":{"__op":"Add","objects":[{"__type":"File","name":"z"}]},)" + acl + "}"},
            {"date text that does not parse", R"({"createdTime":{"__type":"Date","iso":"not a date"},)" + acl + "}"},
            {"date past the JavaScript range", R"({"createdTime":{"__type":"Date","iso":"+275760-09-13T00:00:00.001Z"},)" + acl + "}"},
            {"date 9e15 as text", R"({"createdTime":{"__type":"Date","iso":"9e15"},)" + acl + "}"},
            {"date -9e13 as text", R"({"updateTime":{"__type":"Date","iso":"-9e13"},)" + acl + "}"},
            {"date with a number iso", R"({"createdTime":{"__type":"Date","iso":9e15},)" + acl + "}"},
            {"date without iso", R"({"createdTime":{"__type":"Date"},)" + acl + "}"},
            {"number 9e15 for a date", R"({"createdTime":9e15,)" + acl + "}"},
            {"number -9e13 for a date", R"({"updateTime":-9e13,)" + acl + "}"},
            {"pointer to a missing class", R"({"task":{"__type":"Pointer","className":"NoSuchClass","objectId":"x"},)" + acl + "}"},
            {"pointer without id", R"({"task":{"__type":"Pointer","className":"Task"},)" + acl + "}"},
            {"relation to a missing class", R"({"x":{"__type":"Relation","className":"NoSuchClass"},)" + acl + "}"},
            {"unknown type", R"({"note":{"__type":"Bogus"},)" + acl + "}"},
            {"type that is a number", R"({"note":{"__type":5},)" + acl + "}"},
            {"geopoint off the globe", R"({"note":{"__type":"GeoPoint","latitude":500,"longitude":"x"},)" + acl + "}"},
            {"increment by a text", R"({"sortIndex":{"__op":"Increment","amount":"x"},)" + acl + "}"},
            {"unknown operation", R"({"note":{"__op":"Explode"},)" + acl + "}"},
            {"huge list", hugeList},
            {"deep nesting of objects", deepObject},
            {"deep nesting of lists", deepList},
            {"ACL as a text", R"({"note":"x","ACL":"everyone"})"},
            {"ACL as a list", R"({"note":"x","ACL":[1,2]})"},
            {"ACL as null", R"({"note":"x","ACL":null})"},
            {"ACL rights as texts", R"({"note":"x","ACL":{"%owner%":{"read":"yes","write":1}}})"},
            {"not JSON", R"({"note":)"},
            {"a JSON list", R"([1,2,3])"},
            {"a JSON text", R"("note")"},
        };
        // 31 bodies go to each of the 5 classes as a create and as an update, plus once as an
        // update of a_'s user record: 5 × 2 × 31 + 31 = 341 rows.
        for (const char* cls : {"Task", "Tomato", "Schedule", "DailySummary", "Note"}) {
            for (const auto& [name, body] : bodies) {
                QTest::addRow("%s new: %s", cls, name) << QStringLiteral("%1 new").arg(cls) << body;
                QTest::addRow("%s update: %s", cls, name) << QStringLiteral("%1 update").arg(cls) << body;
            }
        }
        for (const auto& [name, body] : bodies) QTest::addRow("_User update: %s", name) << "_User update" << body;
    }
    void malformedBodiesLeaveTheServerUp() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        body.replace("%owner%", a_.id.toUtf8());
        // "Task update" splits into className "Task" and kind "update"; "_User update" always goes
        // to a_'s own user path.
        const auto [className, kind] = std::pair(target.section(' ', 0, 0), target.section(' ', 1, 1));
        QString path = "/classes/" + className;
        if (className == "_User") path = "/users/" + a_.id;
        else if (kind == "update") {
            // An update needs an existing object of a_'s; one is saved per class on first need and
            // reused.
            const QString id = ownObject(className);
            QVERIFY(!id.isEmpty());
            path += "/" + id;
        }
        // kind "new" uses POST; anything else uses PUT. All requests carry a_'s session.
        const MasterAnswer answer = backendRequest(kind == "new" ? "POST" : "PUT", path, body, session(a_.token));
        QVERIFY2(answeredAsAClientFault(answer.status), qPrintable(QString::number(answer.status)));
        QVERIFY2(healthy(), "the server stopped answering its health check");
    }

    // Guessing a password locks the account for a while, even against the
    // right password; after that the owner gets in again.
    void failedLoginsLockTheAccount() {
        REQUIRE_TEST_BACKEND();
        // Both values must match the server's lockout settings. An unset variable reads as 0,
        // which the next check fails on.
        const int threshold = qEnvironmentVariableIntValue("MORVIK_TEST_LOCKOUT_THRESHOLD");
        const int seconds = qEnvironmentVariableIntValue("MORVIK_TEST_LOCKOUT_SECONDS");
        QVERIFY(threshold > 0 && seconds > 0);
        // A fresh user, so locking its account leaves a_ and b_ usable.
        const User victim = signUp("victim");
        QVERIFY(!victim.token.isEmpty());
        const auto login = [&](const QString& password) {
            // The query string is not encoded. Run-based names and "wrongN" passwords contain no
            // characters that would need it.
            return backendRequest("GET", "/login?username=" + victim.name + "&password=" + password).status;
        };
        // Each of the threshold wrong guesses is answered 404.
        for (int i = 0; i < threshold; ++i) QCOMPARE(login(QStringLiteral("wrong%1").arg(i)), 404);
        // While locked, even the right password is answered 404.
        QCOMPARE(login("pw-" + victim.name), 404);
        // Waits the lockout out with half a second to spare.
        QTest::qWait(seconds * 1000 + 500);
        QCOMPARE(login("pw-" + victim.name), 200);
    }

    // Log-in, sign-up and the mails a client can ask for are limited per
    // client address (behind the proxy: the address it forwards); the window
    // over, the client is answered again (waited out once: a window is long
    // enough for a loaded machine to send a burst within it).
    void requestsAreRateLimited_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("limit");  // the environment variable that holds it
        // The address sent as X-Forwarded-For. Each row has its own address, so the rows do not
        // share a counter.
        QTest::addColumn<QByteArray>("client");
        // Only log-in waits the window out, once, as the slot comment explains.
        QTest::addColumn<bool>("waitsOut");
        // %name% is replaced per request, so each sign-up carries a new username.
        const QByteArray signUp = R"({"username":"%name%","password":"pw-abc123"})";
        QTest::newRow("log-in") << QByteArray("GET") << "/login?username=nobody&password=wrong" << QByteArray()
                                << QByteArray("MORVIK_TEST_RATE_LOGIN") << QByteArray("192.0.2.11") << true;
        QTest::newRow("sign-up") << QByteArray("POST") << "/users" << signUp << QByteArray("MORVIK_TEST_RATE_SIGNUP")
                                 << QByteArray("192.0.2.12") << false;
        // Sign-up through /classes/_User counts against the same limit as /users.
        QTest::newRow("sign-up as an object") << QByteArray("POST") << "/classes/_User" << signUp
                                              << QByteArray("MORVIK_TEST_RATE_SIGNUP") << QByteArray("192.0.2.13")
                                              << false;
        QTest::newRow("password reset") << QByteArray("POST") << "/requestPasswordReset"
                                        << QByteArray(R"({"email":"nobody@example.com"})")
                                        << QByteArray("MORVIK_TEST_RATE_RESET") << QByteArray("192.0.2.14") << false;
    }
    void requestsAreRateLimited() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, limit);
        QFETCH(QByteArray, client);
        QFETCH(bool, waitsOut);
        // The limit comes from the environment variable the row names; 0 when unset.
        const int allowed = qEnvironmentVariableIntValue(limit.constData());
        const int window = qEnvironmentVariableIntValue("MORVIK_TEST_RATE_WINDOW_SECONDS");
        QVERIFY(allowed > 0 && window > 0);
        int sent = 0;
        const auto send = [&] {
            QByteArray b = body;
            b.replace("%name%", QStringLiteral("rate_%1_%2_%3").arg(run_, QString::fromLatin1(client)).arg(sent++).toUtf8());
            // The backend is expected to count against the forwarded address, not the real
            // loopback peer.
            return backendRequest(verb, path, b, {{"X-Forwarded-For", client}}).status;
        };
        // The first `allowed` requests may get any answer except 429; the next one must get 429.
        for (int i = 0; i < allowed; ++i) QVERIFY2(send() != 429, qPrintable(QString::number(i)));
        QCOMPARE(send(), 429);
        // Other clients are not held up by it.
        QVERIFY(healthy());
        if (!waitsOut) return;
        // After the window plus half a second, the same client must be answered again.
        QTest::qWait(window * 1000 + 500);
        QVERIFY(send() != 429);
    }

    // Behind the proxy the master key counts only from the server's own
    // host: a request that came to the proxy from elsewhere is refused.
    void masterKeyOnlyFromTheServersHost_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("status");
        QTest::newRow("from another host") << "127.0.0.2" << 403;
        QTest::newRow("from the server's host") << "127.0.0.1" << 200;
    }
    void masterKeyOnlyFromTheServersHost() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, source);
        QFETCH(int, status);
        const QUrl backend(testsupport::parseUrl());
        // A new proxy for each row, listening on loopback until the slot returns.
        ForwardingProxy proxy(backend);
        QVERIFY(proxy.listen());
        const Headers master{{"X-Parse-Master-Key", testsupport::parseMasterKey().toUtf8()}};
        // The proxy gets a raw request line, so the path must carry the backend URL's own path
        // prefix. limit=1 keeps the answer small.
        QCOMPARE(getFrom(QHostAddress(source), proxy.port(), backend.path() + "/classes/_User?limit=1", master),
                 status);
    }

    // Roles are the master key's alone; uploaded files are readable by the
    // server's user only.
    void rolesAndFilesAreClosed() {
        REQUIRE_TEST_BACKEND();
        // A role readable by everyone, with a name unique to this run.
        const QByteArray role = text(json::object{{"name", jsonutil::toJsonString("planted_" + run_)},
                                                  {"ACL", json::object{{"*", json::object{{"read", true}}}}}});
        // A signed-in user cannot create a role through either route.
        QVERIFY(backendRequest("POST", "/roles", role, session(a_.token)).status >= 400);
        QVERIFY(backendRequest("POST", "/classes/_Role", role, session(a_.token)).status >= 400);
        // Roles cannot be listed either route, with no session or with a_'s.
        for (const Headers& who : {Headers{}, session(a_.token)}) {
            QVERIFY(backendRequest("GET", "/roles", {}, who).status >= 400);
            QVERIFY(backendRequest("GET", "/classes/_Role", {}, who).status >= 400);
        }

        // The folder where the server stores uploads, given by the environment.
        const QString folder = qEnvironmentVariable("MORVIK_TEST_FILES_DIR");
        QVERIFY(!folder.isEmpty());
        // 64 bytes of 'p' sent as a PNG; the content is not checked to be an image.
        const MasterAnswer uploaded = backendRequest("POST", "/files/picture.png", QByteArray(64, 'p'),
                                                     {{"X-Parse-Session-Token", a_.token.toUtf8()},
                                                      {"Content-Type", "image/png"}});
        QCOMPARE(uploaded.status, 201);
        // The stored name comes from the answer and can differ from picture.png.
        const QString name = jsonutil::toQString(uploaded.body.as_object().at("name").as_string());
        const QFileInfo file(QDir(folder).filePath(name));
        QVERIFY2(file.exists(), qPrintable(file.filePath()));
        // Every group and other right. Neither the file nor its folder may hold any of them.
        const auto othersRights = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(int(file.permissions() & othersRights), 0);
        QCOMPARE(int(QFileInfo(folder).permissions() & othersRights), 0);
    }

    // Parse Server's own security check finds nothing to warn about.
    void securityCheckHasNoWarning() {
        REQUIRE_TEST_BACKEND();
        // The report is fetched with the master key.
        const MasterAnswer answer = testsupport::masterRequest("GET", "/security");
        QCOMPARE(answer.status, 200);
        QStringList failed;
        const auto& report = answer.body.as_object().at("report").as_object();
        // Collects the title of each check whose state is not "success", so a failure names them
        // all.
        for (const auto& group : report.at("groups").as_array())
            for (const auto& check : group.as_object().at("checks").as_array())
                if (check.as_object().at("state").as_string() != "success")
                    failed << jsonutil::toQString(check.as_object().at("title").as_string());
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(", ")));
        // The report's overall state must also be "success".
        QCOMPARE(report.at("state").as_string(), "success");
    }
};

QTEST_GUILESS_MAIN(BackendAbuseTest)
#include "backend_abuse_test.moc"
