/*
 * Turns a tap on an agenda item's check button into a stored change. decide works on a copy of the
 * event and compares its completed dates before and after, so it writes nothing. apply acts on
 * that outcome: it shows a toast for DoneEarlier and Future, and writes a Saved change through the
 * TaskListController found by Get.
 */
#include "presentation/pages/calendar/calendar_tick.h"

#include <QStringList>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/task/done_earlier_text.h"
#include "presentation/widgets/toast_utils.h"

CalendarTick::Change CalendarTick::decide(const Task& task, const QDate& day) {
    Change change{Outcome::Unchanged, task};
    // Kept to compare with the copy's dates after the change, to catch a tap that alters nothing.
    const QStringList before = task.completedDates().value_or(QStringList());
    Task changed = task;
    if (!task.repeatRule().trimmed().isEmpty()) {
        // The day's first moment: today can be ticked at any hour.
        const QDateTime at = DateTimeUtils::localAt(day, QTime(0, 0));
        // The flag is the inverse of the day's current state, so a ticked day is unticked. A false
        // return from setCompletedAt is reported as Future.
        if (!changed.setCompletedAt(at, !task.isCompletedAt(at))) {
            change.outcome = Outcome::Future;
            return change;
        }
    } else {
        // A completed event for which isBeforeCompleted holds is left as it is, and only its toast
        // is shown.
        if (task.isCompleted() && task.isBeforeCompleted()) {
            change.outcome = Outcome::DoneEarlier;
            return change;
        }
        changed.setCompleted(!task.isCompleted());
    }
    // Equal dates return Outcome::Unchanged with the event as given, and nothing is written.
    if (changed.completedDates().value_or(QStringList()) == before) {
        Log::w(QStringLiteral("The calendar's tick of %1 on %2 changes nothing; not saved")
                   .arg(task.objectId(), day.toString(Qt::ISODate)));
        return change;
    }
    change.outcome = Outcome::Saved;
    change.task = changed;
    return change;
}

CalendarTick::Outcome CalendarTick::apply(const Task& task, const QDate& day, QWidget* context) {
    const Change change = decide(task, day);
    switch (change.outcome) {
    case Outcome::DoneEarlier:
        ToastUtils::showToast(doneEarlierText(task), ToastUtils::kDefaultToastMs, context);
        return change.outcome;
    case Outcome::Future:
        ToastUtils::showToast(TranslationService::tr("not_finish_future_tasks"), ToastUtils::kDefaultToastMs, context);
        return change.outcome;
    case Outcome::Unchanged:
    case Outcome::NotSaved: return change.outcome;
    case Outcome::Saved: break;
    }
    auto* lists = Get::find<TaskListController>();
    if (!lists) {
        Log::e(QStringLiteral("No event-list controller to save the calendar's tick"));
        return Outcome::NotSaved;
    }
    // A true result from showStoreFailure is reported as NotSaved. Its toast is shown over
    // `context`.
    if (showStoreFailure(lists->updateTask(change.task), context)) return Outcome::NotSaved;
    return Outcome::Saved;
}
