/*
 * Talks to a Parse-style REST server with Qt networking and coroutines. Every call builds a path
 * from a class name, passes through request, which serialises the JSON body, and then send, which
 * adds the application, client-key and session headers, awaits the reply and turns transport
 * failures, HTTP errors and unreadable bodies into a failed ParseResponse; helpers such as
 * asObject then narrow the answer. The signed-in user and the installation live in the
 * ParseStateStore, while the session token is also held in sessionToken_. Every coroutine takes a
 * shared_from_this reference, so the client stays alive while any of them is suspended.
 */
#include "parse/parse_client.h"

#include <QCoroNetworkReply>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "parse/memory_state_store.h"

namespace parse {

using logging::Log;

namespace {

constexpr const char* kNotConfigured = "no backend configured";
// Longer result lists are logged in part, so a page of a thousand objects
// does not flood the log.
constexpr size_t kLoggedResults = 20;
// Servers refuse request lines much longer than a few kilobytes; longer
// queries go in a body.
constexpr qsizetype kMaxQueryLength = 4000;

QUrl baseUrlOf(const QString& text) {
    QString s = text.trimmed();
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    if (s.isEmpty()) return {};
    QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        Log::e(QStringLiteral("Parse: the server address \"%1\" is not a valid http(s) address").arg(s));
        return {};
    }
    return url;
}

// Each name and value is percent-encoded on its own, and the pairs are joined with '&'. For
// example, ("where", "{\"a\":1}") gives where=%7B%22a%22%3A1%7D. runQuery measures this same text
// against kMaxQueryLength.
QByteArray encodedQuery(const QList<QPair<QString, QString>>& query) {
    QByteArray out;
    for (const auto& [name, value] : query) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// Bodies carry the user's own texts (event names, notes): logged only when
// asked for with MORVIK_DEBUG_BACKEND=1, and then still redacted.
bool bodiesLogged() { return qgetenv("MORVIK_DEBUG_BACKEND") == "1"; }

// Only an object whose "results" array holds more than kLoggedResults items is cut. The copy keeps
// the first 20 and adds "resultsLogged", such as "20 of 1000", so the log shows how much was left
// out. Any other answer is logged as it is.
json::value loggedAnswer(const json::value& body) {
    const auto* o = body.if_object();
    const json::value* results = o ? o->if_contains("results") : nullptr;
    if (!results || !results->is_array() || results->get_array().size() <= kLoggedResults) return body;
    json::object copy = *o;
    const auto& all = results->get_array();
    copy["results"] = json::array(all.begin(), all.begin() + kLoggedResults);
    copy["resultsLogged"] = json::string(std::to_string(kLoggedResults) + " of " + std::to_string(all.size()));
    return copy;
}

// The numeric "code" is truncated to int, and "error" becomes the message. A body that is not a
// JSON object leaves both at their defaults. A 5xx answer whose code is OtherCause becomes
// InternalServerError, and an empty message names the status: a bare 503 gives InternalServerError
// with "the server answered HTTP 503".
ParseError errorFromBody(int status, const QByteArray& bytes) {
    ParseError e;
    e.httpStatus = status;
    if (auto v = jsonutil::parse(bytes); v && v->is_object()) {
        const auto& o = v->get_object();
        if (const auto* c = o.if_contains("code"); c && c->is_number())
            e.code = static_cast<int>(c->to_number<double>());
        if (const auto* m = o.if_contains("error"); m && m->is_string())
            e.message = jsonutil::toQString(m->get_string());
    }
    if (e.code == ErrorCode::OtherCause && status >= 500) e.code = ErrorCode::InternalServerError;
    if (e.message.isEmpty()) e.message = QStringLiteral("the server answered HTTP %1").arg(status);
    return e;
}

}  // namespace

// The client is built inside a shared_ptr, which the coroutines' shared_from_this calls need. A
// null store is replaced by a MemoryStateStore, so the user and installation are then forgotten at
// exit.
std::shared_ptr<ParseClient> ParseClient::create(ParseClientSettings settings, std::shared_ptr<ParseStateStore> store) {
    if (!store) store = std::make_shared<MemoryStateStore>();
    return std::shared_ptr<ParseClient>(new ParseClient(std::move(settings), std::move(store)));
}

ParseClient::ParseClient(ParseClientSettings settings, std::shared_ptr<ParseStateStore> store)
    : settings_(std::move(settings)),
      baseUrl_(baseUrlOf(settings_.serverUrl)),
      store_(std::move(store)) {
    // A stored user brings back its session token, so after a restart requests carry it without
    // signing in again.
    if (auto user = currentUser()) sessionToken_ = user->sessionToken();
}

QNetworkAccessManager& ParseClient::network() {
    // Made at the first request: a client without a backend (working
    // locally) never needs Qt's network stack, and building it costs the
    // start-up a millisecond.
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        // A redirect elsewhere would carry the session token to another host.
        network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *network_;
}

ParseClient::~ParseClient() = default;

// ---- session ------------------------------------------------------------------

std::optional<ParseUser> ParseClient::currentUser() const {
    // Read from the store on every call, with nothing cached. A missing key means nobody is
    // stored, and text that is not a JSON object is logged and treated the same way.
    const auto text = store_->get(QString::fromLatin1(ParseStateStore::kUserKey));
    if (!text) return std::nullopt;
    auto v = jsonutil::parse(text->toUtf8());
    if (!v || !v->is_object()) {
        Log::e(QStringLiteral("Parse: the stored user is not a JSON object; ignored"));
        return std::nullopt;
    }
    return ParseUser::fromJson(v->get_object());
}

// An empty token in `user` keeps the client's current one, both in memory and in the stored copy,
// so storing a user the server returned without a token does not sign the client out. The password
// is cleared from the stored copy. When the store write fails, sessionToken_ has already changed
// and false is returned.
bool ParseClient::setCurrentUser(const ParseUser& user) {
    if (!user.sessionToken().isEmpty()) sessionToken_ = user.sessionToken();
    ParseUser stored = user;
    stored.clearPassword();
    if (stored.sessionToken().isEmpty()) stored.setSessionToken(sessionToken_);
    if (!store_->set(QString::fromLatin1(ParseStateStore::kUserKey),
                     jsonutil::toQString(json::value(stored.toJson())))) {
        Log::e(QStringLiteral("Parse: the signed-in user could not be stored"));
        return false;
    }
    return true;
}

void ParseClient::clearCurrentUser() {
    // The in-memory token is cleared even when the store cannot remove the user; that failure is
    // only logged.
    sessionToken_.clear();
    if (!store_->remove(QString::fromLatin1(ParseStateStore::kUserKey)))
        Log::e(QStringLiteral("Parse: the stored user could not be removed"));
}

void ParseClient::afterUserSaved(const ParseUser& user) {
    const auto current = currentUser();
    // Only a save of the stored user's own object (same objectId) touches the store. The saved
    // copy keeps the stored session token when it brings none.
    if (!current || current->objectId() != user.objectId()) return;
    ParseUser merged = user;
    if (merged.sessionToken().isEmpty()) merged.setSessionToken(current->sessionToken());
    setCurrentUser(merged);
}

// ---- paths -----------------------------------------------------------------------

QString ParseClient::classPath(const QString& className) {
    // The name must look like an identifier; anything else gives an empty path, which the callers
    // shown report as InvalidClassName. The four system classes map to their own endpoints (_User
    // to users), and any other class maps to classes/<name> (Event to classes/Event).
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(className).hasMatch()) return {};
    if (className == QLatin1String("_User")) return QStringLiteral("users");
    if (className == QLatin1String("_Installation")) return QStringLiteral("installations");
    if (className == QLatin1String("_Role")) return QStringLiteral("roles");
    if (className == QLatin1String("_Session")) return QStringLiteral("sessions");
    return QStringLiteral("classes/") + className;
}

