/*
 * Converts NotificationRequest to and from the JSON objects the scheduler stores, and maps Repeat
 * to and from its stored names. fromJson requires id, fireAt and the five text fields. When the
 * local date or time cannot be read, it rebuilds both from fireAtMs in the request's zone, which
 * also covers what toJson writes for an invalid date or time.
 */
#include "notify/notification_request.h"

#include "jsonutil/json_util.h"

namespace notify {

namespace {

// Returns null both when the key is absent and when its value is not a string, so callers treat
// the two cases alike.
const json::string* stringAt(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v ? v->if_string() : nullptr;
}

// Accepts either integer representation as long as it fits in qint64. Doubles such as 5.0 and
// unsigned values above INT64_MAX give nothing.
std::optional<qint64> integerAt(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<qint64>(v->get_uint64());
    return std::nullopt;
}

}  // namespace

// None, and any value outside the enum, is written as "none".
const char* repeatName(Repeat repeat) {
    switch (repeat) {
    case Repeat::Daily: return "daily";
    case Repeat::Weekly: return "weekly";
    case Repeat::None: break;
    }
    return "none";
}

// Matching is exact and case-sensitive. Any other name gives nothing, which fromJson reports as an
// unknown repeat.
std::optional<Repeat> repeatFromName(std::string_view name) {
    if (name == "none") return Repeat::None;
    if (name == "daily") return Repeat::Daily;
    if (name == "weekly") return Repeat::Weekly;
    return std::nullopt;
}

// An empty or unrecognised id falls back to the system zone, so such a request follows whatever
// zone the machine is currently set to.
QTimeZone NotificationRequest::zone() const {
    if (!timeZoneId.isEmpty()) {
        QTimeZone z(timeZoneId.toUtf8());
        if (z.isValid()) return z;
    }
    return QTimeZone::systemTimeZone();
}

json::object NotificationRequest::toJson() const {
    json::object o;
    o["id"] = id;
    o["title"] = jsonutil::toJsonString(title);
    o["body"] = jsonutil::toJsonString(body);
    o["payload"] = jsonutil::toJsonString(payload);
    o["fireAt"] = fireAtMs;
    o["timeZone"] = jsonutil::toJsonString(timeZoneId);
    o["repeat"] = repeatName(repeat);
    // An invalid QDate or QTime is written as an empty string. fromJson reads that back as invalid
    // and recomputes both values from fireAtMs.
    o["localDate"] = jsonutil::toJsonString(localDate.toString(Qt::ISODate));
    o["localTime"] = jsonutil::toJsonString(localTime.toString(Qt::ISODateWithMs));
    return o;
}

std::optional<NotificationRequest> NotificationRequest::fromJson(const json::value& value, QString* error) {
    // Sets *error only when a pointer was given. Checks run in order (object, integers, text
    // fields, repeat), so only the first failure is reported.
    auto bad = [error](const char* what) -> std::optional<NotificationRequest> {
        if (error) *error = QString::fromLatin1(what);
        return std::nullopt;
    };
    const json::object* o = value.if_object();
    if (!o) return bad("not an object");
    NotificationRequest r;
    const auto id = integerAt(*o, "id");
    const auto fireAt = integerAt(*o, "fireAt");
    if (!id || !fireAt) return bad("\"id\" or \"fireAt\" is not an integer");
    r.id = *id;
    r.fireAtMs = *fireAt;
    const json::string* title = stringAt(*o, "title");
    const json::string* body = stringAt(*o, "body");
    const json::string* payload = stringAt(*o, "payload");
    const json::string* zone = stringAt(*o, "timeZone");
    const json::string* repeat = stringAt(*o, "repeat");
    if (!title || !body || !payload || !zone || !repeat) return bad("a text field is missing");
    r.title = jsonutil::toQString(*title);
    r.body = jsonutil::toQString(*body);
    r.payload = jsonutil::toQString(*payload);
    r.timeZoneId = jsonutil::toQString(*zone);
    const auto rep = repeatFromName(std::string_view(*repeat));
    if (!rep) return bad("unknown \"repeat\"");
    r.repeat = *rep;
    const json::string* date = stringAt(*o, "localDate");
    const json::string* time = stringAt(*o, "localTime");
    // Both are parsed only when both are strings. With just one present, both stay invalid and are
    // recomputed below.
    if (date && time) {
        r.localDate = QDate::fromString(jsonutil::toQString(*date), Qt::ISODate);
        r.localTime = QTime::fromString(jsonutil::toQString(*time), Qt::ISODateWithMs);
    }
    // Either value failing to parse replaces both. For example, fireAtMs 0 seen in a UTC zone
    // gives 1970-01-01 and 00:00.
    if (!r.localDate.isValid() || !r.localTime.isValid()) {
        // Recover the wall clock from the moment itself.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(r.fireAtMs, r.zone());
        r.localDate = local.date();
        r.localTime = local.time();
    }
    return r;
}

}  // namespace notify
