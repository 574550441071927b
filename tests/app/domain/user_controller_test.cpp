/*
 * Drives UserController against a live test server through sign-up, log-in, log-out, session
 * expiry, password reset, per-user access rules and the Apple and WeChat paths. init resets the
 * service registry and Parse manager, deletes and reopens the local database, wires managers,
 * storage and the controller, and points the config at the test server before the Parse client is
 * initialised. Tests await each coroutine with QCoro::waitFor, watch the controller's signals with
 * QSignalSpy and capture stderr to check what is logged and what is not. They read the server's
 * own view through master-key requests. Emails carry run_ and a rising serial_ so that accounts
 * never clash.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "data/models/current_user.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "jsonutil/json_util.h"
#include "parse/parse_acl.h"
#include "parse/parse_client.h"
#include "parse/parse_state_store.h"
#include "presentation/app/wiring.h"
#include "support/app_fixture.h"
#include "support/capture_stderr.h"
#include "support/parse_master.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

namespace json = boost::json;
using parse::ParseStateStore;

namespace {

// Percent-encodes the whole text for use as a URL query value, such as the JSON where clause in
// expiredSessionSignsOutLocally.
QString percent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The user as the server holds it, read with the master key.
json::object serverUser(const QString& id) {
    const auto answer = testsupport::masterRequest("GET", "/users/" + id);
    // A non-object answer gives an empty object, so text() on it yields an empty string and a QTRY
    // poll simply tries again.
    return answer.body.is_object() ? answer.body.get_object() : json::object();
}

QString text(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    // Empty string when the key is absent or not a string, so callers test isEmpty instead of
    // handling both cases.
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

// A host that offers Sign in with Apple and hands out a fixed credential.
class FakeRegistry : public hostabi::ServiceRegistry {
public:
    // Records each method name it is called with and always answers success with a fixed identity
    // token, user identifier and given name, so the backend receives a credential it does not
    // accept.
    class Apple : public hostabi::NativeService {
    public:
        QString key() const override { return QString::fromLatin1(hostabi::keys::kSignInWithApple); }
        hostabi::ServiceResult call(const QString& method, const QVariantMap&) override {
            calls.append(method);
            return hostabi::ServiceResult::success(QVariantMap{{"identityToken", "not-a-real-apple-token"},
                                                               {"userIdentifier", "001234.apple.id"},
                                                               {"givenName", "Ann"}});
        }
        QStringList calls;
    };
    // Hands out the Apple service only for its own key and nullptr for any other key. The
    // const_cast is needed because find is const but returns a non-const pointer.
    hostabi::NativeService* find(const QString& key) const override {
        return key == apple.key() ? const_cast<Apple*>(&apple) : nullptr;
    }
    QStringList keys() const override { return {apple.key()}; }
    Apple apple;
};

}  // namespace

// The account against the real test server.
class UserControllerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;
    std::unique_ptr<QTemporaryDir> settings_;
    // Ten lowercase hex digits of a fresh UUID, so emails and passwords differ between runs
    // against the same server.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toLower();
    int serial_ = 0;

    // Builds what_run_serial on the example domain, e.g. the second call with "ann" in a run gives
    // ann_<run>_2; serial_ is pre-incremented, so numbering starts at 1.
    QString newEmail(const char* what) { return QStringLiteral("%1_%2_%3@example.com").arg(what, run_).arg(++serial_); }
    static UserController& users() { return UserController::self(); }

    // Signs a new account up and waits until its "platform" is on the server.
    QString signUpNew(const QString& email, const QString& password) {
        QCoro::waitFor(users().emailSignup(email, password));
        // An empty id tells the caller the sign-up left nobody signed in; each caller checks it
        // with QVERIFY.
        if (!users().user()) return {};
        return users().user()->objectId();
    }

private slots:
    // Order matters: the database is closed before its file is removed and reopened, and the
    // config is set before storage, the user controller and the Parse client read it.
    void init() {
        app_.setUp();
        settings_ = std::make_unique<QTemporaryDir>();
        // Drops the registered singletons, so every test gets a new UserController and new
        // storage.
        Get::reset();
        ParseManager::reset();
        TarnvelManager::close();
        QFile::remove(TarnvelManager::databasePath());
        TarnvelManager::init();
        Wiring::managers();
        AppConfig config;
        config.backendUrl = QUrl(testsupport::parseUrl());
        AppConfig::setCurrent(config);
        Wiring::storageIn(settings_->path());
        Wiring::user();
        // No window and no service registry, so Apple and WeChat find no handler unless a test
        // installs FakeRegistry.
        HostServices::install(nullptr, nullptr);
        // The Parse client is set up only when a test server is configured; the backend tests skip
        // otherwise.
        if (!testsupport::parseUrl().isEmpty())
            QCoro::waitFor(ParseManager::init({"morvik", "org.morvik.test", "1.0", "1"}));
    }
    void cleanup() {
        // The registry a test installs lives on that test's stack, so it is removed before the
        // fixture is torn down.
        HostServices::install(nullptr, nullptr);
        app_.tearDown();
    }

    void signUpLogOutWrongPasswordLogIn() {
        REQUIRE_TEST_BACKEND();
        const QString email = newEmail("ann");
        const QString password = "Secret" + run_;
        QSignalSpy stream(&users(), &UserController::userStream);
        QSignalSpy success(&users(), &UserController::successMessage);
        QSignalSpy errors(&users(), &UserController::errorMessage);
        QSignalSpy leave(&users(), &UserController::leaveLoginPage);
        QSignalSpy signedIn(&users(), &UserController::signedIn);

        QString id;
        // stderr is captured to check that the save succeeds and that neither the session token
        // nor the password is ever printed.
        const QByteArray log = captureStderr([&] {
            id = signUpNew(email, password);
            // The save of the user runs on; wait for its answer.
            QTRY_VERIFY_WITH_TIMEOUT(!text(serverUser(id), "platform").isEmpty(), 10000);
        });
        QVERIFY(!id.isEmpty());
        QCOMPARE(users().user()->username(), email);
        QCOMPARE(users().user()->email(), email);
        QCOMPARE(users().loginType(), LoginType::email);
        QCOMPARE(StorageController::self().loginType(), LoginType::email);
        QCOMPARE(CurrentUser::objectId(), std::optional<QString>(id));
        QCOMPARE(success.count(), 0);  // no overlay after a sign-up
        QCOMPARE(errors.count(), 0);
        // leaveLoginPage and signedIn each fire once per successful sign-in, so the later email
        // log-in makes both 2.
        QCOMPARE(leave.count(), 1);
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(signedIn.first().first().value<LoginType>(), LoginType::email);
        // At least one publication; the test does not fix how many the sign-up sends.
        QVERIFY(stream.count() >= 1);
        QVERIFY(log.contains("User Save Success!"));

        const json::object onServer = serverUser(id);
        QCOMPARE(text(onServer, "platform"), User::devicePlatform());
        // The stored platform must match this device and must not be a macOS value.
        QVERIFY(!text(onServer, "platform").startsWith("macos"));
        // An email account carries no Apple identity token on the server.
        QVERIFY(!onServer.contains("aplIdToken"));
        const QString token = users().user()->sessionToken();
        QVERIFY(!log.contains(token.toUtf8()));
        QVERIFY(!log.contains(password.toUtf8()));
        // The locally persisted user is a JSON string in the main store and must not contain the
        // password.
        const auto stored = TarnvelManager::mainStore().get(docdb::RecordKey(ParseStateStore::kUserKey));
        QVERIFY(stored && stored->is_string());
        QVERIFY(!jsonutil::toQString(stored->get_string()).contains(password));

        // Log-out: signed out here and the session ended, records untouched.
        stream.clear();
        QCoro::waitFor(users().logout());
        QVERIFY(!users().user());
        QVERIFY(!CurrentUser::isSignedIn());
        QCOMPARE(users().loginType(), LoginType::none);
        QCOMPARE(stream.count(), 1);
        QVERIFY(!stream.first().first().value<std::optional<User>>());
        // Log-out also removes the persisted user record and ends the Parse client's session.
        QVERIFY(!TarnvelManager::mainStore().contains(docdb::RecordKey(ParseStateStore::kUserKey)));
        QVERIFY(!ParseManager::client()->isSignedIn());
        // A second log-out with nobody signed in does nothing.
        QCoro::waitFor(users().logout());
        QCOMPARE(stream.count(), 1);

        // Wrong password: the server's message, still signed out.
        QCoro::waitFor(users().emailLogin(email, "Wrong" + run_));
        // A refused log-in sends one non-empty error text and leaves the login type none and
        // signedIn unchanged at 1.
        QCOMPARE(errors.count(), 1);
        QVERIFY(!errors.first().first().toString().isEmpty());
        QVERIFY(!users().user());
        QCOMPARE(users().loginType(), LoginType::none);
        QCOMPARE(signedIn.count(), 1);

        QCoro::waitFor(users().emailLogin(email, password));
        QVERIFY(users().user());
        QCOMPARE(users().user()->objectId(), id);
        QCOMPARE(users().loginType(), LoginType::email);
        QCOMPARE(success.count(), 1);
        // A log-in, unlike a sign-up, sends the "login_success" message.
        QCOMPARE(success.first().first().toString(), QString("login_success"));
        QCOMPARE(leave.count(), 2);
        QCOMPARE(signedIn.count(), 2);
    }

    // Logging in as a second account while the first is signed in must publish a sign-out first
    // and invalidate the first session token on the server.
    void signingInAsAnotherUserEndsTheFirstSession() {
        REQUIRE_TEST_BACKEND();
        const QString password = "Secret" + run_;
        const QString first = signUpNew(newEmail("first"), password);
        QVERIFY(!first.isEmpty());
        const QString firstToken = users().user()->sessionToken();
        const QString secondEmail = newEmail("second");
        // The second account exists already: sign it up on its own client.
        auto other = parse::ParseClient::create(ParseManager::client()->settings());
        // A separate client made from the same settings leaves the controller's own session
        // untouched.
        QVERIFY(QCoro::waitFor(other->signUp(parse::ParseUser(secondEmail, password, secondEmail))).success());

        QList<QString> seen;
        connect(&users(), &UserController::userStream, this,
                [&](const std::optional<User>& u) { seen.append(u ? u->objectId() : QString()); });
        QCoro::waitFor(users().emailLogin(secondEmail, password));
        QVERIFY(users().user());
        QVERIFY(users().user()->objectId() != first);
        // Signed out first (absent), then the new user.
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.first(), QString());
        QCOMPARE(seen.at(1), users().user()->objectId());
        // The first session no longer works on the server.
        auto stale = parse::ParseClient::create(ParseManager::client()->settings());
        stale->setSessionToken(firstToken);
        QCOMPARE(QCoro::waitFor(stale->fetchCurrentUser()).errorCode(), parse::ErrorCode::InvalidSessionToken);
    }

    // A log-out that comes before the sign-up's user save has answered must not be undone when
    // that answer arrives.
    void aSignOutWhileTheUserIsSavedStays() {
        REQUIRE_TEST_BACKEND();
        QSignalSpy stream(&users(), &UserController::userStream);
        const QByteArray log = captureStderr([&] {
            // The save of the signed-up user is still on its way here.
            QCoro::waitFor(users().emailSignup(newEmail("quick"), "Secret" + run_));
            QCoro::waitFor(users().logout());
            // Cleared after the log-out so that only publications during the 1.5 s wait count;
            // none may come.
            stream.clear();
            QTest::qWait(1500);
        });
        // Matches the save log whether it succeeded or failed; only its arrival matters.
        QVERIFY(log.contains("User Save "));
        QCOMPARE(stream.count(), 0);
        QVERIFY(!users().user());
        QVERIFY(!ParseManager::client()->isSignedIn());
    }

    void passwordResetIsMailed() {
        REQUIRE_TEST_BACKEND();
        const QString email = newEmail("reset");
        QVERIFY(!signUpNew(email, "Secret" + run_).isEmpty());
        // The email is padded with spaces, yet the mail is expected for the bare address.
        QVERIFY(QCoro::waitFor(users().requestPasswordReset("  " + email + " ")));
        QFile mail(testsupport::mailLogPath());
        // The mail log holds one JSON object per line; lines that do not parse are skipped. The
        // file is reopened on each poll so that new lines are seen.
        auto mailed = [&] {
            if (!mail.open(QIODevice::ReadOnly)) return false;
            const QByteArray all = mail.readAll();
            mail.close();
            for (const QByteArray& line : all.split('\n')) {
                auto v = jsonutil::parse(line);
                if (!v || !v->is_object()) continue;
                const auto& o = v->get_object();
                if (text(o, "kind") == "passwordReset" && text(o, "to") == email) return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(mailed(), 10000);
    }

    void expiredSessionSignsOutLocally() {
        REQUIRE_TEST_BACKEND();
        const QString id = signUpNew(newEmail("expired"), "Secret" + run_);
        QVERIFY(!id.isEmpty());
        const QString token = users().user()->sessionToken();
        // End the session behind the application's back.
        const auto sessions = testsupport::masterRequest(
            "GET", "/sessions?where=" + percent("{\"sessionToken\":\"" + token + "\"}"));
        // The master key finds the session by its token; exactly one must match before it is
        // deleted, which must answer 200.
        const auto& results = sessions.body.at("results").as_array();
        QCOMPARE(results.size(), size_t(1));
        const QString sessionId = text(results.at(0).as_object(), "objectId");
        QCOMPARE(testsupport::masterRequest("DELETE", "/sessions/" + sessionId).status, 200);

        QSignalSpy expired(&users(), &UserController::sessionExpired);
        // The refresh meets the invalid session, sends sessionExpired once and clears the user,
        // the login type, the client session and the persisted record.
        QCoro::waitFor(users().updateUserFromServer());
        QCOMPARE(expired.count(), 1);
        QVERIFY(!users().user());
        QCOMPARE(users().loginType(), LoginType::none);
        QVERIFY(!ParseManager::client()->isSignedIn());
        QVERIFY(!TarnvelManager::mainStore().contains(docdb::RecordKey(ParseStateStore::kUserKey)));
    }

    // A refresh publishes the user, and setUser publishes on each call even when the user is the
    // same.
    void refreshPublishesTheSameUserAgain() {
        REQUIRE_TEST_BACKEND();
        const QString id = signUpNew(newEmail("refresh"), "Secret" + run_);
        QVERIFY(!id.isEmpty());
        QSignalSpy stream(&users(), &UserController::userStream);
        QCoro::waitFor(users().updateUserFromServer());
        QVERIFY(stream.count() >= 1);
        QCOMPARE(users().user()->objectId(), id);
        // A plain assignment of the same user is published too.
        stream.clear();
        users().setUser(users().user());
        users().setUser(users().user());
        // Two calls, two publications: no duplicate is suppressed.
        QCOMPARE(stream.count(), 2);
    }

    void recordsOfOneUserAreHiddenFromOthers() {
        REQUIRE_TEST_BACKEND();
        const QString password = "Secret" + run_;
        const QString owner = signUpNew(newEmail("owner"), password);
        QVERIFY(!owner.isEmpty());
        parse::ParseObject task("Task");
        task.set("name", "private plan");
        // Only the owner may read the task, and the owner's own fetch must succeed.
        task.setAcl(parse::ParseACL::forUser(owner));
        auto saved = QCoro::waitFor(ParseManager::client()->save(task));
        QVERIFY2(saved.success(), qPrintable(saved.errorMessage()));
        const parse::ParseObject probe("Task", saved.result().objectId());
        QVERIFY(QCoro::waitFor(ParseManager::client()->fetch(probe)).success());

        // signUpNew switches the current session to the stranger.
        QVERIFY(!signUpNew(newEmail("stranger"), password).isEmpty());
        auto asStranger = QCoro::waitFor(ParseManager::client()->fetch(probe));
        // A record hidden by its ACL is reported as not found, both to the stranger and to a
        // client with no session.
        QCOMPARE(asStranger.errorCode(), parse::ErrorCode::ObjectNotFound);
        auto strangerQuery = QCoro::waitFor(ParseManager::client()->find(parse::ParseQuery("Task")));
        QVERIFY(strangerQuery.success());
        // The stranger's query may return other tasks but never the owner's.
        for (const auto& o : strangerQuery.result()) QVERIFY(o.objectId() != probe.objectId());

        auto anonymous = parse::ParseClient::create(ParseManager::client()->settings());
        QCOMPARE(QCoro::waitFor(anonymous->fetch(probe)).errorCode(), parse::ErrorCode::ObjectNotFound);
    }

    // With no registry installed, both calls only log an error; nothing is published, no message
    // is shown and the email session stays.
    void appleAndWeChatFindNoHandler() {
        REQUIRE_TEST_BACKEND();
        const QString id = signUpNew(newEmail("apple"), "Secret" + run_);
        QVERIFY(!id.isEmpty());
        QSignalSpy stream(&users(), &UserController::userStream);
        QSignalSpy errors(&users(), &UserController::errorMessage);
        const QByteArray log = captureStderr([] {
            QCoro::waitFor(users().appleLogin());
            QCoro::waitFor(users().wechatLogin());
        });
        QVERIFY(log.contains("❌"));
        // Either quoting form of the service name is accepted in the log.
        QVERIFY(log.contains("no handler for service \\\"sign_in_with_apple\\\"") ||
                log.contains("no handler for service \"sign_in_with_apple\""));
        QVERIFY(!UserController::wechatIsInstalled());
        // Nothing changed: still signed in as before, nothing shown.
        QCOMPARE(stream.count(), 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(users().user()->objectId(), id);
        QCOMPARE(users().loginType(), LoginType::email);
        QVERIFY(ParseManager::client()->isSignedIn());
    }

    // The fake credential is fetched once through getAppleIDCredential, refused by the server and
    // logged without the token, and nobody is signed in.
    void appleSignInRefusedByTheBackendShowsNothing() {
        REQUIRE_TEST_BACKEND();
        FakeRegistry registry;
        HostServices::install(nullptr, &registry);
        QSignalSpy errors(&users(), &UserController::errorMessage);
        QSignalSpy signedIn(&users(), &UserController::signedIn);
        const QByteArray log = captureStderr([] { QCoro::waitFor(users().appleLogin()); });
        QCOMPARE(registry.apple.calls, QStringList{"getAppleIDCredential"});
        QVERIFY(log.contains("Sign in with Apple: the backend refused it"));
        QVERIFY(!log.contains("not-a-real-apple-token"));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(!users().user());
        QCOMPARE(users().loginType(), LoginType::none);
    }

    // clang-format off
    void appleNickname_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("expected");
        QTest::newRow("existing kept") << "Kiki" << "Ann" << "Lee" << "Kiki";
        QTest::newRow("given name") << "" << "Ann" << "Lee" << "Ann";
        QTest::newRow("family name") << "" << "" << "Lee" << "Lee";
        QTest::newRow("generated") << "" << "" << "" << "quietriver";
    }
    // clang-format on
    void appleNickname() {
        QFETCH(QString, existing);
        QFETCH(QString, given);
        QFETCH(QString, family);
        QFETCH(QString, expected);
        // The generator returns a fixed word so the last row is predictable.
        QCOMPARE(UserController::appleNickname(existing, given, family, [] { return QString("quietriver"); }),
                 expected);
        // randomWordPair must give at least eight characters, all lowercase letters; it is checked
        // once per data row.
        const QString pair = UserController::randomWordPair();
        QVERIFY(pair.size() >= 8);
        QVERIFY(QRegularExpression("^[a-z]+$").match(pair).hasMatch());
    }

    // Needs no server: the login type stored through StorageController is read back by a freshly
    // wired controller, and setting it through the controller writes through to storage.
    void loginTypeSurvivesARestart() {
        StorageController::self().setLoginType(LoginType::apple);
        // Dropping the registry and wiring again stands in for a restart over the same settings
        // folder.
        Get::reset();
        Wiring::storageIn(settings_->path());
        Wiring::user();
        QCOMPARE(users().loginType(), LoginType::apple);
        users().setLoginType(LoginType::none);
        QCOMPARE(StorageController::self().loginType(), LoginType::none);
    }
};

QTEST_GUILESS_MAIN(UserControllerTest)
#include "user_controller_test.moc"
