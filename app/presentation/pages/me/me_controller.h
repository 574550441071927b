#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/providers/parse_manager.h"
#include "presentation/widgets/setting_model.h"

// The personal page's setting groups and the header's login badge.
//
// Registered lazily by start-up's wiring (built by `create`), found by
// `self()`; the
// groups are filled once when it is built and never change afterwards.
class MeController : public QObject {
    Q_OBJECT
public:
    // Item ids; each selects the item's icon and the personal page's action.
    enum ItemId {
        kThemeStyle = 11014,
        kLanguage = 10010,
        kRemindList = 10007,
        kRecycleBin = 20101,
        kStatistics = 21001,
        kMorningEveningReminder = 10003,
        kPersonalizedSkin = 10011,
        kReminderSound = 10009,
        kQuadrantSetting = 20002,
        kTaskListSetting = 20003,
        kTagsManager = 10008,
        kSync = 10012,
        kFeedback = 12010,
        kTutorial = 12040,
        kEvaluate = 12011,
        kMakeFriends = 12012,
        kShare = 12009,
        kAbout = 12017,
    };

    // `versionText` is what the about item shows.
    explicit MeController(QString versionText, QObject* parent = nullptr);

    // A controller with its groups filled, the about item showing the
    // version of `package`.
    static std::unique_ptr<MeController> create(const ParseManager::ClientIdentity& package);
    // The registered instance, built now if needed.
    static MeController& self();

    // Empty until onStart has run.
    const QList<SettingModel>& list() const { return list_; }
    // Fills the groups; later calls change nothing.
    void onStart();

    // The four groups, the about item showing `versionText`.
    static QList<SettingModel> groups(const QString& versionText);
    // "v" + version + "+" + build number.
    static QString versionText(const ParseManager::ClientIdentity& package);

    // The login badge of a login type: the icon font's glyph (nothing for
    // `none`: no badge), its size and the badge's colour.
    static std::optional<char32_t> loginTypeIcon(LoginType type);
    static int loginTypeIconsSize(LoginType type);
    static QColor loginTypeIconsBackgroundColor(LoginType type);
    // The same for the current login type.
    std::optional<char32_t> loginTypeIcon() const;
    int loginTypeIconsSize() const;
    QColor loginTypeIconsBackgroundColor() const;

signals:
    void listChanged();

private:
    static LoginType currentLoginType();

    QString versionText_;
    QList<SettingModel> list_;
    bool started_ = false;
};
