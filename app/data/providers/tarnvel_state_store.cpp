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

std::optional<QStringList> TarnvelStateStore::getList(const QString& key) const {
    const json::value* value = store_.peek(keyOf(key));
    if (!value) return std::nullopt;
    if (!value->is_array()) {
        Log::e(QStringLiteral("Parse state: the entry \"%1\" is not a list; ignored").arg(key));
        return std::nullopt;
    }
    QStringList out;
    for (const auto& v : value->get_array()) {
        if (v.is_string())
            out.append(jsonutil::toQString(v.get_string()));
        else
            Log::e(QStringLiteral("Parse state: an entry of \"%1\" is not text; ignored").arg(key));
    }
    return out;
}

bool TarnvelStateStore::setList(const QString& key, const QStringList& values) {
    if (values.isEmpty()) return remove(key);
    json::array list;
    list.reserve(values.size());
    for (const auto& v : values) list.emplace_back(jsonutil::toJsonString(v));
    try {
        store_.put(keyOf(key), json::value(std::move(list)));
        return true;
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("Parse state: \"%1\" not written: %2").arg(key, QString::fromUtf8(e.what())));
        return false;
    }
}
