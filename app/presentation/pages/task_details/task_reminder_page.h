#pragma once
#include "presentation/pages/task_details/choice_list_page.h"

// The reminder picker: none, at the start, or 5 minutes to 1 week before.
class TaskReminderPage : public ChoiceListPage {
    Q_OBJECT
public:
    explicit TaskReminderPage(std::shared_ptr<TaskController> controller, QWidget* parent = nullptr);

protected:
    QList<SettingItemModel> rows() override;
    bool apply(const SettingItemModel& row) override;
};
