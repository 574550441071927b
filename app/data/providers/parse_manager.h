#pragma once
// Brings up the backend client at start-up and keeps it for the process.
//
//   co_await ParseManager::init(ParseManager::ClientIdentity::fromHost());
//   auto client = ParseManager::client();   // never null after init
//
// `init` returns once the health check has answered; the installation save,
// the restore of the signed-in user (handed to the UserAccount) and the
// configuration download run on in the background. Without a backend
// address (AppConfig::backendUrl empty) `init` makes no request at all: the
// client it installs is unconfigured, and every call on it fails at once
// with parse::ErrorCode::NotInitialized.
//
// The client keeps its state (signed-in user with its session token, this
// installation) in the main store of the application's database, under
// parse::ParseStateStore::kUserKey and kInstallationKey; see initCoreStore.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "parse/parse_client.h"
#include "parse/parse_object.h"
#include "parse/parse_state_store.h"

class ParseManager {
public:
    // Who the client says it is, from the package information.
    struct ClientIdentity {
        QString appName;
        QString packageName;
        QString version;
        QString buildNumber;

        // "version+build"; the version alone when there is no build number.
        QString appVersion() const;
        // From the host's package information service, else from the
        // application object.
        static ClientIdentity fromHost();
    };

    // The application name the installation record carries.
    static const QString kAppName;

    using ObjectBuilder = std::function<std::unique_ptr<parse::ParseObject>()>;

    // Sets up the client as described above. Safe to call again: the
    // previous client is replaced (tests).
    static QCoro::Task<void> init(ClientIdentity identity);

    // The state store of the client: the main store of the database at
    // TarnvelManager::databasePath (opened there when start-up has not yet).
    // Throws docdb::DatabaseError when the database cannot be opened.
    static std::shared_ptr<parse::ParseStateStore> initCoreStore();

    // The installation (saved with an empty device token, not awaited) and
    // the restore of the signed-in user from the client's store, refreshed
    // from the server through the UserAccount.
    static QCoro::Task<void> loadBasicInfo();

    // Downloads the published configuration into StorageController's
    // "parse_config_model"; a failure keeps the cached model.
    static QCoro::Task<void> loadServerConfigs();

    // The client; an unconfigured one (no request ever) before init.
    static std::shared_ptr<parse::ParseClient> client();
    // Replaces the client (tests, and init itself).
    static void setClient(std::shared_ptr<parse::ParseClient> client);
    // The settings init gives the client for `identity` and the configured
    // backend address.
    static parse::ParseClientSettings clientSettings(const ClientIdentity& identity);

    // The record classes the backend knows, in registration order, each with
    // a builder of an empty record of that class.
    static void registerClass(const QString& className, ObjectBuilder builder);
    static QStringList registeredClasses();
    // An empty record of `className`; null when it was never registered.
    static std::unique_ptr<parse::ParseObject> newObject(const QString& className);
    // Drops the client and the registered classes (tests).
    static void reset();

private:
    static void registerRecordClasses();
};
