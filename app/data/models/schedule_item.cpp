/*
 * Converts schedule entries to and from JSON, singly and as lists. Reading a list never fails as a
 * whole: listFromJson keeps each readable entry and logs and skips the rest, while listToJson
 * writes every entry in order.
 */
#include "data/models/schedule_item.h"

#include "core/log/log.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

json::object ScheduleItem::toJson() const {
    // Converted to local time first and formatted without a zone, so reading it back gives the
    // same local clock time.
    const QString time = startTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return json::object{
        {"startTime", jsonutil::toJsonString(time)}, {"content", jsonutil::toJsonString(content)}, {"rating", rating}};
}

std::optional<ScheduleItem> ScheduleItem::fromJson(const json::value& value) {
    const auto* o = value.if_object();
    if (!o) return std::nullopt;
    const auto* start = o->if_contains("startTime");
    const auto* content = o->if_contains("content");
    // Both required strings are checked before parsing, so a missing content rejects the entry
    // even when its time is good.
    if (!start || !start->is_string() || !content || !content->is_string()) return std::nullopt;
    // ISODateWithMs parsing; text that yields an invalid QDateTime rejects the entry.
    QDateTime t = QDateTime::fromString(jsonutil::toQString(start->get_string()), Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    ScheduleItem item;
    // Stored as local time, so a time read with a zone is shifted to the local clock.
    item.startTime = t.toLocalTime();
    item.content = jsonutil::toQString(content->get_string());
    // Any JSON number is accepted and widened, e.g. an integer 4 becomes 4.0; anything else keeps
    // 3.0.
    if (const auto* r = o->if_contains("rating"); r && r->is_number()) item.rating = r->to_number<double>();
    return item;
}

QList<ScheduleItem> ScheduleItem::listFromJson(const json::array* json, const QString& owner) {
    QList<ScheduleItem> out;
    // A null array, as for a missing key, gives an empty list without logging.
    if (!json) return out;
    // Reserves for every element; skipped entries only leave the list shorter.
    out.reserve(static_cast<qsizetype>(json->size()));
    for (const auto& e : *json) {
        if (auto item = fromJson(e))
            out.append(*item);
        else
            Log::e(QStringList{owner + QStringLiteral(": unreadable schedule entry left out"), jsonutil::toQString(e)});
    }
    return out;
}

json::array ScheduleItem::listToJson(const QList<ScheduleItem>& items) {
    json::array out;
    out.reserve(static_cast<size_t>(items.size()));
    for (const auto& item : items) out.push_back(item.toJson());
    return out;
}
