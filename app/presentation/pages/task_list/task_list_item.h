#pragma once
#include <QWidget>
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
class TaskListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 90;
    // The row with its divider, as a list places it.
    static constexpr int kCellHeight = 91;
    // The list pane's navigator, for a row outside every navigator.
    static constexpr int kListNavigatorId = 99908;

    TaskListItem(const Task& task, std::function<void()> onChanged, QWidget* parent = nullptr);

    const Task& task() const { return task_; }
    SelectIconButton* checkButton() const { return check_; }
    QLabel* levelChip() const { return level_; }
    QLabel* repeatChip() const { return repeat_; }
    QLabel* nameLabel() const { return name_; }

    // What a tap does.
    void tap();
    // What the check button does.
    void toggleDone();

    QSize sizeHint() const override { return {320, kCellHeight}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Task task_;
    std::function<void()> onChanged_;
    SelectIconButton* check_;
    QLabel* level_;
    QLabel* repeat_;
    QLabel* name_;
    bool pressed_ = false;
};
