/*
 * Holds the signed-in user and the login type, and runs each way of signing in and out against the
 * backend client from ParseManager. Every sign-in coroutine first ends any previous session
 * (signOutBeforeSignIn), then asks the client. On success it runs completeSignIn, which copies the
 * client's stored user, lets the caller fill it, starts a save without awaiting it, and publishes
 * the user and the login type. setUser is the one place that updates user_, the client's session
 * token and CurrentUser. Users that come back from a save or a refresh are dropped when they
 * belong to an account no longer signed in.
 */
#include "domain/user_controller.h"

#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QVariantMap>
#include <memory>

#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/service/data_service.h"
#include "hostabi/host_abi.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

namespace {

const QString kAppleService = QString::fromLatin1(hostabi::keys::kSignInWithApple);
const QString kWeChatService = QString::fromLatin1(hostabi::keys::kWeChat);

// An absent key or a value that is not text gives an empty text, which appleLogin treats as
// missing.
QString mapText(const QVariantMap& map, const char* key) { return map.value(QString::fromLatin1(key)).toString(); }

// The client's user (fields, id, times, session token) as a User.
User userFrom(const parse::ParseUser& user) { return User::fromJson(user.toJson()); }

}  // namespace

const QString UserController::kWeChatState = QStringLiteral("morvik_wechat_login");

UserController::UserController(QObject* parent) : UserAccount(parent) {
    // Every successful sign-in replaces the local records by the account's.
    DataService::followSignIns(this);
}

UserController::~UserController() = default;

UserController& UserController::self() { return Get::require<UserController>(); }

void UserController::setUser(std::optional<User> user) {
    user_ = std::move(user);
    // A user without a token leaves the client's session token as it was; only a non-empty token
    // replaces it.
    if (user_ && !user_->sessionToken().isEmpty()) ParseManager::client()->setSessionToken(user_->sessionToken());
    std::optional<QString> id;
    // The id stays absent both for nobody and for a user without an object id, so the two count
    // alike.
    if (user_ && !user_->objectId().isEmpty()) id = user_->objectId();
    // This runs before CurrentUser::set, so `was` is still the old id. leaving fires only when
    // someone was signed in and the id changes, e.g. from A to B or from A to nobody, and never
    // when A is assigned again.
    if (const auto was = CurrentUser::objectId(); was && was != id) emit leaving(*was);
    CurrentUser::set(std::move(id));
    // This fires on every call, even when the same user is assigned again.
    emit userStream(user_);
}

LoginType UserController::loginType() {
    // Whenever a StorageController is registered, its stored value overrides the last one set
    // here.
    if (StorageController* storage = Get::find<StorageController>()) loginType_ = storage->loginType();
    return loginType_;
}

void UserController::setLoginType(LoginType type) {
    if (StorageController* storage = Get::find<StorageController>())
        storage->setLoginType(type);
    else
        Log::e(QStringLiteral("UserController: no StorageController; the login type is not stored"));
    // The field and the signal change even when nothing could be stored.
    loginType_ = type;
    emit loginTypeChanged(type);
}

QString UserController::appleNickname(const QString& existing, const QString& givenName, const QString& familyName,
                                      const std::function<QString()>& generated) {
    // Empty texts count as absent. With no usable name and no generator, the result is empty.
    if (!existing.isEmpty()) return existing;
    if (!givenName.isEmpty()) return givenName;
    if (!familyName.isEmpty()) return familyName;
    return generated ? generated() : QString();
}

QString UserController::randomWordPair() {
    static const char* const kFirst[] = {"quiet", "bright", "swift", "gentle", "brave", "calm",   "clever", "golden",
                                         "happy", "lucky",  "merry", "noble",  "proud", "silver", "sunny",  "wise"};
    static const char* const kSecond[] = {"river",  "forest",  "meadow", "harbor", "garden", "mountain",
                                          "island", "valley",  "falcon", "otter",  "maple",  "willow",
                                          "comet",  "lantern", "brook",  "summit"};
    auto* random = QRandomGenerator::global();
    // bounded(n) yields 0 to n-1, so both indexes stay in range; each of the 16×16 pairs is
    // equally likely.
    return QString::fromLatin1(kFirst[random->bounded(int(std::size(kFirst)))]) +
           QString::fromLatin1(kSecond[random->bounded(int(std::size(kSecond)))]);
}

