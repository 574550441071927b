#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "data/models/task.h"

class LazyRowList;
class PageTitleBar;
class TaskListItem;

// The events behind one figure of the data tab, one event row each, in the
// order given. Ticking a row off changes that event here at once, and a row
// shows its event as stored now; the figures follow at the data tab's next
// refresh.
class TaskListByDataPage : public QWidget {
    Q_OBJECT
public:
    TaskListByDataPage(const QString& title, const QList<Task>& tasks, QWidget* parent = nullptr);

    QString title() const;
    const QList<Task>& tasks() const { return tasks_; }
    LazyRowList* listView() const { return list_; }
    // The built row i, or nullptr when it is out of view.
    TaskListItem* row(int index) const;

private:
    void redraw();
    QWidget* buildRow(int index);

    PageTitleBar* bar_ = nullptr;
    LazyRowList* list_ = nullptr;
    QList<Task> tasks_;
    // The events' revision when the list was given; rows built after a
    // change read their event again.
    std::uint64_t readAt_ = 0;
};
