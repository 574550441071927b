#pragma once
#include <QList>
#include <QWidget>

#include "presentation/widgets/setting_model.h"

namespace audio {
class Player;
}

class QLabel;
class SettingListItemWidget;
class SettingsPageFrame;

// The sound of the reminder notifications, from the built-in sounds. The
// choice is stored at once and previewed with the page's own player, so a
// background loop of the focus timer plays on meanwhile. The player is made
// at the first preview: opening the page loads no media code.
class NotificationSoundPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSystem = 40000;
    static constexpr int kFirstSound = 40001;
    static constexpr int kLastSound = 40008;
    static inline const QString kSystemSound = QStringLiteral("system_sound");

    explicit NotificationSoundPage(QWidget* parent = nullptr);
    ~NotificationSoundPage() override;

    // The stored name of each row, by id.
    static QString storedName(int id);
    // The group for the stored profile: an empty heading and nine rows; a
    // row is ticked when the stored name begins with its own.
    static QList<SettingModel> settingModels();
    // The bundled file of a reminder sound (a resource path).
    static QString soundResource(const QString& name);

    // A tap on a row: store, redraw, preview.
    void onItemTap(int id);
    // The system's notification settings; the desktop has no such page.
    void openSystemSettings();

    const QList<SettingListItemWidget*>& rows() const { return rows_; }
    SettingListItemWidget* row(int id) const;
    // nullptr before the first preview, and when no player could be made.
    audio::Player* player() const { return player_; }
    QLabel* hint() const { return hint_; }

private:
    void rebuild();
    void preview(const QString& name);

    SettingsPageFrame* frame_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<SettingListItemWidget*> rows_;
    audio::Player* player_ = nullptr;
};
