/*
 * Builds day summaries three ways: init fills every field from the options or defaults, reset
 * copies another summary's stored keys, and fromJson reads a stored record; items and weekly
 * decode their stored forms.
 */
#include "data/models/daily_summary.h"

#include "timebase/clock.h"

DailySummary DailySummary::init(const QList<ScheduleItem>& items, ScheduleWeekly weekly, DailySummaryInit opts) {
    // One clock reading serves both times, so a new summary given neither time has equal creation
    // and update times.
    const QDateTime now = timebase::Clock::instance().now();
    DailySummary d;
    d.initObjectId(opts.objectId);
    d.setNote(opts.note.value_or(QString()));
    d.setCreatedTime(opts.createdTime.value_or(now));
    d.setUpdatedTime(opts.updatedTime.value_or(now));
    d.setItems(items);
    d.setWeekly(weekly);
    d.setRating(opts.rating.value_or(kDefaultRating));
    d.setSummary(opts.summary.value_or(QString()));
    d.setCurrentUserAcl(SignedOutAcl::Empty);
    return d;
}

DailySummary DailySummary::reset(const DailySummary& other) {
    DailySummary d;
    d.copyKeys(other, {"objectId", "note", "createdTime", "updateTime", "items", "weekly", "rating", "summary"});
    d.setCurrentUserAcl(SignedOutAcl::Empty);
    return d;
}

DailySummary DailySummary::fromJson(const boost::json::object& json) {
    DailySummary d;
    d.readJson(json);
    return d;
}

QList<ScheduleItem> DailySummary::items() const {
    return ScheduleItem::listFromJson(getArray("items"), QStringLiteral("DailySummary ") + objectId());
}

ScheduleWeekly DailySummary::weekly() const {
    const auto index = getInt("weekly");
    // A missing "weekly" and an index outside the enumeration both read as NONE.
    return index ? fromIndex<ScheduleWeekly>(*index).value_or(ScheduleWeekly::NONE) : ScheduleWeekly::NONE;
}
