#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/setting_model.h"

class SettingListItemWidget;
class SettingsPageFrame;

// The focus timer's settings: the tutorial, the daily target, the work and
// rest lengths, the count-down display and the pausing of the background
// sound while the window is in the background. Rows are read from the
// profile at every build; the page builds again on every saved profile.
class TomatoSettingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTutorial = 10200;
    static constexpr int kDailyTarget = 10100;
    static constexpr int kWorkLength = 10101;
    static constexpr int kRestLength = 10102;
    static constexpr int kCountdown = 10110;
    static constexpr int kPauseMusic = 10111;
    static inline const QString kTutorialPath = QStringLiteral("/mvlist-docs/tomato.html");

    explicit TomatoSettingPage(QWidget* parent = nullptr);

    // The groups for the stored profile.
    static QList<SettingModel> settingModels();
    // The values each picker offers (seconds for the lengths).
    static QList<int> pickerValues(int id);
    // What a row or a picker shows for `value`.
    static QString valueText(int id, int value);

    // A tap on the row `id`: a picker, or the tutorial.
    void onItemTap(int id);
    void onSwitch(int id, bool on);
    // Stores a picked value and saves the profile.
    static void store(int id, int value);

    const QList<SettingListItemWidget*>& rows() const { return rows_; }
    SettingListItemWidget* row(int id) const;
    // The picker shown last, while it is open.
    AppDialog* picker() const;

private:
    void rebuild();

    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> rows_;
    QPointer<AppDialog> picker_;
};
