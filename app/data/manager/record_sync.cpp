#include "data/manager/record_sync.h"

#include "data/providers/parse_manager.h"

#include <map>
#include <set>

namespace json = boost::json;

std::shared_ptr<parse::ParseClient> RecordSync::activeClient(
    const std::shared_ptr<parse::ParseClient>& explicitClient) {
    auto client = explicitClient ? explicitClient : ParseManager::client();
    // The application's signed-in user gives every sent object its access
    // list; without one nothing goes out.
    if (!client || !client->isConfigured() || !CurrentUser::isSignedIn()) return nullptr;
    return client;
}

void RecordSync::giveUserAcl(parse::ParseObject& object) {
    if (auto acl = CurrentUser::acl()) object.setAcl(*acl);
}

QCoro::Task<bool> RecordSync::sendUpdateBody(std::shared_ptr<parse::ParseClient> client, QString className,
                                             QString objectId, json::object body, QString what) {
    const bool sent = co_await parse::ParseOfflineQueue::saveBody(std::move(client), std::move(className),
                                                                  std::move(objectId), std::move(body));
    if (!sent) Log::e(QStringLiteral("update failure = %1 kept queued for the next synchronisation").arg(what));
    co_return sent;
}

QCoro::Task<bool> RecordSync::sendDelete(std::shared_ptr<parse::ParseClient> client, parse::ParseObject object,
                                         QString what) {
    const bool sent = co_await parse::ParseOfflineQueue::remove(std::move(client), std::move(object));
    if (!sent) Log::e(QStringLiteral("delete failure = %1 kept queued for the next synchronisation").arg(what));
    co_return sent;
}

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
    try {
        database.transaction([&] {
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
            json::object next = current && current->is_object() ? current->get_object() : serverRecord;
            if (!adopted && contentOf(next) == sent) {
                next = serverRecord;
                out.outcome = ServerCopy::Outcome::Stored;
            } else {
                next["objectId"] = idValue(serverId);
                next["createdAt"] = serverRecord.contains("createdAt") ? serverRecord.at("createdAt") : nullptr;
                next["updatedAt"] = serverRecord.contains("updatedAt") ? serverRecord.at("updatedAt") : nullptr;
                out.outcome = ServerCopy::Outcome::Changed;
            }
            store.put(now.front(), next);
            for (std::size_t i = 1; i < now.size(); ++i) store.remove(now[i]);
            if (idChanged) out.afterCommit = idChanged(localId, serverId);
            out.kept = std::move(next);
        });
    } catch (const std::exception& e) {
        out = ServerCopy{};
        out.error = QString::fromUtf8(e.what());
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
    if (const auto it = claimed.find(*ms_); it != claimed.end()) claimed.erase(it);
    ms_.reset();
}

RecordSync::CreatedTimeClaim RecordSync::takeFreeCreatedTime(const docdb::Store& store, BackendRecord& record) {
    const auto created = record.createdTime();
    if (!created) return {};
    const auto& claimed = claimedTimes()[store.name()];
    // Only the times from the record's own on can be in its way.
    const qint64 from = created->toMSecsSinceEpoch();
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
