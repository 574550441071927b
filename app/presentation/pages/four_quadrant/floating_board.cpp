/*
 * Reparents a board and a function bar into one widget. The board fills it and the bar floats over
 * its bottom edge. The bar moves again whenever the MoveController changes or the widget resizes.
 */
#include "presentation/pages/four_quadrant/floating_board.h"

#include <algorithm>

#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/move_controller.h"

FloatingBoard::FloatingBoard(QWidget* board, QWidget* bar, MoveController* move, QWidget* parent)
    : QWidget(parent), board_(board), bar_(bar), move_(move) {
    board_->setParent(this);
    bar_->setParent(this);
    connect(move_, &MoveController::changed, this, [this] { placeBar(); });
}

void FloatingBoard::resizeEvent(QResizeEvent*) {
    board_->setGeometry(rect());
    placeBar();
}

void FloatingBoard::placeBar() {
    if (!bar_) return;
    // The bar keeps a fixed height from the controller and the full width.
    const int h = int(MoveController::kFunctionViewHeight);
    // Slid down, the bar's top stays in view: the handle that brings it back.
    const int top = std::min(height() - h - int(move_->functionViewBottom()),
                             height() - FourQuadrantPage::kFunctionBarPeek);
    bar_->setGeometry(0, top, width(), h);
    bar_->raise();
}
