/*
 * Shows the profile's event list settings as two groups of selectable rows: the done-event
 * switches and the sort order. settingModels reads the stored TaskConfig each time it is called,
 * and rebuild clears the frame and lays out the groups again, both at start and on every
 * profileChanged. A tap changes the matching TaskConfig field and stores the profile with
 * setProfile; the rows are redrawn only by that rebuild, not by the tap itself.
 */
#include "presentation/pages/task_list/task_list_setting_page.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"

namespace {

SettingItemModel item(int id, const char* title, bool on, const char* desc = "") {
    SettingItemModel m;
    m.id = id;
    m.type = SettingItemType::SELECTABLE;
    m.title = TranslationService::tr(title);
    // An empty desc gives an empty QString instead of a translation; the two status rows have
    // none.
    m.desc = desc[0] ? TranslationService::tr(desc) : QString();
    m.onOff = on;
    return m;
}

}  // namespace

TaskListSettingPage::TaskListSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taskListSettingPage"));
    frame_ = new SettingsPageFrame(this, TranslationService::tr("task_list_setting"));
    connect(frame_->titleBar(), &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    rebuild();
}

QList<SettingModel> TaskListSettingPage::settingModels() {
    const TaskConfig c = StorageController::self().profile()->taskConfig;
    // Each sort row is on when showOrder equals its value, so the three rows act as one choice;
    // the status rows follow their own flags.
    return {
        {TranslationService::tr("status"),
         QString(),
         {item(kHideDone, "hide_done_task", c.hideDoneTasks),
          item(kSinkDone, "bottom_completed_task", c.sinkDoneTasks)},
         SettingLayoutType::LIST},
        {TranslationService::tr("sort"),
         QString(),
         {item(kDefaultSort, "default_sort", c.showOrder == ShowOrder::NO_ORDER, "default_sort_desc"),
          item(kStartTimeAsc, "start_time_asc", c.showOrder == ShowOrder::START_TIME_ASE, "start_time_asc_desc"),
          item(kAddTimeDesc, "add_time_asc", c.showOrder == ShowOrder::ADD_TIME_DESC, "add_time_asc_desc")},
         SettingLayoutType::LIST},
    };
}

void TaskListSettingPage::rebuild() {
    frame_->clear();
    rows_.clear();
    for (const SettingModel& group : settingModels()) {
        frame_->addHeading(group.header);
        // rows_ keeps the rows that each addRows call returns, and it is cleared together with the
        // frame, so it never holds rows from an earlier build.
        rows_ << frame_->addRows(group.items, [this](const SettingItemModel& tapped) { onItemTap(tapped.id); });
    }
    frame_->content()->addStretch(1);
}

void TaskListSettingPage::onItemTap(int id) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    TaskConfig& c = profile->taskConfig;
    // The two status rows flip their flag, while the sort rows set a fixed order, so tapping the
    // selected one again changes nothing. An unknown id still stores the profile unchanged.
    switch (id) {
    case kHideDone: c.hideDoneTasks = !c.hideDoneTasks; break;
    case kSinkDone: c.sinkDoneTasks = !c.sinkDoneTasks; break;
    case kDefaultSort: c.showOrder = ShowOrder::NO_ORDER; break;
    case kStartTimeAsc: c.showOrder = ShowOrder::START_TIME_ASE; break;
    case kAddTimeDesc: c.showOrder = ShowOrder::ADD_TIME_DESC; break;
    default: break;
    }
    storage.setProfile(profile);
}
