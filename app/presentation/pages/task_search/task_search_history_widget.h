#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class TaskSearchController;

// The search history: the heading, then one chip per entry in history order,
// wrapped from the start of the line. A tap on a chip shows the results for
// its text; its remove button removes exactly that entry. Redraws itself
// when the history changes.
class TaskSearchHistoryWidget : public QWidget {
    Q_OBJECT
public:
    explicit TaskSearchHistoryWidget(TaskSearchController* controller, QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    // The chips' text buttons and remove buttons, in history order.
    const QList<QToolButton*>& chips() const { return chips_; }
    const QList<QToolButton*>& removeButtons() const { return removes_; }

signals:
    void chipTapped(const QString& text);

private:
    void rebuild();

    QPointer<TaskSearchController> controller_;
    QLabel* heading_ = nullptr;
    QWidget* flow_ = nullptr;
    QList<QToolButton*> chips_;
    QList<QToolButton*> removes_;
};
