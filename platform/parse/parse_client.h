#pragma once
// The client of the Parse Server REST interface. One instance per backend,
// shared by everything that talks to it:
//
//   auto client = parse::ParseClient::create(settings, stateStore);
//   auto saved = co_await client->save(task);           // ParseResponse<Task>
//   if (!saved) Log::e(saved.errorMessage());
//
// Every call is a coroutine that takes its arguments by value, never throws
// and answers a ParseResponse: the result, or the server's error code and
// message with the HTTP status, or a code of our own (ErrorCode::Timeout,
// ConnectionFailed, InvalidJson, NotInitialized). Without a server address the
// client makes no request at all and every call fails at once with
// ErrorCode::NotInitialized ("no backend configured").
//
// Requests carry "X-Parse-Application-Id", "Content-Type: application/json",
// the user agent, the client key when one is set, and "X-Parse-Session-Token"
// while a user is signed in. Sign-up, log-in, password reset, verification
// e-mail requests and the health check never send a session token (a stale one
// would make the server refuse a fresh log-in). Every answer is logged at debug
// level through the redacting logger; request headers are never logged.
//
// The signed-in user (with its session token) and this installation are kept
// in the ParseStateStore under ParseStateStore::kUserKey and kInstallationKey;
// the stored user's token is taken up again when the client is created.
// Call everything from the thread that created the client.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <boost/json.hpp>
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "parse/parse_client_settings.h"
#include "parse/parse_file.h"
#include "parse/parse_installation.h"
#include "parse/parse_object.h"
#include "parse/parse_query.h"
#include "parse/parse_response.h"
#include "parse/parse_state_store.h"
#include "parse/parse_user.h"

class QNetworkAccessManager;

namespace parse {

namespace json = boost::json;

// A record type the client can build from server JSON: a ParseObject whose
// default constructor sets its class name (or leaves it empty for plain
// ParseObject, which then takes the query's class).
template <class T>
concept ParseObjectType = std::derived_from<T, ParseObject> && std::default_initializable<T>;

class ParseClient : public std::enable_shared_from_this<ParseClient> {
public:
    // `store` keeps the user and installation; an in-memory one when null.
    static std::shared_ptr<ParseClient> create(ParseClientSettings settings,
                                               std::shared_ptr<ParseStateStore> store = nullptr);
    ~ParseClient();
    ParseClient(const ParseClient&) = delete;
    ParseClient& operator=(const ParseClient&) = delete;

    const ParseClientSettings& settings() const { return settings_; }
    // Whether a server address is set; when not, nothing is ever sent.
    bool isConfigured() const { return baseUrl_.isValid(); }
    ParseStateStore& stateStore() const { return *store_; }

    // ---- session and current user ----------------------------------------
    const QString& sessionToken() const { return sessionToken_; }
    // The token sent with the following requests; empty sends none.
    void setSessionToken(const QString& token) { sessionToken_ = token; }
    bool isSignedIn() const { return !sessionToken_.isEmpty(); }
    // The signed-in user as last stored; no request.
    std::optional<ParseUser> currentUser() const;
    // Stores `user` as the signed-in user and takes its session token (when
    // it has one). False when the store could not write it.
    bool setCurrentUser(const ParseUser& user);
    // Forgets the signed-in user and its session token, locally only.
    void clearCurrentUser();

    // ---- objects ------------------------------------------------------------
    // Creates (no object id: POST with every field) or updates (PUT with the
    // changed fields) the object; answers it with its id and times.
    template <ParseObjectType T>
    QCoro::Task<ParseResponse<T>> save(T object);
    // Reads the object by class and id; `include` as ParseQuery::include.
    template <ParseObjectType T>
    QCoro::Task<ParseResponse<T>> fetch(T object, QStringList include = {});
    QCoro::Task<ParseDone> deleteObject(ParseObject object);

    // ---- queries --------------------------------------------------------------
    // Sent as GET with URL parameters; a query too long for a URL (e.g. a
    // long containedIn list) goes as POST with "_method":"GET" instead.
    template <ParseObjectType T = ParseObject>
    QCoro::Task<ParseResponse<std::vector<T>>> find(ParseQuery query);
    // The first match, or nothing.
    template <ParseObjectType T = ParseObject>
    QCoro::Task<ParseResponse<std::optional<T>>> first(ParseQuery query);
    QCoro::Task<ParseResponse<qint64>> count(ParseQuery query);
    // Every match, fetched in pages of `pageSize`; the query's own limit and
    // skip are ignored. Without a sort order the pages follow the object id
    // (stable while objects are added); with one, "objectId" is added as the
    // last sort key so equal keys cannot repeat or skip objects across pages.
    template <ParseObjectType T = ParseObject>
    QCoro::Task<ParseResponse<std::vector<T>>> findAll(ParseQuery query, int pageSize = 1000);

