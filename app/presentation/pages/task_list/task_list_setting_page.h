#pragma once
#include <QList>
#include <QWidget>

#include "presentation/widgets/setting_model.h"

class SettingListItemWidget;
class SettingsPageFrame;

// The display options of every event list, kept in the profile's list
// settings: hiding and sinking done events, and the order. Every tap is
// stored at once; the rows are read from the stored profile at every build,
// and the page builds again on every saved profile.
class TaskListSettingPage : public QWidget {
    Q_OBJECT
public:
    // Item ids.
    static constexpr int kHideDone = 30000;
    static constexpr int kSinkDone = 30001;
    static constexpr int kDefaultSort = 20200;
    static constexpr int kStartTimeAsc = 20201;
    static constexpr int kAddTimeDesc = 20202;

    explicit TaskListSettingPage(QWidget* parent = nullptr);

    // The two groups for the stored profile.
    static QList<SettingModel> settingModels();
    // Applies a tap on the item `id` and stores the profile.
    void onItemTap(int id);
    const QList<SettingListItemWidget*>& rows() const { return rows_; }

private:
    void rebuild();

    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> rows_;
};
