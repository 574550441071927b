#pragma once
// The summary of one day (backend class "DailySummary"): the day's schedule
// entries with their ratings, the weekday variant the day followed, the
// rating of the whole day and a written summary (rich-text document JSON).
// Stored keys after the common ones: "items", "weekly" (index), "rating",
// "summary".

#include <QList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/backend_record.h"
#include "data/models/schedule_item.h"

struct DailySummaryInit {
    std::optional<QDateTime> createdTime = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<QString> objectId = std::nullopt;
    std::optional<double> rating = std::nullopt;
    std::optional<QString> summary = std::nullopt;
    std::optional<QDateTime> updatedTime = std::nullopt;
};

class DailySummary : public BackendRecord {
public:
    static constexpr const char* kClassName = "DailySummary";
    static constexpr double kDefaultRating = 3.0;

    DailySummary() : BackendRecord(QString::fromLatin1(kClassName)) {}

    // Defaults: a fresh "local_" id, empty note and summary, rating 3.0, now
    // as creation and update time, the signed-in user's access list (an
    // empty one while signed out).
    static DailySummary init(const QList<ScheduleItem>& items, ScheduleWeekly weekly, DailySummaryInit opts = {});
    // Copies "objectId", "note", "createdTime", "updateTime", "items",
    // "weekly", "rating" and "summary", with a fresh access list.
    static DailySummary reset(const DailySummary& other);
    static DailySummary fromJson(const boost::json::object& json);

    QList<ScheduleItem> items() const;
    void setItems(const QList<ScheduleItem>& items) { set("items", ScheduleItem::listToJson(items)); }
    ScheduleWeekly weekly() const;
    void setWeekly(ScheduleWeekly weekly) { set("weekly", toIndex(weekly)); }
    double rating() const { return getDouble("rating").value_or(kDefaultRating); }
    void setRating(double rating) { set("rating", rating); }
    QString summary() const { return getString("summary").value_or(QString()); }
    void setSummary(const QString& summary) { set("summary", summary); }
};
