#include "data/service/unsent_records.h"

#include <QHash>
#include <QSet>
#include <exception>

#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/models/local_object_id.h"
#include "data/providers/tarnvel_manager.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

namespace {

QString textOf(const json::object& record, const char* key) {
    const auto* v = record.if_contains(key);
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QString();
}

// Object id -> owner of every noted unsent record.
QHash<QString, QString> owners(const docdb::Store& ownerStore) {
    QHash<QString, QString> out;
    for (const auto& r : ownerStore.find()) {
        if (!r.value.is_object()) continue;
        out.insert(textOf(r.value.get_object(), "objectId"), textOf(r.value.get_object(), "owner"));
    }
    return out;
}

}  // namespace

QStringList UnsentRecords::recordStores() {
    return {QString::fromLatin1(TarnvelManager::kTaskStore), QString::fromLatin1(TarnvelManager::kScheduleStore),
            QString::fromLatin1(TarnvelManager::kNoteStore), QString::fromLatin1(TarnvelManager::kDailySummaryStore),
            QString::fromLatin1(TarnvelManager::kTomatoStore)};
}

void UnsentRecords::leaving(const QString& userId) {
    auto database = TarnvelManager::database();
    if (!database || userId.isEmpty()) return;
    try {
        docdb::Store ownerStore = TarnvelManager::store(kOwnerStore);
        int noted = 0;
        database->transaction([&] {
            const QHash<QString, QString> known = owners(ownerStore);
            for (const QString& name : recordStores()) {
                for (const auto& r : TarnvelManager::store(name.toLatin1().constData()).find()) {
                    if (!r.value.is_object()) continue;
                    const QString id = textOf(r.value.get_object(), "objectId");
                    if (!LocalObjectId::isLocal(id) || known.contains(id)) continue;
                    ownerStore.add(json::object{{"objectId", jsonutil::toJsonString(id)},
                                                {"owner", jsonutil::toJsonString(userId)}});
                    ++noted;
                }
            }
        });
        if (noted > 0) Log::i(QStringLiteral("%1 unsent record(s) kept for their account").arg(noted));
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("The owners of the unsent records were not noted: %1").arg(QString::fromUtf8(e.what())));
    }
}

int UnsentRecords::setAsideForOthers(const QString& userId) {
    auto database = TarnvelManager::database();
    if (!database) return 0;
    docdb::Store ownerStore = TarnvelManager::store(kOwnerStore);
    docdb::Store held = TarnvelManager::store(kHeldStore);
    int asideCount = 0;
    int back = 0;
    // Throws when the database cannot write; nothing is moved then.
    database->transaction([&] {
        const QHash<QString, QString> known = owners(ownerStore);
        for (const QString& name : recordStores()) {
            docdb::Store store = TarnvelManager::store(name.toLatin1().constData());
            for (const auto& r : store.find()) {
                if (!r.value.is_object()) continue;
                const QString id = textOf(r.value.get_object(), "objectId");
                if (!LocalObjectId::isLocal(id)) continue;
                const QString owner = known.value(id);
                if (owner.isEmpty() || owner == userId) continue;
                held.add(json::object{{"owner", jsonutil::toJsonString(owner)},
                                      {"store", jsonutil::toJsonString(name)},
                                      {"record", r.value}});
                store.remove(r.key);
                ++asideCount;
            }
        }
        for (const auto& r : held.find()) {
            if (!r.value.is_object()) continue;
            const json::object& entry = r.value.get_object();
            if (textOf(entry, "owner") != userId) continue;
            const QString name = textOf(entry, "store");
            const auto* record = entry.if_contains("record");
            if (record && record->is_object() && recordStores().contains(name)) {
                TarnvelManager::store(name.toLatin1().constData()).add(*record);
                ++back;
            }
            held.remove(r.key);
        }
    });
    if (asideCount > 0)
        Log::i(QStringLiteral("%1 unsent record(s) of other accounts set aside for their owners").arg(asideCount));
    if (back > 0) Log::i(QStringLiteral("%1 unsent record(s) of this account brought back to be sent").arg(back));
    return asideCount;
}

void UnsentRecords::forgetSent() {
    auto database = TarnvelManager::database();
    if (!database) return;
    try {
        docdb::Store ownerStore = TarnvelManager::store(kOwnerStore);
        database->transaction([&] {
            QSet<QString> present;
            for (const QString& name : recordStores()) {
                for (const auto& r : TarnvelManager::store(name.toLatin1().constData()).find())
                    if (r.value.is_object()) present.insert(textOf(r.value.get_object(), "objectId"));
            }
            for (const auto& r : TarnvelManager::store(kHeldStore).find()) {
                if (!r.value.is_object()) continue;
                const auto* record = r.value.get_object().if_contains("record");
                if (record && record->is_object()) present.insert(textOf(record->get_object(), "objectId"));
            }
            for (const auto& r : ownerStore.find()) {
                if (!r.value.is_object() || !present.contains(textOf(r.value.get_object(), "objectId")))
                    ownerStore.remove(r.key);
            }
        });
    } catch (const std::exception& e) {
        Log::w(QStringLiteral("Old owner notes of unsent records stay: %1").arg(QString::fromUtf8(e.what())));
    }
}

void UnsentRecords::follow() {
    CurrentUser::setLeavingHandler([](const QString& userId) { leaving(userId); });
}
