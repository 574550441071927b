#pragma once
// The calendar's entries turned into what the views draw: one occurrence per
// repetition that touches the days shown, with the local days it covers.
// Only the shown range is expanded, so a rule without an end costs no more
// than the days on screen.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "presentation/widgets/task/task_appointment.h"

// Fields ordered for a small size: a month of a large store has hundreds of
// thousands.
struct CalendarOccurrence {
    int entry = -1;  // index in the entries the occurrences were made from
    bool isAllDay = false;
    // The event is done on `firstDay`.
    bool done = false;
    QDateTime start;
    QDateTime end;
    // `start` and `end` in milliseconds since the epoch, for ordering and
    // lengths without a time-zone look-up.
    qint64 startMs = 0;
    qint64 endMs = 0;
    // The local days it covers, both included; `firstDay` is the day a tick
    // of this occurrence marks.
    QDate firstDay;
    QDate lastDay;

    bool covers(const QDate& day) const { return day >= firstDay && day <= lastDay; }
    qint64 minutes() const { return (endMs - startMs) / 60'000; }
};

class CalendarOccurrences {
public:
    // The occurrences of `entries` that touch a local day of [first, last],
    // ordered by start (all-day entries of a start day first), then by entry.
    // A repetition rule that cannot be read is logged once per event and
    // rule, and the event shows on its start only.
    static QList<CalendarOccurrence> expand(const QList<TaskAppointment>& entries, const QDate& first,
                                            const QDate& last);
    // Those of one entry (`index` is stored in each occurrence).
    static QList<CalendarOccurrence> expandEntry(const TaskAppointment& entry, int index, const QDate& first,
                                                 const QDate& last);

    // The local days an entry starting at `start` and ending at `end` covers:
    // an all-day entry its start day to its end day; a timed one up to the
    // day of its last minute (an end at midnight does not take the next day).
    static QDate lastDayOf(const QDateTime& start, const QDateTime& end, bool allDay);

    // The start of an event created by a long press: a day cell gives 09:00
    // on its day, a time slot its own time, as the wall clock reads them (a
    // time that a daylight-saving change skips gives the first moment after).
    static QDateTime newEventStart(const QDate& day, std::optional<QTime> slot = std::nullopt);
    static constexpr int kDayCellHour = 9;

    // The agenda's second line: "all_day" for an all-day entry; the start and
    // end as "H:mm" for an entry of at most 1,440 minutes; else as
    // "M/dd H:mm"; joined by " - ".
    static QString agendaTimeText(const QDateTime& start, const QDateTime& end, bool allDay);
    static constexpr qint64 kMinutesOfDay = 1440;
};
