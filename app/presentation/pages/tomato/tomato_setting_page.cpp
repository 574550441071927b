/*
 * Builds the focus timer's settings list from the stored profile's pomodoro config and writes taps
 * and switches back to it. settingModels turns the config into two groups, and rebuild hands them
 * to the frame and keeps the rows it gets back. rebuild runs again whenever the storage emits
 * profileChanged, so the rows are read from the profile again. A tap on a value row opens a
 * NumberPicker over pickerValues, formatted by valueText, and the chosen value goes through store.
 * A switch goes through onSwitch. Both change the profile taken from storage and save it with
 * setProfile.
 */
#include "presentation/pages/tomato/tomato_setting_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/tomato/number_picker.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"

namespace {

// The title is a translation key and is translated here. The description arrives already
// formatted, and `on` only matters for SWITCH rows.
SettingItemModel item(int id, SettingItemType type, const char* title, const QString& desc, bool on = false) {
    SettingItemModel m;
    m.id = id;
    m.type = type;
    m.title = TranslationService::tr(title);
    m.desc = desc;
    m.onOff = on;
    return m;
}

// These are the same keys settingModels uses as row titles, so a picker's title matches its row.
// Ids without a picker get an empty key.
const char* titleKey(int id) {
    switch (id) {
    case TomatoSettingPage::kDailyTarget: return "daily_pomodoro_target";
    case TomatoSettingPage::kWorkLength: return "pomodoro_time";
    case TomatoSettingPage::kRestLength: return "rest_time";
    default: return "";
    }
}

}  // namespace

TomatoSettingPage::TomatoSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tomatoSettingPage"));
    frame_ = new SettingsPageFrame(this, TranslationService::tr("pomodoro_setting"));
    // back2 is given this page, so it closes the top page of the navigator holding this page;
    // outside every navigator it uses the remembered one.
    connect(frame_->titleBar(), &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    // This also fires for saves made by this page's own store and onSwitch, if the storage reports
    // them, so the rows then show the value just picked.
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    rebuild();
}

// The lengths are seconds: work runs from 1200 to 3600 in steps of 300 (20 to 60 minutes), and
// rest starts at 300 (5 minutes). Other ids get an empty list, and onItemTap reads that as "no
// picker".
QList<int> TomatoSettingPage::pickerValues(int id) {
    switch (id) {
    case kDailyTarget: return NumberPicker::values(2, 8, 1);
    case kWorkLength: return NumberPicker::values(1200, 3600, 300);
    case kRestLength: return NumberPicker::values(300, 3600, 300);
    default: return {};
    }
}

QString TomatoSettingPage::valueText(int id, int value) {
    // Every id other than the daily target is treated as seconds and shown in whole minutes by
    // integer division: 1500 gives "25 min" and 90 gives "1 min".
    if (id == kDailyTarget) return QString::number(value) + TranslationService::tr("ge");
    return QString::number(value / 60) + QStringLiteral(" min");
}

QList<SettingModel> TomatoSettingPage::settingModels() {
    // The config is copied once per call, so all rows of one build show the same moment of the
    // profile.
    const PomodoroConfig c = StorageController::self().profile()->pomodoroConfig;
    using T = SettingItemType;
    return {
        {TranslationService::tr("tutorial"),
         QString(),
         {item(kTutorial, T::NORMAL, "tutorial_tomato", QString())},
         SettingLayoutType::LIST},
        {TranslationService::tr("tools_setting"),
         QString(),
         {item(kDailyTarget, T::NORMAL, "daily_pomodoro_target", valueText(kDailyTarget, c.dailyTargetCount)),
          item(kWorkLength, T::NORMAL, "pomodoro_time", valueText(kWorkLength, c.workDuring)),
          item(kRestLength, T::NORMAL, "rest_time", valueText(kRestLength, c.restDuring)),
          item(kCountdown, T::SWITCH, "tomato_time_countdown", QString(), c.isCountdown),
          item(kPauseMusic, T::SWITCH, "pause_focus_music", QString(), c.isPauseInBackgroundFocusMusic)},
         SettingLayoutType::LIST},
    };
}

