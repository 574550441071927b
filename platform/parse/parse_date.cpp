#include "parse/parse_date.h"

#include "jsonutil/json_util.h"

namespace parse {

QString isoUtc(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

json::object encodeDate(const QDateTime& time) {
    return json::object{{"__type", "Date"}, {"iso", jsonutil::toJsonString(isoUtc(time))}};
}

std::optional<QDateTime> decodeDate(const json::value& value) {
    const json::string* text = value.if_string();
    if (const auto* o = value.if_object()) {
        const auto* type = o->if_contains("__type");
        const auto* iso = o->if_contains("iso");
        if (!type || !type->is_string() || type->get_string() != "Date" || !iso) return std::nullopt;
        text = iso->if_string();
    }
    if (!text) return std::nullopt;
    const QDateTime t = QDateTime::fromString(jsonutil::toQString(*text), Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toLocalTime();
}

}  // namespace parse
