/*
 * Builds, copies and writes repetition rules. The factories each set one frequency and its BY
 * parts, `withUntil` and `withCount` return copies with the other kind of end cleared, and
 * `text()` writes a rule in one fixed order, with BYDAY sorted and without duplicates. Weekday
 * codes come from `kCodes`, which is indexed by the ISO weekday number less one.
 */
#include "recurrence/recurrence_rule.h"

#include <QStringList>
#include <algorithm>

namespace recurrence {

namespace {

// Indexed by ISO weekday minus one: Monday (1) is at 0, Sunday (7) at 6.
const char* const kCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Written order of BYDAY: Sunday first.
int sundayFirst(Weekday day) { return static_cast<int>(day) % 7; }

QString joined(const QList<int>& values) {
    QStringList parts;
    for (int v : values) parts << QString::number(v);
    return parts.join(',');
}

}  // namespace

// Monday, enum value 1, reads kCodes[0] and gives "MO".
QString weekdayCode(Weekday day) { return QString::fromLatin1(kCodes[static_cast<int>(day) - 1]); }

std::optional<Weekday> weekdayFromCode(QStringView code) {
    for (int i = 0; i < 7; ++i) {
        // Exact, case-sensitive match: "mo" gives no weekday. Index 0 maps back to Monday (1).
        if (code == QLatin1String(kCodes[i])) return static_cast<Weekday>(i + 1);
    }
    return std::nullopt;
}

Weekday weekdayOf(const QDate& date) { return static_cast<Weekday>(date.dayOfWeek()); }

QString frequencyName(Frequency frequency) {
    switch (frequency) {
    case Frequency::Daily: return QStringLiteral("DAILY");
    case Frequency::Weekly: return QStringLiteral("WEEKLY");
    case Frequency::Monthly: return QStringLiteral("MONTHLY");
    case Frequency::Yearly: return QStringLiteral("YEARLY");
    }
    // Reached only for a value outside the four enumerators; it gives the empty text.
    return {};
}

RecurrenceRule RecurrenceRule::daily(int interval) {
    RecurrenceRule r;
    r.frequency = Frequency::Daily;
    r.interval = interval;
    return r;
}

RecurrenceRule RecurrenceRule::weekly(QList<Weekday> days, int interval) {
    RecurrenceRule r;
    r.frequency = Frequency::Weekly;
    r.interval = interval;
    // Each weekday gets ordinal 0, every such weekday; the days are kept in the order given,
    // repeats included.
    for (Weekday d : days) r.byDay.append({d, 0});
    return r;
}

RecurrenceRule RecurrenceRule::monthly(int day, int interval) {
    RecurrenceRule r;
    r.frequency = Frequency::Monthly;
    r.interval = interval;
    r.byMonthDay = {day};
    return r;
}

RecurrenceRule RecurrenceRule::yearly(int month, int day, int interval) {
    RecurrenceRule r;
    r.frequency = Frequency::Yearly;
    r.interval = interval;
    r.byMonthDay = {day};
    r.byMonth = {month};
    return r;
}

RecurrenceRule RecurrenceRule::withUntil(const QDateTime& end) const {
    RecurrenceRule r = *this;
    // Clearing the count matters because `text()` and `hasEnd()` let a count win over the end
    // date.
    r.count = 0;
    r.until = end;
    return r;
}

RecurrenceRule RecurrenceRule::withCount(int occurrences) const {
    RecurrenceRule r = *this;
    // A negative count becomes 0, which means no count.
    r.count = std::max(0, occurrences);
    r.until = QDateTime();
    return r;
}

QString RecurrenceRule::text() const {
    QString out = QStringLiteral("FREQ=") + frequencyName(frequency);
    if (!byDay.isEmpty()) {
        QList<WeekdayNum> days = byDay;
        // The copy is sorted so that `byDay` keeps its read order. The key is Sunday first, then
        // ordinal: "MO,-1SU,SU" becomes "-1SU,SU,MO".
        std::stable_sort(days.begin(), days.end(), [](const WeekdayNum& a, const WeekdayNum& b) {
            if (sundayFirst(a.day) != sundayFirst(b.day)) return sundayFirst(a.day) < sundayFirst(b.day);
            return a.ordinal < b.ordinal;
        });
        // Equal entries, with the same day and ordinal, are adjacent after the sort, so "MO,MO" is
        // written once.
        days.erase(std::unique(days.begin(), days.end()), days.end());
        QStringList parts;
        for (const WeekdayNum& d : days) {
            // Ordinal 0 is written bare; any other gets its signed number: -1 gives "-1SU", 2
            // gives "2MO".
            parts << (d.ordinal != 0 ? QString::number(d.ordinal) : QString()) + weekdayCode(d.day);
        }
        out += QStringLiteral(";BYDAY=") + parts.join(',');
    }
    if (!byMonthDay.isEmpty()) out += QStringLiteral(";BYMONTHDAY=") + joined(byMonthDay);
    if (!byMonth.isEmpty()) out += QStringLiteral(";BYMONTH=") + joined(byMonth);
    // INTERVAL is always written, even when it is 1.
    out += QStringLiteral(";INTERVAL=") + QString::number(interval);
    if (weekStart) out += QStringLiteral(";WKST=") + weekdayCode(*weekStart);
    // The count is tested first, so a rule that holds both ends writes only COUNT.
    if (count > 0) {
        out += QStringLiteral(";COUNT=") + QString::number(count);
    } else if (until.isValid()) {
        // The quoted T and Z are literal; the time is converted to UTC first.
        out += QStringLiteral(";UNTIL=") + until.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
    return out;
}

}  // namespace recurrence
