/*
 * Reads RRULE text into a RecurrenceRule. The text is split on ';', and each NAME=VALUE part is
 * upper-cased, checked against repeats and validated by `number`, `numberList`, `untilValue` or
 * `weekdayNum` according to its name. The first bad part returns at once: Unsupported for a known
 * part or frequency that is not modelled, Malformed for anything else. After the loop, a text with
 * no parts is Empty and one without FREQ is Malformed.
 */
#include "recurrence/rule_reader.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace recurrence {

namespace {

ReadResult fail(ReadError error, const QString& message) {
    ReadResult r;
    r.error = error;
    r.message = message;
    return r;
}

// A positive or ranged decimal number, digits only (with an optional sign).
std::optional<int> number(const QString& text, int min, int max) {
    // At most nine digits, so `toInt` cannot overflow an int (999,999,999 is below 2^31).
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const int v = text.toInt();
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<QList<int>> numberList(const QString& value, int limit, bool allowNegative) {
    QList<int> out;
    // An empty value gives an empty list, as if the part were absent.
    if (value.isEmpty()) return out;
    for (const QString& raw : value.split(',')) {
        const auto v = number(raw.trimmed(), allowNegative ? -limit : 1, limit);
        // Zero is refused even where the range holds it (−31..31 for BYMONTHDAY). An empty item,
        // as in "1,,3", fails the pattern.
        if (!v || *v == 0) return std::nullopt;
        out << *v;
    }
    return out;
}

std::optional<QDateTime> untilValue(const QString& value) {
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})(?:T([0-9]{2})([0-9]{2})([0-9]{2})(Z?))?$"));
    const auto m = re.match(value);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    // A date alone means the end of that local day.
    if (m.captured(4).isEmpty()) return QDateTime(date, QTime(23, 59, 59), Qt::LocalTime);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
    // A time without Z is read as local time; with Z it is read as UTC and converted to local
    // time.
    if (m.captured(7).isEmpty()) return QDateTime(date, time, Qt::LocalTime);
    return QDateTime(date, time, Qt::UTC).toLocalTime();
}