QString ParseClient::objectPath(const QString& className, const QString& objectId) {
    const QString base = classPath(className);
    if (base.isEmpty() || objectId.isEmpty()) return {};
    // The id is percent-encoded so that a '/' or '?' in it stays inside one path segment:
    // objectPath("_User", "a/b") gives users/a%2Fb.
    return base + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(objectId));
}

// ---- requests ----------------------------------------------------------------------

QCoro::Task<ParseResponse<json::value>> ParseClient::request(QByteArray method, QString path,
                                                             std::optional<json::value> body,
                                                             QList<QPair<QString, QString>> query, Session session) {
    auto keep = shared_from_this();
    RawRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.query = std::move(query);
    r.session = session;
    // Only a given body is serialised and flagged. Without one, send still sets the JSON content
    // type but sends an empty body.
    if (body) {
        r.body = jsonutil::toBytes(*body);
        r.contentType = "application/json";
        r.hasBody = true;
    }
    co_return co_await send(std::move(r));
}

QCoro::Task<ParseResponse<json::value>> ParseClient::send(RawRequest r) {
    using Response = ParseResponse<json::value>;
    auto keep = shared_from_this();
    // `what`, such as "GET classes/Event", labels every log line of this request.
    const QString what = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    if (!isConfigured()) {
        // Local-only use is normal, not a fault: noted, not reported.
        Log::d(QStringLiteral("Parse: %1 not sent: %2").arg(what, QLatin1String(kNotConfigured)));
        co_return Response::fail(ErrorCode::NotInitialized, QString::fromLatin1(kNotConfigured));
    }

    // The URL is assembled as encoded text and parsed strictly. The path is appended as UTF-8 as
    // it stands, so classPath and objectPath are what keep it well formed; the query is appended
    // already percent-encoded.
    QByteArray urlText = baseUrl_.toEncoded() + '/' + r.path.toUtf8();
    if (!r.query.isEmpty()) urlText += '?' + encodedQuery(r.query);
    QNetworkRequest req(QUrl::fromEncoded(urlText, QUrl::StrictMode));
    req.setRawHeader("X-Parse-Application-Id", settings_.applicationId.toUtf8());
    if (!settings_.clientKey.isEmpty()) req.setRawHeader("X-Parse-Client-Key", settings_.clientKey.toUtf8());
    req.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  r.contentType.isEmpty() ? QByteArray("application/json") : r.contentType);
    // An explicit r.token wins, even over Session::Omit. Otherwise the client's token goes only
    // with Session::Send, and an empty token sends no header at all.
    const QString token = r.token ? *r.token : (r.session == Session::Send ? sessionToken_ : QString());
    if (!token.isEmpty()) req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
    // A zero or negative setting becomes 0, which Qt's transfer timeout treats as no timeout.
    req.setTransferTimeout(settings_.requestTimeoutMs > 0 ? settings_.requestTimeoutMs : 0);

    // The reply is watched through a QPointer because it may be deleted while the coroutine is
    // suspended. A null pointer after the wait is reported as ConnectionFailed.
    QPointer<QNetworkReply> reply = network().sendCustomRequest(req, r.method, r.hasBody ? r.body : QByteArray());
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) co_return Response::fail(ErrorCode::ConnectionFailed, QStringLiteral("the request was dropped"));
    // Deleted later rather than now because its status, body and error are still read below.
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    // Status 0 means no HTTP answer arrived. A cancelled reply and a timed-out reply are both
    // reported as Timeout; every other transport error is reported as ConnectionFailed, with Qt's
    // error text.
    if (status == 0) {
        ParseError e;
        const auto err = reply->error();
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError) {
            e.code = ErrorCode::Timeout;
            e.message = QStringLiteral("the server did not answer within %1 ms").arg(settings_.requestTimeoutMs);
        } else {
            e.code = ErrorCode::ConnectionFailed;
            e.message = err == QNetworkReply::RemoteHostClosedError
                            ? QStringLiteral("the server closed the connection before answering")
                            : QStringLiteral("cannot reach the server: %1").arg(reply->errorString());
        }
        Log::e(QStringLiteral("Parse: %1 failed: %2").arg(what, e.message));
        co_return Response::fail(std::move(e));
    }

    std::string parseError;
    // An empty or whitespace-only body is taken as an empty object, so a 2xx answer with no
    // content still succeeds.
    auto parsed = bytes.trimmed().isEmpty() ? std::optional<json::value>(json::object())
                                            : jsonutil::parse(bytes, &parseError);
    // With body logging on, the request body and the answer go to the debug log as one JSON
    // object. Bytes that are not JSON are replaced by their size, and long result lists are cut by
    // loggedAnswer.
    if (bodiesLogged()) {
        json::value sent = nullptr;
        if (r.hasBody) {
            if (auto body = jsonutil::parse(r.body))
                sent = std::move(*body);
            else
                sent = jsonutil::toJsonString(QStringLiteral("<%1 bytes, not JSON>").arg(r.body.size()));
        }
        Log::d(json::object{{"request", jsonutil::toJsonString(what)},
                            {"status", status},
                            {"body", std::move(sent)},
                            {"response", parsed ? loggedAnswer(*parsed)
                                                : json::value(jsonutil::toJsonString(
                                                      QStringLiteral("<%1 bytes, not JSON>").arg(bytes.size())))}});
    } else {
        Log::d(QStringLiteral("Parse: %1: HTTP %2").arg(what).arg(status));
    }
    // Any status outside 200..299 fails. The server's own code and message are used when the raw
    // body carries them, and this check comes before the JSON check, so an error page that is not
    // JSON still fails with its HTTP status.
    if (status < 200 || status >= 300) {
        ParseError e = errorFromBody(status, bytes);
        Log::e(
            QStringLiteral("Parse: %1 failed: HTTP %2, code %3: %4").arg(what).arg(status).arg(e.code).arg(e.message));
        co_return Response::fail(std::move(e));
    }
    // Only a 2xx answer reaches this point. A body that would not parse fails as InvalidJson and
    // keeps the status.
    if (!parsed) {
        Log::e(QStringLiteral("Parse: %1: the answer is not JSON (%2)").arg(what, QString::fromStdString(parseError)));
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer is not valid JSON"),
                                 status);
    }
    co_return Response::ok(std::move(*parsed), status);
}

