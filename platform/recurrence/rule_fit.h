#pragma once
// Whether an event of a given start and end can repeat by a rule: an event
// that lasts as long as the gap between two occurrences, or a rule that ends
// before the event starts, makes no sense and is stored as no repetition.

#include <QDateTime>
#include <QString>

#include "recurrence/recurrence_rule.h"

namespace recurrence {

enum class Fit {
    Fits,
    EndsBeforeStart,  // the rule's end date lies before the start
    TooLong,          // the event does not end before the next occurrence
};

// Both times are compared in wall-clock time of their own zone, so a change
// of the daylight-saving offset between them neither adds nor takes an hour.
Fit checkFit(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& end);

// `rule.text()` when the rule fits, else the empty text (no repetition).
QString fittingText(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& end);

// The wall-clock difference `to` − `from` in milliseconds: the instants'
// difference corrected by the change of their offsets from UTC.
qint64 wallClockMs(const QDateTime& from, const QDateTime& to);

// `from` moved by whole months (or years) keeping day and time of day; a day
// the target month lacks rolls over into the following month (31 April is
// 1 May, 29 February of a common year is 1 March).
QDateTime addMonthsRollingOver(const QDateTime& from, int months);

}  // namespace recurrence
