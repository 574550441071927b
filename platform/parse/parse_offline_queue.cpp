/*
 * Keeps changes to server objects that could not be sent yet in the state store, as two lists of
 * JSON texts: deletions and saves, each at most one entry per object and tagged with the signed-in
 * user's id. queueSave() merges a new change into a pending one, and queueDelete() replaces any
 * pending save with a deletion. sendObject() drains one object's entries in a loop: first a
 * deletion, otherwise the saved body, merged against the server's current copy when the entry
 * carries merge data. Each entry has a random token, so dropping it after a send leaves a newer
 * change queued during the request. A process-wide in-flight set keeps a second send of the same
 * object from starting, and flush() walks every queued object of the current user.
 */
#include "parse/parse_offline_queue.h"

#include <QRandomGenerator>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "parse/parse_client.h"
#include "parse/parse_date.h"
#include "parse/parse_state_store.h"

namespace parse {

namespace json = boost::json;
using logging::Log;

namespace {

// One queued change, as kept in the store:
// {"user", "token", "className", "objectId"[, "body"][, "base"][, "timeKey"]}.
struct Entry {
    // Object id of the user who was signed in when the change was queued; entries of other users
    // are skipped when sending.
    QString user;
    // Random per queued change; dropEntry() compares it so only the version that was sent is
    // removed.
    QString token;
    QString className;
    QString objectId;
    // The PUT body, or empty for a deletion.
    json::object body;
    // See ParseOfflineQueue::Merge.
    json::object base;
    // Name of the field holding the change's time, compared against the server's by
    // mergedWithServer().
    QString timeKey;

    // Either merge part makes sendObject() read the server's copy before sending.
    bool merges() const { return !base.empty() || !timeKey.isEmpty(); }

    // Empty body, base and timeKey are left out, which keeps deletion entries short.
    QString toText() const {
        json::object o;
        o["user"] = jsonutil::toJsonString(user);
        o["token"] = jsonutil::toJsonString(token);
        o["className"] = jsonutil::toJsonString(className);
        o["objectId"] = jsonutil::toJsonString(objectId);
        if (!body.empty()) o["body"] = body;
        if (!base.empty()) o["base"] = base;
        if (!timeKey.isEmpty()) o["timeKey"] = jsonutil::toJsonString(timeKey);
        return QString::fromStdString(json::serialize(o));
    }

    // An entry without class name or object id is rejected; a missing user, token or timeKey just
    // becomes empty text.
    static std::optional<Entry> fromText(const QString& text) {
        const auto v = jsonutil::parse(text.toUtf8());
        if (!v || !v->is_object()) return std::nullopt;
        const auto& o = v->get_object();
        auto str = [&](const char* key) -> QString {
            const auto* f = o.if_contains(key);
            return f && f->is_string() ? jsonutil::toQString(f->get_string()) : QString();
        };
        Entry e{str("user"), str("token"), str("className"), str("objectId"), {}, {}, str("timeKey")};
        if (e.className.isEmpty() || e.objectId.isEmpty()) return std::nullopt;
        if (const auto* b = o.if_contains("body"); b && b->is_object()) e.body = b->get_object();
        if (const auto* b = o.if_contains("base"); b && b->is_object()) e.base = b->get_object();
        return e;
    }

