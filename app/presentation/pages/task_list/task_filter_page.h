#pragma once
#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "data/models/task_filter_model.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;

// One cell of the filter editor: the entry's title fitted into a flat card
// and its mark in the top end corner (" - " removes it from My List, " + "
// adds it, an invisible mark for an entry that is a tab already).
class TaskFilterCell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.618;

    TaskFilterCell(const QString& groupId, const TaskFilterItemModel& item, QWidget* parent = nullptr);

    QString groupId() const { return groupId_; }
    const TaskFilterItemModel& item() const { return item_; }
    // The mark drawn, and whether it can be seen.
    QString mark() const;
    bool markVisible() const;

    QSize sizeHint() const override { return {120, int(120 / kAspect)}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString groupId_;
    TaskFilterItemModel item_;
};

// The filter editor: every group of the layout as a header and a grid of
// four cells a line; a tap adds the entry to My List or removes it. A reset
// (after a confirmation) stores the default layout at once; every other
// change is stored when the page closes.
class TaskFilterPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;

    explicit TaskFilterPage(QWidget* parent = nullptr);

    QToolButton* resetButton() const { return reset_; }
    // The cells as built now, group by group.
    const QList<TaskFilterCell*>& cells() const { return cells_; }
    TaskFilterCell* cell(const QString& groupId, const QString& entryId) const;
    // Asks before resetting My List.
    void askReset();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();

    bool watching_ = false;
    bool left_ = false;
    QToolButton* reset_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* body_ = nullptr;
    QList<TaskFilterCell*> cells_;
};
