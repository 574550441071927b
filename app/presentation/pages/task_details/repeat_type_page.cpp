/*
 * Lists the controller's repeat types and passes whichever row is tapped to setCurTaskRepeatModel;
 * apply always returns true, so every tap closes the page.
 */
#include "presentation/pages/task_details/repeat_type_page.h"

#include "presentation/pages/task_details/task_controller.h"

RepeatTypePage::RepeatTypePage(std::shared_ptr<TaskController> controller, QWidget* parent)
    : ChoiceListPage(QStringLiteral("repeat"), std::move(controller), parent) {
    setObjectName(QStringLiteral("repeat_type_page"));
    // The subclass must build its own rows because the base constructor cannot call the overridden
    // rows().
    rebuild();
}

QList<SettingItemModel> RepeatTypePage::rows() { return controller_->repeatTypeItems(); }

bool RepeatTypePage::apply(const SettingItemModel& row) {
    controller_->setCurTaskRepeatModel(row);
    return true;
}
