#pragma once
// The time-of-day order of schedule entries, shared by every view of a
// schedule: the timeline, its current entry, deleting by position and the
// data tab's figures. Only the hour and minute of an entry's start count;
// entries of the same hour and minute keep their stored order, so a
// position always names the same entry.

#include <QList>
#include <QTime>
#include <optional>

#include "data/models/schedule_item.h"

// The entries sorted by the hour and minute of their start time.
QList<ScheduleItem> scheduleItemsInTimeOrder(const QList<ScheduleItem>& items);

// The position, in time-of-day order, of the entry in progress at `now`:
// the last entry whose hour and minute are at or before now's (seconds
// ignored). Nothing before the first entry has begun. `items` may be in any
// order.
std::optional<int> currentScheduleEntry(const QList<ScheduleItem>& items, const QTime& now);
