/*
 * Small stateless helpers for plain values in stored records. An absent field and a null field
 * both read as nothing, and an empty optional is written back as JSON null.
 */
#include "data/manager/store_values.h"

#include <climits>
#include <cmath>

#include "jsonutil/json_util.h"

namespace json = boost::json;

const json::value* StoreValues::present(const json::object& record, const char* key) {
    const auto* v = record.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

std::optional<qint64> StoreValues::integer(const json::value& v) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<qint64>(v.get_uint64());
    if (v.is_double()) {
        const double d = v.get_double();
        // A double counts only when it is finite, whole and smaller in size than 9.2e18, which
        // keeps the cast inside qint64: 3.0 gives 3, while 3.5 and 1e19 give nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<qint64>(d);
    }
    return std::nullopt;
}

json::value StoreValues::msOrNull(const std::optional<QDateTime>& t) {
    if (!t || !t->isValid()) return nullptr;
    return t->toMSecsSinceEpoch();
}

json::value StoreValues::intOrNull(const std::optional<qint64>& value) {
    if (!value) return nullptr;
    return static_cast<std::int64_t>(*value);
}

json::value StoreValues::textOrNull(const std::optional<QString>& value) {
    if (!value) return nullptr;
    return jsonutil::toJsonString(*value);
}

QString StoreValues::idOf(const json::object& record) {
    const auto* v = record.if_contains("objectId");
    // A missing id, or one that is not text, gives a fixed placeholder, so a log line always shows
    // something.
    return v && v->is_string() ? jsonutil::toQString(v->get_string()) : QStringLiteral("(no id)");
}
