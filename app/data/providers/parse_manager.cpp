/*
 * Holds the process-wide backend client and a registry of record classes, both in function-local
 * statics. init builds settings from the identity and the configuration, opens the state store and
 * installs the new client. It then starts the offline queue flush and registers the record
 * classes. When a backend is configured, it awaits one health check and then launches
 * loadBasicInfo and loadServerConfigs without awaiting them. Those two read the client back
 * through client() and return at once when it is unconfigured. The registry maps class names to
 * builders of empty records.
 */
#include "data/providers/parse_manager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>
#include <utility>
#include <vector>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/log/log.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "data/providers/tarnvel_state_store.h"
#include "data/models/daily_summary.h"
#include "data/models/note.h"
#include "data/models/schedule.h"
#include "data/models/task.h"
#include "data/models/tomato.h"
#include "data/models/user.h"
#include "data/models/user_account.h"
#include "parse/parse_offline_queue.h"

namespace json = boost::json;

namespace {

// One registry row; a row with an empty builder makes newObject treat the name as unknown.
struct ClassEntry {
    QString name;
    ParseManager::ObjectBuilder builder;
};

// Built on first call, so the registry exists whenever a registration runs.
std::vector<ClassEntry>& classes() {
    static std::vector<ClassEntry> c;
    return c;
}

// Empty until setClient or the first client() call fills it; reset empties it again.
std::shared_ptr<parse::ParseClient>& clientSlot() {
    static std::shared_ptr<parse::ParseClient> c;
    return c;
}

// A labelled value as one log entry: the text, then the value as JSON
// through the redacting encoder (session tokens never reach the log).
std::vector<json::value> labelled(const char* text, const json::object& user) {
    return {json::value(json::string(text)), json::value(user)};
}

}  // namespace

const QString ParseManager::kAppName = QStringLiteral("墨岚清单");

QString ParseManager::ClientIdentity::appVersion() const {
    // Example: version "2.1.0" with build "45" gives "2.1.0+45"; an empty version with build "45"
    // gives "+45".
    if (buildNumber.isEmpty()) return version;
    return version + QLatin1Char('+') + buildNumber;
}

ParseManager::ClientIdentity ParseManager::ClientIdentity::fromHost() {
    ClientIdentity id;
    const auto answer = HostServices::invoke(QString::fromLatin1(hostabi::keys::kPackageInfo),
                                             QStringLiteral("getAll"));
    // When the host call fails and no application object exists, every field stays empty.
    if (answer.ok()) {
        const QVariantMap info = answer.value.toMap();
        id.appName = info.value(QStringLiteral("appName")).toString();
        id.packageName = info.value(QStringLiteral("packageName")).toString();
        id.version = info.value(QStringLiteral("version")).toString();
        id.buildNumber = info.value(QStringLiteral("buildNumber")).toString();
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
        id.appName = QCoreApplication::applicationName();
        id.packageName = app->property("packageName").toString();
        id.version = QCoreApplication::applicationVersion();
        id.buildNumber = app->property("buildNumber").toString();
    }
    return id;
}

parse::ParseClientSettings ParseManager::clientSettings(const ClientIdentity& identity) {
    parse::ParseClientSettings s;
    const AppConfig& config = AppConfig::current();
    // The client drops a trailing "/" itself; no address means local only.
    s.serverUrl = config.hasBackend() ? config.backendUrl.toString() : QString();
    s.applicationId = QStringLiteral("morvik");
    s.clientKey.clear();
    s.userAgent = QStringLiteral("Plimsol Parse SDK 7.0.1");
    s.appName = kAppName;
    s.appVersion = identity.appVersion();
    s.appIdentifier = identity.packageName;
    return s;
}

std::shared_ptr<parse::ParseStateStore> ParseManager::initCoreStore() {
    // Opening the path again gives back the database start-up opened; a
    // failure to open it throws and ends the start-up.
    TarnvelManager::init();
    return std::make_shared<TarnvelStateStore>(TarnvelManager::mainStore());
}

std::shared_ptr<parse::ParseClient> ParseManager::client() {
    auto& c = clientSlot();
    // Before init, this makes a client with default settings and no server address. init later
    // swaps in its own client with setClient, so a caller still holding the old pointer keeps the
    // unconfigured one.
    if (!c) c = parse::ParseClient::create(parse::ParseClientSettings{});
    return c;
}

void ParseManager::setClient(std::shared_ptr<parse::ParseClient> client) { clientSlot() = std::move(client); }

void ParseManager::registerClass(const QString& className, ObjectBuilder builder) {
    // Linear search. A duplicate name keeps its first position and only its builder changes, so
    // registeredClasses never lists a name twice.
    for (auto& entry : classes()) {
        if (entry.name == className) {
            entry.builder = std::move(builder);
            return;
        }
    }
    classes().push_back({className, std::move(builder)});
}

