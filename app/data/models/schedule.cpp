/*
 * Builds Schedule records on BackendRecord's key-value storage and turns the stored values back
 * into typed ones. init fills every stored key from the options or defaults, reset copies a fixed
 * key list, and fromJson loads raw JSON.
 */
#include "data/models/schedule.h"

#include "timebase/clock.h"

Schedule Schedule::init(const QList<ScheduleItem>& items, ScheduleInit opts) {
    // The clock is read once, so defaulted creation and update times are the same instant.
    const QDateTime now = timebase::Clock::instance().now();
    Schedule s;
    s.initObjectId(opts.objectId);
    s.setNote(opts.note.value_or(QString()));
    s.setCreatedTime(opts.createdTime.value_or(now));
    s.setUpdatedTime(opts.updatedTime.value_or(now));
    s.setItems(items);
    s.setNotice(opts.notice.value_or(false));
    s.setWeekly(opts.weekly.value_or(ScheduleWeekly::NONE));
    s.setCurrentUserAcl(SignedOutAcl::Empty);
    return s;
}

Schedule Schedule::reset(const Schedule& other) {
    Schedule s;
    s.copyKeys(other, {"objectId", "note", "createdTime", "updateTime", "items", "notice", "weekly"});
    s.setCurrentUserAcl(SignedOutAcl::Empty);
    return s;
}

Schedule Schedule::fromJson(const boost::json::object& json) {
    Schedule s;
    s.readJson(json);
    return s;
}

QList<ScheduleItem> Schedule::items() const {
    // The owner text "Schedule " plus the id labels the log line for each entry listFromJson
    // leaves out.
    return ScheduleItem::listFromJson(getArray("items"), QStringLiteral("Schedule ") + objectId());
}

ScheduleWeekly Schedule::weekly() const {
    const auto index = getInt("weekly");
    // A missing index, or one fromIndex rejects, reads as NONE rather than failing.
    return index ? fromIndex<ScheduleWeekly>(*index).value_or(ScheduleWeekly::NONE) : ScheduleWeekly::NONE;
}
