#include "data/providers/tarnvel_state_store.h"

#include <exception>

#include "core/log/log.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

namespace {

docdb::RecordKey keyOf(const QString& key) { return docdb::RecordKey(key.toStdString()); }

}  // namespace

std::optional<QString> TarnvelStateStore::get(const QString& key) const {
    const json::value* value = store_.peek(keyOf(key));
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        Log::e(QStringLiteral("Parse state: the entry \"%1\" is not text; ignored").arg(key));
        return std::nullopt;
    }
    return jsonutil::toQString(value->get_string());
}

bool TarnvelStateStore::set(const QString& key, const QString& value) {
    try {
        store_.put(keyOf(key), json::value(jsonutil::toJsonString(value)));
        return true;
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("Parse state: \"%1\" not written: %2").arg(key, QString::fromUtf8(e.what())));
        return false;
    }
}

bool TarnvelStateStore::remove(const QString& key) {
    try {
        store_.remove(keyOf(key));
        return true;
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("Parse state: \"%1\" not removed: %2").arg(key, QString::fromUtf8(e.what())));
        return false;
    }
}
