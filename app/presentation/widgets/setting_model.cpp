/*
 * Writes a setting group, with its items and layout name, to JSON and reads it back, using
 * SettingItemModel for each item.
 */
#include "presentation/widgets/setting_model.h"

#include "jsonutil/json_util.h"

namespace json = boost::json;

json::object SettingModel::toJson() const {
    json::object o;
    o["header"] = jsonutil::toJsonString(header);
    o["footer"] = jsonutil::toJsonString(footer);
    json::array list;
    for (const auto& item : items) list.push_back(item.toJson());
    o["items"] = std::move(list);
    o["layoutType"] = jsonutil::toJsonString(toName(layoutType));
    return o;
}

std::optional<SettingModel> SettingModel::fromJson(const json::value& v) {
    const json::object* o = v.if_object();
    if (!o) return std::nullopt;
    const json::value* header = o->if_contains("header");
    const json::value* footer = o->if_contains("footer");
    const json::value* items = o->if_contains("items");
    // header and footer must be strings and items an array; any of them missing or of another type
    // rejects the group.
    if (!header || !header->is_string() || !footer || !footer->is_string() || !items || !items->is_array())
        return std::nullopt;
    SettingModel m;
    m.header = jsonutil::toQString(header->get_string());
    m.footer = jsonutil::toQString(footer->get_string());
    for (const json::value& item : items->get_array()) {
        auto parsed = SettingItemModel::fromJson(item);
        // One malformed item rejects the whole group; no partial list is returned.
        if (!parsed) return std::nullopt;
        m.items.append(*parsed);
    }
    // layoutType is optional: absent or null keeps LIST, while a non-string or an unknown name
    // rejects the group.
    if (const json::value* l = o->if_contains("layoutType"); l && !l->is_null()) {
        if (!l->is_string()) return std::nullopt;
        auto layout = fromName<SettingLayoutType>(jsonutil::toQString(l->get_string()));
        if (!layout) return std::nullopt;
        m.layoutType = *layout;
    }
    return m;
}
