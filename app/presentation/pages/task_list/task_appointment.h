#pragma once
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
    QColor color;
    QString subject;
    QString recurrenceRule;  // empty for an event that does not repeat
    QString notes;
};