    bool sameObject(const QString& c, const QString& id) const { return className == c && objectId == id; }
};

// An absent list gives no entries. An unreadable entry is logged and left out, and the next write
// drops it for good.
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

// The whole list is rewritten. The result is the store's answer to the write.
bool writeEntries(ParseStateStore& store, const char* key, const std::vector<Entry>& entries) {
    QStringList texts;
    for (const auto& e : entries) texts.append(e.toText());
    return store.setList(QString::fromLatin1(key), texts);
}

// Returns a copy, so each call re-reads the store and sees changes made since the last read.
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
    // The store is written only when an entry was actually removed.
    auto entries = readEntries(store, key);
    const auto before = entries.size();
    std::erase_if(entries, [&](const Entry& e) {
        return e.sameObject(className, objectId) && (token.isEmpty() || e.token == token);
    });
    if (entries.size() != before) writeEntries(store, key, entries);
}

bool putEntry(ParseStateStore& store, const char* key, Entry entry) {
    auto entries = readEntries(store, key);
    // Any entry for the same object is removed first, whatever its user, so each object has at
    // most one entry and the latest change goes to the end.
    std::erase_if(entries, [&](const Entry& e) { return e.sameObject(entry.className, entry.objectId); });
    entries.push_back(std::move(entry));
    return writeEntries(store, key, entries);
}

// A random 64-bit value in base 36; it only has to differ from the token of the entry it replaces.
QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 36); }

QString signedInUser(const ParseClient& client) {
    // Empty whenever nobody is signed in; queueSave() and queueDelete() then refuse to queue.
    if (!client.isSignedIn()) return {};
    const auto user = client.currentUser();
    return user ? user->objectId() : QString();
}

// One set for the whole process, keyed by class and id, so it applies across clients.
QSet<QString>& inFlight() {
    static QSet<QString> keys;
    return keys;
}

// For example, "Event" and "abc" give "Event/abc".
QString flightKey(const QString& className, const QString& objectId) { return className + QLatin1Char('/') + objectId; }

ParseOfflineQueue::RefusalHandler& refusalHandler() {
    static ParseOfflineQueue::RefusalHandler handler;
    return handler;
}

void tellRefused(const QString& className, const QString& objectId, const QString& why) {
    // Called through a copy, so setRefusalHandler() during the call cannot destroy the running
    // handler.
    const auto handler = refusalHandler();
    if (handler) handler(className, objectId, why);
}

// An ACL alone does not count as a field, so a merged body left with only the ACL is dropped
// instead of sent.
bool hasFields(const json::object& body) {
    for (const auto& field : body)
        if (field.key() != "ACL") return true;
    return false;
}

// Nothing when the key is empty, the field is absent, or its value does not decode as a date.
std::optional<qint64> msOf(const json::object& o, const QString& key) {
    if (key.isEmpty()) return std::nullopt;
    const auto* v = o.if_contains(key.toStdString());
    if (!v) return std::nullopt;
    const auto time = decodeDate(*v);
    if (!time) return std::nullopt;
    return time->toMSecsSinceEpoch();
}

}  // namespace

// Returns false with no signed-in user or an empty class or id; the caller then sends the change
// once without keeping it.
bool ParseOfflineQueue::queueSave(ParseClient& client, const QString& className, const QString& objectId,
                                  json::object body, Merge merge) {
    const QString user = signedInUser(client);
    if (user.isEmpty() || objectId.isEmpty() || className.isEmpty()) return false;
    Entry e{user, newToken(), className, objectId, std::move(body), std::move(merge.base), merge.timeKey};
    // A change not sent yet stays: the new one adds its fields. A field
    // changed before keeps the server value it was changed from.
    if (auto queued = findEntry(client.stateStore(), ParseStateStore::kObjectsKey, className, objectId);
        queued && queued->user == user) {
        json::object base = std::move(queued->base);
        // The base keeps the oldest server value. For example, queued body {title:"B"} with base
        // {title:"A"}, and a new body {title:"C",note:"x"} with base {title:"B",note:""}, give
        // base {title:"A",note:""} and body {title:"C",note:"x"}.
        for (const auto& field : e.base)
            if (!queued->body.contains(field.key())) base[field.key()] = field.value();
        json::object fields = std::move(queued->body);
        // Later values win field by field; fields only in the pending change are kept.
        for (const auto& field : e.body) fields[field.key()] = field.value();
        e.body = std::move(fields);
        e.base = std::move(base);
        // A new change without a time key keeps the pending one's, so the merged entry still
        // merges.
        if (e.timeKey.isEmpty()) e.timeKey = queued->timeKey;
    }
    return putEntry(client.stateStore(), ParseStateStore::kObjectsKey, std::move(e));
}