namespace {

// The answer as an object, or the failure to pass on.
ParseResponse<json::object> asObject(ParseResponse<json::value>&& answer) {
    // A failure passes through with its error unchanged. A successful answer that is not a JSON
    // object fails as InvalidJson, keeping the status.
    if (!answer.success()) return ParseResponse<json::object>::failedAs(answer);
    if (!answer.result().is_object())
        return ParseResponse<json::object>::fail(
            ErrorCode::InvalidJson, QStringLiteral("the server's answer is not a JSON object"), answer.httpStatus());
    return ParseResponse<json::object>::ok(std::move(answer.result().get_object()), answer.httpStatus());
}

}  // namespace

// ---- objects ------------------------------------------------------------------------

QCoro::Task<ParseResponse<json::object>> ParseClient::saveJson(ParseObject object, bool isNew, json::object body) {
    using Response = ParseResponse<json::object>;
    auto keep = shared_from_this();
    // A new object is POSTed to its class path, and an existing one is PUT to its object path. An
    // empty path from either is reported as InvalidClassName.
    const QString path = isNew ? classPath(object.className()) : objectPath(object.className(), object.objectId());
    if (path.isEmpty())
        co_return Response::fail(ErrorCode::InvalidClassName,
                                 QStringLiteral("\"%1\" is not a valid class name").arg(object.className()));
    co_return asObject(co_await request(isNew ? "POST" : "PUT", path, json::value(std::move(body))));
}

