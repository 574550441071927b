/*
 * Keeps the owner notes of records the server has not confirmed. add writes a record and its owner
 * note in one transaction, note adds at most one entry per object id, and all reads every note
 * into a map.
 */
#include "data/manager/record_owners.h"

#include "data/models/local_object_id.h"
#include "data/providers/tarnvel_manager.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

// Records with a server id, or made without a known owner, are stored plainly, outside any extra
// transaction.
void RecordOwners::add(docdb::Store& store, json::object record, const std::optional<QString>& owner) {
    const QString id = textOf(record, "objectId");
    if (!owner || owner->isEmpty() || !LocalObjectId::isLocal(id)) {
        store.add(std::move(record));
        return;
    }
    docdb::Store owners = store.database().store(kStore);
    store.database().transaction([&] {
        store.add(std::move(record));
        note(owners, id, *owner);
    });
}

bool RecordOwners::note(docdb::Store& ownerStore, const QString& objectId, const QString& owner) {
    // An existing note wins: the first owner recorded for an id stays.
    if (!ownerStore.keysWhere("objectId", objectId.toStdString()).empty()) return false;
    ownerStore.add(
        json::object{{"objectId", jsonutil::toJsonString(objectId)}, {"owner", jsonutil::toJsonString(owner)}});
    return true;
}

QString RecordOwners::textOf(const json::object& entry, const char* key) {
    const auto* v = entry.if_contains(key);
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

QHash<QString, QString> RecordOwners::all() {
    QHash<QString, QString> out;
    // Without an open database the map is empty, so every record looks unowned.
    if (!TarnvelManager::database()) return out;
    TarnvelManager::store(kStore).forEach([&](const docdb::RecordKey&, const json::value& value) {
        if (value.is_object()) out.insert(textOf(value.get_object(), "objectId"), textOf(value.get_object(), "owner"));
    });
    return out;
}
