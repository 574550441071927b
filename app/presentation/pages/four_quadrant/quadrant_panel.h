#pragma once
#include <QWidget>

#include "core/constants/app_enums.h"

class QLabel;

// One quadrant of the board: its level's colour, the list and, when it is
// empty, a tip over the list (which still takes drops).
class QuadrantPanel : public QWidget {
public:
    // The list is set afterwards and made inside the panel (setList): with
    // the application's style sheet, every move of a built list to another
    // parent restyles each of its widgets again.
    QuadrantPanel(int position, TaskLevel level, bool empty, QWidget* parent);

    void setList(QWidget* list);

    // Room below the last row, so a row under the floating function bar
    // can still be scrolled into view. Applied to whatever scrolling view
    // the panel holds: a scroll area's content gets a bottom margin, any
    // other scrolling view a bottom margin of its own.
    void setBottomRoom(int room);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    TaskLevel level_;
    QLabel* tip_ = nullptr;
};
