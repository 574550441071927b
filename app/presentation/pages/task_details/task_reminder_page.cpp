/*
 * Shows the controller's reminder choices as a ChoiceListPage under the key "reminder". The picked
 * row goes to the controller's setupReminder, and the page is filled once during construction.
 */
#include "presentation/pages/task_details/task_reminder_page.h"

#include "presentation/pages/task_details/task_controller.h"

TaskReminderPage::TaskReminderPage(std::shared_ptr<TaskController> controller, QWidget* parent)
    : ChoiceListPage(QStringLiteral("reminder"), std::move(controller), parent) {
    setObjectName(QStringLiteral("task_reminder_page"));
    rebuild();
}

QList<SettingItemModel> TaskReminderPage::rows() { return controller_->taskReminderItems(); }

bool TaskReminderPage::apply(const SettingItemModel& row) {
    controller_->setupReminder(row);
    return true;
}