void UserController::signOutLocally() {
    // The user is cleared first, so CurrentUser is already empty when loginTypeChanged fires.
    setUser(std::nullopt);
    setLoginType(LoginType::none);
}

QCoro::Task<void> UserController::signOutBeforeSignIn() {
    auto client = ParseManager::client();
    if (!user_ && !client->isSignedIn()) co_return;
    // The client forgets the session at once, so the account leaves here
    // before the server is asked: a process that ends while the server
    // answers must not find the previous account's unsent records nobody's,
    // and a failed sign-in does not leave that account shown.
    if (user_) signOutLocally();
    // This is also reached when only the client holds a session and user_ is empty, so that
    // session ends too.
    co_await client->logOut();
}

bool UserController::completeSignIn(LoginType type, const std::function<void(User&)>& fill,
                                    const std::function<void()>& afterSave) {
    // After a successful log-in this is the new session's user, and its token goes back to the
    // client through setUser.
    const auto stored = ParseManager::client()->currentUser();
    if (!stored) {
        Log::e(QStringLiteral("UserController: signed in, but the client holds no user"));
        emit errorMessage(QStringLiteral("The signed-in user could not be kept"));
        return false;
    }
    User user = userFrom(*stored);
    if (fill) fill(user);
    // The platform is set after fill, so a fill callback cannot choose it.
    user.setPlatform(User::devicePlatform());
    // Not awaited; on success the saved user comes back through
    // takeSavedUser.
    User::save(user, ParseManager::client());
    // This runs once the save has been started, not once it has finished.
    if (afterSave) afterSave();
    // The user is published before the login type and before the signals, so listeners of
    // leaveLoginPage and signedIn see both already set.
    setUser(user);
    setLoginType(type);
    emit leaveLoginPage();
    emit signedIn(type);
    return true;
}

void UserController::takeSavedUser(const User& saved) {
    // A sign-out or another sign-in while the save ran must not bring this
    // user back.
    if (!user_ || user_->objectId() != saved.objectId() || saved.sessionToken().isEmpty() ||
        ParseManager::client()->sessionToken() != saved.sessionToken())
        return;
    // Going through setUser makes userStream fire again; leaving does not fire, because the id is
    // unchanged.
    setUser(saved);
}

QCoro::Task<void> UserController::emailLogin(QString email, QString password) {
    // The object may be destroyed during either await, so every resume checks the guard before
    // touching members.
    QPointer<UserController> guard(this);
    co_await signOutBeforeSignIn();
    if (!guard) co_return;
    auto client = ParseManager::client();
    const auto answer = co_await client->logIn(email, password);
    if (!guard) co_return;
    if (!answer.success()) {
        emit errorMessage(answer.errorMessage());
        co_return;
    }
    emit successMessage(QStringLiteral("login_success"));
    completeSignIn(LoginType::email, {}, {});
}

QCoro::Task<void> UserController::emailSignup(QString email, QString password) {
    QPointer<UserController> guard(this);
    co_await signOutBeforeSignIn();
    if (!guard) co_return;
    auto client = ParseManager::client();
    const auto answer = co_await client->signUp(User(email, password, email));
    if (!guard) co_return;
    if (!answer.success()) {
        emit errorMessage(answer.errorMessage());
        co_return;
    }
    completeSignIn(LoginType::email, {}, [client, email] {
        // Not awaited; a failure is only logged.
        client->requestVerificationEmail(email);
    });
}

