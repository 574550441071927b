/*
 * Builds the data of the "me" settings page: grouped setting items, and the icon, size and
 * background colour for the current login type. create makes a controller with version text
 * "v<version>+<build>" and runs onStart, which fills the list once and emits listChanged. groups
 * drops items whose target is not configured and any group left empty. The login-type helpers come
 * as static forms taking a type, and as instance forms that read the current type.
 */
#include "presentation/pages/me/me_controller.h"

#include <memory>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "domain/user_controller.h"

namespace {

// Brand marks of the icon font that the icon table does not list.
constexpr char32_t kWeChatGlyph = 0xF5F3;
constexpr char32_t kAppleGlyph = 0xEC17;

// Builds one item with the given id and title key; the type defaults to NORMAL and the description
// to empty.
SettingItemModel item(int id, const char* title, SettingItemType type = SettingItemType::NORMAL,
                      const QString& desc = {}) {
    SettingItemModel m;
    m.id = id;
    m.type = type;
    m.title = QString::fromLatin1(title);
    m.desc = desc;
    return m;
}

}  // namespace

MeController::MeController(QString versionText, QObject* parent)
    : QObject(parent), versionText_(std::move(versionText)) {}

// onStart runs before the controller is returned, so its list is filled from the start.
std::unique_ptr<MeController> MeController::create(const ParseManager::ClientIdentity& package) {
    auto c = std::make_unique<MeController>(versionText(package));
    c->onStart();
    return c;
}

// Returns the instance registered with Get.
MeController& MeController::self() { return Get::require<MeController>(); }

void MeController::onStart() {
    // A second call keeps the list and emits nothing.
    if (started_) return;
    started_ = true;
    list_ = groups(versionText_);
    emit listChanged();
}

QString MeController::versionText(const ParseManager::ClientIdentity& package) {
    // Version "1.2.0" with build "45" gives "v1.2.0+45", which the About item shows as its
    // description.
    return QStringLiteral("v") + package.version + QLatin1Char('+') + package.buildNumber;
}

QList<SettingModel> MeController::groups(const QString& versionText) {
    using T = SettingItemType;
    // Each group holds a title key (empty for the second), an empty second string, its items and a
    // layout; only the first group uses a grid.
    QList<SettingModel> list = {
        {QStringLiteral("basic_features"),
         QString(),
         {item(kThemeStyle, "theme_style"), item(kLanguage, "change_language"), item(kRemindList, "remind_list"),
          item(kRecycleBin, "recycle_bin"), item(kMorningEveningReminder, "morning_evening_reminder"),
          // The statistics page has no main tab of its own: it is reached here.
          item(kStatistics, "data_statistics")},
         SettingLayoutType::GRID},
        {QString(),
         QString(),
         {item(kPersonalizedSkin, "personalized_skin"), item(kReminderSound, "custom_reminder_sound"),
          // The settings of the board, the event lists and the tags are
          // reached here too: the board's minimal style shows no tools, and
          // the others have no other way in.
          item(kQuadrantSetting, "four_quadrant_setting"), item(kTaskListSetting, "task_list_setting"),
          item(kTagsManager, "tags_manager"), item(kSync, "synchronize_data_between_multiple_devices", T::CUSTOM)},
         SettingLayoutType::LIST},
        {QStringLiteral("support_encourage"), QString(), {item(kFeedback, "tu_ge_cao")}, SettingLayoutType::LIST},
        {QStringLiteral("others"),
         QString(),
         {item(kTutorial, "tutorial"), item(kEvaluate, "evaluate_encourage_me"),
          item(kMakeFriends, "add_wechat_friends_improve_me"), item(kShare, "like_to_share"),
          item(kAbout, "about_me", T::NORMAL, versionText)},
         SettingLayoutType::LIST},
    };
    // Items that lead to an address of the maker show only when it is
    // configured, the store rating only where the platform has a store; a
    // group left empty goes too.
    const AppConfig& config = AppConfig::current();
    // An address counts as set only if it is valid and not empty.
    auto configured = [](const QUrl& url) { return url.isValid() && !url.isEmpty(); };
    // Store rating shows only if the host has a handler for the store review key.
    const bool storeReview = HostServices::hasHandler(QString::fromLatin1(hostabi::keys::kStoreReview));
    for (SettingModel& group : list) {
        // Removes feedback, contact or rating items whose target is missing, keeping the order of
        // the rest.
        group.items.removeIf([&](const SettingItemModel& it) {
            return (it.id == kFeedback && !configured(config.feedbackUrl)) ||
                   (it.id == kMakeFriends && !configured(config.wechatUrl)) || (it.id == kEvaluate && !storeReview);
        });
    }
    // If no feedback address is set, support_encourage loses its only item and the group is
    // dropped, leaving three groups.
    list.removeIf([](const SettingModel& group) { return group.items.isEmpty(); });
    return list;
}

// Email takes its glyph from the icon table, the two brands their constants; none has no icon.
std::optional<char32_t> MeController::loginTypeIcon(LoginType type) {
    switch (type) {
    case LoginType::email: return IconUtils::glyph(QStringLiteral("mail"));
    case LoginType::wechat: return kWeChatGlyph;
    case LoginType::apple: return kAppleGlyph;
    case LoginType::none: break;
    }
    return std::nullopt;
}

// Sizes are 12 for email and 15 for the brands; none gives 0.
int MeController::loginTypeIconsSize(LoginType type) {
    switch (type) {
    case LoginType::email: return 12;
    case LoginType::wechat:
    case LoginType::apple: return 15;
    case LoginType::none: break;
    }
    return 0;
}

// None gives transparent, so no background shows.
QColor MeController::loginTypeIconsBackgroundColor(LoginType type) {
    switch (type) {
    case LoginType::email: return QColor::fromRgba(AppColors::colorBlue);
    case LoginType::wechat: return QColor::fromRgba(AppColors::colorGreen);
    case LoginType::apple: return QColor::fromRgba(0xFF303030u);
    case LoginType::none: break;
    }
    return Qt::transparent;
}

// Without a registered UserController the type is none, so each helper returns its none result.
LoginType MeController::currentLoginType() {
    UserController* users = Get::find<UserController>();
    return users ? users->loginType() : LoginType::none;
}

// The instance forms read the login type again on every call.
std::optional<char32_t> MeController::loginTypeIcon() const { return loginTypeIcon(currentLoginType()); }
int MeController::loginTypeIconsSize() const { return loginTypeIconsSize(currentLoginType()); }
QColor MeController::loginTypeIconsBackgroundColor() const { return loginTypeIconsBackgroundColor(currentLoginType()); }