bool ParseOfflineQueue::isUnreachable(const ParseError& error) {
    // An answer that cannot be read came through a broken connection (or
    // something that is not the server).
    return error.code == ErrorCode::ConnectionFailed || error.code == ErrorCode::Timeout ||
           error.code == ErrorCode::InvalidJson || error.code == ErrorCode::NotInitialized ||
           error.code == ErrorCode::InvalidSessionToken || error.code == ErrorCode::SessionMissing ||
           error.httpStatus == 0;
}

void ParseOfflineQueue::setRefusalHandler(RefusalHandler handler) { refusalHandler() = std::move(handler); }

// The body changes only when both times decode and the server's is later. Example: timeKey
// "modifiedAt", body {title:"C",modifiedAt:10:00}, base {title:"A"}, server
// {title:"X",modifiedAt:11:00}: title differs from its base and is lost, and the time is removed,
// leaving {}.
json::object ParseOfflineQueue::mergedWithServer(json::object body, const Merge& merge, const json::object& current) {
    const auto ours = msOf(body, merge.timeKey);
    const auto theirs = msOf(current, merge.timeKey);
    const bool serverLater = ours && theirs && *theirs > *ours;
    if (!serverLater) return body;
    std::vector<std::string> lost;
    for (const auto& field : body) {
        const auto* was = merge.base.if_contains(field.key());
        // A field with no recorded base is always sent.
        if (!was) continue;  // sent as it stands
        const auto* now = current.if_contains(field.key());
        // A field the server lacks is compared as null, so a base of null matches it.
        if (!sameValue(now ? *now : json::value(nullptr), *was)) lost.emplace_back(field.key());
    }
    // Keys are collected first and erased afterwards, since erasing while iterating `body` would
    // invalidate the loop.
    for (const auto& key : lost) body.erase(key);
    // The time field is removed so the server's later time is not overwritten by an older one.
    body.erase(merge.timeKey.toStdString());
    return body;
}

