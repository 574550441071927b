/*
 * Sorts entries by start minute with a stable sort, and finds the current entry by scanning that
 * order from the end.
 */
#include "domain/schedule_order.h"

#include <algorithm>

namespace {

int minuteOfDay(const QTime& t) { return t.hour() * 60 + t.minute(); }

}  // namespace

QList<ScheduleItem> scheduleItemsInTimeOrder(const QList<ScheduleItem>& items) {
    QList<ScheduleItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ScheduleItem& a, const ScheduleItem& b) {
        return minuteOfDay(a.startTime.time()) < minuteOfDay(b.startTime.time());
    });
    return sorted;
}

std::optional<int> currentScheduleEntry(const QList<ScheduleItem>& items, const QTime& now) {
    const QList<ScheduleItem> sorted = scheduleItemsInTimeOrder(items);
    const int present = minuteOfDay(now);
    // e.g. starts 8:00, 9:30, 9:30 with now at 9:45 give 2, the later of the tie; 7:59 gives none.
    for (int i = int(sorted.size()) - 1; i >= 0; --i)
        if (minuteOfDay(sorted[i].startTime.time()) <= present) return i;
    return std::nullopt;
}
