#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

#include "data/models/task.h"

class QLabel;
class SelectIconButton;

// The event row of the event lists, the search, the recycle bin and the
// data pages, 90 high with a divider below: the done check button, a line
// with the level chip and the repeat (or start) chip, and the name in up to
// two lines. A tap opens the editor on the navigator the row is in (or, while
// the focus timer is picking an event, starts the timer for this one and goes
// back); the check button completes or reopens the event and then runs the
// change callback. Keyboard: Enter opens, Space ticks.
//
// The row is given a copy of its event, which may be older than the stored
// record: it reads the record again by id whenever the stored events change
// and before a tap or a tick, so it acts on the event as it is now. An event
// in the recycle bin (outside the recycle bin's own list), or removed for
// good, shows struck through; a removed one can no longer be opened or
// ticked.
class TaskListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 90;
    // The row with its divider, as a list places it.
    static constexpr int kCellHeight = 91;
    // The list pane's navigator, for a row outside every navigator.
    static constexpr int kListNavigatorId = 99908;

    TaskListItem(const Task& task, std::function<void()> onChanged, QWidget* parent = nullptr);
    // The row of `copy`, an entry of a list read at the events' revision
    // `readAt`: when the events changed since, the row reads its event again
    // and the entry takes the stored one, so the list stays as current as
    // its rows.
    static TaskListItem* ofListEntry(Task& copy, std::uint64_t readAt, std::function<void()> onChanged);
    // The stored events' revision (0 while no database is open).
    static std::uint64_t eventsRevision();

    const Task& task() const { return task_; }
    // No stored record has the event's id any more.
    bool isGone() const { return gone_; }
    // Whether the name shows struck through: gone, or in the recycle bin
    // while the row marks that.
    bool isStruckOut() const;
    // The recycle bin's own rows leave its events unmarked.
    void setMarksRecycleBin(bool marks);
    SelectIconButton* checkButton() const { return check_; }
    QLabel* levelChip() const { return level_; }
    QLabel* repeatChip() const { return repeat_; }
    QLabel* nameLabel() const { return name_; }

    // What a tap does.
    void tap();
    // What the check button does.
    void toggleDone();
    // Reads the event again from the store and shows it.
    void refresh();

    QSize sizeHint() const override { return {320, kCellHeight}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showTask();

    Task task_;
    bool gone_ = false;
    bool marksRecycleBin_ = true;
    std::function<void()> onChanged_;
    SelectIconButton* check_;
    QLabel* level_;
    QLabel* repeat_;
    QLabel* name_;
    bool pressed_ = false;
};