bool ParseOfflineQueue::sameValue(const json::value& a, const json::value& b) {
    // Numbers compare as doubles, so 1 and 1.0 are the same.
    if (a.is_number() && b.is_number()) return a.to_number<double>() == b.to_number<double>();
    if (a.is_array() && b.is_array()) {
        const auto& x = a.get_array();
        const auto& y = b.get_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        const auto& x = a.get_object();
        const auto& y = b.get_object();
        const auto* type = x.if_contains("__type");
        // The special forms apply only when both sides carry the same "__type"; any other typed
        // object falls through to the key-by-key comparison.
        if (type && type->is_string() && y.contains("__type") && x.at("__type") == y.at("__type")) {
            // Dates compare by instant, so two texts for the same moment match.
            if (type->get_string() == "Date") {
                const auto s = decodeDate(a);
                const auto t = decodeDate(b);
                return s && t && s->toMSecsSinceEpoch() == t->toMSecsSinceEpoch();
            }
            // A file by its name (the address may differ), a pointer by the object it names.
            auto same = [&](const char* k) {
                const auto* p = x.if_contains(k);
                const auto* q = y.if_contains(k);
                return p && q && *p == *q;
            };
            if (type->get_string() == "File") return same("name");
            if (type->get_string() == "Pointer") return same("className") && same("objectId");
        }
        // Plain objects compare by keys and values regardless of key order.
        if (x.size() != y.size()) return false;
        for (const auto& field : x) {
            const auto* other = y.if_contains(field.key());
            if (!other || !sameValue(field.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

// The same preconditions as queueSave().
bool ParseOfflineQueue::queueDelete(ParseClient& client, const QString& className, const QString& objectId) {
    const QString user = signedInUser(client);
    if (user.isEmpty() || objectId.isEmpty() || className.isEmpty()) return false;
    // Nothing of a deleted object needs saving any more.
    dropEntry(client.stateStore(), ParseStateStore::kObjectsKey, className, objectId);
    return putEntry(client.stateStore(), ParseStateStore::kDeletesKey,
                    Entry{user, newToken(), className, objectId, {}, {}, {}});
}

// Object ids of the signed-in user's queued saves in the class.
QSet<QString> ParseOfflineQueue::pendingSaves(const ParseClient& client, const QString& className) {
    QSet<QString> out;
    const QString user = signedInUser(client);
    for (const auto& e : readEntries(client.stateStore(), ParseStateStore::kObjectsKey))
        if (e.user == user && e.className == className) out.insert(e.objectId);
    return out;
}

// The same for queued deletions.
QSet<QString> ParseOfflineQueue::pendingDeletes(const ParseClient& client, const QString& className) {
    QSet<QString> out;
    const QString user = signedInUser(client);
    for (const auto& e : readEntries(client.stateStore(), ParseStateStore::kDeletesKey))
        if (e.user == user && e.className == className) out.insert(e.objectId);
    return out;
}

QCoro::Task<bool> ParseOfflineQueue::saveBody(std::shared_ptr<ParseClient> client, QString className, QString objectId,
                                              json::object body, Merge merge) {
    // `body` is passed on as a copy, since the unqueued path below still needs it.
    if (!queueSave(*client, className, objectId, body, std::move(merge))) {
        // No stored user to file it under: sent once, not kept.
        Log::w(
            QStringLiteral("Parse queue: the update of %1 %2 is sent without being queued").arg(className, objectId));
        const auto answer = co_await client->request("PUT", ParseClient::objectPath(className, objectId),
                                                     json::value(std::move(body)));
        co_return answer.success();
    }
    // A send already running for this object also answers Delivered, and its loop picks up this
    // entry.
    co_return co_await sendObject(client, className, objectId) == Outcome::Delivered;
}

QCoro::Task<bool> ParseOfflineQueue::remove(std::shared_ptr<ParseClient> client, ParseObject object) {
    if (!queueDelete(*client, object.className(), object.objectId())) {
        Log::w(QStringLiteral("Parse queue: the deletion of %1 %2 is sent without being queued")
                   .arg(object.className(), object.objectId()));
        const auto done = co_await client->deleteObject(std::move(object));
        // An object already gone counts as deleted.
        co_return done.success() || done.errorCode() == ErrorCode::ObjectNotFound;
    }
    co_return co_await sendObject(client, object.className(), object.objectId()) == Outcome::Delivered;
}

QCoro::Task<bool> ParseOfflineQueue::flush(std::shared_ptr<ParseClient> client) {
    const QString user = signedInUser(*client);
    // No user or no configuration leaves nothing to send now, which counts as success.
    if (user.isEmpty() || !client->isConfigured()) co_return true;
    std::vector<std::pair<QString, QString>> objects;
    // Deletions are gathered first, so their objects are sent first; each object appears once, in
    // first-seen order.
    for (const char* key : {ParseStateStore::kDeletesKey, ParseStateStore::kObjectsKey}) {
        for (const auto& e : readEntries(client->stateStore(), key)) {
            if (e.user != user) continue;
            std::pair<QString, QString> id{e.className, e.objectId};
            if (std::find(objects.begin(), objects.end(), id) == objects.end()) objects.push_back(id);
        }
    }
    if (objects.empty()) co_return true;
    Log::i(QStringLiteral("Parse queue: sending %1 queued change(s)").arg(objects.size()));
    bool allSent = true;
    for (const auto& [className, objectId] : objects) {
        const Outcome outcome = co_await sendObject(client, className, objectId);
        // An unreachable server stops the flush, since the remaining sends would fail the same
        // way.
        if (outcome == Outcome::Unreachable) co_return false;
        // One change the server does not take holds up no other.
        if (outcome == Outcome::NotTaken) allSent = false;
    }
    co_return allSent;
}

QCoro::Task<ParseOfflineQueue::Outcome> ParseOfflineQueue::sendObject(std::shared_ptr<ParseClient> client,
                                                                      QString className, QString objectId) {
    const QString key = flightKey(className, objectId);
    // The running send takes up whatever was queued meanwhile.
    if (inFlight().contains(key)) co_return Outcome::Delivered;
    inFlight().insert(key);
    Outcome outcome = Outcome::Delivered;
    // What became of a failed request: kept for later, or dropped.
    auto failed = [&](const char* what, const ParseError& error) {
        // With no message, the error code is shown instead.
        const QString message = error.message.isEmpty() ? QString::number(error.code) : error.message;
        if (isUnreachable(error)) {
            Log::w(QStringLiteral("Parse queue: %1 of %2 %3 kept for later: %4")
                       .arg(QLatin1String(what), className, objectId, message));
            outcome = Outcome::Unreachable;
        } else {
            Log::e(QStringLiteral("Parse queue: the server does not take the %1 of %2 %3 (%4); it stays queued")
                       .arg(QLatin1String(what), className, objectId, message));
            outcome = Outcome::NotTaken;
            // A refused change stays queued; the handler is only told.
            tellRefused(className, objectId, message);
        }
    };
    // Each pass re-reads the store, because entries may change while a request is awaited.
    for (;;) {
        const QString user = signedInUser(*client);
        ParseStateStore& store = client->stateStore();
        // A deletion wins over any save; after it, nothing more is sent for the object.
        if (auto del = findEntry(store, ParseStateStore::kDeletesKey, className, objectId); del && del->user == user) {
            const auto done = co_await client->deleteObject(ParseObject(className, objectId));
            if (done.success() || done.errorCode() == ErrorCode::ObjectNotFound) {
                // The token keeps a deletion queued again during the request.
                dropEntry(store, ParseStateStore::kDeletesKey, className, objectId, del->token);
                break;
            }
            failed("deletion", done.error());
            break;
        }
        auto upd = findEntry(store, ParseStateStore::kObjectsKey, className, objectId);
        // No entry, or another user's, ends the loop.
        if (!upd || upd->user != user) break;
        json::object body = upd->body;
        if (upd->merges()) {
            // What the server holds now decides the fields changed on both sides.
            const auto current = co_await client->request("GET", ParseClient::objectPath(className, objectId));
            if (current.success() && current.result().is_object()) {
                body = mergedWithServer(std::move(body), Merge{upd->base, upd->timeKey}, current.result().get_object());
            } else if (current.errorCode() != ErrorCode::ObjectNotFound) {
                failed("update", current.error());
                break;
            }
            if (!current.success() || !hasFields(body)) {
                if (!current.success())
                    Log::w(QStringLiteral("Parse queue: %1 %2 is gone on the server; its update is dropped")
                               .arg(className, objectId));
                else
                    Log::i(QStringLiteral("Parse queue: the server holds later changes of every field of %1 %2")
                               .arg(className, objectId));
                dropEntry(store, ParseStateStore::kObjectsKey, className, objectId, upd->token);
                // The loop goes on: a newer entry survives the token check and is sent next,
                // otherwise the next pass ends.
                continue;
            }
        }
        const auto answer = co_await client->request("PUT", ParseClient::objectPath(className, objectId),
                                                     json::value(body));
        if (answer.success()) {
            dropEntry(store, ParseStateStore::kObjectsKey, className, objectId, upd->token);
            // A newer change queued while this one was on its way goes next.
            continue;
        }
        // An object gone on the server cannot take the update, so it is dropped rather than
        // retried.
        if (answer.errorCode() == ErrorCode::ObjectNotFound) {
            Log::w(QStringLiteral("Parse queue: %1 %2 is gone on the server; its update is dropped")
                       .arg(className, objectId));
            dropEntry(store, ParseStateStore::kObjectsKey, className, objectId, upd->token);
            break;
        }
        failed("update", answer.error());
        break;
    }
    // Every exit from the loop comes here, so the object can be sent again later.
    inFlight().remove(key);
    co_return outcome;
}

}  // namespace parse
