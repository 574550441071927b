#include "parse/parse_offline_queue.h"

#include <QRandomGenerator>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "parse/parse_client.h"
#include "parse/parse_state_store.h"

namespace parse {

namespace json = boost::json;
using logging::Log;

namespace {

// One queued change, as kept in the store:
// {"user", "token", "className", "objectId"[, "body"]}.
struct Entry {
    QString user;
    QString token;
    QString className;
    QString objectId;
    json::object body;

    QString toText() const {
        json::object o;
        o["user"] = jsonutil::toJsonString(user);
        o["token"] = jsonutil::toJsonString(token);
        o["className"] = jsonutil::toJsonString(className);
        o["objectId"] = jsonutil::toJsonString(objectId);
        if (!body.empty()) o["body"] = body;
        return QString::fromStdString(json::serialize(o));
    }

    static std::optional<Entry> fromText(const QString& text) {
        const auto v = jsonutil::parse(text.toUtf8());
        if (!v || !v->is_object()) return std::nullopt;
        const auto& o = v->get_object();
        auto str = [&](const char* key) -> QString {
            const auto* f = o.if_contains(key);
            return f && f->is_string() ? jsonutil::toQString(f->get_string()) : QString();
        };
        Entry e{str("user"), str("token"), str("className"), str("objectId"), {}};
        if (e.className.isEmpty() || e.objectId.isEmpty()) return std::nullopt;
        if (const auto* b = o.if_contains("body"); b && b->is_object()) e.body = b->get_object();
        return e;
    }

    bool sameObject(const QString& c, const QString& id) const { return className == c && objectId == id; }
};

std::vector<Entry> readEntries(const ParseStateStore& store, const char* key) {
    std::vector<Entry> out;
    const auto list = store.getList(QString::fromLatin1(key));
    if (!list) return out;
    for (const auto& text : *list) {
        if (auto e = Entry::fromText(text))
            out.push_back(std::move(*e));
        else
            Log::e(QStringLiteral("Parse queue: an unreadable entry of \"%1\" is dropped").arg(QLatin1String(key)));
    }
    return out;
}

bool writeEntries(ParseStateStore& store, const char* key, const std::vector<Entry>& entries) {
    QStringList texts;
    for (const auto& e : entries) texts.append(e.toText());
    return store.setList(QString::fromLatin1(key), texts);
}

std::optional<Entry> findEntry(const ParseStateStore& store, const char* key, const QString& className,
                               const QString& objectId) {
    for (auto& e : readEntries(store, key))
        if (e.sameObject(className, objectId)) return e;
    return std::nullopt;
}

// Removes the entry of the object; with a token only while it is still that
// entry (a newer change stays queued).
void dropEntry(ParseStateStore& store, const char* key, const QString& className, const QString& objectId,
               const QString& token = {}) {
    auto entries = readEntries(store, key);
    const auto before = entries.size();
    std::erase_if(entries, [&](const Entry& e) {
        return e.sameObject(className, objectId) && (token.isEmpty() || e.token == token);
    });
    if (entries.size() != before) writeEntries(store, key, entries);
}

bool putEntry(ParseStateStore& store, const char* key, Entry entry) {
    auto entries = readEntries(store, key);
    std::erase_if(entries, [&](const Entry& e) { return e.sameObject(entry.className, entry.objectId); });
    entries.push_back(std::move(entry));
    return writeEntries(store, key, entries);
}

QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 36); }

QString signedInUser(const ParseClient& client) {
    if (!client.isSignedIn()) return {};
    const auto user = client.currentUser();
    return user ? user->objectId() : QString();
}

QSet<QString>& inFlight() {
    static QSet<QString> keys;
    return keys;
}

QString flightKey(const QString& className, const QString& objectId) { return className + QLatin1Char('/') + objectId; }

// Kept for a later attempt: the server was not reached or failed itself.
bool isTransient(const ParseError& error) {
    return error.code == ErrorCode::ConnectionFailed || error.code == ErrorCode::Timeout ||
           error.code == ErrorCode::InternalServerError || error.code == ErrorCode::NotInitialized ||
           error.code == ErrorCode::InvalidJson || error.code == ErrorCode::OtherCause ||
           error.code == ErrorCode::InvalidSessionToken || error.code == ErrorCode::SessionMissing ||
           error.httpStatus == 0 || error.httpStatus >= 500;
}

}  // namespace

bool ParseOfflineQueue::queueSave(ParseClient& client, const QString& className, const QString& objectId,
                                  json::object body) {
    const QString user = signedInUser(client);
    if (user.isEmpty() || objectId.isEmpty() || className.isEmpty()) return false;
    Entry e{user, newToken(), className, objectId, std::move(body)};
    return putEntry(client.stateStore(), ParseStateStore::kObjectsKey, std::move(e));
}

bool ParseOfflineQueue::queueDelete(ParseClient& client, const QString& className, const QString& objectId) {
    const QString user = signedInUser(client);
    if (user.isEmpty() || objectId.isEmpty() || className.isEmpty()) return false;
    // Nothing of a deleted object needs saving any more.
    dropEntry(client.stateStore(), ParseStateStore::kObjectsKey, className, objectId);
    return putEntry(client.stateStore(), ParseStateStore::kDeletesKey,
                    Entry{user, newToken(), className, objectId, {}});
}

