/*
 * Integration tests for ParseManager start-up: with no backend configured, against a live test
 * server, and against a closed port. The global pieces (the TarnvelManager database, the
 * ParseManager client and the Get registry) are torn down and rebuilt by restart to imitate a
 * fresh process. Helpers read what ParseStateStore wrote into the main store, so the persisted
 * installation and user can be checked directly. Tests that need the server are guarded by
 * REQUIRE_TEST_BACKEND.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "data/models/note.h"
#include "data/models/user.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "jsonutil/json_util.h"
#include "parse/parse_state_store.h"
#include "presentation/app/wiring.h"
#include "support/capture_stderr.h"
#include "support/dead_server.h"
#include "support/parse_master.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

namespace json = boost::json;
using parse::ParseStateStore;

namespace {

// Gives app name, bundle id, version and build. The stored installation joins the last two as
// "2.5.0+88".
ParseManager::ClientIdentity identity() { return {"morvik", "org.morvik.test", "2.5.0", "88"}; }

// Replaces the current AppConfig with a default one that has only the backend URL set.
void useBackend(const QString& url) {
    AppConfig config;
    config.backendUrl = QUrl(url);
    AppConfig::setCurrent(config);
}

// Records are expected to be strings holding JSON text. A missing record, a non-string value,
// unparseable text or a non-object all give nullopt.
std::optional<json::object> storedEntry(const char* key) {
    auto value = TarnvelManager::mainStore().get(docdb::RecordKey(std::string(key)));
    if (!value || !value->is_string()) return std::nullopt;
    auto parsed = jsonutil::parse(std::string_view(value->get_string()));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed->get_object();
}

parse::ParseInstallation storedInstallation() {
    auto o = storedEntry(ParseStateStore::kInstallationKey);
    // An absent record gives an empty installation, so callers can still call objectId() and get
    // an empty string.
    return o ? parse::ParseInstallation::fromJson(*o) : parse::ParseInstallation();
}

// Percent-encodes the JSON of the server's where query parameter.
QString percent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

// Start-up of the backend client against the real test server (and a closed
// port where the server must be unreachable).
class ParseManagerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // A new temporary settings directory is made for each test in init.
    std::unique_ptr<QTemporaryDir> settings_;
    // Ten characters of a random UUID make signup emails unique, so reruns against the same server
    // do not collide.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10);

    // A fresh process: database reopened from its file, controllers rebuilt.
    // False when the old database stayed open (requests still running).
    bool restart() {
        // The weak pointer shows when the old database object is really destroyed; pending
        // requests holding it keep it alive after close.
        std::weak_ptr<docdb::Database> old = TarnvelManager::database();
        TarnvelManager::close();
        ParseManager::reset();
        Get::reset();
        // Reopening only after the old database is gone (waiting up to 10 s) avoids opening the
        // same file twice.
        if (!QTest::qWaitFor([&] { return old.expired(); }, 10000)) return false;
        // The database is opened before the wiring calls, which then rebuild managers, settings
        // storage and the user controller.
        TarnvelManager::init();
        Wiring::managers();
        Wiring::storageIn(settings_->path());
        Wiring::user();
        return true;
    }

private slots:
    void init() {
        settings_ = std::make_unique<QTemporaryDir>();
        // The first restart wires the database, its file is deleted, and the second restart
        // reopens it, so a test does not inherit the previous test's data.
        QVERIFY(restart());
        QFile::remove(TarnvelManager::databasePath());
        QVERIFY(restart());
    }
    // Clears the globals so the next test's restart starts from closed state with a default
    // config.
    void cleanup() {
        TarnvelManager::close();
        ParseManager::reset();
        Get::reset();
        AppConfig::setCurrent(AppConfig());
    }

    void withoutBackendNothingIsSent() {
        AppConfig::setCurrent(AppConfig());
        bool ready = false;
        // With no backend URL, the task from init is already ready, and only the local-data
        // message is logged, with no server health check.
        const QByteArray log = captureStderr([&] {
            auto task = ParseManager::init(identity());
            ready = task.isReady();
        });
        QVERIFY(ready);
        QVERIFY(log.contains("local data only"));
        QVERIFY(!log.contains("Parse server is"));
        QVERIFY(!ParseManager::client()->isConfigured());
        // No installation made, nothing restored.
        QVERIFY(!storedEntry(ParseStateStore::kInstallationKey));
        // Model classes are registered even without a backend. newObject builds the matching
        // subclass, and an unknown class name gives null.
        QCOMPARE(ParseManager::registeredClasses(),
                 QStringList({"_User", "Task", "Tomato", "Schedule", "DailySummary", "Note"}));
        QVERIFY(dynamic_cast<Note*>(ParseManager::newObject("Note").get()));
        QVERIFY(dynamic_cast<User*>(ParseManager::newObject("_User").get()));
        QCOMPARE(ParseManager::newObject("DailySummary")->className(), QString("DailySummary"));
        QVERIFY(!ParseManager::newObject("Nothing"));
    }

    // The core store keeps plain strings in the main store, so they survive a restart.
    void stateStoreKeepsTextsInTheMainStore() {
        auto store = ParseManager::initCoreStore();
        const QString key = ParseStateStore::kUserKey;
        QVERIFY(!store->get(key));
        QVERIFY(store->set(key, "{\"username\":\"ann\"}"));
        QCOMPARE(*store->get(key), QString("{\"username\":\"ann\"}"));
        store.reset();
        QVERIFY(restart());
        store = ParseManager::initCoreStore();
        QCOMPARE(*store->get(key), QString("{\"username\":\"ann\"}"));
        QVERIFY(store->remove(key));
        QVERIFY(!store->get(key));
        // remove deletes the underlying record rather than blanking it.
        QVERIFY(!TarnvelManager::mainStore().contains(docdb::RecordKey(std::string(ParseStateStore::kUserKey))));
        // An entry that is not text (a damaged or foreign record) reads as absent.
        TarnvelManager::mainStore().put(docdb::RecordKey(std::string(ParseStateStore::kInstallationKey)),
                                        json::object{{"installationId", "x"}});
        // A JSON object put directly under the key is not text, so get logs and returns nothing.
        const QByteArray log = captureStderr([&] { QVERIFY(!store->get(ParseStateStore::kInstallationKey)); });
        QVERIFY(log.contains("not text"));
    }

    void installationIsCreatedOnceAndKept() {
        REQUIRE_TEST_BACKEND();
        // A trailing slash on the backend URL must still work; other tests pass the URL without
        // one.
        useBackend(testsupport::parseUrl() + "/");
        const QByteArray log = captureStderr([] { QCoro::waitFor(ParseManager::init(identity())); });
        QVERIFY(log.contains("✅") && log.contains("Parse server is healthy!"));
        // The installation is saved asynchronously after init, so this polls for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!storedInstallation().objectId().isEmpty(), 10000);
        const auto first = storedInstallation();
        QVERIFY(!first.installationId().isEmpty());
        // deviceToken is stored as a key with an empty value, not left out.
        QVERIFY(first.has("deviceToken"));
        QCOMPARE(first.deviceToken(), QString());
        QCOMPARE(first.appName(), QString("墨岚清单"));
        QCOMPARE(first.appVersion(), QString("2.5.0+88"));
        QCOMPARE(first.appIdentifier(), QString("org.morvik.test"));

        // The next start keeps it: same id, saved again, still one on the server.
        QVERIFY(restart());
        QCoro::waitFor(ParseManager::init(identity()));
        // The second start saves the installation again: updatedAt moves while both ids stay the
        // same.
        QTRY_VERIFY_WITH_TIMEOUT(storedInstallation().updatedAt() != first.updatedAt(), 10000);
        QCOMPARE(storedInstallation().installationId(), first.installationId());
        QCOMPARE(storedInstallation().objectId(), first.objectId());
        // A master-key query for this installationId must find exactly one record on the server.
        const auto found = testsupport::masterRequest(
            "GET", "/installations?where=" + percent("{\"installationId\":\"" + first.installationId() + "\"}"));
        QCOMPARE(found.status, 200);
        QCOMPARE(found.body.at("results").as_array().size(), size_t(1));
    }

    void restartRestoresTheUserWhileTheServerIsDown() {
        REQUIRE_TEST_BACKEND();
        useBackend(testsupport::parseUrl());
        QCoro::waitFor(ParseManager::init(identity()));
        const QString email = "restore_" + run_ + "@example.com";
        const QString password = "Restore" + run_;
        // Signing up leaves a user with a session token that the restart below must restore.
        QCoro::waitFor(UserController::self().emailSignup(email, password));
        QVERIFY(UserController::self().user());
        const QString id = UserController::self().user()->objectId();
        const QString token = UserController::self().user()->sessionToken();
        QVERIFY(!token.isEmpty());

        // The restart points at a closed port, so the user can only come from the local store.
        useBackend(testsupport::deadServerUrl());
        QVERIFY(restart());
        const QByteArray log = captureStderr([] {
            QCoro::waitFor(ParseManager::init(identity()));
            // The refresh from the (unreachable) server ends quickly.
            QTest::qWait(1000);
        });
        QVERIFY(log.contains("💢"));
        QVERIFY(log.contains("Parse server is bad!"));
        const auto& user = UserController::self().user();
        QVERIFY(user);
        QCOMPARE(user->objectId(), id);
        QCOMPARE(user->username(), email);
        // The client gets the stored session token back without reaching the server.
        QCOMPARE(ParseManager::client()->sessionToken(), token);
        QVERIFY(log.contains("Local User = "));
        QVERIFY(log.contains("Server User = "));
        QVERIFY(log.contains(email.toUtf8()));
        // Neither the token nor the password ever reaches the log.
        QVERIFY(!log.contains(token.toUtf8()));
        QVERIFY(!log.contains(password.toUtf8()));
        // Nor the database: the stored user has no password.
        const auto stored = storedEntry(ParseStateStore::kUserKey);
        QVERIFY(stored);
        // The stored user record is serialised back to text and searched for the password.
        QVERIFY(!jsonutil::toQString(json::value(*stored)).contains(password));
    }

    void configurationPresentAbsentAndFailing() {
        REQUIRE_TEST_BACKEND();
        useBackend(testsupport::parseUrl());
        QCoro::waitFor(ParseManager::init(identity()));
        auto& storage = StorageController::self();
        // Before any configuration is published, the flag reads false.
        QCOMPARE(storage.parseConfigModel()->webAppUseHttps, false);

        // Setting a config parameter with the master key and reloading must change the model.
        QCOMPARE(testsupport::masterRequest("PUT", "/config", "{\"params\":{\"web_app_use_https\":true}}").status, 200);
        QCoro::waitFor(ParseManager::loadServerConfigs());
        QCOMPARE(storage.parseConfigModel()->webAppUseHttps, true);
        // Cached in the settings file, not only in memory.
        QVERIFY(storage.defaultContainer().read("parse_config_model"));

        // Published configuration without the key: the cached one stays.
        QCOMPARE(
            testsupport::masterRequest("PUT", "/config", "{\"params\":{\"web_app_use_https\":{\"__op\":\"Delete\"}}}")
                .status,
            200);
        // A published configuration that lacks the key must not reset the cached value.
        QCoro::waitFor(ParseManager::loadServerConfigs());
        QCOMPARE(storage.parseConfigModel()->webAppUseHttps, true);

        // Server unreachable: the cached one stays too.
        useBackend(testsupport::deadServerUrl());
        QVERIFY(restart());
        QCoro::waitFor(ParseManager::init(identity()));
        QCoro::waitFor(ParseManager::loadServerConfigs());
        // After a restart with the server unreachable, the value comes from the settings cache.
        QCOMPARE(StorageController::self().parseConfigModel()->webAppUseHttps, true);
    }
};

// Creates a QCoreApplication without a GUI and runs each private slot in order.
QTEST_GUILESS_MAIN(ParseManagerTest)
#include "parse_manager_test.moc"
