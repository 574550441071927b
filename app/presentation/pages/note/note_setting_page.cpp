#include "presentation/pages/note/note_setting_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/view_updates.h"

NoteSettingPage::NoteSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noteSettingPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 0);

    bar_ = new PageTitleBar(TranslationService::tr("note_setting"), page);
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    column->addWidget(bar_);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 24);
    content_->setSpacing(0);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    outer->addWidget(new PersonalizedBackgroundContainer(page, true));

    // Every build reads the stored value: another window may have changed it.
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    followLanguage(this, [this] {
        bar_->setTitle(TranslationService::tr("note_setting"));
        rebuild();
    });
    rebuild();
}

QList<SettingModel> NoteSettingPage::settingModels() {
    const auto profile = StorageController::self().profile();
    SettingItemModel item;
    item.id = kMultiRowsDisplay;
    item.type = SettingItemType::SWITCH;
    item.title = TranslationService::tr("multi_rows_display");
    item.onOff = profile && profile->noteConfig && profile->noteConfig->multiRowsDisplay;
    return {{TranslationService::tr("setting"), QString(), {item}, SettingLayoutType::LIST}};
}

void NoteSettingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Nothing to go back to in the detail side of the split view, which
    // only ever replaces its page.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    bar_->backButton()->setVisible(nav && nav->id() != AppGetNavigation::kNoteDetailId && nav->depth() > 1);
}

void NoteSettingPage::rebuild() {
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
            // Taps on the row do nothing; the switch acts.
            auto* row = new SettingListItemWidget(
                index++, it, {}, SettingLayoutType::LIST,
                [this](const SettingItemModel& changed, bool on) { onSwitch(changed.id, on); }, nullptr, body_);
            row->setFixedHeight(SettingListItemWidget::kRowHeight);
            rows_ << row;
            content_->addWidget(row);
        }
    }
    content_->addStretch(1);
}

void NoteSettingPage::onSwitch(int id, bool on) {
    if (id != kMultiRowsDisplay) return;
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    if (!profile->noteConfig) profile->noteConfig = NoteConfig();
    profile->noteConfig->multiRowsDisplay = on;
    storage.setProfile(profile);
}
