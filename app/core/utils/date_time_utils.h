#pragma once
// Date operations shared by the queries, the notification scheduling and the
// screens. All values are local wall-clock date-times; every "now" comes from
// timebase::Clock. QDateTime resolves milliseconds (not microseconds): finer
// parts do not exist here, and "keeps the finer parts" means keeps the
// seconds and milliseconds.
//
// Day arithmetic is calendar arithmetic: a day across a daylight-saving
// change is still one day, and a wall-clock time that falls in a skipped
// hour becomes the first valid moment after it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

class DateTimeUtils {
public:
    // Today's local midnight.
    static QDateTime todayZero();
    // The next local midnight.
    static QDateTime tomorrowZero();

    // The local midnight that ends t's day.
    static QDateTime reviseToEnd(const QDateTime& t);
    // Whether t lies on today's local date.
    static bool isToday(const QDateTime& t);
    // Calendar days from today to t's day (negative for earlier days); the
    // time of day of t does not matter.
    static int calculateDifference(const QDateTime& t);

    // t's date with the given hour and minute (each defaulting to t's own);
    // seconds and milliseconds stay t's.
    static QDateTime copyWith(const QDateTime& t, std::optional<int> hour = std::nullopt,
                              std::optional<int> minute = std::nullopt);
    // t's date at hour:minute:00.000.
    static QDateTime resetWith(const QDateTime& t, int hour, int minute);

    // t formatted with `pattern` (QLocale's date-time pattern syntax, e.g.
    // "yyyy-MM-dd HH:mm", "MMM d", "dddd") in the language the texts are
    // shown in; the empty text for none.
    static QString format(const std::optional<QDateTime>& t, const QString& pattern);
    // The weekday and the date in the current language's own short form,
    // with the full year, then the time unless `withTime` is false:
    // "Thu 12/17/2026 10:18", "周四 2026/12/17 10:18". Empty for no time.
    static QString dayText(const std::optional<QDateTime>& t, bool withTime);

    // The next moment at the local hour and minute of `msSinceEpoch`
    // (seconds 0): today when it has not passed yet (now itself counts),
    // else tomorrow. For daily notifications.
    static QDateTime nextInstanceOfTime(qint64 msSinceEpoch);
    static QDateTime nextCanNoticeTime(const QDateTime& t);
    // The next moment at t's local hour and minute on ISO weekday `weekday`
    // (Monday 1 .. Sunday 7), today included while that time has not passed.
    // For weekly notifications.
    static QDateTime nextCanNoticeWeekTime(const QDateTime& t, int weekday);

    // The local date-time of `date` at `time`; a time inside a skipped
    // daylight-saving hour gives the first valid moment after it.
    static QDateTime localAt(const QDate& date, const QTime& time);
};
