#pragma once
#include <QList>

#include "presentation/routes/route_page.h"
#include "presentation/widgets/setting_model.h"

class SettingListItemWidget;
class SettingsPageFrame;

// Entries that open the statistics, each main feature as a screen of its
// own and the pending reminders, all over the whole window.
class DiscoverPage : public RoutePage {
    Q_OBJECT
public:
    enum ItemId {
        kDataStatistics = 21001,
        kTomato = 20001,
        kFourQuadrant = 20002,
        kTaskList = 20003,
        kCalendar = 20004,
        kSchedule = 20005,
        kNote = 20006,
        kRemindList = 10007,
    };

    explicit DiscoverPage(QWidget* parent = nullptr);

    static QList<SettingModel> groups();
    // The page an entry opens; null for any other id.
    static QWidget* buildPage(int id);
    void onTap(int id);

    SettingListItemWidget* item(int id) const;
    const QList<SettingListItemWidget*>& items() const { return items_; }

private:
    void rebuild();

    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> items_;
};
