#pragma once
#include <QString>
#include <QWidget>

#include "data/manager/event_list.h"
#include "data/providers/store_write.h"

class EditorPageFrame;
class LazyRowList;
class SwipeActionRow;
class TaskListController;

// The recycle bin: every deleted event, most recently changed first, each
// on a row that swipes to restore it (start side) or to delete it for good
// (end side, also the Delete key). The title counts the events once one
// has left. The loading overlay covers each action and always goes again;
// a failed action leaves the list and the count as they were and says so.
class RecycleBinPage : public QWidget {
    Q_OBJECT
public:
    explicit RecycleBinPage(QWidget* parent = nullptr);

    // The title for `count` events: the plain title for 0.
    static QString titleFor(int count);

    QString title() const;
    int count() const { return count_; }
    LazyRowList* listView() const { return list_; }
    const EventList& shownEvents() const { return events_; }
    // The built row i, or nullptr when it is out of view.
    SwipeActionRow* row(int index) const;

    // The row actions (also reached by swiping or the row's menu).
    void restore(const Task& task);
    void deleteForGood(const Task& task);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reload();
    void updateTitle();
    // Runs `step` under the loading overlay; on success the count follows
    // the reloaded list, else `failureKey` is shown.
    void act(const std::function<StoreWrite()>& step, const char* failureKey);
    QWidget* buildRow(int index);

    TaskListController& controller_;
    EditorPageFrame* frame_ = nullptr;
    LazyRowList* list_ = nullptr;
    EventList events_;
    int count_ = 0;
};
