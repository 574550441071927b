/*
 * Derives the parts of a rule that repeat texts need, read against the event's start, and cuts a
 * rule down to what the editor writes.
 */
#include "recurrence/repeat_description.h"

namespace recurrence {

RepeatDescription describe(const RecurrenceRule& rule, const QDateTime& start) {
    RepeatDescription out;
    out.frequency = rule.frequency;
    out.interval = rule.interval;
    const QDate date = start.date();
    // The first BYDAY entry as read, not as `text()` sorts it. Without one, it is the start's
    // weekday, or Monday when the start is invalid.
    out.firstWeekday = !rule.byDay.isEmpty() ? rule.byDay.first().day
                       : date.isValid()      ? weekdayOf(date)
                                             : Weekday::Monday;
    out.day = !rule.byMonthDay.isEmpty() ? rule.byMonthDay.first() : date.isValid() ? date.day() : 1;
    out.month = !rule.byMonth.isEmpty() ? rule.byMonth.first() : date.isValid() ? date.month() : 1;
    return out;
}

RecurrenceRule editorForm(const RecurrenceRule& rule) {
    RecurrenceRule out;
    switch (rule.frequency) {
    case Frequency::Daily: out = RecurrenceRule::daily(rule.interval); break;
    case Frequency::Weekly: {
        QList<Weekday> days;
        for (const WeekdayNum& d : rule.byDay) {
            // Ordinals are dropped and repeated weekdays are merged: "1MO,-1MO,FR" gives Monday
            // and Friday.
            if (!days.contains(d.day)) days << d.day;
        }
        out = RecurrenceRule::weekly(days, rule.interval);
        break;
    }
    // `value(0, 1)` gives 1 when the list is empty.
    case Frequency::Monthly: out = RecurrenceRule::monthly(rule.byMonthDay.value(0, 1), rule.interval); break;
    case Frequency::Yearly:
        out = RecurrenceRule::yearly(rule.byMonth.value(0, 1), rule.byMonthDay.value(0, 1), rule.interval);
        break;
    }
    // Both ends are copied as they stand.
    out.count = rule.count;
    out.until = rule.until;
    return out;
}

}  // namespace recurrence
