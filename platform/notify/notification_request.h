#pragma once
// One pending local notification as the scheduler keeps it.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <boost/json.hpp>
#include <optional>

namespace notify {

namespace json = boost::json;

// How a request repeats after it fires; the number is the stored index.
enum class Repeat { None = 0, Daily = 1, Weekly = 2 };

const char* repeatName(Repeat repeat);
std::optional<Repeat> repeatFromName(std::string_view name);

struct NotificationRequest {
    qint64 id = 0;
    QString title;
    QString body;
    // A JSON text handed back unchanged to whoever lists the requests.
    QString payload;
    // The next moment it fires, in milliseconds since the epoch.
    qint64 fireAtMs = 0;
    // The zone whose wall clock the repetitions keep (IANA id).
    QString timeZoneId;
    Repeat repeat = Repeat::None;
    // The wall-clock date and time the next firing stands for. It differs
    // from fireAtMs seen in the zone only when that time did not exist
    // (skipped by a daylight-saving change), so later repetitions return to
    // the intended time of day.
    QDate localDate;
    QTime localTime;

    // The zone of the request; the system zone when the id is unknown.
    QTimeZone zone() const;

    json::object toJson() const;
    // Nothing when a required field is missing or has the wrong type.
    static std::optional<NotificationRequest> fromJson(const json::value& value, QString* error = nullptr);

    bool operator==(const NotificationRequest&) const = default;
};

}  // namespace notify
