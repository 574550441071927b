#include "notify/wall_clock.h"

#include <QDateTime>

namespace notify::wall_clock {

qint64 momentOf(QDate date, QTime time, const QTimeZone& zone) {
    const QDateTime direct(date, time, zone);
    if (direct.isValid() && direct.date() == date && direct.time() == time) return direct.toMSecsSinceEpoch();

    // In a gap: find the change of offset that skipped this wall time; its
    // moment is the first that exists after it.
    const qint64 wallAsUtc = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const QDateTime from = QDateTime(date.addDays(-2), QTime(0, 0), Qt::UTC);
    const QDateTime to = QDateTime(date.addDays(2), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        const qint64 at = t.atUtc.toMSecsSinceEpoch();
        const int offsetAfter = t.offsetFromUtc;
        const int offsetBefore = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at - 1, Qt::UTC));
        if (offsetAfter <= offsetBefore) continue;
        const qint64 wallBefore = at + qint64(offsetBefore) * 1000;  // wall clock where the gap starts
        const qint64 wallAfter = at + qint64(offsetAfter) * 1000;    // wall clock where it ends
        if (wallAsUtc >= wallBefore && wallAsUtc < wallAfter) return at;
    }
    // No transition found (should not happen): read the wall time with the
    // offset in force a day earlier, which is never earlier than intended.
    const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wallAsUtc - 86'400'000, Qt::UTC));
    return wallAsUtc - qint64(offset) * 1000;
}

}  // namespace notify::wall_clock