std::optional<WeekdayNum> weekdayNum(const QString& item) {
    // The sign may appear without digits, so "+MO" matches here and is refused below.
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]{1,2})?([A-Z]{2})$"));
    const auto m = re.match(item);
    if (!m.hasMatch()) return std::nullopt;
    const auto day = weekdayFromCode(m.captured(3));
    if (!day) return std::nullopt;
    WeekdayNum out{*day, 0};
    if (!m.captured(2).isEmpty()) {
        const int n = m.captured(2).toInt();
        // Two digits allow 0 and 54..99, which are refused here; "0MO" fails.
        if (n < 1 || n > 53) return std::nullopt;
        // "+2MO" gives 2, "-1FR" gives −1.
        out.ordinal = m.captured(1) == QLatin1String("-") ? -n : n;
    } else if (!m.captured(1).isEmpty()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

ReadResult readRule(const QString& text) {
    QString body = text.trimmed();
    // The prefix is matched in any case; 6 is the length of "RRULE:".
    if (body.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive)) body = body.mid(6);

    RecurrenceRule rule;
    QSet<QString> seen;
    bool hasFrequency = false;
    for (const QString& rawPart : body.split(';')) {
        const QString part = rawPart.trimmed();
        // Empty parts, from a trailing or doubled ';', are skipped.
        if (part.isEmpty()) continue;
        const qsizetype eq = part.indexOf('=');
        // −1 means there is no '=', and 0 means the name is empty.
        if (eq <= 0) return fail(ReadError::Malformed, QStringLiteral("rule part without a name: \"%1\"").arg(part));
        const QString name = part.left(eq).trimmed().toUpper();
        // Values are upper-cased too, so "freq=weekly;byday=mo" reads.
        const QString value = part.mid(eq + 1).trimmed().toUpper();
        // Names are compared after upper-casing, so "FREQ" and "freq" count as the same part.
        if (seen.contains(name))
            return fail(ReadError::Malformed, QStringLiteral("rule part %1 given twice").arg(name));
        seen.insert(name);

        if (name == QLatin1String("FREQ")) {
            if (value == QLatin1String("DAILY"))
                rule.frequency = Frequency::Daily;
            else if (value == QLatin1String("WEEKLY"))
                rule.frequency = Frequency::Weekly;
            else if (value == QLatin1String("MONTHLY"))
                rule.frequency = Frequency::Monthly;
            else if (value == QLatin1String("YEARLY"))
                rule.frequency = Frequency::Yearly;
            else if (value == QLatin1String("SECONDLY") || value == QLatin1String("MINUTELY") ||
                     value == QLatin1String("HOURLY"))
                return fail(ReadError::Unsupported, QStringLiteral("unsupported frequency %1").arg(value));
            else
                return fail(ReadError::Malformed, QStringLiteral("unknown frequency \"%1\"").arg(value));
            hasFrequency = true;
        } else if (name == QLatin1String("INTERVAL")) {
            // Even when skipped, the name is already in `seen`, so a second INTERVAL is refused.
            if (value.isEmpty()) continue;  // as if absent: 1
            // libical keeps the interval in a short.
            const auto v = number(value, 1, 32767);
            if (!v) return fail(ReadError::Malformed, QStringLiteral("bad INTERVAL \"%1\"").arg(value));
            rule.interval = *v;
        } else if (name == QLatin1String("COUNT")) {
            // COUNT must be at least 1.
            const auto v = number(value, 1, 1000000000);
            if (!v) return fail(ReadError::Malformed, QStringLiteral("bad COUNT \"%1\"").arg(value));
            rule.count = *v;
        } else if (name == QLatin1String("UNTIL")) {
            const auto v = untilValue(value);
            if (!v) return fail(ReadError::Malformed, QStringLiteral("bad UNTIL \"%1\"").arg(value));
            rule.until = *v;
        } else if (name == QLatin1String("BYDAY")) {
            // An empty BYDAY leaves the list empty.
            if (value.isEmpty()) continue;
            for (const QString& item : value.split(',')) {
                const auto d = weekdayNum(item.trimmed());
                if (!d) return fail(ReadError::Malformed, QStringLiteral("bad BYDAY entry \"%1\"").arg(item));
                rule.byDay << *d;
            }
        } else if (name == QLatin1String("BYMONTHDAY")) {
            const auto v = numberList(value, 31, true);
            if (!v) return fail(ReadError::Malformed, QStringLiteral("bad BYMONTHDAY \"%1\"").arg(value));
            rule.byMonthDay = *v;
        } else if (name == QLatin1String("BYMONTH")) {
            const auto v = numberList(value, 12, false);
            if (!v) return fail(ReadError::Malformed, QStringLiteral("bad BYMONTH \"%1\"").arg(value));
            rule.byMonth = *v;
        } else if (name == QLatin1String("WKST")) {
            const auto d = weekdayFromCode(value);
            if (!d) return fail(ReadError::Malformed, QStringLiteral("bad WKST \"%1\"").arg(value));
            rule.weekStart = *d;
        } else if (name == QLatin1String("BYSECOND") || name == QLatin1String("BYMINUTE") ||
                   name == QLatin1String("BYHOUR") || name == QLatin1String("BYYEARDAY") ||
                   name == QLatin1String("BYWEEKNO") || name == QLatin1String("BYSETPOS") ||
                   name == QLatin1String("RSCALE") || name == QLatin1String("SKIP")) {
            // Known iCalendar parts that this model does not hold are Unsupported; unknown names
            // fall to Malformed below.
            return fail(ReadError::Unsupported, QStringLiteral("unsupported rule part %1").arg(name));
        } else {
            return fail(ReadError::Malformed, QStringLiteral("unknown rule part \"%1\"").arg(name));
        }
    }
    // `seen` is empty only when every part was blank: "", "RRULE:" or ";;".
    if (seen.isEmpty()) return fail(ReadError::Empty, QStringLiteral("empty rule"));
    if (!hasFrequency) return fail(ReadError::Malformed, QStringLiteral("rule without FREQ"));
    // When both COUNT and UNTIL are given, the count wins and the end date is dropped.
    if (rule.count > 0) rule.until = QDateTime();

    ReadResult r;
    r.rule = rule;
    return r;
}

}  // namespace recurrence