    // ---- users ----------------------------------------------------------------
    // Sign-up with the user's name, password, e-mail and fields; on success
    // the user is signed in (current user, session token).
    QCoro::Task<ParseResponse<ParseUser>> signUp(ParseUser user);
    // Log-in by POST with the credentials in the body; signs the user in.
    QCoro::Task<ParseResponse<ParseUser>> logIn(QString username, QString password);
    // Log-in (or sign-up) through an authentication provider, e.g. "apple"
    // with {"token": identity token, "id": user id}; signs the user in.
    QCoro::Task<ParseResponse<ParseUser>> logInWithAuthData(QString provider, json::object authData);
    // Ends the session on the server and forgets it locally, whatever the
    // server answers. Succeeds at once when nobody is signed in.
    QCoro::Task<ParseDone> logOut();
    // The server's copy of the signed-in user ("users/me"); refreshes the
    // stored current user. Fails with ErrorCode::SessionMissing when nobody is
    // signed in, ErrorCode::InvalidSessionToken when the server no longer
    // accepts the session (the stored user is kept; the caller decides).
    QCoro::Task<ParseResponse<ParseUser>> fetchCurrentUser();
    QCoro::Task<ParseDone> requestPasswordReset(QString email);
    QCoro::Task<ParseDone> requestVerificationEmail(QString email);

    // ---- installation -----------------------------------------------------------
    // This installation: the stored one, else a new one with a fresh UUID
    // (stored at once); the program's fields, locale and time zone brought up
    // to date. No request.
    ParseInstallation currentInstallation();
    // Creates (POST) or updates (PUT) the installation and stores the answer.
    QCoro::Task<ParseResponse<ParseInstallation>> saveInstallation(ParseInstallation installation);

    // ---- files, configuration, health ---------------------------------------------
    // Uploads `data` as a file named ParseFile::safeName(name).
    QCoro::Task<ParseResponse<ParseFile>> uploadFile(QString name, QByteArray data, QString contentType);
    // The published configuration's parameters.
    QCoro::Task<ParseResponse<json::object>> fetchConfig();
    // The server's health; success when it answers {"status":"ok"}.
    QCoro::Task<ParseResponse<QString>> health();

    // ---- raw requests ---------------------------------------------------------------
    enum class Session { Send, Omit };
    // `method` `path` (relative to the server address, already percent-encoded
    // per segment) with `query` parameters (unencoded) and a JSON body.
    QCoro::Task<ParseResponse<json::value>> request(QByteArray method, QString path,
                                                    std::optional<json::value> body = std::nullopt,
                                                    QList<QPair<QString, QString>> query = {},
                                                    Session session = Session::Send);

    // "users", "installations", "roles", "sessions" or "classes/<name>";
    // empty when `className` is not a valid class name.
    static QString classPath(const QString& className);
    // The path of one object: classPath + "/" + the percent-encoded id.
    static QString objectPath(const QString& className, const QString& objectId);

private:
    ParseClient(ParseClientSettings settings, std::shared_ptr<ParseStateStore> store);

    struct RawRequest {
        QByteArray method;
        QString path;
        QList<QPair<QString, QString>> query;
        QByteArray body;
        QByteArray contentType;
        bool hasBody = false;
        Session session = Session::Send;
        // Sent in place of the client's session token.
        std::optional<QString> token;
    };
    QCoro::Task<ParseResponse<json::value>> send(RawRequest request);
    QCoro::Task<ParseResponse<json::object>> saveJson(ParseObject object, bool isNew, json::object body);
    QCoro::Task<ParseResponse<json::object>> fetchJson(QString className, QString objectId, QStringList include);
    QCoro::Task<ParseResponse<json::array>> findJson(ParseQuery query);
    QCoro::Task<ParseResponse<json::value>> runQuery(ParseQuery query, bool countOnly);
    QCoro::Task<ParseResponse<ParseUser>> signIn(QByteArray method, QString path, json::object body);
    void afterUserSaved(const ParseUser& user);
    QNetworkAccessManager& network();

    template <ParseObjectType T>
    static std::vector<T> objectsFrom(const json::array& results, const QString& className);

