#include "presentation/pages/task_list/task_list_setting_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

SettingItemModel item(int id, const char* title, bool on, const char* desc = "") {
    SettingItemModel m;
    m.id = id;
    m.type = SettingItemType::SELECTABLE;
    m.title = TranslationService::tr(title);
    m.desc = desc[0] ? TranslationService::tr(desc) : QString();
    m.onOff = on;
    return m;
}

}  // namespace

TaskListSettingPage::TaskListSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taskListSettingPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 0);

    auto* bar = new PageTitleBar(TranslationService::tr("task_list_setting"), page);
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    column->addWidget(bar);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 24);
    content_->setSpacing(0);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    outer->addWidget(new PersonalizedBackgroundContainer(page, true));

    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    rebuild();
}

QList<SettingModel> TaskListSettingPage::settingModels() {
    const TaskConfig c = StorageController::self().profile()->taskConfig;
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
    clearLayout(content_);
    rows_.clear();
    for (const SettingModel& group : settingModels()) {
        auto* header = new QLabel(group.header, body_);
        QFont f = header->font();
        f.setPixelSize(16);
        f.setBold(true);
        header->setFont(f);
        header->setContentsMargins(4, 16, 4, 8);
        content_->addWidget(header);
        int index = 0;
        for (const SettingItemModel& it : group.items) {
            auto* row = new SettingListItemWidget(
                index++, it, [this](const SettingItemModel& tapped) { onItemTap(tapped.id); }, SettingLayoutType::LIST,
                {}, nullptr, body_);
            row->setFixedHeight(SettingListItemWidget::kRowHeight);
            rows_ << row;
            content_->addWidget(row);
        }
    }
    content_->addStretch(1);
}

void TaskListSettingPage::onItemTap(int id) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    TaskConfig& c = profile->taskConfig;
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
