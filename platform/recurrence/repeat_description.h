#pragma once
// What an event's repeat texts are made of: the frequency and the weekday,
// day and month the rule names. The texts themselves belong to the app.

#include <QDateTime>

#include "recurrence/recurrence_rule.h"

namespace recurrence {

struct RepeatDescription {
    Frequency frequency = Frequency::Daily;
    int interval = 1;
    Weekday firstWeekday = Weekday::Monday;  // the first BYDAY entry as written
    int day = 1;                             // the first BYMONTHDAY entry
    int month = 1;                           // the first BYMONTH entry
};

// Read against the event's start: a part the rule leaves out takes the
// start's weekday, day or month, as the rule's expansion does.
RepeatDescription describe(const RecurrenceRule& rule, const QDateTime& start);

// The rule cut down to the form the event editor writes, keeping its end:
// weekly keeps the weekdays (without ordinals), monthly its first day
// (1 when none), yearly its first day and month (1 when none).
RecurrenceRule editorForm(const RecurrenceRule& rule);

}  // namespace recurrence
