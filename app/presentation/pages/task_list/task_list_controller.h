#pragma once
// The event lists' shared state: the tab layout (groups of list marks, the
// first group "0" being My List, whose entries are the tabs), the selected
// tab, the show-done mode, the queries for the lists, the calendar and the
// recycle bin, and the task change signal. Registered once and kept for the
// whole run.

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/manager/event_list.h"
#include "data/models/task.h"
#include "data/models/task_filter_model.h"
#include "data/providers/store_write.h"
#include "presentation/widgets/task/task_appointment.h"
#include "presentation/widgets/task/task_change_publisher.h"

class ProfileModel;

// Which My List entry is shown. A new one replaces the old whenever the
// number of tabs may have changed; it never holds an index outside its tabs.
class TaskListTabController : public QObject {
    Q_OBJECT
public:
    TaskListTabController(int length, int index, QObject* parent = nullptr);

    int length() const { return length_; }
    int index() const { return index_; }
    // Out-of-range indexes are ignored.
    void setIndex(int index);

signals:
    void indexChanged(int index);

private:
    int length_;
    int index_;
};

class TaskListController : public QObject, public TaskChangePublisher {
    Q_OBJECT
public:
    static constexpr const char* kMyListId = "0";
    // The entry that is always a tab.
    static constexpr const char* kDefaultEntryId = "000";

    explicit TaskListController(QObject* parent = nullptr);

    // The controller start-up registers (Wiring), built now if needed; a
    // look-up before it is registered is fatal.
    static TaskListController& self();

    // The layout built when nothing usable is stored; the tags group holds
    // one entry per tag, id 500 + its position.
    static QList<TaskFilterModel> defaultLayout(const QStringList& tags);
    // The user's tags, else the built-in ones.
    static QStringList currentTags();

    const QList<TaskFilterModel>& filterList() const { return filterList_; }
    // The tabs: the entries of group "0".
    QList<TaskFilterItemModel> myList() const;
    // Built on first use when there is none.
    TaskListTabController* tabController();

    // Reads the stored layout; a missing, unreadable or empty one, or one
    // whose first group is not My List, gives the built default, which is
    // stored once (a failed write is logged and the default is still used).
    // Then a new tab controller.
    void setupPageData();
    // Stores the layout as it is now and reads it back.
    void saveTaskFilterState();
    // Forgets the stored layout: the default is built and stored again.
    void resetTaskFilterState();
    // A tap on an entry of the filter editor: in My List it removes the
    // entry ("000" stays); in another group it appends the entry to My List
    // unless it is there already. `groupId` and `entryId` name the tapped cell.
    void filterItemSwitch(const QString& groupId, const QString& entryId);

    // Follows the stored "hideDoneTasks" at start and on every published
    // profile, so the button and the lists agree.
    ShowDoneTasks showDoneTasks() const { return showDoneTasks_; }
    QString titleForShowDoneTasks() const;
    // The show-done caption on the round button: split at its first blank;
    // without one, a caption of 4 characters or more as its first two, a
    // line break and the next two (never inside a surrogate pair); a
    // shorter one whole.
    static QString showDoneCaption(const QString& title);
    // Switches the mode and stores the pair "hideDoneTasks" / "sinkDoneTasks".
    void updateShowDoneTasks();

    // The events of a list mark with the profile's list settings.
    EventList getListByFilter(const QString& mark) const;
    // The calendar's entries: every event outside the recycle bin, in store
    // order; one that cannot be drawn is logged and left out.
    QList<TaskAppointment> getAppointments() const;
    // The same for the local days [first, last] only: the entries that may
    // have an occurrence on one of them (an event that repeats into them
    // from an earlier start included), the others left undecoded.
    QList<TaskAppointment> getAppointments(const QDate& first, const QDate& last) const;
    // The stored event with that id, as the calendar opens or ticks it.
    std::optional<Task> readTask(const QString& objectId) const;
    // Removes an event for good / brings it back from the recycle bin,
    // through the event manager; Closed when no database is open.
    StoreWrite deleteTask2(const Task& task);
    StoreWrite restoreTask(const Task& task);
    // Through the event manager: completes or reopens, moves to the bin.
    StoreWrite updateTask(const Task& task);
    StoreWrite deleteTask(const Task& task);

    // Publishes the task change signal.
    void updateTaskSubject() override;

signals:
    void filterListChanged();
    void tabControllerChanged();
    void showDoneTasksChanged();
    // An event was saved or deleted by the editor or a row.
    void taskSubject();
    // The stored events changed (the board reloaded): shown lists query again.
    void listsChanged();

private:
    void onProfile(const std::shared_ptr<ProfileModel>& profile);
    void newTabController();

    QList<TaskFilterModel> filterList_;
    QPointer<TaskListTabController> tabController_;
    QString shownTabId_;
    ShowDoneTasks showDoneTasks_ = ShowDoneTasks::NORMAL;
};
