#pragma once
// Wall-clock arithmetic in a time zone, for repetitions that must keep their
// time of day across daylight-saving changes.

#include <QDate>
#include <QTime>
#include <QTimeZone>

namespace notify::wall_clock {

// The moment (ms since the epoch) at which the clocks of `zone` show `date`
// `time`. A time skipped by a change of offset gives the first moment after
// the gap; a time shown twice gives one of its two moments.
qint64 momentOf(QDate date, QTime time, const QTimeZone& zone);

}  // namespace notify::wall_clock