QCoro::Task<ParseResponse<json::object>> ParseClient::fetchJson(QString className, QString objectId,
                                                                QStringList include) {
    using Response = ParseResponse<json::object>;
    auto keep = shared_from_this();
    // The id is checked before the class, so a missing id is reported as MissingObjectId even when
    // the class name is also invalid.
    if (objectId.isEmpty())
        co_return Response::fail(ErrorCode::MissingObjectId, QStringLiteral("the object has no id"));
    const QString path = objectPath(className, objectId);
    if (path.isEmpty())
        co_return Response::fail(ErrorCode::InvalidClassName,
                                 QStringLiteral("\"%1\" is not a valid class name").arg(className));
    QList<QPair<QString, QString>> query;
    // Included keys are joined with commas: ["owner","place"] gives include=owner,place.
    if (!include.isEmpty()) query.append({QStringLiteral("include"), include.join(QLatin1Char(','))});
    co_return asObject(co_await request("GET", path, std::nullopt, std::move(query)));
}

QCoro::Task<ParseDone> ParseClient::deleteObject(ParseObject object) {
    auto keep = shared_from_this();
    if (object.objectId().isEmpty())
        co_return ParseDone::fail(ErrorCode::MissingObjectId, QStringLiteral("the object has no id"));
    const QString path = objectPath(object.className(), object.objectId());
    if (path.isEmpty())
        co_return ParseDone::fail(ErrorCode::InvalidClassName,
                                  QStringLiteral("\"%1\" is not a valid class name").arg(object.className()));
    // Any 2xx answer counts as done, and its body is discarded.
    auto answer = co_await request("DELETE", path);
    if (!answer.success()) co_return ParseDone::failedAs(answer);
    co_return ParseDone::ok({}, answer.httpStatus());
}

