/*
 * Tracks which account each unsent local record belongs to, using an owner store and a held store
 * that its three steps share. leaving() writes an owner note for each local-id record in the five
 * record stores that has none yet. setAsideForOthers() moves records noted for another account
 * into the held store and puts the signed-in account's held records back into their stores.
 * forgetSent() drops notes whose record is neither in a record store nor held. Each step does its
 * reads and writes inside one writeTransaction on the manager's database.
 */
#include "data/service/unsent_records.h"

#include <QHash>
#include <QSet>

#include "core/log/log.h"
#include "data/manager/record_owners.h"
#include "data/models/local_object_id.h"
#include "data/providers/tarnvel_manager.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

// The list is built anew on each call from the manager's Latin-1 store names. Callers turn a name
// back with toLatin1() to open its store, and setAsideForOthers() also uses this list to check the
// store name kept in a held entry.
QStringList UnsentRecords::recordStores() {
    return {QString::fromLatin1(TarnvelManager::kTaskStore), QString::fromLatin1(TarnvelManager::kScheduleStore),
            QString::fromLatin1(TarnvelManager::kNoteStore), QString::fromLatin1(TarnvelManager::kDailySummaryStore),
            QString::fromLatin1(TarnvelManager::kTomatoStore)};
}

StoreWrite UnsentRecords::leaving(const QString& userId) {
    auto database = TarnvelManager::database();
    if (!database || userId.isEmpty()) return StoreWrite::done();
    docdb::Store ownerStore = TarnvelManager::store(kOwnerStore);
    int noted = 0;
    const StoreWrite result = writeTransaction(
        *database, QStringLiteral("Noting the owners of the unsent records"), [&] {
            // The owner map is read once before the scan, so an id that already has a note is
            // skipped. Ids are gathered during all the store walks and noted only after the last
            // walk ends.
            const QHash<QString, QString> known = RecordOwners::all();
            QStringList unnoted;
            for (const QString& name : recordStores()) {
                TarnvelManager::store(name.toLatin1().constData())
                    .forEach([&](const docdb::RecordKey&, const json::value& value) {
                        // Values that are not JSON objects have no objectId to read and are passed
                        // over.
                        if (!value.is_object()) return;
                        const QString id = RecordOwners::textOf(value.get_object(), "objectId");
                        if (LocalObjectId::isLocal(id) && !known.contains(id)) unnoted.append(id);
                    });
            }
            for (const QString& id : unnoted) {
                if (RecordOwners::note(ownerStore, id, userId)) ++noted;
            }
        });
    // Logged only when the transaction succeeded and at least one note was written; `noted` counts
    // the note calls that returned true.
    if (result && noted > 0) Log::i(QStringLiteral("%1 unsent record(s) kept for their account").arg(noted));
    return result;
}

// Unlike leaving(), a missing database gives closed rather than done, and an empty userId is not
// refused here.
StoreWrite UnsentRecords::setAsideForOthers(const QString& userId) {
    auto database = TarnvelManager::database();
    if (!database) return StoreWrite::closed();
    docdb::Store held = TarnvelManager::store(kHeldStore);
    int asideCount = 0;
    int back = 0;
    const StoreWrite result = writeTransaction(
        *database, QStringLiteral("Setting aside other accounts' unsent records"), [&] {
            const QHash<QString, QString> owners = RecordOwners::all();
            for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
                // RecordOwners::ownedByAnother decides from the whole owner map which ids belong
                // to another account. Each such id is then looked up by objectId in every record
                // store.
                if (!RecordOwners::ownedByAnother(owners, it.key(), userId)) continue;
                for (const QString& name : recordStores()) {
                    docdb::Store store = TarnvelManager::store(name.toLatin1().constData());
                    for (const auto& key : store.keysWhere("objectId", it.key().toStdString())) {
                        auto record = store.get(key);
                        if (!record || !record->is_object()) continue;
                        // Each held entry wraps the record with its owner id and the name of the
                        // store it came from, which the second loop needs to put it back. The
                        // record is moved out of the optional, and then its key is removed from
                        // the store.
                        held.add(json::object{{"owner", jsonutil::toJsonString(it.value())},
                                              {"store", jsonutil::toJsonString(name)},
                                              {"record", std::move(*record)}});
                        store.remove(key);
                        ++asideCount;
                    }
                }
            }
            // The held store is read only after the first pass. Entries of other owners stay held,
            // while entries owned by userId are handled below.
            for (const auto& r : held.find()) {
                if (!r.value.is_object()) continue;
                const json::object& entry = r.value.get_object();
                if (RecordOwners::textOf(entry, "owner") != userId) continue;
                const QString name = RecordOwners::textOf(entry, "store");
                const auto* record = entry.if_contains("record");
                if (record && record->is_object() && recordStores().contains(name)) {
                    TarnvelManager::store(name.toLatin1().constData()).add(*record);
                    ++back;
                }
                // An entry of this user leaves the held store even when its record is not an
                // object or its store name is not in recordStores(), so such an entry is dropped
                // rather than restored.
                held.remove(r.key);
            }
        });
    // On a failed transaction the result is returned at once and neither count is logged.
    if (!result) return result;
    if (asideCount > 0)
        Log::i(QStringLiteral("%1 unsent record(s) of other accounts set aside for their owners").arg(asideCount));
    if (back > 0) Log::i(QStringLiteral("%1 unsent record(s) of this account brought back to be sent").arg(back));
    return result;
}

// A failed write is not reported to the caller; the result is only kept for the transaction's own
// logging.
void UnsentRecords::forgetSent() {
    auto database = TarnvelManager::database();
    if (!database) return;
    docdb::Store ownerStore = TarnvelManager::store(kOwnerStore);
    const StoreWrite result = writeTransaction(
        *database, QStringLiteral("Forgetting the owners of records sent meanwhile"), [&] {
            QSet<QString> held;
            TarnvelManager::store(kHeldStore).forEach([&](const docdb::RecordKey&, const json::value& value) {
                // Held entries without an object "record" field add nothing to the set.
                const auto* record = value.is_object() ? value.get_object().if_contains("record") : nullptr;
                if (record && record->is_object()) held.insert(RecordOwners::textOf(record->get_object(), "objectId"));
            });
            // A note survives while its objectId is held, or while some record store still has a
            // record with that objectId. The held ids are checked first, before any store is
            // queried.
            auto present = [&](const QString& id) {
                if (held.contains(id)) return true;
                for (const QString& name : recordStores()) {
                    if (!TarnvelManager::store(name.toLatin1().constData())
                             .keysWhere("objectId", id.toStdString())
                             .empty())
                        return true;
                }
                return false;
            };
            for (const auto& r : ownerStore.find()) {
                // Owner entries that are not objects are removed as well.
                if (!r.value.is_object() || !present(RecordOwners::textOf(r.value.get_object(), "objectId")))
                    ownerStore.remove(r.key);
            }
        });
    // Logged where it failed; the notes stay and the next run tries again.
    Q_UNUSED(result);
}
