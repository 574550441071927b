/*
 * Provides the shared steps for sending local records to the backend and taking its answers.
 * activeClient decides whether anything may be sent at all. The send helpers route updates and
 * deletes through the offline queue and log what stays queued. changedFields and unsendable shape
 * and check an update body, and takeServerCopy swaps a confirmed record's "local_" id for the
 * server's in one transaction. Two process-wide tables live here: refusal counts, fed by
 * noteRefused and by the queue's refusal handler, and the creation times claimed by creates still
 * in flight, which takeFreeCreatedTime adds and CreatedTimeClaim::release removes.
 */
#include "data/manager/record_sync.h"

#include "data/providers/parse_manager.h"
#include "parse/parse_date.h"

#include <map>
#include <set>

namespace json = boost::json;

std::shared_ptr<parse::ParseClient> RecordSync::activeClient(
    const std::shared_ptr<parse::ParseClient>& explicitClient) {
    auto client = explicitClient ? explicitClient : ParseManager::client();
    // The application's signed-in user gives every sent object its access
    // list; without one nothing goes out.
    if (!client || !client->isConfigured() || !CurrentUser::isSignedIn()) return nullptr;
    // Queued changes the server does not take count with the records it refuses.
    static const bool refusalsFollowed = [] {
        // Installed once per process, by the first call that finds a usable client; later calls
        // skip the initialiser.
        parse::ParseOfflineQueue::setRefusalHandler(
            [](const QString& className, const QString& id, const QString& why) {
                noteRefused(QStringLiteral("The change of ") + className, id, why);
            });
        return true;
    }();
    Q_UNUSED(refusalsFollowed);
    return client;
}

void RecordSync::giveUserAcl(parse::ParseObject& object) {
    // Without an ACL from the current user, the object keeps whatever ACL it had.
    if (auto acl = CurrentUser::acl()) object.setAcl(*acl);
}

QCoro::Task<bool> RecordSync::sendUpdateBody(std::shared_ptr<parse::ParseClient> client, QString className,
                                             QString objectId, json::object body, parse::ParseOfflineQueue::Merge merge,
                                             QString what) {
    // A body with a date the server cannot store is counted as a refusal and never queued.
    // Anything else goes to the offline queue, and false means it stays there.
    if (const QString bad = parse::unstorableDateKey(body); !bad.isEmpty()) {
        // The server fails on the whole object; the local record keeps it.
        noteRefused(what, objectId, QStringLiteral("\"%1\" holds a date the server cannot keep").arg(bad));
        co_return false;
    }
    const bool sent = co_await parse::ParseOfflineQueue::saveBody(
        std::move(client), std::move(className), std::move(objectId), std::move(body), std::move(merge));
    if (!sent) Log::e(QStringLiteral("update failure = %1 kept queued for the next synchronisation").arg(what));
    co_return sent;
}

QCoro::Task<bool> RecordSync::sendDelete(std::shared_ptr<parse::ParseClient> client, parse::ParseObject object,
                                         QString what) {
    const bool sent = co_await parse::ParseOfflineQueue::remove(std::move(client), std::move(object));
    if (!sent) Log::e(QStringLiteral("delete failure = %1 kept queued for the next synchronisation").arg(what));
    co_return sent;
}

// Example: after {title:"b", note:"x", ACL:…} and before {title:"a", note:"x"} give {title:"b",
// ACL:…}, and base gets title:"a". ACL is never compared and always stays. A field absent from
// `before` gets null in base.
json::object RecordSync::changedFields(json::object after, const json::object& before, json::object& base) {
    std::vector<std::string> same;
    for (const auto& field : after) {
        if (field.key() == "ACL") continue;
        const auto* was = before.if_contains(field.key());
        if (was && parse::ParseOfflineQueue::sameValue(*was, field.value())) {
            same.emplace_back(field.key());
            continue;
        }
        base[field.key()] = was ? *was : json::value(nullptr);
    }
    for (const auto& key : same) after.erase(key);
    return after;
}

namespace {

// count grows on every refusal, repeats included. ids holds each refused id once. told holds the
// ids untold has already reported.
struct Refusals {
    int count = 0;
    QSet<QString> ids;
    QSet<QString> told;
};

Refusals& refused() {
    static Refusals r;
    return r;
}

}  // namespace