// ---- queries ----------------------------------------------------------------------------

QCoro::Task<ParseResponse<json::value>> ParseClient::runQuery(ParseQuery query, bool countOnly) {
    auto keep = shared_from_this();
    const QString path = classPath(query.className());
    if (path.isEmpty())
        co_return ParseResponse<json::value>::fail(
            ErrorCode::InvalidClassName, QStringLiteral("\"%1\" is not a valid class name").arg(query.className()));
    auto parameters = query.parameters(countOnly);
    // The encoded parameters decide the method. Up to 4000 bytes they go as a GET query; beyond
    // that, the same query is POSTed as the body from query.body, so a long where clause is not
    // refused for its request line.
    if (encodedQuery(parameters).size() <= kMaxQueryLength)
        co_return co_await request("GET", path, std::nullopt, std::move(parameters));
    co_return co_await request("POST", path, json::value(query.body(countOnly)));
}

QCoro::Task<ParseResponse<json::array>> ParseClient::findJson(ParseQuery query) {
    using Response = ParseResponse<json::array>;
    auto keep = shared_from_this();
    auto answer = asObject(co_await runQuery(std::move(query), false));
    if (!answer.success()) co_return Response::failedAs(answer);
    // A successful answer must carry a "results" array, which is moved out as the result. Without
    // one, the call fails as InvalidJson.
    auto* results = answer.result().if_contains("results");
    if (!results || !results->is_array())
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer has no result list"),
                                 answer.httpStatus());
    co_return Response::ok(std::move(results->get_array()), answer.httpStatus());
}

QCoro::Task<ParseResponse<qint64>> ParseClient::count(ParseQuery query) {
    using Response = ParseResponse<qint64>;
    auto keep = shared_from_this();
    auto answer = asObject(co_await runQuery(std::move(query), true));
    if (!answer.success()) co_return Response::failedAs(answer);
    const auto* n = answer.result().if_contains("count");
    if (!n || !n->is_number())
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer has no count"),
                                 answer.httpStatus());
    // The count is read as a JSON number through double and truncated to qint64.
    co_return Response::ok(static_cast<qint64>(n->to_number<double>()), answer.httpStatus());
}

// ---- users ---------------------------------------------------------------------------------

QCoro::Task<ParseResponse<ParseUser>> ParseClient::signIn(QByteArray method, QString path, json::object body) {
    using Response = ParseResponse<ParseUser>;
    auto keep = shared_from_this();
    // Sent without the current session, so an earlier session's token does not go with the
    // sign-in. An answer lacking a token or an objectId fails as InvalidJson and stores nothing;
    // otherwise the user becomes the current one.
    auto answer = asObject(
        co_await request(std::move(method), std::move(path), json::value(std::move(body)), {}, Session::Omit));
    if (!answer.success()) co_return Response::failedAs(answer);
    ParseUser user = ParseUser::fromJson(answer.result());
    if (user.sessionToken().isEmpty() || user.objectId().isEmpty())
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer holds no session"),
                                 answer.httpStatus());
    setCurrentUser(user);
    co_return Response::ok(std::move(user), answer.httpStatus());
}

QCoro::Task<ParseResponse<ParseUser>> ParseClient::signUp(ParseUser user) {
    using Response = ParseResponse<ParseUser>;
    auto keep = shared_from_this();
    auto answer = asObject(
        co_await request("POST", QStringLiteral("users"), json::value(user.createBody()), {}, Session::Omit));
    // The password is cleared right after the request, so neither a failed nor a successful result
    // carries it back. The server's answer is then merged into the user.
    user.clearPassword();
    if (!answer.success()) co_return Response::failedAs(answer);
    user.applySaveAnswer(answer.result());
    if (user.sessionToken().isEmpty() || user.objectId().isEmpty())
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer holds no session"),
                                 answer.httpStatus());
    setCurrentUser(user);
    co_return Response::ok(std::move(user), answer.httpStatus());
}

