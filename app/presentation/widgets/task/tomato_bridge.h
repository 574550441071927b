#pragma once
#include <QWidget>
#include <functional>

#include "data/models/task.h"

// What the board needs of the focus timer, set by the focus timer's screen
// when it exists: whether a cycle counts, starting a cycle for an event, its
// page, and the process-wide pick-task flag its choose-an-event dialog sets
// (the next tap on an event row starts the timer for that event).
class TomatoBridge {
public:
    static bool isSelectingTomatoTask();
    static void setSelectingTomatoTask(bool selecting);

    // Without a focus timer nothing counts.
    static bool isCounting();
    static void setIsCounting(std::function<bool()> counting);
    // Without a focus timer the request is logged.
    static void startTomato(const Task& task);
    static void setStartTomato(std::function<void(const Task&)> start);
    // The focus timer page as a screen of its own; its title until it exists.
    static QWidget* tomatoPage();
    static void setTomatoPage(std::function<QWidget*()> build);
    // Back to the defaults (tests).
    static void reset();
};