    ParseClientSettings settings_;
    QUrl baseUrl_;
    std::shared_ptr<ParseStateStore> store_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QString sessionToken_;
};

// ---- templates ----------------------------------------------------------------------

template <ParseObjectType T>
std::vector<T> ParseClient::objectsFrom(const json::array& results, const QString& className) {
    std::vector<T> out;
    out.reserve(results.size());
    for (const auto& e : results) {
        const auto* o = e.if_object();
        if (!o) continue;
        T item{};
        if (item.className().isEmpty()) item.setClassName(className);
        item.readJson(*o);
        out.push_back(std::move(item));
    }
    return out;
}

template <ParseObjectType T>
QCoro::Task<ParseResponse<T>> ParseClient::save(T object) {
    auto keep = shared_from_this();
    const bool isNew = object.isNew();
    if (!isNew && !object.isDirty()) co_return ParseResponse<T>::ok(std::move(object));
    json::object body = isNew ? object.createBody() : object.updateBody();
    auto answer = co_await saveJson(object, isNew, std::move(body));
    if (!answer.success()) co_return ParseResponse<T>::failedAs(answer);
    object.applySaveAnswer(answer.result());
    if constexpr (std::derived_from<T, ParseUser>) {
        object.clearPassword();
        afterUserSaved(object);
    }
    co_return ParseResponse<T>::ok(std::move(object), answer.httpStatus());
}

template <ParseObjectType T>
QCoro::Task<ParseResponse<T>> ParseClient::fetch(T object, QStringList include) {
    auto keep = shared_from_this();
    auto answer = co_await fetchJson(object.className(), object.objectId(), std::move(include));
    if (!answer.success()) co_return ParseResponse<T>::failedAs(answer);
    object.readJson(answer.result());
    co_return ParseResponse<T>::ok(std::move(object), answer.httpStatus());
}

template <ParseObjectType T>
QCoro::Task<ParseResponse<std::vector<T>>> ParseClient::find(ParseQuery query) {
    auto keep = shared_from_this();
    const QString className = query.className();
    auto answer = co_await findJson(std::move(query));
    if (!answer.success()) co_return ParseResponse<std::vector<T>>::failedAs(answer);
    co_return ParseResponse<std::vector<T>>::ok(objectsFrom<T>(answer.result(), className), answer.httpStatus());
}

template <ParseObjectType T>
QCoro::Task<ParseResponse<std::optional<T>>> ParseClient::first(ParseQuery query) {
    auto keep = shared_from_this();
    query.limit(1);
    auto answer = co_await find<T>(std::move(query));
    if (!answer.success()) co_return ParseResponse<std::optional<T>>::failedAs(answer);
    std::optional<T> item;
    if (!answer.result().empty()) item = std::move(answer.result().front());
    co_return ParseResponse<std::optional<T>>::ok(std::move(item), answer.httpStatus());
}

template <ParseObjectType T>
QCoro::Task<ParseResponse<std::vector<T>>> ParseClient::findAll(ParseQuery query, int pageSize) {
    auto keep = shared_from_this();
    if (pageSize <= 0) pageSize = 1000;
    const QString className = query.className();
    std::vector<T> all;
    const bool keyset = query.order().isEmpty() && !query.where().contains("objectId");
    if (keyset) {
        query.orderByAscending(QStringLiteral("objectId"));
    } else if (!query.order().contains(QStringLiteral("objectId")) &&
               !query.order().contains(QStringLiteral("-objectId"))) {
        query.addAscendingOrder(QStringLiteral("objectId"));
    }
    query.limit(pageSize);
    query.skip(0);
    QString lastId;
    int skipped = 0;
    int status = 200;
    for (;;) {
        ParseQuery page = query;
        if (keyset && !lastId.isEmpty()) page.whereGreaterThan("objectId", lastId);
        if (!keyset) page.skip(skipped);
        auto answer = co_await findJson(std::move(page));
        if (!answer.success()) co_return ParseResponse<std::vector<T>>::failedAs(answer);
        status = answer.httpStatus();
        const json::array& results = answer.result();
        std::vector<T> items = objectsFrom<T>(results, className);
        const bool last = results.size() < static_cast<size_t>(pageSize);
        if (!items.empty()) lastId = items.back().objectId();
        for (auto& item : items) all.push_back(std::move(item));
        // An id-less page cannot be continued by id.
        if (last || (keyset && lastId.isEmpty())) break;
        skipped += pageSize;
    }
    co_return ParseResponse<std::vector<T>>::ok(std::move(all), status);
}

}  // namespace parse
