/*
 * Decides whether an event's length fits between two occurrences of its rule. `checkFit` measures
 * the event in wall-clock time with `wallClockMs`, then compares it with the shortest gap for the
 * frequency. For weekly rules that gap comes from `weeklyGapDays`; for monthly and yearly rules it
 * comes from `addMonthsRollingOver`. `fittingText` keeps the rule text only when it fits.
 */
#include "recurrence/rule_fit.h"

#include <algorithm>

namespace recurrence {

namespace {

constexpr qint64 kHourMs = 3600LL * 1000;
constexpr qint64 kDayMs = 24 * kHourMs;

// The shortest gap in days between two successive occurrences of a weekly
// rule: between neighbouring weekdays of one week, or from the last weekday
// of a week to the first of the next week that repeats.
int weeklyGapDays(const RecurrenceRule& rule, const QDateTime& start) {
    const int interval = std::max(1, rule.interval);
    const int weekStart = static_cast<int>(rule.weekStart.value_or(Weekday::Monday));
    QList<int> positions;
    // Days after the week start: with WKST Monday, Wednesday is 2 and Sunday is 6.
    for (const WeekdayNum& d : rule.byDay) positions << (static_cast<int>(d.day) - weekStart + 7) % 7;
    if (positions.isEmpty()) positions << (start.date().dayOfWeek() - weekStart + 7) % 7;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // The wrap-around gap from the last weekday to the first one of the next repeating week. For
    // Monday and Friday (0, 4): with interval 1 it is 7−4=3, and the inner gap 4 leaves 3. With
    // interval 2 it is 14−4=10, so 4 wins.
    int gap = 7 * interval - (positions.last() - positions.first());
    for (qsizetype i = 1; i < positions.size(); ++i) gap = std::min(gap, positions[i] - positions[i - 1]);
    return gap;
}

}  // namespace

qint64 wallClockMs(const QDateTime& from, const QDateTime& to) {
    // Start at 01:00 at +1h, end at 01:00 the next day after a change to +2h: the instants differ
    // by 23h, and the offset change adds 1h, giving 24h.
    return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) +
           qint64(to.offsetFromUtc() - from.offsetFromUtc()) * 1000;
}

QDateTime addMonthsRollingOver(const QDateTime& from, int months) {
    const QDate d = from.date();
    // Going through the first of the month avoids QDate::addMonths clamping: 31 January plus 3
    // months is 1 April plus 30 days, which is 1 May.
    const QDate firstOfTarget = QDate(d.year(), d.month(), 1).addMonths(months);
    QDateTime out = from;
    out.setDate(firstOfTarget.addDays(d.day() - 1));
    return out;
}

Fit checkFit(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& end) {
    // An end date counts only without a count, as in the rule itself.
    if (rule.count == 0 && rule.until.isValid() && start > rule.until) return Fit::EndsBeforeStart;

    const qint64 diff = wallClockMs(start, end);
    const int interval = std::max(1, rule.interval);
    switch (rule.frequency) {
    case Frequency::Daily:
        // Whole hours, truncated: 23:59 fits a daily rule, 24:00 does not.
        return diff / kHourMs >= 24LL * interval ? Fit::TooLong : Fit::Fits;
    case Frequency::Weekly: {
        if (!rule.hasEnd()) return Fit::Fits;
        const int gapDays = weeklyGapDays(rule, start);
        // A second occurrence exists when the count is at least 2, or when the end date reaches
        // the first gap after the start.
        const bool reachesSecond = rule.count > 0 ? rule.count >= 2 : rule.until >= start.addDays(gapDays);
        return reachesSecond && diff >= gapDays * kDayMs ? Fit::TooLong : Fit::Fits;
    }
    case Frequency::Monthly:
        // The gap is one interval of months from the start's own date; a length exactly equal to
        // it still fits.
        return wallClockMs(start, addMonthsRollingOver(start, interval)) < diff ? Fit::TooLong : Fit::Fits;
    case Frequency::Yearly:
        return wallClockMs(start, addMonthsRollingOver(start, 12 * interval)) < diff ? Fit::TooLong : Fit::Fits;
    }
    return Fit::Fits;
}

QString fittingText(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& end) {
    return checkFit(rule, start, end) == Fit::Fits ? rule.text() : QString();
}

}  // namespace recurrence
