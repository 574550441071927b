/*
 * Writes a setting item to a JSON object and reads one back, with the item type stored by name.
 */
#include "presentation/widgets/setting_item_model.h"

#include "jsonutil/json_util.h"

namespace json = boost::json;

json::object SettingItemModel::toJson() const {
    json::object o;
    o["id"] = id;
    o["type"] = jsonutil::toJsonString(toName(type));
    o["title"] = jsonutil::toJsonString(title);
    o["desc"] = jsonutil::toJsonString(desc);
    o["onOff"] = onOff;
    o["isNew"] = isNew;
    // The tag key is always written, as null when there is no tag, so reading it back gives an
    // empty optional.
    if (tag)
        o["tag"] = jsonutil::toJsonString(*tag);
    else
        o["tag"] = nullptr;
    return o;
}

std::optional<SettingItemModel> SettingItemModel::fromJson(const json::value& v) {
    const json::object* o = v.if_object();
    if (!o) return std::nullopt;
    SettingItemModel m;
    const json::value* id = o->if_contains("id");
    const json::value* title = o->if_contains("title");
    // id must be an integer and title a string; anything else, such as "id": 3.5 or a missing
    // title, rejects the whole item.
    if (!id || !id->is_int64() || !title || !title->is_string()) return std::nullopt;
    m.id = static_cast<int>(id->as_int64());
    m.title = jsonutil::toQString(title->get_string());
    // The remaining keys are optional. An absent or null value keeps the default, but a present
    // value of the wrong type, or an unknown type name, rejects the item.
    if (const json::value* t = o->if_contains("type"); t && !t->is_null()) {
        if (!t->is_string()) return std::nullopt;
        auto type = fromName<SettingItemType>(jsonutil::toQString(t->get_string()));
        if (!type) return std::nullopt;
        m.type = *type;
    }
    if (const json::value* d = o->if_contains("desc"); d && !d->is_null()) {
        if (!d->is_string()) return std::nullopt;
        m.desc = jsonutil::toQString(d->get_string());
    }
    // Each pair holds a key and the member it fills. For example, "onOff": true sets m.onOff,
    // while "isNew": "yes" makes the whole read return nothing.
    for (auto [key, field] : {std::pair{"onOff", &m.onOff}, std::pair{"isNew", &m.isNew}}) {
        if (const json::value* b = o->if_contains(key); b && !b->is_null()) {
            if (!b->is_bool()) return std::nullopt;
            *field = b->get_bool();
        }
    }
    if (const json::value* t = o->if_contains("tag"); t && !t->is_null()) {
        if (!t->is_string()) return std::nullopt;
        m.tag = jsonutil::toQString(t->get_string());
    }
    return m;
}