void TomatoSettingPage::rebuild() {
    frame_->clear();
    // rows_ is emptied together with the frame, so row() only searches the rows of the current
    // build.
    rows_.clear();
    for (const SettingModel& group : settingModels()) {
        frame_->addHeading(group.header);
        // The callbacks pass on only the item's id; onItemTap and onSwitch read everything else
        // from the profile.
        rows_ << frame_->addRows(
            group.items, [this](const SettingItemModel& tapped) { onItemTap(tapped.id); },
            [this](const SettingItemModel& changed, bool on) { onSwitch(changed.id, on); });
    }
    // The stretch after the last group keeps the rows at the top of the page.
    frame_->content()->addStretch(1);
}

// This is a linear search that returns the first row with that id. It gives nullptr for an id that
// is not in the current build.
SettingListItemWidget* TomatoSettingPage::row(int id) const {
    for (SettingListItemWidget* r : rows_)
        if (r->item().id == id) return r;
    return nullptr;
}

AppDialog* TomatoSettingPage::picker() const { return picker_; }

// The method is static and reads the profile fresh, so the picker's callback, which captures only
// the id, can save without this page. Unknown ids return before setProfile, so nothing is saved
// for them.
void TomatoSettingPage::store(int id, int value) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    PomodoroConfig& c = profile->pomodoroConfig;
    switch (id) {
    case kDailyTarget: c.dailyTargetCount = value; break;
    case kWorkLength: c.workDuring = value; break;
    case kRestLength: c.restDuring = value; break;
    default: return;
    }
    storage.setProfile(profile);
}

void TomatoSettingPage::onItemTap(int id) {
    if (id == kTutorial) {
        // Our own help page when no web site is configured.
        const QUrl url = CommonWebPage::siteUrl(kTutorialPath);
        // The tutorial opens in the navigator holding this page. Outside every navigator it uses
        // the focus timer's own id; if no such navigator is registered, to2 fails and builds
        // nothing.
        const Navigator* nav = AppGetNavigation::navigatorOf(this);
        AppGetNavigation::to2(
            [url] {
                auto* web = new CommonWebPage(TranslationService::tr("tutorial_tomato"), url,
                                              QStringLiteral("tomato_help"));
                // The web page's back button closes the web page itself in whichever navigator
                // shows it.
                QObject::connect(web, &CommonWebPage::backRequested, web, [web] { AppGetNavigation::back2(web); });
                return web;
            },
            nav ? nav->id() : std::optional<int>(TomatoPage::kNavigatorId));
        return;
    }
    const QList<int> values = pickerValues(id);
    // Switch rows and unknown ids stop here; their changes arrive through onSwitch instead.
    if (values.isEmpty()) return;
    const PomodoroConfig c = StorageController::self().profile()->pomodoroConfig;
    // Only the three picker ids get this far, so the last branch is reached only for kRestLength.
    const int current = id == kDailyTarget ? c.dailyTargetCount : id == kWorkLength ? c.workDuring : c.restDuring;
    // picker_ is a QPointer, so picker() reads null once the dialog is destroyed.
    picker_ = NumberPicker::open(
        this, TranslationService::tr(titleKey(id)), values, current, [id](int v) { return valueText(id, v); },
        [id](int v) { store(id, v); });
}

// Only the two switch ids save; any other id returns before setProfile.
void TomatoSettingPage::onSwitch(int id, bool on) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    if (id == kCountdown)
        profile->pomodoroConfig.isCountdown = on;
    else if (id == kPauseMusic)
        profile->pomodoroConfig.isPauseInBackgroundFocusMusic = on;
    else
        return;
    storage.setProfile(profile);
}