QCoro::Task<void> UserController::appleLogin() {
    QPointer<UserController> guard(this);
    // The credential comes first: a cancelled or unavailable Apple sign-in
    // must not sign the current user out.
    const auto credential = HostServices::invoke(kAppleService, QStringLiteral("getAppleIDCredential"),
                                                 {{QStringLiteral("scopes"), QStringList{"email", "fullName"}}});
    if (!credential.ok()) {
        Log::e(QStringLiteral("Sign in with Apple: %1").arg(credential.error));
        co_return;
    }
    // Any field missing from the map reads as an empty text below.
    const QVariantMap map = credential.value.toMap();
    const QString token = mapText(map, "identityToken");
    const QString appleId = mapText(map, "userIdentifier");
    const QString givenName = mapText(map, "givenName");
    const QString familyName = mapText(map, "familyName");
    if (token.isEmpty() || appleId.isEmpty()) {
        Log::e(QStringLiteral("Sign in with Apple: the credential holds no identity token or user identifier"));
        co_return;
    }

    co_await signOutBeforeSignIn();
    if (!guard) co_return;
    auto client = ParseManager::client();
    json::object authData{{"token", jsonutil::toJsonString(token)}, {"id", jsonutil::toJsonString(appleId)}};
    const auto answer = co_await client->logInWithAuthData(QStringLiteral("apple"), std::move(authData));
    if (!guard) co_return;
    if (!answer.success()) {
        Log::e(QStringLiteral("Sign in with Apple: the backend refused it: %1").arg(answer.errorMessage()));
        co_return;
    }
    completeSignIn(
        LoginType::apple,
        [&](User& user) {
            user.setAplUserId(appleId);
            // The identity token is a credential: never stored in the record.
            user.setNickname(appleNickname(user.nickname(), givenName, familyName, &UserController::randomWordPair));
            user.setTags(user.tags());
        },
        {});
}

bool UserController::wechatIsInstalled() {
    const auto installed = HostServices::invoke(kWeChatService, QStringLiteral("isWeChatInstalled"));
    // The support query is sent only when the first call answered true. A failed call counts as
    // false.
    if (!installed.ok() || !installed.value.toBool()) return false;
    const auto supported = HostServices::invoke(kWeChatService, QStringLiteral("isWeChatSupportApi"));
    return supported.ok() && supported.value.toBool();
}

QCoro::Task<void> UserController::wechatLogin() {
    if (!wechatIsInstalled()) {
        Log::i(QStringLiteral("WeChat: no WeChat client on this platform; no authorisation request"));
        co_return;
    }
    const auto sent = HostServices::invoke(
        kWeChatService, QStringLiteral("sendAuth"),
        {{QStringLiteral("scope"), QStringLiteral("snsapi_userinfo")}, {QStringLiteral("state"), kWeChatState}});
    // The current user is not signed out on any path here, because no backend sign-in follows.
    if (!sent.ok()) Log::e(QStringLiteral("WeChat: the authorisation request failed: %1").arg(sent.error));
}

QCoro::Task<void> UserController::logout() {
    // Only user_ is checked; a session that only the client holds stays until the next sign-in.
    if (!user_) co_return;
    // Not awaited: the client forgets the session at once, the server
    // request runs on.
    ParseManager::client()->logOut();
    signOutLocally();
}

QCoro::Task<bool> UserController::updateUserFromServer() {
    QPointer<UserController> guard(this);
    if (!user_) co_return true;
    // The id is copied before the await so the answer can be matched with the user who asked for
    // it.
    const QString id = user_->objectId();
    auto client = ParseManager::client();
    const auto answer = co_await client->fetchCurrentUser();
    if (!guard) co_return false;
    // Another user may have signed in (or this one out) meanwhile.
    if (!user_ || user_->objectId() != id) co_return false;
    if (!answer.success()) {
        // Only a rejected session signs out. Any other failure keeps the user and returns false.
        if (answer.errorCode() == parse::ErrorCode::InvalidSessionToken) {
            Log::w(QStringLiteral("UserController: the server no longer accepts the session; signed out locally"));
            // The client's user is cleared without a server log-out request, since the server
            // already refuses that session.
            client->clearCurrentUser();
            signOutLocally();
            emit sessionExpired();
        }
        co_return false;
    }
    User fresh = userFrom(answer.result());
    // Through setUser, userStream fires while leaving does not, because the id is unchanged.
    setUser(fresh);
    // Not awaited; nothing changed, so it answers at once and assigns again.
    User::save(std::move(fresh), ParseManager::client());
    co_return true;
}

QCoro::Task<bool> UserController::requestPasswordReset(QString email) {
    auto client = ParseManager::client();
    // The address is trimmed of surrounding white space first. Only success is returned, and the
    // backend's message is dropped.
    const auto answer = co_await client->requestPasswordReset(email.trimmed());
    co_return answer.success();
}
