#pragma once
#include <QHash>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "data/manager/event_list.h"
#include "data/models/task.h"

class LazyRowList;
class PageTitleBar;
class TaskListItem;

// The events behind one figure of the data tab, one event row each, in the
// order given. Ticking a row off changes that event here at once, and a row
// shows its event as stored now; the figures follow at the data tab's next
// refresh. An event is decoded when its row first comes into view.
class TaskListByDataPage : public QWidget {
    Q_OBJECT
public:
    // The page's events: those given, each as its row last left it.
    class Tasks {
    public:
        qsizetype size() const { return given_.size(); }
        const Task& operator[](qsizetype i) const;

    private:
        friend class TaskListByDataPage;
        explicit Tasks(EventList given) : given_(std::move(given)) {}
        EventList given_;
        // The rows that read their event again or changed it.
        QHash<qsizetype, Task> taken_;
    };

    // `readAt`: the stored events' revision when `tasks` was read.
    TaskListByDataPage(const QString& title, const EventList& tasks, std::uint64_t readAt, QWidget* parent = nullptr);

    QString title() const;
    const Tasks& tasks() const { return tasks_; }
    LazyRowList* listView() const { return list_; }
    // The built row i, or nullptr when it is out of view.
    TaskListItem* row(int index) const;

private:
    void redraw();
    QWidget* buildRow(int index);

    PageTitleBar* bar_ = nullptr;
    LazyRowList* list_ = nullptr;
    Tasks tasks_;
    // The events' revision when the list was read; rows built after a
    // change read their event again.
    std::uint64_t readAt_ = 0;
};
