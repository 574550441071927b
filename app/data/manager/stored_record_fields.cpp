/*
 * Each typed read goes through present, so an absent or null value gives nothing without a note. A
 * present value of the wrong kind is added to problems_ by fail, and that read also gives nothing.
 * The caller checks ok() after all its reads to decide whether to keep the record.
 */
#include "data/manager/stored_record_fields.h"

#include <climits>
#include <cmath>

#include "jsonutil/json_util.h"

namespace json = boost::json;

const json::value* StoredRecordFields::present(const char* key) const {
    const auto* v = record_.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

std::optional<QString> StoredRecordFields::text(const char* key) {
    const auto* v = present(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return jsonutil::toQString(v->get_string());
    fail(key);
    return std::nullopt;
}

std::optional<qint64> StoredRecordFields::integer(const char* key) {
    const auto* v = present(key);
    if (!v) return std::nullopt;
    if (auto n = jsonutil::exactInteger(*v)) return *n;
    fail(key);
    return std::nullopt;
}

std::optional<double> StoredRecordFields::number(const char* key) {
    const auto* v = present(key);
    if (!v) return std::nullopt;
    // A double that is not finite is noted as unreadable. Integers of either signedness are
    // accepted and widened to double.
    if (v->is_double() && std::isfinite(v->get_double())) return v->get_double();
    if (v->is_int64()) return static_cast<double>(v->get_int64());
    if (v->is_uint64()) return static_cast<double>(v->get_uint64());
    fail(key);
    return std::nullopt;
}

std::optional<QDateTime> StoredRecordFields::time(const char* key) {
    // A missing time gives nothing without a note. A value that is not an integer is noted once,
    // by integer. A millisecond count that QDateTime cannot represent is noted here instead.
    const auto ms = integer(key);
    if (!ms) return std::nullopt;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(*ms);
    if (!t.isValid()) {
        fail(key);
        return std::nullopt;
    }
    return t;
}

const json::array* StoredRecordFields::array(const char* key) {
    const auto* v = present(key);
    if (!v) return nullptr;
    if (v->is_array()) return &v->get_array();
    fail(key);
    return nullptr;
}
