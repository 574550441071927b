#include "presentation/pages/calendar/calendar_occurrences.h"

#include <QLocale>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "recurrence/rule_expansion.h"
#include "recurrence/rule_reader.h"

namespace {

// Navigating months expands the same events again: say it once.
void logUnreadable(const TaskAppointment& entry, const QString& reason) {
    static QSet<QString> logged;
    const QString key = entry.objectId + QLatin1Char('\n') + entry.recurrenceRule;
    if (logged.contains(key)) return;
    logged.insert(key);
    Log::w(QStringLiteral("The event %1 repeats by a rule that cannot be read (\"%2\": %3); "
                          "the calendar shows it on its start only")
               .arg(entry.objectId, entry.recurrenceRule, reason));
}

// What the occurrences of one entry share, read from its event once.
struct EntryFacts {
    bool repeats = false;
    bool anyDone = false;
    // The listed days, read once: formatting every occurrence's day to look
    // it up costs more than the rest of the occurrence.
    QSet<qint64> doneDays;
};

EntryFacts factsOf(const TaskAppointment& entry) {
    EntryFacts f;
    f.repeats = !entry.recurrenceRule.trimmed().isEmpty();
    const QStringList& days = entry.completedDates;
    f.anyDone = !days.isEmpty();
    if (f.repeats) {
        for (const QString& text : days) {
            // Only the "yyyy-MM-dd" form names a day.
            const QDate d = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
            if (d.isValid()) f.doneDays.insert(d.toJulianDay());
        }
    }
    return f;
}

// Task::isCompletedAt of the local midnight of `day`, without a time-zone
// look-up: a repeating event is done on the days it lists, any other once
// it lists one.
bool doneOn(const EntryFacts& f, const QDate& day) {
    if (!f.repeats) return f.anyDone;
    return f.doneDays.contains(day.toJulianDay());
}

// `start` is in local time, `startMs` the same instant. One time-zone
// look-up: the end's wall-clock time.
CalendarOccurrence occurrence(const TaskAppointment& entry, const EntryFacts& facts, int index, const QDateTime& start,
                              qint64 startMs, qint64 durationMs, int spanDays) {
    const bool allDay = entry.isAllDay;
    CalendarOccurrence o;
    o.entry = index;
    o.start = start;
    o.startMs = startMs;
    o.isAllDay = allDay;
    o.firstDay = start.date();
    o.endMs = o.startMs + durationMs;
    o.end = QDateTime::fromMSecsSinceEpoch(o.endMs);
    if (allDay) {
        o.lastDay = o.firstDay.addDays(spanDays);
    } else if (durationMs <= 0) {
        o.lastDay = o.firstDay;
    } else {
        // The day of its last minute: an end at midnight does not take the
        // next day. Late in the day a millisecond less stays on the same
        // day; early, a daylight-saving change may lie in between.
        const QDate endDay = o.end.time() >= QTime(3, 0) ? o.end.date() : o.end.addMSecs(-1).date();
        o.lastDay = std::max(o.firstDay, endDay);
    }
    o.done = doneOn(facts, o.firstDay);
    return o;
}

bool touches(const CalendarOccurrence& o, const QDate& first, const QDate& last) {
    return o.lastDay >= first && o.firstDay <= last;
}

}  // namespace

QDate CalendarOccurrences::lastDayOf(const QDateTime& start, const QDateTime& end, bool allDay) {
    const QDate first = start.toLocalTime().date();
    if (!end.isValid() || end <= start) return first;
    if (allDay) return std::max(first, end.toLocalTime().date());
    return std::max(first, end.addMSecs(-1).toLocalTime().date());
}

