#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "data/manager/event_list.h"
#include "data/models/task_config.h"
#include "data/models/task_filter_model.h"

class CircleButton;
class LazyRowList;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SwipeActionRow;
class TaskListController;

// The event lists: one tab per My List entry, each the events of its list
// mark; an add button that opens the filter editor; at the bottom the
// show-done button and the add-an-event button. A shown tab queries its
// list when the page is shown, when its tab is chosen after a change, on a
// published profile, after a row changed its event and when the board
// reloads, never while painting. Rows swipe to the focus timer (start side)
// and to the recycle bin (end side, also the Delete key).
class TaskListPage : public QWidget {
    Q_OBJECT
public:
    explicit TaskListPage(bool showAppBar = false, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabBar_; }
    QToolButton* filterButton() const { return filterButton_; }
    CircleButton* showDoneButton() const { return showDoneButton_; }
    QLabel* showDoneCaption() const { return showDoneCaption_; }
    CircleButton* addButton() const { return addButton_; }
    // The list of tab i; nullptr outside the tabs.
    LazyRowList* listView(int tab) const;
    // The events tab i showed at its last query.
    EventList shownEvents(int tab) const { return tab >= 0 && tab < lists_.size() ? lists_[tab] : EventList(); }
    // The number of queries run so far (tests: nothing is queried twice for
    // one change, nor while painting).
    int queryCount() const { return queries_; }

    // Runs what is pending now rather than at the next turn of the event loop.
    void flushReload();

    void openFilterPage();
    void openNewTask();
    void openTomato(const Task& task);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void rebuildTabs();
    void retitleTabs();
    void updateShowDoneButton();
    // Marks every tab out of date and queries the shown one soon.
    void scheduleReload();
    // Queries the shown tab soon when it is out of date.
    void queueReload();
    // What a tab's list was read from: the events as stored, the signed-in
    // user, the day and the list settings.
    struct ReadStamp {
        std::uint64_t revision = 0;
        std::optional<QString> user;
        QDate day;
        TaskConfig config;
        bool operator==(const ReadStamp&) const = default;
    };
    static ReadStamp readStampNow();
    void reloadShown();
    void reload(int tab);
    QWidget* buildRow(int tab, int index);
    void open(const std::function<QWidget*()>& page, int fixedId);

    bool showAppBar_;
    TaskListController& controller_;
    QTabBar* tabBar_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    CircleButton* showDoneButton_ = nullptr;
    QLabel* showDoneCaption_ = nullptr;
    CircleButton* addButton_ = nullptr;
    QList<TaskFilterItemModel> tabs_;
    QList<EventList> lists_;
    // Per tab, what its list was last read from.
    QList<std::optional<ReadStamp>> stamps_;
    QSet<int> stale_;
    bool reloadQueued_ = false;
    int queries_ = 0;
};
