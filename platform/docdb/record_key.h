#pragma once
// A record's key inside its store: an integer (generated on insertion) or a
// text (the main store). Integers sort before texts.

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace docdb {

using RecordKey = std::variant<std::int64_t, std::string>;

inline boost::json::value keyToJson(const RecordKey& key) {
    if (const auto* i = std::get_if<std::int64_t>(&key)) return boost::json::value(*i);
    return boost::json::value(std::get<std::string>(key));
}

// Nothing when `value` is neither an integer nor a text.
inline std::optional<RecordKey> keyFromJson(const boost::json::value& value) {
    if (value.is_int64()) return RecordKey(value.get_int64());
    if (value.is_uint64()) {
        if (value.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return RecordKey(static_cast<std::int64_t>(value.get_uint64()));
    }
    if (value.is_string()) return RecordKey(std::string(value.get_string()));
    return std::nullopt;
}

inline std::string keyToString(const RecordKey& key) {
    if (const auto* i = std::get_if<std::int64_t>(&key)) return std::to_string(*i);
    return std::get<std::string>(key);
}

}  // namespace docdb