namespace {

// What one expansion of many entries over the same days reads once: the
// days' local bounds and the rules by text (a month of a large store reads
// the same few rules for thousands of events). Kept no longer, since local
// times and a rule's local end date read by the zone of the moment.
struct SharedReads {
    SharedReads(const QDate& first, const QDate& last)
        : firstMidnight(DateTimeUtils::localAt(first, QTime(0, 0))),
          endMidnight(DateTimeUtils::localAt(last.addDays(1), QTime(0, 0))) {}
    const recurrence::ReadResult& rule(const QString& text) {
        auto known = rules.constFind(text);
        if (known == rules.constEnd()) known = rules.insert(text, recurrence::readRule(text));
        return *known;
    }
    QDateTime firstMidnight;
    QDateTime endMidnight;
    QHash<QString, recurrence::ReadResult> rules;
};

QList<CalendarOccurrence> expandOne(const TaskAppointment& entry, int index, const QDate& first, const QDate& last,
                                    SharedReads& shared) {
    QList<CalendarOccurrence> out;
    if (!entry.startTime.isValid() || !first.isValid() || !last.isValid() || last < first) return out;
    const bool repeats = !entry.recurrenceRule.trimmed().isEmpty();
    // An event that does not repeat and lies days away from the range is
    // left out on its stored instants, before any time-zone look-up.
    if (!repeats && entry.startMs && entry.endMs) {
        const TaskAppointment::Span span = TaskAppointment::spanAround(first, last);
        if (std::max(*entry.startMs, *entry.endMs) < span.fromMs || *entry.startMs > span.toMs) return out;
    }
    const EntryFacts facts = factsOf(entry);
    const QDateTime start = entry.startTime.toLocalTime();
    const qint64 durationMs = entry.endTime.isValid() && entry.endTime > start
                                  ? start.msecsTo(entry.endTime.toLocalTime())
                                  : 0;
    // All-day entries span whole days whatever a daylight-saving change does
    // to the hours in between.
    const int spanDays =
        int(start.date().daysTo(CalendarOccurrences::lastDayOf(start, entry.endTime, entry.isAllDay)));

    auto single = [&] {
        const CalendarOccurrence o =
            occurrence(entry, facts, index, start, start.toMSecsSinceEpoch(), durationMs, spanDays);
        if (touches(o, first, last)) out << o;
    };
    if (!repeats) {
        single();
        return out;
    }
    const recurrence::ReadResult& read = shared.rule(entry.recurrenceRule);
    if (!read.ok()) {
        logUnreadable(entry, read.message);
        single();
        return out;
    }
    // An occurrence that starts before the first day may still reach into it.
    const QDateTime from = entry.isAllDay ? DateTimeUtils::localAt(first.addDays(-spanDays), QTime(0, 0))
                                          : shared.firstMidnight.addMSecs(-durationMs);
    const QDateTime& to = shared.endMidnight;
    const recurrence::Expansion expansion = recurrence::expand(*read.rule, start, from, to);
    if (expansion.truncated)
        Log::w(QStringLiteral("The event %1 has more occurrences than the calendar draws; the rest are left out")
                   .arg(entry.objectId));
    for (qsizetype i = 0; i < expansion.starts.size(); ++i) {
        const CalendarOccurrence o = occurrence(entry, facts, index, expansion.starts[i].toLocalTime(),
                                                expansion.startMs[i], durationMs, spanDays);
        if (touches(o, first, last)) out << o;
    }
    return out;
}

}  // namespace

QList<CalendarOccurrence> CalendarOccurrences::expandEntry(const TaskAppointment& entry, int index, const QDate& first,
                                                           const QDate& last) {
    if (!first.isValid() || !last.isValid() || last < first) return {};
    SharedReads shared(first, last);
    return expandOne(entry, index, first, last, shared);
}

QList<CalendarOccurrence> CalendarOccurrences::expand(const QList<TaskAppointment>& entries, const QDate& first,
                                                      const QDate& last) {
    QList<CalendarOccurrence> out;
    if (!first.isValid() || !last.isValid() || last < first) return out;
    SharedReads shared(first, last);
    for (int i = 0; i < entries.size(); ++i) out << expandOne(entries[i], i, first, last, shared);
    std::stable_sort(out.begin(), out.end(), [](const CalendarOccurrence& a, const CalendarOccurrence& b) {
        if (a.firstDay != b.firstDay) return a.firstDay < b.firstDay;
        if (a.isAllDay != b.isAllDay) return a.isAllDay;
        if (a.startMs != b.startMs) return a.startMs < b.startMs;
        return a.entry < b.entry;
    });
    return out;
}

QDateTime CalendarOccurrences::newEventStart(const QDate& day, std::optional<QTime> slot) {
    const QTime wall = slot && slot->isValid() ? QTime(slot->hour(), slot->minute()) : QTime(kDayCellHour, 0);
    return DateTimeUtils::localAt(day, wall);
}

QString CalendarOccurrences::agendaTimeText(const QDateTime& start, const QDateTime& end, bool allDay) {
    if (allDay) return TranslationService::tr("all_day");
    const QDateTime s = start.toLocalTime();
    const QDateTime e = end.isValid() ? end.toLocalTime() : s;
    const QLocale c = QLocale::c();
    const bool sameDayForm = s.secsTo(e) <= kMinutesOfDay * 60;
    const QString format = sameDayForm ? QStringLiteral("H:mm") : QStringLiteral("M/dd H:mm");
    return c.toString(s, format) + QStringLiteral(" - ") + c.toString(e, format);
}
