/*
 * Integration tests that drive ParseClient against a live Parse server over HTTP, blocking on each
 * coroutine task with QCoro::waitFor so every check runs in order. Helpers build clients with
 * identical settings and create uniquely named users and QueryProbe rows, so tests never see each
 * other's data. masterRequest and download send raw requests by spinning a local event loop with a
 * 10-second cap. initTestCase creates the probe classes with the master key before any slot runs.
 * Every test slot then starts with the backend guard and covers sessions, access lists, value
 * round-trips, queries, paging, config, mail, installations or account deletion.
 */
#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>

#include "jsonutil/json_util.h"
#include "parse/memory_state_store.h"
#include "parse/parse_client.h"
#include "support/parse_master.h"
#include "support/test_backend.h"

using namespace parse;
namespace json = boost::json;

// The client against the real Parse Server that scripts/test.sh starts.
class ParseBackendTest : public QObject {
    Q_OBJECT

    QNetworkAccessManager net_;
    // One per run, so reruns against the same server never collide.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Incremented by uniqueName and combined with run_, so each name in a run is distinct:
    // uniqueName("user") gives "user_<run>_1", and the next call gives "…_2".
    int serial_ = 0;

    // Every call gives a fresh client with the same settings. Passing one store to several clients
    // lets them share persisted state, which the session and installation tests rely on.
    // appVersion and appIdentifier are the values those tests later read back from the
    // installation and from the server.
    static std::shared_ptr<ParseClient> newClient(std::shared_ptr<ParseStateStore> store = nullptr) {
        ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        s.appName = "Morvik";
        s.appVersion = "1.0.0+1";
        s.appIdentifier = "org.morvik.app";
        return ParseClient::create(s, std::move(store));
    }

    // arg(what, run_) fills %1 and %2, then arg(++serial_) fills %3. The pre-increment makes the
    // first number 1.
    QString uniqueName(const QString& what) { return QStringLiteral("%1_%2_%3").arg(what, run_).arg(++serial_); }

    // A signed-in client of a new user.
    std::shared_ptr<ParseClient> signedInClient(ParseUser* userOut = nullptr) {
        // The password is "pw-" plus the name, which savingTheCurrentUserKeepsItsSession rebuilds
        // to try a second log-in.
        auto client = newClient();
        const QString name = uniqueName("user");
        auto r = QCoro::waitFor(client->signUp(ParseUser(name, "pw-" + name, name + "@example.com")));
        // A failed sign-up only warns, so userOut still receives r.result() and the calling test
        // fails at a later check.
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        if (userOut) *userOut = r.result();
        return client;
    }

