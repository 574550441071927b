#pragma once
// One timed entry of a schedule or of a daily summary; a plain value, not a
// backend record. JSON: {"startTime": local ISO-8601 text without zone
// ("2024-03-05T09:00:00.000"), "content": text, "rating": number}.

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/json.hpp>
#include <optional>

class ScheduleItem {
public:
    static constexpr double kDefaultRating = 3.0;

    // Only the hour and minute matter to the schedules.
    QDateTime startTime;
    QString content;
    double rating = kDefaultRating;

    boost::json::object toJson() const;
    // Nothing when the value is not an object or "startTime" is not an
    // ISO-8601 date-time (a time with a zone is taken to local time) or
    // "content" is not a text; a missing, null or non-numeric "rating" is 3.0.
    static std::optional<ScheduleItem> fromJson(const boost::json::value& json);

    // A stored list: the readable entries, each unreadable one logged and left out.
    static QList<ScheduleItem> listFromJson(const boost::json::array* json, const QString& owner);
    static boost::json::array listToJson(const QList<ScheduleItem>& items);

    bool operator==(const ScheduleItem&) const = default;
};
