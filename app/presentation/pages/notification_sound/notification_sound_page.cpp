/*
 * Lists the built-in reminder sounds as selectable rows, stores the tapped sound's name in the
 * profile and plays it as a preview. The kRows table ties each row id to a translation key for its
 * title and to the name stored in the profile; storedName and settingModels both read it. The rows
 * are rebuilt on profile, language and theme changes. The hint below them makes its middle text a
 * link to the system notification settings only when the host has a handler. One player, made at
 * the first preview, is reused, stopped before each new preview and stopped when the page is
 * destroyed.
 */
#include "presentation/pages/notification_sound/notification_sound_page.h"

#include "core/host/host_services.h"

#include <QLabel>
#include <QVBoxLayout>

#include "audio/player.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_audio.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// One row: its id, the translation key of its title and the name stored in the profile, which is
// also the sound file's base name.
struct Row {
    int id;
    const char* title;
    const char* stored;
};
const Row kRows[] = {
    {NotificationSoundPage::kSystem, "system_default", "system_sound"},
    {40001, "piano", "gangqin"},
    {40002, "erhu", "game_erhu"},
    {40003, "king_of_glory_liu_bang", "liubang"},
    {40004, "king_of_glory_sun_shang_xiang", "sunshangxiang"},
    {40005, "king_of_glory_da_ji", "daji"},
    {40006, "king_of_glory_wu_ze_tian", "wuzetian"},
    {40007, "king_of_glory_sun_wu_kong", "sunwukong"},
    {40008, "king_of_glory_han_xin", "hanxin"},
};

}  // namespace

NotificationSoundPage::NotificationSoundPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationSoundPage"));
    frame_ = new SettingsPageFrame(this, TranslationService::tr("custom_reminder_sound"));
    connect(frame_->titleBar(), &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

NotificationSoundPage::~NotificationSoundPage() {
    // Leaving the page ends its preview.
    if (player_) player_->stop();
}

QString NotificationSoundPage::storedName(int id) {
    for (const Row& r : kRows)
        if (r.id == id) return QLatin1String(r.stored);
    return {};
}

QString NotificationSoundPage::soundResource(const QString& name) {
    // The piano row's stored name "gangqin" gives ":/lib/assets/sounds/gangqin.mp3".
    return QStringLiteral(":/lib/assets/sounds/") + name + QStringLiteral(".mp3");
}

QList<SettingModel> NotificationSoundPage::settingModels() {
    const QString stored = StorageController::self().profile()->notificationSoundName;
    SettingModel group;
    group.layoutType = SettingLayoutType::LIST;
    for (const Row& r : kRows) {
        SettingItemModel item;
        item.id = r.id;
        item.type = SettingItemType::SELECTABLE;
        item.title = TranslationService::tr(r.title);
        // Ticked by prefix, so a stored name that merely begins with a row's name also ticks that
        // row.
        item.onOff = stored.startsWith(QLatin1String(r.stored));
        group.items << item;
    }
    return {group};
}

void NotificationSoundPage::rebuild() {
    frame_->clear();
    rows_.clear();
    // hint_ stays null until the new label is made below.
    hint_ = nullptr;
    QWidget* body = frame_->body();
    QVBoxLayout* content = frame_->content();
    for (const SettingModel& group : settingModels()) {
        // The one group has no title; the line keeps its spacing.
        auto* header = new QLabel(group.header, body);
        header->setContentsMargins(4, 8, 4, 8);
        content->addWidget(header);
        rows_ << frame_->addRows(group.items, [this](const SettingItemModel& tapped) { onItemTap(tapped.id); });
    }
    hint_ = new QLabel(body);
    hint_->setObjectName(QStringLiteral("soundHint"));
    hint_->setWordWrap(true);
    hint_->setTextFormat(Qt::RichText);
    hint_->setContentsMargins(4, 16, 4, 0);
    QFont f = hint_->font();
    f.setPixelSize(14);
    hint_->setFont(f);
    // The hint's text colour comes from the theme, which is why a theme change rebuilds the page.
    const QString text = ViewPalette::onSurface(this).name();
    // The notification settings are a link only where the platform opens them.
    const bool canOpen = HostServices::hasHandler(QString::fromLatin1(hostabi::keys::kSystemSettings));
    // Each translated piece is HTML-escaped because the label renders rich text, so characters
    // such as < or & show as written.
    const QString link = TranslationService::tr("sound_not_work_text2").toHtmlEscaped();
    hint_->setText(QStringLiteral("<span style=\"color:%1\">%2%3%4</span>")
                       .arg(text, TranslationService::tr("sound_not_work_text1").toHtmlEscaped(),
                            canOpen ? QStringLiteral("<a href=\"settings\" style=\"color:#2196F3\">%1</a>").arg(link)
                                    : link,
                            TranslationService::tr("sound_not_work_text3").toHtmlEscaped()));
    // The link's handler is connected to each new label, and only when the link exists.
    if (canOpen) connect(hint_, &QLabel::linkActivated, this, [this] { openSystemSettings(); });
    content->addWidget(hint_);
    content->addStretch(1);
}

SettingListItemWidget* NotificationSoundPage::row(int id) const {
    for (SettingListItemWidget* r : rows_)
        if (r->item().id == id) return r;
    return nullptr;
}

void NotificationSoundPage::onItemTap(int id) {
    const QString name = storedName(id);
    if (name.isEmpty()) return;
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    profile->notificationSoundName = name;
    // Saving publishes the profile, which redraws the rows.
    storage.setProfile(profile);
    // The preview comes after the choice is stored, so a failed preview still keeps the choice.
    preview(name);
}

void NotificationSoundPage::preview(const QString& name) {
    // Any running preview stops first, so choosing the system sound silences the previous one.
    if (player_) player_->stop();
    // The system's own sound is the platform's; there is nothing to play here.
    if (name == kSystemSound) return;
    const QString file = AppAudio::resourceFile(soundResource(name),
                                                QStringLiteral("sounds/") + name + QStringLiteral(".mp3"));
    // An empty path means the sound could not be found; it is logged and nothing plays.
    if (file.isEmpty()) {
        Log::e(QStringLiteral("Reminder sound: cannot load %1").arg(soundResource(name)));
        return;
    }
    // The player is made once, with the page as its parent, and its error signal is connected once
    // so that playback errors are logged.
    if (!player_) {
        player_ = audio::createPlayer(this);
        // If no player can be made, player_ stays null and the next preview tries again.
        if (!player_) {
            Log::e(QStringLiteral("Reminder sound: cannot play %1: there is no audio player").arg(name));
            return;
        }
        connect(player_, &audio::Player::errorOccurred, this,
                [](const QString& message) { Log::e(QStringLiteral("Reminder sound: cannot play: %1").arg(message)); });
    }
    player_->setSource(file);
    player_->play();
}

void NotificationSoundPage::openSystemSettings() {
    // Asks the host's system settings handler to open the notification settings.
    HostServices::invoke(QString::fromLatin1(hostabi::keys::kSystemSettings), QStringLiteral("openNotificationSettings"));
}