void RecordSync::noteRefused(const QString& what, const QString& objectId, const QString& why) {
    Log::e(QStringLiteral("%1 %2 is not sent and stays as it is here: %3").arg(what, objectId, why));
    ++refused().count;
    refused().ids.insert(objectId);
}

int RecordSync::refusals() { return refused().count; }

// Example: with ids {a, b} and told {a}, untold returns 1 and told becomes {a, b}; the next call
// returns 0 until a new id is refused.
int RecordSync::untold() {
    Refusals& r = refused();
    const int count = int((r.ids - r.told).size());
    r.told.unite(r.ids);
    return count;
}

void RecordSync::resetRefusals() { refused() = Refusals{}; }

// Walks `stored` against `read` and names the first field that does not match. The id, the server
// times and nulls are skipped. With no mismatch, the body's unstorable date key is returned
// instead, empty when there is none.
QString RecordSync::unsendable(const json::object& stored, const json::object& read, const json::object& body) {
    for (const auto& field : stored) {
        const std::string_view key = field.key();
        if (key == "objectId" || key == "createdAt" || key == "updatedAt" || field.value().is_null()) continue;
        const auto* again = read.if_contains(key);
        // Not sent at all (a focus period's event deleted meanwhile reads as none).
        if (!again || again->is_null()) continue;
        const json::value& was = field.value();
        bool same = false;
        if (was.is_array() && again->is_array()) {
            // Lists of records (entries, focus periods) are read by their own
            // rules; a list of plain values must come out as it went in.
            bool plain = true;
            for (const auto& element : was.get_array()) plain = plain && !element.is_object();
            // Any array holding an object is accepted without comparison; an array of plain values
            // must match exactly.
            same = !plain || parse::ParseOfflineQueue::sameValue(was, *again);
        } else {
            // Kinds must agree, except that numbers of any kind compare: a stored 3 and a read 3.0
            // pass to sameValue, while a text "3" against 3 fails here.
            same = was.kind() == again->kind() || (was.is_number() && again->is_number());
            same = same && parse::ParseOfflineQueue::sameValue(was, *again);
        }
        if (!same) return QString::fromUtf8(key.data(), qsizetype(key.size()));
    }
    return parse::unstorableDateKey(body);
}

// The whole swap runs in one transaction. Outcomes: Malformed means the answer has no id. Gone
// means the record was deleted. Taken means it already has the server id. Stored means it was
// replaced by the server's copy. Changed means it kept its local content under the server id.
RecordSync::ServerCopy RecordSync::takeServerCopy(docdb::Database& database, docdb::Store& store,
                                                  const QString& localId, const json::object& serverRecord,
                                                  const json::object& sent, bool adopted, const IdChanged& idChanged) {
    ServerCopy out;
    const QString serverId = idOf(serverRecord);
    // Taking an answer without an id would leave the record with none: never
    // sent again, never replaced by a pull.
    if (serverId.isEmpty()) {
        out.outcome = ServerCopy::Outcome::Malformed;
        return out;
    }
    const StoreWrite written = writeTransaction(
        database, QStringLiteral("Keeping the server's copy of %1").arg(localId), [&] {
            const auto now = keysOf(store, localId);
            if (now.empty()) {
                // Either deleted meanwhile, or it already carries this
                // server id (an event's own create answered first).
                out.outcome = keysOf(store, serverId).empty() ? ServerCopy::Outcome::Gone : ServerCopy::Outcome::Taken;
                return;
            }
            // A pull may have brought the server's copy already.
            for (const auto& k : keysOf(store, serverId)) store.remove(k);
            const auto current = store.get(now.front());
            // A stored value that is not an object is replaced by the server's record as the base.
            json::object next = current && current->is_object() ? current->get_object() : serverRecord;
            if (!adopted && contentOf(next) == sent) {
                next = serverRecord;
                out.outcome = ServerCopy::Outcome::Stored;
            } else {
                // A time missing from the server's answer becomes null here.
                next["objectId"] = idValue(serverId);
                next["createdAt"] = serverRecord.contains("createdAt") ? serverRecord.at("createdAt") : nullptr;
                next["updatedAt"] = serverRecord.contains("updatedAt") ? serverRecord.at("updatedAt") : nullptr;
                out.outcome = ServerCopy::Outcome::Changed;
            }
            store.put(now.front(), next);
            // Further records under the local id are dropped, leaving one record for the server
            // id.
            for (std::size_t i = 1; i < now.size(); ++i) store.remove(now[i]);
            // Only built here; the caller runs it after commit.
            if (idChanged) out.afterCommit = idChanged(localId, serverId);
            out.kept = std::move(next);
        });
    // A refused write discards any outcome set inside the transaction: the result is a default
    // ServerCopy carrying only the error.
    if (!written) {
        out = ServerCopy{};
        out.error = written.reason();
    }
    return out;
}

