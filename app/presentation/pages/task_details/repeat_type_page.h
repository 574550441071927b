#pragma once
#include "presentation/pages/task_details/choice_list_page.h"

// The repeat type picker: never, daily, weekly, monthly, yearly.
class RepeatTypePage : public ChoiceListPage {
    Q_OBJECT
public:
    explicit RepeatTypePage(std::shared_ptr<TaskController> controller, QWidget* parent = nullptr);

protected:
    QList<SettingItemModel> rows() override;
    bool apply(const SettingItemModel& row) override;
};
