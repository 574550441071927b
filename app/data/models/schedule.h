#pragma once
// A schedule template (backend class "Schedule"): the timed entries of a day,
// for every day (weekly NONE) or for one weekday (MON..SUN). Stored keys
// after the common ones: "items", "notice", "weekly" (index).

#include <QList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/backend_record.h"
#include "data/models/schedule_item.h"

struct ScheduleInit {
    std::optional<QDateTime> createdTime = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<bool> notice = std::nullopt;
    std::optional<QString> objectId = std::nullopt;
    std::optional<QDateTime> updatedTime = std::nullopt;
    std::optional<ScheduleWeekly> weekly = std::nullopt;
};

class Schedule : public BackendRecord {
public:
    static constexpr const char* kClassName = "Schedule";

    Schedule() : BackendRecord(QString::fromLatin1(kClassName)) {}

    // Defaults: a fresh "local_" id, empty note, now as creation and update
    // time, notice false, weekly NONE, the signed-in user's access list (an
    // empty one while signed out).
    static Schedule init(const QList<ScheduleItem>& items, ScheduleInit opts = {});
    // Copies "objectId", "note", "createdTime", "updateTime", "items",
    // "notice" and "weekly", with a fresh access list of the current user.
    static Schedule reset(const Schedule& other);
    static Schedule fromJson(const boost::json::object& json);

    // Entries without a "rating" read as rated 3.0.
    QList<ScheduleItem> items() const;
    void setItems(const QList<ScheduleItem>& items) { set("items", ScheduleItem::listToJson(items)); }
    bool notice() const { return getBool("notice").value_or(false); }
    void setNotice(bool notice) { set("notice", notice); }
    // NONE when absent or not a weekday's index.
    ScheduleWeekly weekly() const;
    void setWeekly(ScheduleWeekly weekly) { set("weekly", toIndex(weekly)); }
};