json::object RecordSync::contentOf(json::object record) {
    record.erase("objectId");
    record.erase("createdAt");
    record.erase("updatedAt");
    return record;
}

std::vector<docdb::RecordKey> RecordSync::keysOf(const docdb::Store& store, const QString& objectId) {
    return store.keysWhere("objectId", objectId.toStdString());
}

// Each local id appears once, in store order; values that are not objects are skipped.
QStringList RecordSync::localIds(const docdb::Store& store) {
    QStringList out;
    for (const auto& record : store.find()) {
        if (!record.value.is_object()) continue;
        const QString id = idOf(record.value.get_object());
        if (LocalObjectId::isLocal(id) && !out.contains(id)) out.append(id);
    }
    return out;
}

QString RecordSync::idOf(const json::object& record) {
    const auto* v = record.if_contains("objectId");
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

bool RecordSync::stillCurrent(quint64 generation, const char* label, const char* what) {
    if (CurrentUser::generation() == generation) return true;
    Log::w(QStringLiteral("The %1 of %2 is thrown away: the signed-in user changed")
               .arg(QLatin1String(what), QLatin1String(label)));
    return false;
}

// A double is truncated to whole milliseconds; a missing field or any non-numeric value gives
// nothing.
std::optional<qint64> RecordSync::createdMsOf(const json::object& record) {
    const auto* v = record.if_contains("createdTime");
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return qint64(v->get_uint64());
    if (v->is_double()) return qint64(v->get_double());
    return std::nullopt;
}

namespace {

// Creation times claimed by creates still on their way, per store.
std::map<std::string, std::multiset<qint64>>& claimedTimes() {
    static std::map<std::string, std::multiset<qint64>> claimed;
    return claimed;
}

}  // namespace

// The claim this object held is released first so it is not lost. `other` is left without a time,
// so its own release does nothing.
RecordSync::CreatedTimeClaim& RecordSync::CreatedTimeClaim::operator=(CreatedTimeClaim&& other) noexcept {
    if (this != &other) {
        release();
        store_ = std::move(other.store_);
        ms_ = other.ms_;
        other.ms_.reset();
    }
    return *this;
}

void RecordSync::CreatedTimeClaim::release() {
    if (!ms_) return;
    auto& claimed = claimedTimes()[store_];
    // Removes one occurrence only, so two claims of the same millisecond each release their own.
    if (const auto it = claimed.find(*ms_); it != claimed.end()) claimed.erase(it);
    ms_.reset();
}

// Example: created at 1000, the store holds 1000 and 1001, and another pending create claimed
// 1002. Then taken is {1000, 1001, 1002}, and the record moves to 1003, which is claimed until the
// returned claim is released. A record without a creation time claims nothing.
RecordSync::CreatedTimeClaim RecordSync::takeFreeCreatedTime(const docdb::Store& store, BackendRecord& record) {
    const auto created = record.createdTime();
    if (!created) return {};
    const auto& claimed = claimedTimes()[store.name()];
    // Only the times from the record's own on can be in its way.
    const qint64 from = created->toMSecsSinceEpoch();
    // The search only moves upward from `from`, so earlier times cannot collide and are not
    // collected.
    std::set<qint64> taken(claimed.lower_bound(from), claimed.end());
    store.forEach([&](const docdb::RecordKey&, const json::value& value) {
        if (!value.is_object()) return;
        if (const auto ms = createdMsOf(value.get_object()); ms && *ms >= from) taken.insert(*ms);
    });
    qint64 ms = created->toMSecsSinceEpoch();
    while (taken.count(ms)) ++ms;
    if (ms != created->toMSecsSinceEpoch()) record.setCreatedTime(QDateTime::fromMSecsSinceEpoch(ms));
    claimedTimes()[store.name()].insert(ms);
    return CreatedTimeClaim(store.name(), ms);
}
