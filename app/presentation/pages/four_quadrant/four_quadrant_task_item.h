#pragma once
#include <QStringList>
#include <QWidget>

#include "data/models/task.h"

class QLabel;
class QPushButton;
class SelectIconButton;

// One event row of the board, 50 high: the done check button, a line of
// small icons (pinned, all-day, repeating, reminder, tags, note) and the
// name. Swiping it sideways uncovers the focus-timer action (from the start
// side) or the delete action (from the end side); each pane is half the row
// and closes after its action. Keyboard: Enter opens, Space ticks, Delete
// deletes, Ctrl+Up and Ctrl+Down move the event within its quadrant.
class FourQuadrantTaskItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kIconSize = 16;
    // How much of the bottom pixel row a line 0.5 wide, 0.25 above the
    // edge, covers once antialiased: the divider's strength.
    static constexpr qreal kDividerCoverage = 95.0 / 255.0;

    explicit FourQuadrantTaskItem(const Task& task, QWidget* parent = nullptr);

    const Task& task() const { return task_; }
    // The identifiers of the icons shown, in order.
    QStringList iconNames() const { return iconNames_; }
    QLabel* nameLabel() const { return name_; }
    SelectIconButton* checkButton() const { return check_; }
    // The panes' buttons, made at the first swipe (most rows never have one).
    QPushButton* tomatoAction() const;
    QPushButton* deleteAction() const;
    // The horizontal offset of the row's face: > 0 shows the start pane.
    int swipeOffset() const { return offset_; }
    void setSwipeOffset(int offset);
    // Opens a pane as a finished swipe would (+1 start, -1 end, 0 closes).
    void openPane(int side);

    QSize sizeHint() const override { return {200, kHeight}; }

signals:
    void tapped(const Task& task);
    void checkPressed(const Task& task);
    void tomatoRequested(const Task& task);
    void deleteRequested(const Task& task);
    // -1 one place up, +1 one place down.
    void moveRequested(const Task& task, int step);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutFace();
    void makeActions();

    Task task_;
    QStringList iconNames_;
    QWidget* face_;
    SelectIconButton* check_;
    QLabel* name_;
    QPushButton* tomatoAction_ = nullptr;
    QPushButton* deleteAction_ = nullptr;
    int offset_ = 0;
    int pressOffset_ = 0;
    QPoint pressPos_;
    bool pressed_ = false;
    bool swiping_ = false;
    bool moved_ = false;
};
