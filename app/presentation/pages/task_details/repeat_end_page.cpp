/*
 * Offers a choice to end a repeat never or on a date. Never clears the rule. To-date opens a date
 * picker limited to the event's start up to kLastDay, and stores the end at 23:59:59 local time of
 * the chosen day.
 */
#include "presentation/pages/task_details/repeat_end_page.h"

#include <algorithm>

#include "core/utils/date_time_utils.h"
#include "presentation/pages/task_details/task_controller.h"
#include "presentation/widgets/date_time_picker.h"

const QDate RepeatEndPage::kLastDay = QDate(3000, 1, 1);

RepeatEndPage::RepeatEndPage(std::shared_ptr<TaskController> controller, QWidget* parent)
    : ChoiceListPage(QStringLiteral("stop_repeat"), std::move(controller), parent) {
    setObjectName(QStringLiteral("repeat_end_page"));
    // Called here because the base constructor cannot reach the overridden rows().
    rebuild();
}

QList<SettingItemModel> RepeatEndPage::rows() { return controller_->repeatEndItems(); }

bool RepeatEndPage::apply(const SettingItemModel& row) {
    if (row.id == TaskController::kRepeatEndNever) {
        controller_->repeatEndRule(std::nullopt);
        return true;
    }
    // Any other row closes the page without changing the rule.
    if (row.id != TaskController::kRepeatEndToDate) return true;
    const QDate start = controller_->startTimeLocal().date();
    // The picker opens on the current end date in local time, or on the start if there is none.
    // For example, with a start of 5 May and an old end of 1 May, max() opens it on 5 May.
    const QDate initial = controller_->repeatEndDate().value_or(controller_->startTimeLocal()).toLocalTime().date();
    const auto day = DateTimePicker::pickDate(this, std::max(initial, start), start, kLastDay);
    // A dismissed picker changes nothing.
    if (!day) return true;
    controller_->repeatEndRule(DateTimeUtils::localAt(*day, QTime(23, 59, 59)));
    return true;
}
