#pragma once
#include <optional>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <QStringList>


// One calendar entry made from a stored event: its times, colour, texts and
// completion days as the calendar draws them. The event itself is not
// decoded for drawing: it is read by its id when the entry is opened or
// ticked.
struct TaskAppointment {
    QString objectId;
    int level = 0;
    // As stored: "yyyy-MM-dd" days.
    QStringList completedDates;
    bool isAllDay = false;
    QDateTime startTime;
    QDateTime endTime;
    // The stored times in milliseconds since the epoch, when known: the
    // calendar leaves out the events far from the days shown on these,
    // without a time-zone look-up.
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    QColor color;
    QString subject;
    QString recurrenceRule;  // empty for an event that does not repeat
    QString notes;

    // The stored instants around the local days [first, last] (both
    // included) outside which an entry that does not repeat shows on none
    // of them, whatever the time zone: days of slack on either side.
    struct Span {
        qint64 fromMs = 0;
        qint64 toMs = 0;
    };
    static Span spanAround(const QDate& first, const QDate& last) {
        constexpr qint64 kSlackMs = 3LL * 24 * 3600 * 1000;
        return {QDateTime(first, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kSlackMs,
                QDateTime(last.addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + kSlackMs};
    }
};