QStringList ParseManager::registeredClasses() {
    QStringList out;
    for (const auto& entry : classes()) out.append(entry.name);
    return out;
}

std::unique_ptr<parse::ParseObject> ParseManager::newObject(const QString& className) {
    for (const auto& entry : classes())
        if (entry.name == className && entry.builder) return entry.builder();
    return nullptr;
}

void ParseManager::reset() {
    clientSlot().reset();
    classes().clear();
}

namespace {

template <class T>
ParseManager::ObjectBuilder builderOf() {
    // Each call of the returned builder makes a fresh default-constructed record; the lambda
    // captures nothing.
    return [] { return std::make_unique<T>(); };
}

}  // namespace

void ParseManager::registerRecordClasses() {
    registerClass(QString::fromLatin1(User::kClassName), builderOf<User>());
    registerClass(QString::fromLatin1(Task::kClassName), builderOf<Task>());
    registerClass(QString::fromLatin1(Tomato::kClassName), builderOf<Tomato>());
    registerClass(QString::fromLatin1(Schedule::kClassName), builderOf<Schedule>());
    registerClass(QString::fromLatin1(DailySummary::kClassName), builderOf<DailySummary>());
    registerClass(QString::fromLatin1(Note::kClassName), builderOf<Note>());
}

QCoro::Task<void> ParseManager::init(ClientIdentity identity) {
    const parse::ParseClientSettings settings = clientSettings(identity);
    auto store = initCoreStore();
    auto c = parse::ParseClient::create(settings, std::move(store));
    // Installed before the background loads below, because they fetch the client through client()
    // rather than taking `c`.
    setClient(c);
    // What an earlier run could not deliver goes out now, not awaited: the
    // start-up does not wait for the network.
    if (c->isConfigured()) parse::ParseOfflineQueue::flush(c);
    // Registration happens whether or not a backend is configured, so records can still be built
    // for local data.
    registerRecordClasses();
    if (!c->isConfigured()) {
        Log::i(QStringLiteral("Parse: no backend configured; the application works on its local data only"));
        co_return;
    }

    // A failed health check is only logged; the background loads below still start.
    const auto healthy = co_await c->health();
    if (healthy.success())
        Log::s(QStringLiteral("Parse server is healthy!"));
    else
        Log::f();

    // Neither is awaited: start-up goes on while they run.
    loadBasicInfo();
    loadServerConfigs();
}

QCoro::Task<void> ParseManager::loadBasicInfo() {
    auto c = client();
    if (!c->isConfigured()) co_return;

    parse::ParseInstallation installation = c->currentInstallation();
    installation.setDeviceToken(QString());
    // Not awaited; the client stores the answer and logs a failure.
    c->saveInstallation(std::move(installation));

    const auto stored = c->currentUser();
    // No stored user: nothing to restore, and the account is not touched.
    if (!stored) co_return;
    UserAccount* users = UserAccount::registered();
    if (!users) {
        Log::e(QStringLiteral("Parse: UserController is not registered; the stored user is not restored"));
        co_return;
    }
    // The stored base user goes through its JSON, so the account holds the app's User type with
    // its own fields.
    users->setUser(User::fromJson(stored->toJson()));
    Log::s(labelled("Local User = ", stored->toJson()));
    // The account can be destroyed while the refresh is awaited. The QPointer turns that into an
    // early return instead of a use of a deleted object.
    QPointer<UserAccount> guard(users);
    co_await users->updateUserFromServer();
    if (!guard) co_return;
    const auto& now = guard->user();
    // When the refresh leaves nobody signed in, an empty object is logged.
    Log::s(labelled("Server User = ", now ? now->toJson() : json::object()));
}

QCoro::Task<void> ParseManager::loadServerConfigs() {
    auto c = client();
    if (!c->isConfigured()) co_return;
    const auto answer = co_await c->fetchConfig();
    if (!answer.success()) {
        Log::e(QStringLiteral("Parse configs: not loaded (%1); the cached ones stay").arg(answer.errorMessage()));
        co_return;
    }
    // The answer is wrapped as a JSON value for the model's parser. The parser yields nothing when
    // the published key is missing.
    auto model = ParseConfigModel::fromJson(json::value(answer.result()));
    if (!model) {
        // A server that publishes nothing yet is normal: noted, not an error.
        Log::w(QStringLiteral("Parse configs: no \"web_app_use_https\" published; the cached configuration stays"));
        co_return;
    }
    // One shared copy serves both the storage cache and the log line below; the log line is
    // written even when nothing was cached.
    auto shared = std::make_shared<ParseConfigModel>(*model);
    if (StorageController* storage = Get::find<StorageController>())
        storage->setParseConfigModel(shared);
    else
        Log::e(QStringLiteral("Parse configs: StorageController is not registered; not cached"));
    Log::s(labelled("Parse configs: ", shared->toJson()));
}