    // A request with the master key, for set-up the client itself must never do.
    QByteArray masterRequest(const QByteArray& verb, const QString& path, const QByteArray& body = {}) {
        // Runs synchronously: the local loop quits on finished or after 10 s, whichever comes
        // first. The body read so far is returned with no status check, so a timeout or server
        // error shows up as a short or unexpected body.
        QNetworkRequest req(QUrl(testsupport::parseUrl() + path));
        req.setRawHeader("X-Parse-Application-Id", "morvik");
        req.setRawHeader("X-Parse-Master-Key", testsupport::parseMasterKey().toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = net_.sendCustomRequest(req, verb, body);
        QEventLoop loop;
        // Caps the wait so a stalled server cannot hang the whole run. readAll then returns
        // whatever has arrived, possibly nothing.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray out = reply->readAll();
        // Deletion is deferred rather than immediate, because the reply is still the sender of the
        // signal that just quit the loop.
        reply->deleteLater();
        return out;
    }

    // Same wait pattern as masterRequest but a plain GET with no Parse headers. Used to compare an
    // uploaded file's bytes with what its URL serves.
    QByteArray download(const QString& url) {
        QNetworkReply* reply = net_.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray out = reply->readAll();
        reply->deleteLater();
        return out;
    }

    // Creates `count` probes of one batch: level i % 4, start day i, tag "even"/"odd".
    std::vector<ParseObject> createBatch(ParseClient& client, const QString& batch, int count) {
        // Worked for count 12: levels run 0,1,2,3,0,1,2,3,0,1,2,3. startTime is 2024-01-01 08:00
        // UTC plus i days. Even i get tag "even". Only i = 0, 3, 6 and 9 get a note.
        std::vector<ParseObject> out;
        const QDateTime day0(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
        for (int i = 0; i < count; ++i) {
            ParseObject o("QueryProbe");
            o.set("batch", batch);
            o.set("index", i);
            o.set("level", i % 4);
            o.set("startTime", day0.addDays(i));
            o.set("tags", QStringList{i % 2 ? "odd" : "even"});
            if (i % 3 == 0) o.set("note", "third");
            auto r = QCoro::waitFor(client.save(o));
            // A failed save still pushes r.result(), so the returned vector always has count
            // entries and callers index into it by position.
            if (!r.success()) qWarning() << "create failed:" << r.errorMessage();
            out.push_back(r.result());
        }
        return out;
    }

    static QList<qint64> indexes(const std::vector<ParseObject>& objects) {
        QList<qint64> out;
        // A row without an index maps to -1, so it makes the comparison with an expected list fail
        // instead of being dropped.
        for (const auto& o : objects) out.append(o.getInt("index").value_or(-1));
        return out;
    }

private slots:
    // Clients cannot create classes on the backend: the probes' classes are
    // made with the master key.
    void initTestCase() {
        // With no server configured, nothing is created. Each slot's guard then decides what
        // happens to the test.
        if (testsupport::parseUrl().isEmpty()) return;
        for (const char* name : {"AclProbe", "LinkProbe", "QueryProbe"})
            QVERIFY2(testsupport::ensureTestClass(QString::fromLatin1(name)), name);
    }

    void signUpLogInMeLogOut() {
        REQUIRE_TEST_BACKEND();
        auto store = std::make_shared<MemoryStateStore>();
        auto client = newClient(store);
        const QString name = uniqueName("ann");
        // The space and plus sign check that the password survives request encoding unchanged.
        const QString password = "Pa55 word+" + name;
        ParseUser user(name, password, name + "@example.com");
        user.set("nickname", "Ann");

        auto signedUp = QCoro::waitFor(client->signUp(user));
        QVERIFY2(signedUp.success(), qPrintable(signedUp.errorMessage()));
        QCOMPARE(signedUp.httpStatus(), 201);
        QVERIFY(!signedUp.result().objectId().isEmpty());
        QVERIFY(client->isSignedIn());
        QCOMPARE(client->sessionToken(), signedUp.result().sessionToken());
        // The persisted user record must carry the session token but never the plain password.
        const QString stored = *store->get(ParseStateStore::kUserKey);
        QVERIFY(stored.contains(signedUp.result().sessionToken()));
        QVERIFY(!stored.contains(password));

        auto me = QCoro::waitFor(client->fetchCurrentUser());
        QVERIFY2(me.success(), qPrintable(me.errorMessage()));
        QCOMPARE(me.result().username(), name);
        QCOMPARE(*me.result().getString("nickname"), QString("Ann"));
        QCOMPARE(me.result().objectId(), signedUp.result().objectId());

        QVERIFY(QCoro::waitFor(client->logOut()).success());
        QVERIFY(!client->isSignedIn());
        // Log-out must remove the persisted user, not just the in-memory session.
        QVERIFY(!store->get(ParseStateStore::kUserKey));
        QCOMPARE(QCoro::waitFor(client->fetchCurrentUser()).errorCode(), ErrorCode::SessionMissing);

        // A token the server no longer knows must not block the next log-in.
        client->setSessionToken(signedUp.result().sessionToken());
        QCOMPARE(QCoro::waitFor(client->fetchCurrentUser()).errorCode(), ErrorCode::InvalidSessionToken);
        auto loggedIn = QCoro::waitFor(client->logIn(name, password));
        QVERIFY2(loggedIn.success(), qPrintable(loggedIn.errorMessage()));
        QCOMPARE(loggedIn.result().objectId(), signedUp.result().objectId());
        // A fresh log-in yields a new token, not the revoked one.
        QVERIFY(loggedIn.result().sessionToken() != signedUp.result().sessionToken());
        QCOMPARE(client->currentUser()->username(), name);

        // A new client on the same store is signed in as that user.
        auto again = newClient(store);
        QCOMPARE(again->sessionToken(), loggedIn.result().sessionToken());
        QVERIFY(QCoro::waitFor(again->fetchCurrentUser()).success());
    }

    void logInErrors_data() {
        QTest::addColumn<bool>("knownUser");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        // A wrong password and an unknown user produce the same code, so the result does not say
        // which one was wrong. An empty password gets its own code.
        QTest::newRow("wrong password") << true << "wrong" << ErrorCode::ObjectNotFound;
        QTest::newRow("unknown user") << false << "whatever" << ErrorCode::ObjectNotFound;
        QTest::newRow("empty password") << true << "" << ErrorCode::PasswordMissing;
    }
    void logInErrors() {
        REQUIRE_TEST_BACKEND();
        QFETCH(bool, knownUser);
        QFETCH(QString, password);
        QFETCH(int, code);
        const QString name = uniqueName("bob");
        // For the known-user rows, the account is created on a separate client with an empty
        // email, so the client under test starts signed out.
        if (knownUser) QVERIFY(QCoro::waitFor(newClient()->signUp(ParseUser(name, "right", {}))).success());
        auto client = newClient();
        auto r = QCoro::waitFor(client->logIn(name, password));
        QVERIFY(!r.success());
        QCOMPARE(r.errorCode(), code);
        QVERIFY(r.httpStatus() >= 400);
        QVERIFY(!r.errorMessage().isEmpty());
        QVERIFY(!client->isSignedIn());
        QVERIFY(!client->currentUser());
    }

    // The second sign-up reuses the name and must fail with UsernameTaken, leaving that client
    // signed out.
    void signUpTakenNameFails() {
        REQUIRE_TEST_BACKEND();
        const QString name = uniqueName("dup");
        QVERIFY(QCoro::waitFor(newClient()->signUp(ParseUser(name, "x", {}))).success());
        auto client = newClient();
        auto r = QCoro::waitFor(client->signUp(ParseUser(name, "y", {})));
        QCOMPARE(r.errorCode(), ErrorCode::UsernameTaken);
        QVERIFY(!client->isSignedIn());
    }

    void objectLifecycleWithAccessList() {
        REQUIRE_TEST_BACKEND();
        ParseUser owner;
        auto client = signedInClient(&owner);
        auto other = signedInClient();

        ParseObject probe("AclProbe");
        probe.set("name", "private plan");
        probe.set("level", 1);
        probe.set("note", "to be removed");
        // The access list grants only the owner's user id, which the isolation checks against the
        // second user below depend on.
        probe.setAcl(ParseACL::forUser(owner.objectId()));
        auto created = QCoro::waitFor(client->save(probe));
        QVERIFY2(created.success(), qPrintable(created.errorMessage()));
        QCOMPARE(created.httpStatus(), 201);
        const QString id = created.result().objectId();
        QVERIFY(!id.isEmpty());
        QVERIFY(created.result().createdAt());
        // A freshly saved object has no pending changes.
        QVERIFY(!created.result().isDirty());

        auto fetched = QCoro::waitFor(client->fetch(ParseObject("AclProbe", id)));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(*fetched.result().getString("name"), QString("private plan"));
        QCOMPARE(*fetched.result().acl(), ParseACL::forUser(owner.objectId()));

        ParseObject changed = fetched.result();
        changed.set("level", 3);
        // Removing a key in the update must delete it on the server; the refetch below confirms
        // the key is absent while untouched keys remain.
        changed.unset("note");
        auto updated = QCoro::waitFor(client->save(changed));
        QVERIFY2(updated.success(), qPrintable(updated.errorMessage()));
        // The server stamps the update, so updatedAt must be later than the original createdAt.
        QVERIFY(*updated.result().updatedAt() > *created.result().createdAt());
        auto refetched = QCoro::waitFor(client->fetch(ParseObject("AclProbe", id)));
        QCOMPARE(*refetched.result().getInt("level"), 3);
        QVERIFY(!refetched.result().has("note"));
        QCOMPARE(*refetched.result().getString("name"), QString("private plan"));

        // Another user sees nothing and changes nothing.
        QCOMPARE(QCoro::waitFor(other->fetch(ParseObject("AclProbe", id))).errorCode(), ErrorCode::ObjectNotFound);
        ParseQuery q("AclProbe");
        q.whereEqualTo("objectId", id);
        // Queries are filtered by the access list as well: the other user finds no rows and counts
        // zero.
        QCOMPARE(QCoro::waitFor(other->find(q)).result().size(), size_t(0));
        QCOMPARE(QCoro::waitFor(other->count(q)).result(), 0);
        ParseObject hijack("AclProbe", id);
        hijack.set("name", "mine now");
        QVERIFY(!QCoro::waitFor(other->save(hijack)).success());
        QVERIFY(!QCoro::waitFor(other->deleteObject(ParseObject("AclProbe", id))).success());
        // The owner still counts one row, which proves the other user's save and delete had no
        // effect.
        QCOMPARE(QCoro::waitFor(client->count(q)).result(), 1);

        QVERIFY(QCoro::waitFor(client->deleteObject(ParseObject("AclProbe", id))).success());
        QCOMPARE(QCoro::waitFor(client->fetch(ParseObject("AclProbe", id))).errorCode(), ErrorCode::ObjectNotFound);
        // An object with no id cannot be deleted, and a class name containing a slash is rejected.
        QCOMPARE(QCoro::waitFor(client->deleteObject(ParseObject("AclProbe"))).errorCode(), ErrorCode::MissingObjectId);
        QCOMPARE(QCoro::waitFor(client->save(ParseObject("bad/class"))).errorCode(), ErrorCode::InvalidClassName);
    }

    void pointersDatesAndFilesRoundTrip() {
        REQUIRE_TEST_BACKEND();
        ParseUser owner;
        auto client = signedInClient(&owner);

        // An 8-byte header plus 3000 filler bytes, 3008 in total, so the download comparison
        // covers binary data beyond a short string.
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += QByteArray(3000, '\x07');
        auto file = QCoro::waitFor(client->uploadFile("我的 photo.png", bytes, "image/png"));
        QVERIFY2(file.success(), qPrintable(file.errorMessage()));
        QCOMPARE(file.httpStatus(), 201);
        // The three characters before "photo" (two CJK characters and a space) come back as
        // underscores. endsWith allows any prefix in front.
        QVERIFY2(file.result().name.endsWith("___photo.png"), qPrintable(file.result().name));
        QVERIFY(!file.result().url.isEmpty());
        QCOMPARE(download(file.result().url), bytes);

        ParseObject task("LinkProbe");
        task.set("name", "linked");
        auto savedTask = QCoro::waitFor(client->save(task));
        QVERIFY(savedTask.success());

        // Uses a +8 hour offset and milliseconds. The value is later compared as milliseconds
        // since the epoch, so only the instant must survive, not the offset.
        const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 123), QTimeZone(8 * 3600));
        ParseObject probe("LinkProbe");
        probe.set("when", when);
        probe.set("owner", ParsePointer{"_User", owner.objectId()});
        // A saved object is stored as a link to that object, and the fetch below asks for it to be
        // included by key.
        probe.set("task", savedTask.result());
        probe.set("picture", file.result());
        // Mixes URL-reserved characters, non-ASCII text and quotes. The unique suffix makes the
        // query below match exactly one row.
        const QString awkward = "a+b&c=d#e%f 中文 \"quoted\" " + uniqueName("text");
        probe.set("text", awkward);
        auto saved = QCoro::waitFor(client->save(probe));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));

        // Passing "task" as an include key makes the linked object come back whole, which
        // getIncludedObject reads.
        auto back = QCoro::waitFor(client->fetch(ParseObject("LinkProbe", saved.result().objectId()), {"task"}));
        QVERIFY2(back.success(), qPrintable(back.errorMessage()));
        const ParseObject& o = back.result();
        QCOMPARE(o.getDate("when")->toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
        QCOMPARE(*o.getPointer("owner"), (ParsePointer{"_User", owner.objectId()}));
        QCOMPARE(o.getFile("picture")->name, file.result().name);
        QCOMPARE(o.getFile("picture")->url, file.result().url);
        QCOMPARE(*o.getString("text"), awkward);
        const auto included = o.getIncludedObject("task");
        QVERIFY(included);
        QCOMPARE(included->objectId(), savedTask.result().objectId());
        QCOMPARE(*included->getString("name"), QString("linked"));

        // The awkward text and the date also work as query constraints.
        ParseQuery q("LinkProbe");
        // Both constraints must hold, so the same string and instant must encode the same way in a
        // query as in a save.
        q.whereEqualTo("text", awkward).whereEqualTo("when", when);
        auto found = QCoro::waitFor(client->find(q));
        QVERIFY2(found.success(), qPrintable(found.errorMessage()));
        QCOMPARE(found.result().size(), size_t(1));
        QCOMPARE(found.result().front().objectId(), saved.result().objectId());
    }

    void uploadWhileSignedOutIsRefused() {
        REQUIRE_TEST_BACKEND();
        // The client here never signs in, and the server refuses the upload with FileSaveError and
        // HTTP 400.
        auto r = QCoro::waitFor(newClient()->uploadFile("a.txt", "hello", "text/plain"));
        QVERIFY(!r.success());
        QCOMPARE(r.errorCode(), ErrorCode::FileSaveError);
        QCOMPARE(r.httpStatus(), 400);
        QVERIFY(!r.errorMessage().isEmpty());
    }

    void queriesWithSeveralConstraints_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<qint64>>("expected");
        // Against a 12-row batch: level < 2 with tag "odd" keeps i = 1, 5 and 9 (level 1 each),
        // listed by descending index.
        QTest::newRow("level < 2 and odd, by index desc") << "lowOdd" << QList<qint64>{9, 5, 1};
        // Days 2 to 6 keep i = 2..6 with levels 2,3,0,1,2. Sorting by level descending, then index
        // ascending, gives 3, then 2 and 6, then 5, then 4.
        QTest::newRow("date range, level desc then index") << "dates" << QList<qint64>{3, 2, 6, 5, 4};
        // Rows 0, 3, 6 and 9 carry a note, so 3 drops out of {1,2,3,5,10}.
        QTest::newRow("contained in, no note") << "in" << QList<qint64>{1, 2, 5, 10};
        // The noted rows 0, 3, 6 and 9 have levels 0, 3, 2 and 1, so only row 0 is excluded.
        QTest::newRow("has note, not level 0") << "note" << QList<qint64>{3, 6, 9};
        // Ascending by index, skipping 2 and taking 3, leaves 2, 3 and 4.
        QTest::newRow("skip and limit") << "page" << QList<qint64>{2, 3, 4};
    }
    void queriesWithSeveralConstraints() {
        REQUIRE_TEST_BACKEND();
        QFETCH(QString, kind);
        QFETCH(QList<qint64>, expected);
        auto client = signedInClient();
        const QString batch = uniqueName("batch");
        createBatch(*client, batch, 12);
        const QDateTime day0(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());

        ParseQuery q("QueryProbe");
        q.whereEqualTo("batch", batch);
        if (kind == "lowOdd") {
            q.whereLessThan("level", 2).whereContainsAll("tags", {"odd"}).orderByDescending("index");
        } else if (kind == "dates") {
            q.whereGreaterThanOrEqualTo("startTime", day0.addDays(2))
                .whereLessThanOrEqualTo("startTime", day0.addDays(6))
                .orderByDescending("level")
                .addAscendingOrder("index");
        } else if (kind == "in") {
            q.whereContainedIn("index", {1, 2, 3, 5, 10}).whereDoesNotExist("note").orderByAscending("index");
        } else if (kind == "note") {
            q.whereExists("note").whereNotEqualTo("level", 0).orderByAscending("index");
        } else {
            q.orderByAscending("index").skip(2).limit(3);
        }
        auto found = QCoro::waitFor(client->find(q));
        QVERIFY2(found.success(), qPrintable(found.errorMessage()));
        QCOMPARE(indexes(found.result()), expected);
        // For the page row the expected list reflects skip and limit, so no count is compared
        // against it.
        if (kind != "page") {
            auto n = QCoro::waitFor(client->count(q));
            QVERIFY2(n.success(), qPrintable(n.errorMessage()));
            QCOMPARE(n.result(), qint64(expected.size()));
        }
        // first must return the same leading row as find under the same order and constraints.
        auto first = QCoro::waitFor(client->first(q));
        QVERIFY(first.success() && first.result());
        QCOMPARE(first.result()->getInt("index").value(), expected.first());
    }

    void selectedKeysOnly() {
        REQUIRE_TEST_BACKEND();
        auto client = signedInClient();
        const QString batch = uniqueName("keys");
        createBatch(*client, batch, 1);
        ParseQuery q("QueryProbe");
        // Asks only for level, so tags must be missing while objectId still comes back.
        q.whereEqualTo("batch", batch).selectKeys({"level"});
        auto found = QCoro::waitFor(client->find(q));
        QCOMPARE(found.result().size(), size_t(1));
        QVERIFY(found.result().front().has("level"));
        QVERIFY(!found.result().front().has("tags"));
        QVERIFY(!found.result().front().objectId().isEmpty());
    }

    void longQueriesAreSent() {
        REQUIRE_TEST_BACKEND();
        auto client = signedInClient();
        const QString batch = uniqueName("long");
        const auto created = createBatch(*client, batch, 3);
        // Far beyond what fits in a request line.
        QList<ParseValue> ids;
        // 1500 random 36-character ids plus one real id make a constraint tens of kilobytes long.
        // Only created[1] can match.
        for (int i = 0; i < 1500; ++i) ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
        ids.append(created[1].objectId());
        ParseQuery q("QueryProbe");
        q.whereEqualTo("batch", batch).whereContainedIn("objectId", ids);
        auto found = QCoro::waitFor(client->find(q));
        QVERIFY2(found.success(), qPrintable(found.errorMessage()));
        QCOMPARE(found.result().size(), size_t(1));
        QCOMPARE(found.result().front().objectId(), created[1].objectId());
        auto n = QCoro::waitFor(client->count(q));
        QVERIFY2(n.success(), qPrintable(n.errorMessage()));
        QCOMPARE(n.result(), 1);
    }

    void pagingFetchesEverything_data() {
        QTest::addColumn<bool>("ordered");
        QTest::newRow("by object id") << false;
        QTest::newRow("by a key with ties") << true;
    }
    void pagingFetchesEverything() {
        REQUIRE_TEST_BACKEND();
        QFETCH(bool, ordered);
        auto client = signedInClient();
        const QString batch = uniqueName("paging");
        const auto created = createBatch(*client, batch, 23);
        ParseQuery q("QueryProbe");
        // The limit and skip must not cap findAll. All 23 rows are expected back.
        q.whereEqualTo("batch", batch).limit(2).skip(5);  // ignored by findAll
        if (ordered) q.orderByDescending("level");
        auto all = QCoro::waitFor(client->findAll(q, 5));
        QVERIFY2(all.success(), qPrintable(all.errorMessage()));
        QCOMPARE(all.result().size(), size_t(23));
        QSet<QString> ids;
        // The set collapses repeats, so 23 distinct ids proves no row was returned twice across
        // pages.
        for (const auto& o : all.result()) ids.insert(o.objectId());
        QCOMPARE(ids.size(), 23);
        // With about six rows per level, the order has many ties. The check only requires levels
        // to be non-increasing across the whole result.
        if (ordered) {
            for (size_t i = 1; i < all.result().size(); ++i)
                QVERIFY(*all.result()[i - 1].getInt("level") >= *all.result()[i].getInt("level"));
        }
    }

    void configAndHealth() {
        REQUIRE_TEST_BACKEND();
        auto client = newClient();
        auto health = QCoro::waitFor(client->health());
        QVERIFY2(health.success(), qPrintable(health.errorMessage()));
        QCOMPARE(health.result(), QString("ok"));

        const QString value = uniqueName("param");
        // Sets two parameters with the master key. The value is spliced into the JSON text
        // directly, and uniqueName output contains only letters, digits and underscores. The reply
        // is not checked here; fetchConfig below shows whether the write took effect.
        masterRequest("PUT", "/config", "{\"params\":{\"probeParam\":\"" + value.toUtf8() + "\",\"probeNumber\":7}}");
        auto config = QCoro::waitFor(client->fetchConfig());
        QVERIFY2(config.success(), qPrintable(config.errorMessage()));
        const auto& params = config.result();
        QVERIFY(params.contains("probeParam"));
        QCOMPARE(jsonutil::toQString(params.at("probeParam").as_string()), value);
        // The number comes back as JSON and is converted to int before the comparison with 7.
        QCOMPARE(params.at("probeNumber").to_number<int>(), 7);
    }

    void passwordResetLandsInTheMailLog() {
        REQUIRE_TEST_BACKEND();
        const QString name = uniqueName("mail");
        const QString email = name.toLower() + "@example.com";
        auto client = newClient();
        QVERIFY(QCoro::waitFor(client->signUp(ParseUser(name, "pw", email))).success());
        // The test server does not verify addresses, so this mails nothing;
        // it must still be a request the server accepts.
        auto verification = QCoro::waitFor(client->requestVerificationEmail(email));
        QVERIFY2(verification.success(), qPrintable(verification.errorMessage()));
        // Logs out first, so the reset request below is made without a session.
        QVERIFY(QCoro::waitFor(client->logOut()).success());

        auto r = QCoro::waitFor(client->requestPasswordReset(email));
        QVERIFY2(r.success(), qPrintable(r.errorMessage()));
        bool found = false;
        // Polls the mail log up to 50 times, 100 ms apart (about 5 s), because the mail may be
        // written after the request returns.
        for (int attempt = 0; attempt < 50 && !found; ++attempt) {
            QFile log(testsupport::mailLogPath());
            QVERIFY(log.open(QIODevice::ReadOnly));
            for (const QByteArray& line : log.readAll().split('\n')) {
                // Lines that are empty or not JSON objects are skipped, so a partially written
                // last line does no harm.
                auto v = jsonutil::parse(line);
                if (!v || !v->is_object()) continue;
                const auto& o = v->get_object();
                // The address is compared as a JSON string value, so it must match the lowercased
                // address exactly.
                if (o.contains("to") && o.at("to") == json::value(jsonutil::toJsonString(email)) &&
                    o.contains("kind") && o.at("kind") == json::value("passwordReset"))
                    found = true;
            }
            if (!found) QTest::qWait(100);
        }
        QVERIFY2(found, "no password-reset mail for that address in the mail log");
    }

    void installationIsCreatedThenUpdated() {
        REQUIRE_TEST_BACKEND();
        auto store = std::make_shared<MemoryStateStore>();
        auto client = newClient(store);
        ParseInstallation installation = client->currentInstallation();
        const QString installationId = installation.installationId();
        // The id must parse as a UUID.
        QCOMPARE(QUuid::fromString(installationId).isNull(), false);
        QVERIFY(store->get(ParseStateStore::kInstallationKey));
        // A second client on the same store must reuse the persisted id rather than generate a new
        // one.
        QCOMPARE(newClient(store)->currentInstallation().installationId(), installationId);
        QCOMPARE(installation.appVersion(), QString("1.0.0+1"));
        QCOMPARE(installation.parseVersion(), QString("7.0.1"));
        QVERIFY(!installation.timeZone().isEmpty());
        QVERIFY(!installation.localeIdentifier().isEmpty());

        installation.setDeviceToken("");
        // The first save creates the installation on the server and assigns an object id.
        auto created = QCoro::waitFor(client->saveInstallation(installation));
        QVERIFY2(created.success(), qPrintable(created.errorMessage()));
        QVERIFY(!created.result().objectId().isEmpty());

        // Reloaded from the store by a new client, the installation keeps the server id and has no
        // pending changes.
        ParseInstallation again = newClient(store)->currentInstallation();
        QCOMPARE(again.objectId(), created.result().objectId());
        QVERIFY(!again.isDirty());
        again.setDeviceToken("");
        again.set("badge", 0);
        // Saving an installation that already has an id updates that record instead of creating a
        // second one.
        auto updated = QCoro::waitFor(client->saveInstallation(again));
        QVERIFY2(updated.success(), qPrintable(updated.errorMessage()));
        QCOMPARE(updated.result().objectId(), created.result().objectId());

        // Reads the record back with the master key, because only the raw server copy proves the
        // id and app identifier were stored.
        const QByteArray onServer = masterRequest("GET", "/installations/" + created.result().objectId());
        QVERIFY2(onServer.contains(installationId.toUtf8()), onServer.constData());
        QVERIFY(onServer.contains("\"appIdentifier\":\"org.morvik.app\""));
    }

    void authDataLogInIsUnderstood() {
        REQUIRE_TEST_BACKEND();
        // The test server accepts no Apple tokens: the answer must be a clear
        // refusal, and nobody is signed in.
        auto client = newClient();
        auto r = QCoro::waitFor(
            client->logInWithAuthData("apple", json::object{{"token", "not-a-jwt"}, {"id", "001"}}));
        QVERIFY(!r.success());
        QVERIFY(r.httpStatus() >= 400);
        // The refusal must carry a positive error code and leave no session behind.
        QVERIFY(r.errorCode() > 0);
        QVERIFY(!client->isSignedIn());
    }

    void savingTheCurrentUserKeepsItsSession() {
        REQUIRE_TEST_BACKEND();
        ParseUser user;
        auto client = signedInClient(&user);
        // Saves a copy of the current user, so the check below shows whether the client's own
        // current user was updated too.
        ParseUser changed = *client->currentUser();
        changed.set("nickname", "Nick");
        changed.set("tags", QStringList{"work", "home"});
        auto saved = QCoro::waitFor(client->save(changed));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));
        const auto current = client->currentUser();
        QCOMPARE(*current->getString("nickname"), QString("Nick"));
        // Saving the user must keep the existing session token rather than drop or replace it.
        QCOMPARE(current->sessionToken(), user.sessionToken());
        auto me = QCoro::waitFor(client->fetchCurrentUser());
        QCOMPARE(*me.result().getStringList("tags"), QStringList({"work", "home"}));

        // Deleting the account ends it; the caller then forgets the session.
        QVERIFY(QCoro::waitFor(client->deleteObject(*client->currentUser())).success());
        // Drops the local session explicitly, because after deletion it refers to an account that
        // no longer exists.
        client->clearCurrentUser();
        auto gone = QCoro::waitFor(newClient()->logIn(user.username(), "pw-" + user.username()));
        // The rebuilt "pw-" password no longer works, and the result is the same code as for an
        // unknown user.
        QCOMPARE(gone.errorCode(), ErrorCode::ObjectNotFound);
    }
};

// Runs without a GUI application, which still gives the event loop that QCoro::waitFor and the
// local loops need.
QTEST_GUILESS_MAIN(ParseBackendTest)
#include "parse_backend_test.moc"
