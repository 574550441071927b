#pragma once
// The four-quadrant board: four coloured panels of event rows meeting at a
// centre point the user can drag, quadrant titles in the chosen title style
// and the function bar in the chosen function style. Rows can be dragged
// within and between panels (a long press), swiped for the focus timer or
// the recycle bin, ticked and tapped to edit. Everything it opens goes on
// the board's navigator.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "core/constants/app_enums.h"
#include "data/manager/event_list.h"
#include "data/models/task.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

#include <QAbstractButton>

class FourQuadrantController;
class FourQuadrantTaskItem;
class QVBoxLayout;

class FourQuadrantPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 99901;
    static constexpr qreal kFanSize = 65;

    explicit FourQuadrantPage(bool showAppBar = false, QWidget* parent = nullptr);

    bool showAppBar() const { return showAppBar_; }

    // The levels per board position (0 top left, 1 top right, 2 bottom
    // left, 3 bottom right) for a direction, and the axis picture's turn.
    static QList<TaskLevel> levelsFor(QuadrantDirection direction);
    static qreal angleFor(QuadrantDirection direction);

    // Rows built per quadrant at first; a quadrant holding more ends in a
    // row that builds the next batch, so a huge store never freezes the board.
    static constexpr int kRowBatch = 50;

    const QList<EventList>& quadrantLists() const { return quadrantLists_; }
    const QList<TaskLevel>& quadrantLevels() const { return quadrantLevels_; }
    qreal axisAngle() const { return axisAngle_; }
    qreal fanSize() const { return fanSize_; }

    // Parts as built now (tests, the tour).
    DragAndDropLists* dragLists() const { return dragLists_; }
    QWidget* boardView() const { return boardView_; }
    QWidget* functionBar() const { return functionBar_; }
    FourQuadrantFunctionWidget* functionWidget() const { return functionWidget_; }
    QAbstractButton* addButton() const { return addButton_; }
    QWidget* appBar() const { return appBar_; }
    QWidget* centerButton() const;
    QWidget* panel(int position) const;
    // The corner title of a position (centre-disc style), else null.
    QWidget* fanTitle(int position) const;
    // The header (top style) or footer (bottom style) strip, else null.
    QWidget* titleStrip(int position) const;
    QList<FourQuadrantTaskItem*> rows(int position) const;

    // The row actions.
    void onRowTapped(const Task& task);
    void onCheckPressed(const Task& task);
    void onTomatoAction(const Task& task);
    void onDeleteAction(const Task& task);
    void openNewTask(std::optional<TaskLevel> level);
    // Moves an open event one place up or down in its quadrant, as a drop
    // there would; the focus follows it.
    void moveByKeyboard(const Task& task, int step);
    // The centre button's tap: hides or shows the corner titles.
    void toggleFanSize();

    // The two lines of a corner title, measured along the disc's bisector
    // from the centre point: the short name (outer, where the quarter disc
    // is widest) and the advice (inner). A line may use the chord the
    // quarter disc leaves at its inner edge (the straight sides) and at its
    // outer edge (the arc).
    struct FanLine {
        bool name;
        qreal near;
        qreal far;
        qreal width;
    };
    static QList<FanLine> fanLines(qreal fanSize);

    // The quadrant title of a level: "short name(advice)".
    static QString quadrantTitle(TaskLevel level);

private:
    void rebuildPage();
    void rebuildBoard();
    FourQuadrantObject buildLists(const DragAndDropBuilderParameters& parameters);
    QWidget* buildFunctionBar(QuadrantFunctionStyle style);
    QWidget* buildStrip(int position, bool footer);

    bool showAppBar_;
    FourQuadrantController& controller_;
    qreal fanSize_ = kFanSize;
    qreal axisAngle_ = 0;
    QList<EventList> quadrantLists_;
    QList<TaskLevel> quadrantLevels_;
    int rowLimit_[4] = {kRowBatch, kRowBatch, kRowBatch, kRowBatch};

    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<QWidget> appBar_;
    QPointer<QWidget> boardView_;
    QPointer<QWidget> functionBar_;
    QPointer<FourQuadrantFunctionWidget> functionWidget_;
    QPointer<QAbstractButton> addButton_;
    QPointer<DragAndDropLists> dragLists_;
    QuadrantFunctionStyle functionStyle_ = QuadrantFunctionStyle::DEFAULT;
};