QCoro::Task<ParseResponse<ParseUser>> ParseClient::logIn(QString username, QString password) {
    auto keep = shared_from_this();
    json::object body{{"username", jsonutil::toJsonString(username)}, {"password", jsonutil::toJsonString(password)}};
    co_return co_await signIn("POST", QStringLiteral("login"), std::move(body));
}

QCoro::Task<ParseResponse<ParseUser>> ParseClient::logInWithAuthData(QString provider, json::object authData) {
    auto keep = shared_from_this();
    // The body has the form {"authData":{"<provider>":<authData>}}, and it is POSTed to users like
    // a sign-up.
    json::object providers;
    providers[jsonutil::toJsonString(provider)] = std::move(authData);
    json::object body;
    body["authData"] = std::move(providers);
    co_return co_await signIn("POST", QStringLiteral("users"), std::move(body));
}

QCoro::Task<ParseDone> ParseClient::logOut() {
    auto keep = shared_from_this();
    const QString token = sessionToken_;
    // Forgotten locally first: signing out must work without the server.
    clearCurrentUser();
    // With nobody signed in, this succeeds without any request.
    if (token.isEmpty()) co_return ParseDone::ok({});
    RawRequest r;
    r.method = "POST";
    r.path = QStringLiteral("logout");
    r.body = "{}";
    r.hasBody = true;
    // The ended session's token goes with this one request only.
    r.token = token;
    auto answer = co_await send(std::move(r));
    // A failure here is reported, but the local sign-out stays in place.
    if (!answer.success()) co_return ParseDone::failedAs(answer);
    co_return ParseDone::ok({}, answer.httpStatus());
}

QCoro::Task<ParseResponse<ParseUser>> ParseClient::fetchCurrentUser() {
    using Response = ParseResponse<ParseUser>;
    auto keep = shared_from_this();
    if (sessionToken_.isEmpty())
        co_return Response::fail(ErrorCode::SessionMissing, QStringLiteral("nobody is signed in"));
    // The token is captured before waiting, so a sign-out or another sign-in made during the
    // request can be noticed afterwards.
    const QString token = sessionToken_;
    auto answer = asObject(co_await request("GET", QStringLiteral("users/me")));
    if (!answer.success()) co_return Response::failedAs(answer);
    ParseUser user = ParseUser::fromJson(answer.result());
    // users/me may answer without a token; the token that was sent is put back.
    if (user.sessionToken().isEmpty()) user.setSessionToken(token);
    // Stored only while that session is still the client's.
    if (sessionToken_ == token) setCurrentUser(user);
    co_return Response::ok(std::move(user), answer.httpStatus());
}

QCoro::Task<ParseDone> ParseClient::requestPasswordReset(QString email) {
    auto keep = shared_from_this();
    json::object body;
    body["email"] = jsonutil::toJsonString(email);
    // Sent without the session, so this works while nobody is signed in.
    auto answer = co_await request("POST", QStringLiteral("requestPasswordReset"), json::value(std::move(body)), {},
                                   Session::Omit);
    if (!answer.success()) co_return ParseDone::failedAs(answer);
    co_return ParseDone::ok({}, answer.httpStatus());
}

QCoro::Task<ParseDone> ParseClient::requestVerificationEmail(QString email) {
    auto keep = shared_from_this();
    json::object body;
    body["email"] = jsonutil::toJsonString(email);
    auto answer = co_await request("POST", QStringLiteral("verificationEmailRequest"), json::value(std::move(body)), {},
                                   Session::Omit);
    if (!answer.success()) co_return ParseDone::failedAs(answer);
    co_return ParseDone::ok({}, answer.httpStatus());
}

// ---- installation ----------------------------------------------------------------------------

