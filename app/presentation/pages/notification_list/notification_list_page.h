#pragma once
#include <QList>
#include <QWidget>
#include <array>

#include "notify/notification_request.h"

class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class SwipeActionRow;

// Every pending notification, soonest first, in three tabs by the id plan:
// event reminders (and the focus timer's), the morning and evening
// reminders, the schedule items. Swiping a row away cancels it; cancelling a
// morning or evening reminder also switches it off in the profile.
//
// The pending list is asked for when the page is shown and after a delete,
// not on every paint.
class NotificationListPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { kEventTab = 0, kReminderTab = 1, kScheduleTab = 2 };
    static constexpr int kTabCount = 3;
    static constexpr int kRowHeight = 91;
    static constexpr int kTabBarHeight = 44;

    using Requests = QList<notify::NotificationRequest>;

    explicit NotificationListPage(QWidget* parent = nullptr);

    // The tab a notification id belongs to.
    static Tab tabOf(qint64 id);
    // `requests` split by tab, each ordered by the requested time, earliest
    // first (no readable time counts as 0).
    static std::array<Requests, kTabCount> split(const Requests& requests);

    // Asks for the pending list again and rebuilds the tabs.
    void reload();
    // Cancels `id` and drops its row.
    void deleteRequest(qint64 id);

    const Requests& requests(Tab tab) const { return lists_[size_t(tab)]; }
    const QList<SwipeActionRow*>& rows(Tab tab) const { return rows_[size_t(tab)]; }
    QTabBar* tabBar() const { return tabBar_; }
    // How often the pending list was asked for.
    int queries() const { return queries_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild(Tab tab);
    QWidget* buildRow(const notify::NotificationRequest& request, QWidget* parent);
    void retranslate();

    QLabel* heading_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<QVBoxLayout*, kTabCount> layouts_{};
    std::array<QWidget*, kTabCount> bodies_{};
    std::array<Requests, kTabCount> lists_;
    std::array<QList<SwipeActionRow*>, kTabCount> rows_;
    int queries_ = 0;
};
