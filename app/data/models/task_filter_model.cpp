/*
 * Writes the tab layout as JSON and reads it back strictly. Each tab and group writes every key,
 * and each reader rejects its whole value at the first missing or wrongly typed key. The list
 * readers do this for each element, so one bad tab makes its group unreadable, and with it the
 * whole stored layout.
 */
#include "data/models/task_filter_model.h"

#include "data/models/json_field_reader.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

json::object TaskFilterItemModel::toJson() const {
    json::object o;
    o["id"] = jsonutil::toJsonString(id);
    o["title"] = jsonutil::toJsonString(title);
    o["mark"] = jsonutil::toJsonString(mark);
    o["hidden"] = hidden;
    return o;
}

std::optional<TaskFilterItemModel> TaskFilterItemModel::fromJson(const json::value& json) {
    TaskFilterItemModel m;
    JsonFieldReader r(json, DecodeMode::Strict, QStringLiteral("taskFilterItem"), nullptr);
    r.requiredText("id", m.id);
    r.requiredText("title", m.title);
    r.requiredText("mark", m.mark);
    r.requiredBool("hidden", m.hidden);
    if (!r.ok()) return std::nullopt;
    return m;
}

json::object TaskFilterModel::toJson() const {
    json::object o;
    o["id"] = jsonutil::toJsonString(id);
    o["header"] = jsonutil::toJsonString(header);
    json::array list;
    for (const TaskFilterItemModel& i : items) list.emplace_back(i.toJson());
    o["items"] = std::move(list);
    return o;
}

std::optional<TaskFilterModel> TaskFilterModel::fromJson(const json::value& json) {
    TaskFilterModel m;
    JsonFieldReader r(json, DecodeMode::Strict, QStringLiteral("taskFilter"), nullptr);
    r.requiredText("id", m.id);
    r.requiredText("header", m.header);
    if (!r.ok()) return std::nullopt;
    // "items" is checked by hand: absent or not an array rejects the group, while an empty array
    // gives a group with no tabs.
    const json::value* items = r.field("items");
    if (!items || !items->is_array()) return std::nullopt;
    for (const json::value& e : items->get_array()) {
        auto item = TaskFilterItemModel::fromJson(e);
        if (!item) return std::nullopt;
        m.items.append(*item);
    }
    return m;
}

QString TaskFilterModel::listToJsonText(const QList<TaskFilterModel>& groups) {
    json::array list;
    for (const TaskFilterModel& g : groups) list.emplace_back(g.toJson());
    // Groups go into the array in list order, so listFromJsonText returns them in the same order.
    return jsonutil::toQString(json::value(std::move(list)));
}

std::optional<QList<TaskFilterModel>> TaskFilterModel::listFromJsonText(const QString& text) {
    auto parsed = jsonutil::parse(text.toUtf8());
    // Text that fails to parse, or whose top level is not an array, yields nothing; "[]" yields an
    // empty layout, not nothing.
    if (!parsed || !parsed->is_array()) return std::nullopt;
    QList<TaskFilterModel> out;
    for (const json::value& e : parsed->get_array()) {
        auto g = fromJson(e);
        if (!g) return std::nullopt;
        out.append(*g);
    }
    return out;
}
