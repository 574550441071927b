#pragma once
// The check button of an agenda item: ticks or unticks one occurrence.
//
// A repeating event is marked per day, so the tapped day is ticked or
// unticked, whatever other days hold (a future day cannot be ticked). An
// event that does not repeat has one state, and the calendar changes it as
// its row in the event lists does: today is marked or unmarked, and one done
// on an earlier day only says so.

#include <QDate>
#include <QString>

#include "data/models/task.h"

class QWidget;

class CalendarTick {
public:
    enum class Outcome {
        Saved,        // the change was written
        DoneEarlier,  // a one-off event done on an earlier day: told, nothing changed
        Future,       // a future day cannot be ticked: told, nothing changed
        Unchanged,    // the change would alter nothing: not written
        NotSaved,     // the event manager refused the write
    };

    struct Change {
        Outcome outcome = Outcome::Unchanged;
        Task task;  // the event as it would be stored (Saved), else as given
    };

    // What a tap on the occurrence of `task` on `day` asks for; nothing is
    // written. `outcome` is Saved when the change is to be written.
    static Change decide(const Task& task, const QDate& day);

    // Decides, writes the change through the event-list controller (which
    // reloads the board and tells every view) and shows the toast of a
    // refusal over `context`.
    static Outcome apply(const Task& task, const QDate& day, QWidget* context);
};
