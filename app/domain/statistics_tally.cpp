/*
 * Counts events by urgency and importance, and counts focus periods overall and within today's
 * bounds.
 */
#include "domain/statistics_tally.h"

bool EventTally::isUrgent(TaskLevel level) { return level == TaskLevel::IMP_UGT || level == TaskLevel::UGT_NO_IMP; }
bool EventTally::isImportant(TaskLevel level) { return level == TaskLevel::IMP_UGT || level == TaskLevel::IMP_NO_UGT; }

void EventTally::add(TaskLevel level, bool done) {
    ++all;
    // done adds 1 or 0. IMP_UGT counts toward both urgent and important.
    finished += done;
    if (isUrgent(level)) {
        ++urgent;
        finishedUrgent += done;
    }
    if (isImportant(level)) {
        ++important;
        finishedImportant += done;
    }
}

void FocusTally::add(const TomatoManager::Facts& period) {
    const bool working = period.type == TomatoType::WORKING;
    const bool today = period.startMs >= todayFromMs_ && period.startMs < todayToMs_;
    // A missing workDuration counts as 0 ms.
    const qint64 ms = period.workDuration.value_or(0);
    ++all;
    if (working) allWorkMs += ms;
    if (today && working) {
        ++todayWork;
        todayWorkMs += ms;
    }
    // Cancelled periods today count whatever their type.
    if (today && period.status == TomatoState::CANCEL) ++todayCancelled;
}
