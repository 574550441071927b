#pragma once
#include <QWidget>
#include <functional>

#include "data/models/task.h"

// What the board needs of the focus timer: whether a cycle counts, starting
// a cycle for an event, its page, and the pick-task flag its choose-an-event
// dialog sets (the next tap on an event row starts the timer for that
// event). The focus timer's side is a Timer found in the registry (Get):
// start-up's wiring registers it with the timer, a test its own. Without
// one nothing counts, a start is logged, the page is a placeholder and no
// event is being picked.
class TomatoBridge {
public:
    struct Timer {
        std::function<bool()> counting{};
        std::function<void(const Task&)> start{};
        std::function<QWidget*()> page{};
        bool selecting = false;
    };

    static bool isSelectingTomatoTask();
    static void setSelectingTomatoTask(bool selecting);
    static bool isCounting();
    static void startTomato(const Task& task);
    // The focus timer page as a screen of its own.
    static QWidget* tomatoPage();
};
