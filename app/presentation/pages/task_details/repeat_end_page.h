#pragma once
#include "presentation/pages/task_details/choice_list_page.h"

// The repeat end picker: never, or to a date chosen from the event's start
// on (the rule then ends at 23:59:59 of that day). Dismissing the date
// picker keeps the end as it was.
class RepeatEndPage : public ChoiceListPage {
    Q_OBJECT
public:
    explicit RepeatEndPage(std::shared_ptr<TaskController> controller, QWidget* parent = nullptr);

    static const QDate kLastDay;

protected:
    QList<SettingItemModel> rows() override;
    bool apply(const SettingItemModel& row) override;
};
