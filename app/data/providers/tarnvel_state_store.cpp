/*
 * Implements the parse library's state store on a single docdb store, with each key turned into a
 * RecordKey from its std::string form. Reads peek at the stored JSON value and accept only a
 * string, or an array whose text elements are kept. Writes go through writeTransaction, so a
 * database failure is logged there and comes back here as a plain false.
 */
#include "data/providers/tarnvel_state_store.h"

#include "core/log/log.h"
#include "data/providers/store_write.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

namespace {

docdb::RecordKey keyOf(const QString& key) { return docdb::RecordKey(key.toStdString()); }

}  // namespace

std::optional<QString> TarnvelStateStore::get(const QString& key) const {
    // A null pointer means no record under this key.
    const json::value* value = store_.peek(keyOf(key));
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        Log::e(QStringLiteral("Parse state: the entry \"%1\" is not text; ignored").arg(key));
        return std::nullopt;
    }
    return jsonutil::toQString(value->get_string());
}

bool TarnvelStateStore::set(const QString& key, const QString& value) {
    // The lambda returns void, so only an exception turns this into false; its reason was already
    // logged, and .ok() drops it.
    return writeTransaction(store_.database(), QStringLiteral("Parse state: writing \"%1\"").arg(key),
                            [&] { store_.put(keyOf(key), json::value(jsonutil::toJsonString(value))); })
        .ok();
}

bool TarnvelStateStore::remove(const QString& key) {
    return writeTransaction(store_.database(), QStringLiteral("Parse state: removing \"%1\"").arg(key),
                            [&] { store_.remove(keyOf(key)); })
        .ok();
}

std::optional<QStringList> TarnvelStateStore::getList(const QString& key) const {
    const json::value* value = store_.peek(keyOf(key));
    if (!value) return std::nullopt;
    if (!value->is_array()) {
        Log::e(QStringLiteral("Parse state: the entry \"%1\" is not a list; ignored").arg(key));
        return std::nullopt;
    }
    QStringList out;
    // Elements that are not text are skipped one at a time, so ["a", 3, "b"] gives ["a", "b"] and
    // logs one error.
    for (const auto& v : value->get_array()) {
        if (v.is_string())
            out.append(jsonutil::toQString(v.get_string()));
        else
            Log::e(QStringLiteral("Parse state: an entry of \"%1\" is not text; ignored").arg(key));
    }
    // An array with no text elements answers an empty list here, not nothing.
    return out;
}

bool TarnvelStateStore::setList(const QString& key, const QStringList& values) {
    // An empty list is removed rather than stored, so a later getList answers nothing instead of
    // an empty list.
    if (values.isEmpty()) return remove(key);
    // The array is built outside the transaction; only the put runs inside it.
    json::array list;
    list.reserve(values.size());
    for (const auto& v : values) list.emplace_back(jsonutil::toJsonString(v));
    return writeTransaction(store_.database(), QStringLiteral("Parse state: writing \"%1\"").arg(key),
                            [&] { store_.put(keyOf(key), json::value(std::move(list))); })
        .ok();
}
