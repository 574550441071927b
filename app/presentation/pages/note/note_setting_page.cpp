/*
 * Shows the notes' single setting as a switch in a settings frame and writes each flip into the
 * stored profile. The rows are rebuilt from the profile when the page is built, when the profile
 * changes and when the language changes, so the switch follows the stored value. onSwitch edits a
 * copy of the profile and hands it back to StorageController. The back button shows only when the
 * page sits on a navigator with something beneath it.
 */
#include "presentation/pages/note/note_setting_page.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_updates.h"

NoteSettingPage::NoteSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noteSettingPage"));
    frame_ = new SettingsPageFrame(this, TranslationService::tr("note_setting"));
    bar_ = frame_->titleBar();
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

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
    // A missing profile or note config reads as off.
    item.onOff = profile && profile->noteConfig && profile->noteConfig->multiRowsDisplay;
    return {{TranslationService::tr("setting"), QString(), {item}, SettingLayoutType::LIST}};
}

void NoteSettingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Nothing to go back to in the detail side of the split view, which
    // only ever replaces its page.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // Shown alone as the root of a navigator (depth 1) the button hides; pushed onto another
    // navigator at depth 2 it shows.
    bar_->backButton()->setVisible(nav && nav->id() != AppGetNavigation::kNoteDetailId && nav->depth() > 1);
}

void NoteSettingPage::rebuild() {
    // rows_ is emptied with the frame, so rows() lists only the widgets of this build.
    frame_->clear();
    rows_.clear();
    for (const SettingModel& group : settingModels()) {
        frame_->addHeading(group.header);
        // Taps on the row do nothing; the switch acts.
        rows_ << frame_->addRows(group.items, {},
                                 [this](const SettingItemModel& changed, bool on) { onSwitch(changed.id, on); });
    }
    // The stretch keeps the rows at the top of the page.
    frame_->content()->addStretch(1);
}

void NoteSettingPage::onSwitch(int id, bool on) {
    if (id != kMultiRowsDisplay) return;
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    // A profile without a note config gets a default one, so the first flip on a fresh profile
    // still stores.
    if (!profile->noteConfig) profile->noteConfig = NoteConfig();
    profile->noteConfig->multiRowsDisplay = on;
    storage.setProfile(profile);
}
