/*
 * Converts a ParsePointer to and from the backend's pointer JSON; fromJson also accepts an
 * included object's full form and keeps only its class and id.
 */
#include "parse/parse_pointer.h"

#include "jsonutil/json_util.h"

namespace parse {

json::object ParsePointer::toJson() const {
    return json::object{{"__type", "Pointer"},
                        {"className", jsonutil::toJsonString(className)},
                        {"objectId", jsonutil::toJsonString(objectId)}};
}

std::optional<ParsePointer> ParsePointer::fromJson(const json::value& value) {
    const auto* o = value.if_object();
    if (!o) return std::nullopt;
    // "Object" is accepted so that a field answered through include() still reads as a pointer;
    // all of its other fields are ignored.
    const auto* type = o->if_contains("__type");
    if (!type || !type->is_string() || (type->get_string() != "Pointer" && type->get_string() != "Object"))
        return std::nullopt;
    const auto* cls = o->if_contains("className");
    const auto* id = o->if_contains("objectId");
    if (!cls || !cls->is_string() || !id || !id->is_string()) return std::nullopt;
    return ParsePointer{jsonutil::toQString(cls->get_string()), jsonutil::toQString(id->get_string())};
}

}  // namespace parse
