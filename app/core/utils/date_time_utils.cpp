#include "core/utils/date_time_utils.h"

#include <QLocale>
#include <QTimeZone>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "timebase/clock.h"

namespace {

QDateTime now() { return timebase::Clock::instance().now().toLocalTime(); }

QDate today() { return now().date(); }

}  // namespace

QDateTime DateTimeUtils::localAt(const QDate& date, const QTime& time) {
    QDateTime t(date, time, Qt::LocalTime);
    if (t.isValid()) return t;
    // The wall-clock time does not exist: it lies in a gap where clocks jump
    // forward. The first moment after it is the transition that opens the gap.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime from(date.addDays(-1), QTime(0, 0), Qt::UTC);
    const QDateTime to(date.addDays(2), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& tr : zone.transitions(from, to)) {
        const QDateTime local = tr.atUtc.toLocalTime();
        if (local.date() > date || (local.date() == date && local.time() > time)) return local;
    }
    // No transition data: step forward a minute at a time (gaps are short).
    QDateTime probe(date, QTime(time.hour(), time.minute()), Qt::LocalTime);
    QDate d = date;
    int minutes = time.hour() * 60 + time.minute();
    for (int i = 0; i < 24 * 60 && !probe.isValid(); ++i) {
        if (++minutes >= 24 * 60) {
            minutes = 0;
            d = d.addDays(1);
        }
        probe = QDateTime(d, QTime(minutes / 60, minutes % 60), Qt::LocalTime);
    }
    return probe;
}

QDateTime DateTimeUtils::todayZero() { return localAt(today(), QTime(0, 0)); }

QDateTime DateTimeUtils::tomorrowZero() { return localAt(today().addDays(1), QTime(0, 0)); }

QDateTime DateTimeUtils::reviseToEnd(const QDateTime& t) {
    return localAt(t.toLocalTime().date().addDays(1), QTime(0, 0));
}

bool DateTimeUtils::isToday(const QDateTime& t) { return t.isValid() && t.toLocalTime().date() == today(); }

int DateTimeUtils::calculateDifference(const QDateTime& t) {
    // Counting calendar days rather than dividing a span by 24 hours keeps a
    // 23- or 25-hour day across a daylight-saving change at one day.
    return static_cast<int>(today().daysTo(t.toLocalTime().date()));
}

QDateTime DateTimeUtils::copyWith(const QDateTime& t, std::optional<int> hour, std::optional<int> minute) {
    const QDateTime l = t.toLocalTime();
    const QTime old = l.time();
    return localAt(l.date(), QTime(hour.value_or(old.hour()), minute.value_or(old.minute()), old.second(), old.msec()));
}

QDateTime DateTimeUtils::resetWith(const QDateTime& t, int hour, int minute) {
    return localAt(t.toLocalTime().date(), QTime(hour, minute));
}

QString DateTimeUtils::format(const std::optional<QDateTime>& t, const QString& pattern) {
    if (!t) return QString();
    // The language of the texts, so a Chinese screen never shows English
    // weekdays even where the process locale was not switched with it.
    return QLocale(TranslationService::language()).toString(t->toLocalTime(), pattern);
}

QString DateTimeUtils::dayText(const std::optional<QDateTime>& t, bool withTime) {
    if (!t) return QString();
    const QLocale locale(TranslationService::language());
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy"))) date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const QString pattern = QStringLiteral("ddd ") + date + (withTime ? QStringLiteral(" HH:mm") : QString());
    return locale.toString(t->toLocalTime(), pattern);
}

QDateTime DateTimeUtils::nextInstanceOfTime(qint64 msSinceEpoch) {
    return nextCanNoticeTime(QDateTime::fromMSecsSinceEpoch(msSinceEpoch));
}

QDateTime DateTimeUtils::nextCanNoticeTime(const QDateTime& t) {
    const QTime wall = t.toLocalTime().time();
    const QTime at(wall.hour(), wall.minute());
    const QDateTime current = now();
    const QDateTime candidate = localAt(current.date(), at);
    if (candidate >= current) return candidate;
    // Tomorrow by the calendar, so the wall-clock time survives a change of
    // daylight-saving time.
    return localAt(current.date().addDays(1), at);
}

QDateTime DateTimeUtils::nextCanNoticeWeekTime(const QDateTime& t, int weekday) {
    if (weekday < 1 || weekday > 7) {
        Log::w(QStringLiteral("nextCanNoticeWeekTime: weekday %1 is not 1 to 7; taken modulo 7").arg(weekday));
        weekday = ((weekday - 1) % 7 + 7) % 7 + 1;
    }
    const QTime wall = t.toLocalTime().time();
    const QTime at(wall.hour(), wall.minute());
    const QDateTime current = now();
    int d = weekday - current.date().dayOfWeek();
    if (d < 0) d += 7;
    const QDateTime candidate = localAt(current.date().addDays(d), at);
    if (d == 0 && candidate < current) return localAt(current.date().addDays(7), at);
    return candidate;
}
