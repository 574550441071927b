#pragma once
#include <QWidget>

#include "presentation/routes/app_get_navigation.h"

class DataTodayPage;
class DataTotalPage;
class QStackedWidget;
class QTabBar;

// The data tab: a tab bar with today's and the all-time figures over the
// view of the chosen one.
class DataPage : public QWidget {
    Q_OBJECT
public:
    // The data pane's navigator, for a page opened outside every navigator.
    static constexpr int kNavigatorId = 99906;
    enum Tab { kToday = 0, kTotal = 1 };

    explicit DataPage(QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabBar_; }
    DataTodayPage* todayPage() const { return today_; }
    DataTotalPage* totalPage() const { return total_; }
    void showTab(Tab tab);
    Tab currentTab() const;

    // Opens a page of the data tab on the navigator `from` is in.
    static void open(QWidget* from, PageBuilder build);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    QTabBar* tabBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    DataTodayPage* today_ = nullptr;
    DataTotalPage* total_ = nullptr;
};
