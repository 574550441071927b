#include "recurrence/rule_expansion.h"

#include <QTimeZone>
#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "logging/log.h"

namespace recurrence {

namespace {

// Iteration steps one call may take before `from` (libical is asked to skip
// ahead when it can, so this bounds only rules with a count).
constexpr int kMaxSteps = 2000000;

QDateTime inZoneOf(const QDateTime& t, const QDateTime& ref) {
    if (ref.timeSpec() == Qt::LocalTime) return t.toLocalTime();
    return t.toTimeZone(ref.timeZone());
}

QDateTime makeInZoneOf(const QDate& d, const QTime& t, const QDateTime& ref) {
    auto make = [&](const QDate& day, const QTime& time) {
        return ref.timeSpec() == Qt::LocalTime ? QDateTime(day, time, Qt::LocalTime)
                                               : QDateTime(day, time, ref.timeZone());
    };
    QDateTime out = make(d, t);
    if (out.isValid()) return out;
    // A wall-clock time skipped by a daylight-saving change: read it with the
    // offset in force before the change, which moves it on by the gap
    // (02:30 on the spring day becomes 03:30).
    const QDateTime wall(d, t, Qt::UTC);
    const QDateTime before = make(wall.addSecs(-3 * 3600).date(), wall.addSecs(-3 * 3600).time());
    if (!before.isValid()) return out;
    return inZoneOf(wall.addSecs(-before.offsetFromUtc()), ref);
}

// A floating (zone-less) libical time holding the wall-clock time of `t`.
icaltimetype floating(const QDateTime& t) {
    icaltimetype out = icaltime_null_time();
    out.year = t.date().year();
    out.month = t.date().month();
    out.day = t.date().day();
    out.hour = t.time().hour();
    out.minute = t.time().minute();
    out.second = t.time().second();
    out.is_date = 0;
    out.zone = nullptr;
    return out;
}

short encodeDay(const WeekdayNum& d) {
    // libical counts Sunday 1 .. Saturday 7 and keeps the ordinal in the
    // higher bits: (|ordinal| * 8 + weekday) * sign.
    const int weekday = static_cast<int>(d.day) % 7 + 1;
    const int sign = d.ordinal < 0 ? -1 : 1;
    return static_cast<short>((std::abs(d.ordinal) * 8 + weekday) * sign);
}

icalrecurrencetype_frequency icalFrequency(Frequency f) {
    switch (f) {
    case Frequency::Daily: return ICAL_DAILY_RECURRENCE;
    case Frequency::Weekly: return ICAL_WEEKLY_RECURRENCE;
    case Frequency::Monthly: return ICAL_MONTHLY_RECURRENCE;
    case Frequency::Yearly: return ICAL_YEARLY_RECURRENCE;
    }
    return ICAL_NO_RECURRENCE;
}

template <std::size_t N>
void fill(short (&target)[N], const QList<int>& values) {
    std::size_t i = 0;
    for (int v : values) {
        if (i + 1 >= N) break;
        target[i++] = static_cast<short>(v);
    }
    target[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

// COUNT and UNTIL are applied by the caller, which also counts the start.
icalrecurrencetype toIcal(const RecurrenceRule& rule, const QDateTime& untilWall) {
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.freq = icalFrequency(rule.frequency);
    r.interval = static_cast<short>(std::clamp(rule.interval, 1, 32767));
    r.week_start = static_cast<icalrecurrencetype_weekday>(
        static_cast<int>(rule.weekStart.value_or(Weekday::Monday)) % 7 + 1);
    std::size_t i = 0;
    for (const WeekdayNum& d : rule.byDay) {
        if (i + 1 >= ICAL_BY_DAY_SIZE) break;
        r.by_day[i++] = encodeDay(d);
    }
    r.by_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
    fill(r.by_month_day, rule.byMonthDay);
    fill(r.by_month, rule.byMonth);
    if (untilWall.isValid()) r.until = floating(untilWall);
    return r;
}

// A rule whose every BYMONTHDAY is missing from every month it may fall in
// (30 February) has no occurrence; libical would search for centuries.
bool neverMatches(const RecurrenceRule& rule) {
    if (rule.byMonthDay.isEmpty()) return false;
    static const int kMaxDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    QList<int> months = rule.byMonth;
    if (months.isEmpty()) months = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int m : months) {
        for (int d : rule.byMonthDay) {
            if (std::abs(d) <= kMaxDays[m - 1]) return false;
        }
    }
    return true;
}

// A rule that repeats every n days, or every week on some weekdays, with no
// other part and no count: its days follow from day arithmetic alone.
// libical steps such rules through a calendar object for every occurrence,
// which makes a month of the calendar at a hundred thousand events take
// seconds. Rules of every second week or more stay with libical, whose
// counting of weeks they depend on.
bool isPlainDailyOrWeekly(const RecurrenceRule& rule) {
    if (rule.count > 0 || !rule.byMonthDay.isEmpty() || !rule.byMonth.isEmpty()) return false;
    if (rule.frequency == Frequency::Daily) return rule.byDay.isEmpty();
    if (rule.frequency != Frequency::Weekly || rule.interval > 1) return false;
    return std::all_of(rule.byDay.begin(), rule.byDay.end(), [](const WeekdayNum& d) { return d.ordinal == 0; });
}

// The days in [lo, hi] after the start's day on which such a rule has an
// occurrence, in order, handed to `take` until it answers false.
template <class Take>
void plainDays(const RecurrenceRule& rule, const QDate& startDay, const QDate& lo, const QDate& hi, Take&& take) {
    const qint64 interval = std::clamp(rule.interval, 1, 32767);
    const qint64 s = startDay.toJulianDay();
    const qint64 first = std::max(s + 1, lo.toJulianDay());
    const qint64 last = hi.toJulianDay();
    if (rule.frequency == Frequency::Daily) {
        for (qint64 d = s + (first - s + interval - 1) / interval * interval; d <= last; d += interval)
            if (!take(QDate::fromJulianDay(d))) return;
        return;
    }
    // Every week: the listed weekdays, or the start's.
    bool days[8] = {};
    if (rule.byDay.isEmpty()) days[startDay.dayOfWeek()] = true;
    for (const WeekdayNum& d : rule.byDay) days[static_cast<int>(d.day)] = true;
    for (qint64 d = first; d <= last; ++d) {
        const QDate day = QDate::fromJulianDay(d);
        if (days[day.dayOfWeek()] && !take(day)) return;
    }
}

struct IteratorFree {
    void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};

}  // namespace

namespace {

Expansion expandWith(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& from, const QDateTime& to,
                     int cap, bool dayArithmetic) {
    Expansion out;
    if (!start.isValid() || !from.isValid() || !to.isValid() || from >= to || cap <= 0) return out;
    if (start >= to) return out;
    const QDateTime until = rule.count > 0 ? QDateTime() : rule.until;
    if (until.isValid() && until < start) {
        // A rule that ends before the event starts leaves the event itself.
        if (start >= from) {
            out.starts << start;
            out.startMs << start.toMSecsSinceEpoch();
        }
        return out;
    }
    if (until.isValid() && until < from) return out;

    // The end date is compared as an instant below; libical gets it as the
    // wall-clock time of the start's zone (a day's slack for an hour that a
    // daylight-saving change repeats) so it stops soon after.
    const QDateTime untilWall = until.isValid() ? inZoneOf(until, start).addDays(1) : QDateTime();

    // Compared as instants read once: each comparison of two local
    // date-times asks the zone rules for both, every time.
    const qint64 startMs = start.toMSecsSinceEpoch();
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    const std::optional<qint64> untilMs = until.isValid() ? std::optional(until.toMSecsSinceEpoch()) : std::nullopt;
    auto accept = [&](const QDateTime& t, qint64 ms) {
        if (ms < fromMs) return true;  // not yet in range
        if (ms >= toMs) return false;
        if (untilMs && ms > *untilMs) return false;
        if (out.starts.size() >= cap) {
            out.truncated = true;
            return false;
        }
        out.starts << t;
        out.startMs << ms;
        return true;
    };

    int seen = 1;  // the start is the first occurrence and counts towards COUNT
    if (!accept(start, startMs)) return out;
    if (rule.count == 1 || neverMatches(rule)) return out;

    if (dayArithmetic && isPlainDailyOrWeekly(rule)) {
        // Days a day or more outside the range are not looked at.
        const QTime wall = start.time();
        plainDays(rule, start.date(), inZoneOf(from, start).addDays(-1).date(),
                  inZoneOf(to, start).addDays(1).date(), [&](const QDate& day) {
                      const QDateTime t = makeInZoneOf(day, wall, start);
                      const qint64 ms = t.toMSecsSinceEpoch();
                      return ms < startMs || accept(t, ms);
                  });
        return out;
    }

    std::unique_ptr<icalrecur_iterator, IteratorFree> it(
        icalrecur_iterator_new(toIcal(rule, untilWall), floating(start)));
    if (!it) {
        logging::Log::e(QStringLiteral("recurrence: libical refused the rule %1").arg(rule.text()));
        return out;
    }
    const icaltimetype startWall = floating(start);
    if (rule.count == 0) {
        const QDateTime skipTo = inZoneOf(from, start).addDays(-1);
        if (skipTo > start) icalrecur_iterator_set_start(it.get(), floating(skipTo));
    }

    // Occurrences a day or more outside the range are told by their wall
    // time alone: building a local date-time for each costs far more.
    const icaltimetype fromWall = floating(inZoneOf(from, start).addDays(-1));
    const icaltimetype toWall = floating(inZoneOf(to, start).addDays(1));
    const int msec = start.time().msec();
    for (int steps = 0; steps < kMaxSteps; ++steps) {
        const icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next)) return out;
        if (icaltime_compare(next, startWall) == 0) continue;  // the start, already taken
        if (icaltime_compare(next, toWall) > 0) return out;
        if (icaltime_compare(next, fromWall) < 0) {
            if (rule.count > 0 && ++seen >= rule.count) return out;
            continue;
        }
        const QDateTime t = makeInZoneOf(QDate(next.year, next.month, next.day),
                                         QTime(next.hour, next.minute, next.second, msec), start);
        const qint64 ms = t.toMSecsSinceEpoch();
        if (ms < startMs) continue;
        if (!accept(t, ms)) return out;
        if (rule.count > 0 && ++seen >= rule.count) return out;
    }
    logging::Log::w(QStringLiteral("recurrence: expansion stopped after too many steps for %1").arg(rule.text()));
    return out;
}

}  // namespace

Expansion expand(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& from, const QDateTime& to,
                 int cap) {
    return expandWith(rule, start, from, to, cap, true);
}

Expansion detail::expandByLibical(const RecurrenceRule& rule, const QDateTime& start, const QDateTime& from,
                                  const QDateTime& to, int cap) {
    return expandWith(rule, start, from, to, cap, false);
}

bool occursOn(const RecurrenceRule& rule, const QDateTime& start, const QDate& day) {
    if (!day.isValid()) return false;
    const QDateTime from = makeInZoneOf(day, QTime(0, 0), start);
    const QDateTime to = makeInZoneOf(day.addDays(1), QTime(0, 0), start);
    return !expand(rule, start, from, to, 1).starts.isEmpty();
}

}  // namespace recurrence