ParseInstallation ParseClient::currentInstallation() {
    const QString key = QString::fromLatin1(ParseStateStore::kInstallationKey);
    ParseInstallation installation;
    bool stored = false;
    // A stored installation that is not a JSON object, or that has no id, counts as unreadable and
    // is replaced by a new one with a braceless UUID.
    if (const auto text = store_->get(key)) {
        auto v = jsonutil::parse(text->toUtf8());
        if (v && v->is_object()) {
            installation = ParseInstallation::fromJson(v->get_object());
            stored = !installation.installationId().isEmpty();
        }
        if (!stored) Log::e(QStringLiteral("Parse: the stored installation is unreadable; a new one is made"));
    }
    if (!stored) {
        installation = ParseInstallation();
        installation.setInstallationId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    // The device fields are refreshed on every call from the settings and from the system locale
    // and zone; a system locale en_US is written as en-US. Only a new installation is written to
    // the store here, and a changed stored one is written when saveInstallation succeeds.
    installation.setIfChanged("deviceType", settings_.deviceType);
    installation.setIfChanged("appName", settings_.appName);
    installation.setIfChanged("appVersion", settings_.appVersion);
    installation.setIfChanged("appIdentifier", settings_.appIdentifier);
    installation.setIfChanged("parseVersion", settings_.parseVersion);
    installation.setIfChanged("localeIdentifier", QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')));
    installation.setIfChanged("timeZone", QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    if (!stored && !store_->set(key, jsonutil::toQString(json::value(installation.toJson()))))
        Log::e(QStringLiteral("Parse: the new installation could not be stored"));
    return installation;
}

QCoro::Task<ParseResponse<ParseInstallation>> ParseClient::saveInstallation(ParseInstallation installation) {
    auto keep = shared_from_this();
    auto saved = co_await save(std::move(installation));
    // The installation is stored only after the server accepted it. A failed store write is only
    // logged, and the saved result is still returned.
    if (!saved.success()) co_return saved;
    if (!store_->set(QString::fromLatin1(ParseStateStore::kInstallationKey),
                     jsonutil::toQString(json::value(saved.result().toJson()))))
        Log::e(QStringLiteral("Parse: the saved installation could not be stored"));
    co_return saved;
}

// ---- files, configuration, health ---------------------------------------------------------------

QCoro::Task<ParseResponse<ParseFile>> ParseClient::uploadFile(QString name, QByteArray data, QString contentType) {
    using Response = ParseResponse<ParseFile>;
    auto keep = shared_from_this();
    RawRequest r;
    r.method = "POST";
    // The name goes through ParseFile::safeName before it becomes part of the path. The bytes are
    // sent raw, with the given content type or application/octet-stream.
    r.path = QStringLiteral("files/") + ParseFile::safeName(name);
    r.body = std::move(data);
    r.contentType = contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType.toUtf8();
    r.hasBody = true;
    auto answer = asObject(co_await send(std::move(r)));
    if (!answer.success()) co_return Response::failedAs(answer);
    const auto* n = answer.result().if_contains("name");
    const auto* u = answer.result().if_contains("url");
    // The answer must give both the stored file's name and its url as strings; otherwise the call
    // fails as InvalidJson.
    if (!n || !n->is_string() || !u || !u->is_string())
        co_return Response::fail(ErrorCode::InvalidJson, QStringLiteral("the server's answer names no file"),
                                 answer.httpStatus());
    co_return Response::ok(ParseFile{jsonutil::toQString(n->get_string()), jsonutil::toQString(u->get_string())},
                           answer.httpStatus());
}

QCoro::Task<ParseResponse<json::object>> ParseClient::fetchConfig() {
    using Response = ParseResponse<json::object>;
    auto keep = shared_from_this();
    auto answer = asObject(co_await request("GET", QStringLiteral("config")));
    if (!answer.success()) co_return Response::failedAs(answer);
    const auto* params = answer.result().if_contains("params");
    // A missing "params" entry, or one that is not an object, gives an empty object rather than a
    // failure.
    co_return Response::ok(params && params->is_object() ? params->get_object() : json::object(), answer.httpStatus());
}

QCoro::Task<ParseResponse<QString>> ParseClient::health() {
    using Response = ParseResponse<QString>;
    auto keep = shared_from_this();
    auto answer = asObject(co_await request("GET", QStringLiteral("health"), std::nullopt, {}, Session::Omit));
    if (!answer.success()) co_return Response::failedAs(answer);
    const auto* s = answer.result().if_contains("status");
    const QString status = s && s->is_string() ? jsonutil::toQString(s->get_string()) : QString();
    // Any status text other than "ok", including none at all, fails as OtherCause, even though the
    // request itself succeeded.
    if (status != QLatin1String("ok"))
        co_return Response::fail(ErrorCode::OtherCause, QStringLiteral("the server reports status \"%1\"").arg(status),
                                 answer.httpStatus());
    co_return Response::ok(status, answer.httpStatus());
}

}  // namespace parse