QSet<QString> ParseOfflineQueue::pendingSaves(const ParseClient& client, const QString& className) {
    QSet<QString> out;
    const QString user = signedInUser(client);
    for (const auto& e : readEntries(client.stateStore(), ParseStateStore::kObjectsKey))
        if (e.user == user && e.className == className) out.insert(e.objectId);
    return out;
}

QSet<QString> ParseOfflineQueue::pendingDeletes(const ParseClient& client, const QString& className) {
    QSet<QString> out;
    const QString user = signedInUser(client);
    for (const auto& e : readEntries(client.stateStore(), ParseStateStore::kDeletesKey))
        if (e.user == user && e.className == className) out.insert(e.objectId);
    return out;
}

QCoro::Task<bool> ParseOfflineQueue::saveBody(std::shared_ptr<ParseClient> client, QString className, QString objectId,
                                              json::object body) {
    if (!queueSave(*client, className, objectId, body)) {
        // No stored user to file it under: sent once, not kept.
        Log::w(
            QStringLiteral("Parse queue: the update of %1 %2 is sent without being queued").arg(className, objectId));
        const auto answer = co_await client->request("PUT", ParseClient::objectPath(className, objectId),
                                                     json::value(std::move(body)));
        co_return answer.success();
    }
    co_return co_await sendObject(client, className, objectId);
}

QCoro::Task<bool> ParseOfflineQueue::remove(std::shared_ptr<ParseClient> client, ParseObject object) {
    if (!queueDelete(*client, object.className(), object.objectId())) {
        Log::w(QStringLiteral("Parse queue: the deletion of %1 %2 is sent without being queued")
                   .arg(object.className(), object.objectId()));
        const auto done = co_await client->deleteObject(std::move(object));
        co_return done.success() || done.errorCode() == ErrorCode::ObjectNotFound;
    }
    co_return co_await sendObject(client, object.className(), object.objectId());
}

QCoro::Task<bool> ParseOfflineQueue::flush(std::shared_ptr<ParseClient> client) {
    const QString user = signedInUser(*client);
    if (user.isEmpty() || !client->isConfigured()) co_return true;
    std::vector<std::pair<QString, QString>> objects;
    for (const char* key : {ParseStateStore::kDeletesKey, ParseStateStore::kObjectsKey}) {
        for (const auto& e : readEntries(client->stateStore(), key)) {
            if (e.user != user) continue;
            std::pair<QString, QString> id{e.className, e.objectId};
            if (std::find(objects.begin(), objects.end(), id) == objects.end()) objects.push_back(id);
        }
    }
    if (objects.empty()) co_return true;
    Log::i(QStringLiteral("Parse queue: sending %1 queued change(s)").arg(objects.size()));
    for (const auto& [className, objectId] : objects) {
        if (!co_await sendObject(client, className, objectId)) co_return false;
    }
    co_return true;
}

QCoro::Task<bool> ParseOfflineQueue::sendObject(std::shared_ptr<ParseClient> client, QString className,
                                                QString objectId) {
    const QString key = flightKey(className, objectId);
    // The running send takes up whatever was queued meanwhile.
    if (inFlight().contains(key)) co_return true;
    inFlight().insert(key);
    bool delivered = true;
    for (;;) {
        const QString user = signedInUser(*client);
        ParseStateStore& store = client->stateStore();
        if (auto del = findEntry(store, ParseStateStore::kDeletesKey, className, objectId); del && del->user == user) {
            const auto done = co_await client->deleteObject(ParseObject(className, objectId));
            if (done.success() || done.errorCode() == ErrorCode::ObjectNotFound) {
                dropEntry(store, ParseStateStore::kDeletesKey, className, objectId, del->token);
                break;
            }
            if (isTransient(done.error())) {
                Log::w(QStringLiteral("Parse queue: deletion of %1 %2 kept for later: %3")
                           .arg(className, objectId, done.errorMessage()));
                delivered = false;
                break;
            }
            Log::e(QStringLiteral("Parse queue: the server refuses the deletion of %1 %2 (%3); dropped")
                       .arg(className, objectId, done.errorMessage()));
            dropEntry(store, ParseStateStore::kDeletesKey, className, objectId, del->token);
            break;
        }
        auto upd = findEntry(store, ParseStateStore::kObjectsKey, className, objectId);
        if (!upd || upd->user != user) break;
        const auto answer = co_await client->request("PUT", ParseClient::objectPath(className, objectId),
                                                     json::value(upd->body));
        if (answer.success()) {
            dropEntry(store, ParseStateStore::kObjectsKey, className, objectId, upd->token);
            // A newer change queued while this one was on its way goes next.
            continue;
        }
        if (isTransient(answer.error())) {
            Log::w(QStringLiteral("Parse queue: update of %1 %2 kept for later: %3")
                       .arg(className, objectId, answer.errorMessage()));
            delivered = false;
            break;
        }
        if (answer.errorCode() == ErrorCode::ObjectNotFound)
            Log::w(QStringLiteral("Parse queue: %1 %2 is gone on the server; its update is dropped")
                       .arg(className, objectId));
        else
            Log::e(QStringLiteral("Parse queue: the server refuses the update of %1 %2 (%3); dropped")
                       .arg(className, objectId, answer.errorMessage()));
        dropEntry(store, ParseStateStore::kObjectsKey, className, objectId, upd->token);
        break;
    }
    inFlight().remove(key);
    co_return delivered;
}

}  // namespace parse
