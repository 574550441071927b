#pragma once
// One repetition rule: the value of an iCalendar RRULE as the application
// stores it in an event's "repeatRule" field. `text()` writes it in the one
// fixed form that the stored events, the list queries and the calendar rely on.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace recurrence {

enum class Frequency { Daily, Weekly, Monthly, Yearly };

// ISO numbering, as QDate::dayOfWeek.
enum class Weekday { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// A BYDAY entry: every such weekday (ordinal 0), or the n-th (1..53) or the
// n-th from last (-1..-53) one of the month or year.
struct WeekdayNum {
    Weekday day = Weekday::Monday;
    int ordinal = 0;
    friend bool operator==(const WeekdayNum&, const WeekdayNum&) = default;
};

// "MO", "TU", ... for a weekday; `weekdayFromCode` reads one (upper case),
// empty when the text is not a code.
QString weekdayCode(Weekday day);
std::optional<Weekday> weekdayFromCode(QStringView code);
Weekday weekdayOf(const QDate& date);

struct RecurrenceRule {
    Frequency frequency = Frequency::Daily;
    int interval = 1;
    QList<WeekdayNum> byDay;  // in the order read; written Sunday first
    QList<int> byMonthDay;    // 1..31 or -31..-1
    QList<int> byMonth;       // 1..12
    std::optional<Weekday> weekStart;
    // At most one of the two ends is set; a count wins over an end date.
    int count = 0;    // 0: no count
    QDateTime until;  // invalid: no end date; an instant otherwise

    static RecurrenceRule daily(int interval = 1);
    static RecurrenceRule weekly(QList<Weekday> days, int interval = 1);
    static RecurrenceRule monthly(int day, int interval = 1);
    static RecurrenceRule yearly(int month, int day, int interval = 1);

    bool hasEnd() const { return count > 0 || until.isValid(); }
    // A copy that ends at `end` (none when invalid); a count is dropped.
    RecurrenceRule withUntil(const QDateTime& end) const;
    // A copy that ends after `occurrences`; an end date is dropped.
    RecurrenceRule withCount(int occurrences) const;

    // The rule text: "FREQ=..." then BYDAY (Sunday first), BYMONTHDAY,
    // BYMONTH, INTERVAL, WKST, and last COUNT or UNTIL (in UTC, as
    // "yyyyMMddTHHmmssZ"); lists are joined with ",".
    QString text() const;

    friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};

QString frequencyName(Frequency frequency);

}  // namespace recurrence
