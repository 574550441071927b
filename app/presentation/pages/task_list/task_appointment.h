#pragma once
#include <optional>
#include <QColor>
#include <QDateTime>
#include <QString>

#include "data/models/task.h"

// One calendar entry made from an event: its times, colour and texts as the
// calendar draws them, with the event it came from.
struct TaskAppointment {
    Task task;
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
};
