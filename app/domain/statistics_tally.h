#pragma once
// The statistics page's figures as plain tallies: what they count and how,
// apart from where the events and focus periods are read.

#include <QtGlobal>

#include "core/constants/app_enums.h"
#include "data/manager/tomato_manager.h"

// Events, and those of them finished, overall and by urgency and
// importance. An event both urgent and important counts in both.
struct EventTally {
    int all = 0, finished = 0, urgent = 0, finishedUrgent = 0, important = 0, finishedImportant = 0;
    void add(TaskLevel level, bool done);

    static bool isUrgent(TaskLevel level);
    static bool isImportant(TaskLevel level);
};

// Focus periods: every period, the work time in all, and today's work
// periods, their work time and the periods given up today. A period belongs
// to the day it starts on.
struct FocusTally {
    int all = 0;
    qint64 allWorkMs = 0;
    int todayWork = 0;
    qint64 todayWorkMs = 0;
    int todayCancelled = 0;

    // Today is [todayFromMs, todayToMs).
    FocusTally(qint64 todayFromMs, qint64 todayToMs) : todayFromMs_(todayFromMs), todayToMs_(todayToMs) {}
    void add(const TomatoManager::Facts& period);

private:
    qint64 todayFromMs_;
    qint64 todayToMs_;
};
