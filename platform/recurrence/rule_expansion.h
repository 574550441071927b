#pragma once
// The occurrences of a rule for an event that starts at a local date-time.
// Occurrences keep the start's wall-clock time in the start's zone across
// daylight-saving changes; the start itself is always the first occurrence.

#include <QDate>
#include <QDateTime>
#include <QList>

#include "recurrence/recurrence_rule.h"

namespace recurrence {

// The most occurrences one call hands back; a rule that would give more in
// the asked range stops there and says so.
inline constexpr int kMaxOccurrences = 5000;

struct Expansion {
    QList<QDateTime> starts;  // in time order, in the start's zone
    QList<qint64> startMs;    // the same, in milliseconds since the epoch
    bool truncated = false;   // stopped at the cap before the end of the range
};

// Occurrence starts in [from, to). An event that should show when it merely
// overlaps the range asks from `from` less its duration.
Expansion expand(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& from, const QDateTime& to,
                 int cap = kMaxOccurrences);

namespace detail {
// The same by libical's iterator alone, which `expand` leaves for rules of
// plain days or weeks: for checking the two against each other.
Expansion expandByLibical(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& from,
                          const QDateTime& to, int cap = kMaxOccurrences);
}  // namespace detail

// Whether an occurrence starts on `day` (a local calendar day of the start's zone).
bool occursOn(const RecurrenceRule& rule, const QDateTime& start, const QDate& day);

}  // namespace recurrence
