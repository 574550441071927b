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

class DragAndDropListWrapper;
class FourQuadrantController;
class FourQuadrantTaskItem;
class QVBoxLayout;

class FourQuadrantPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 99901;
    static constexpr qreal kFanSize = 65;
    // How much of the floating function bar stays in view when it is slid
    // down: a tab with the handle that brings it back.
    static constexpr int kFunctionBarPeek = 14;

    explicit FourQuadrantPage(bool showAppBar = false, QWidget* parent = nullptr);

    bool showAppBar() const { return showAppBar_; }

    // The levels per board position (0 top left, 1 top right, 2 bottom
    // left, 3 bottom right) for a direction, and the axis picture's turn.
    static QList<TaskLevel> levelsFor(QuadrantDirection direction);
    static qreal angleFor(QuadrantDirection direction);

    // Rows built per quadrant at first; a quadrant holding more ends in a
    // row that builds the next batch, so a huge store never freezes the board.
    static constexpr int kRowBatch = 50;
    // A build makes only the rows a quadrant shows and this many more; the
    // rest up to the batch are made when the list is scrolled (tabbing past
    // the last one made scrolls it), so the board holds a screenful of rows
    // and every page change, reload and paint walks only those.
    static constexpr int kRowMargin = 2;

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
    // The minimal style's settings button beside the add button, else null.
    QAbstractButton* barSettingsButton() const { return barSettings_; }
    QWidget* appBar() const { return appBar_; }
    QWidget* centerButton() const;
    QWidget* panel(int position) const;
    // The corner title of a position (centre-disc style), else null.
    QWidget* fanTitle(int position) const;
    // The header (top style) or footer (bottom style) strip, else null.
    QWidget* titleStrip(int position) const;
    // The rows built so far, top to bottom.
    QList<FourQuadrantTaskItem*> rows(int position) const;
    // Builds now every row the last build left for later (tests; a scroll
    // builds them the same way).
    void finishRows();
    // Whether some quadrant still has rows to build.
    bool rowsPending() const;

    // The row actions.
    void onRowTapped(const Task& task);
    void onCheckPressed(const Task& task);
    void onTomatoAction(const Task& task);
    void onDeleteAction(const Task& task);
    void openNewTask(std::optional<TaskLevel> level);
    void openSettings();
    // Where the board opens its pages: the navigator it is shown in (a
    // board opened as a screen of its own sits on another one).
    std::optional<int> navigatorId() const;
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
    // The advice of a level's quadrant ("do it now", ...).
    static QString quadrantAdvice(TaskLevel level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One quadrant's rows: how many the list shows and how many are built.
    struct RowColumn {
        QPointer<DragAndDropListWrapper> wrapper;
        QPointer<QWidget> viewport;
        int built = 0;
        int shown = 0;
    };
    void rebuildPage();
    // Deletes the board and its function bar now (a new theme rebuilds it).
    void dropBoard();
    void rebuildBoard();
    // Takes the controller's new lists into the board as built, when they
    // fit it (the same quadrants empty, the same ones with more rows than
    // shown): a row whose event is unchanged stays, the others are made
    // anew. False, changing nothing, when they do not fit.
    bool reloadInPlace();
    // Gives the focus to the row `index` of a quadrant, building it first.
    void focusRow(int position, int index);
    FourQuadrantObject buildLists(const DragAndDropBuilderParameters& parameters);
    QWidget* buildFunctionBar(QuadrantFunctionStyle style);
    QWidget* buildStrip(int position, bool footer);
    std::shared_ptr<DragAndDropItem> makeRow(int position, int index);
    // Rows that fill a quadrant of the board as it is (or will be) laid out.
    int rowsInView(int position) const;
    // Builds the quadrant's rows up to `count` (at most the shown ones).
    void buildRows(int position, int count);
    // Keeps a quadrant's list as tall as all its shown rows while some are
    // still to be made, so its scroll bar tells the list's real length.
    void reserveRows(int position);

    bool showAppBar_;
    FourQuadrantController& controller_;
    qreal fanSize_ = kFanSize;
    qreal axisAngle_ = 0;
    QList<EventList> quadrantLists_;
    QList<TaskLevel> quadrantLevels_;
    int rowLimit_[4] = {kRowBatch, kRowBatch, kRowBatch, kRowBatch};
    RowColumn rowColumns_[4];
    QPointer<QWidget> boardStack_;
    // The settings the board was built with that shape it.
    QuadrantDirection builtDirection_ = QuadrantDirection::leftTop;
    QuadrantTitleStyle builtTitleStyle_ = QuadrantTitleStyle::SIMPLE;
    QuadrantFunctionStyle builtFunctionStyle_ = QuadrantFunctionStyle::DEFAULT;
    QString builtLanguage_;

    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<QWidget> appBar_;
    QPointer<QWidget> boardView_;
    QPointer<QWidget> functionBar_;
    QPointer<FourQuadrantFunctionWidget> functionWidget_;
    QPointer<QAbstractButton> addButton_;
    QPointer<QAbstractButton> barSettings_;
    QPointer<DragAndDropLists> dragLists_;
    QuadrantFunctionStyle functionStyle_ = QuadrantFunctionStyle::DEFAULT;
};
