#pragma once
#include <QPointF>
#include <QRect>
#include <QWidget>

#include "core/constants/app_enums.h"

class MoveController;

// The board's function bar: the tools in a horizontal strip and the add
// button. In the floating styles a vertical drag slides it, a tap on its
// background toggles it; the float style draws it as a pill with a handle.
class FunctionBar : public QWidget {
public:
    FunctionBar(QuadrantFunctionStyle style, MoveController* move, QWidget* parent = nullptr);

    bool floating() const { return style_ != QuadrantFunctionStyle::DEFAULT; }
    bool slidDown() const;
    // The tab left in view while the bar is slid down.
    QRect handleTab() const;
    // Only what is drawn takes clicks: slid down, the tab; in the minimal
    // style, the buttons; the board beneath gets the rest.
    void updateMask();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static constexpr int kHandleTabWidth = 120;
    QuadrantFunctionStyle style_;
    MoveController* move_;
    QPointF last_;
    bool dragged_ = false;
};
