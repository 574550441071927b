/*
 * Keeps the centre point and the function bar offset as plain numbers and announces changes
 * through changed; moveToEdge and the bar methods emit even when no value changes. Until
 * resizeBoard or updateCenter supplies a board size, the centre comes from the active window's
 * size.
 */
#include "presentation/pages/four_quadrant/move_controller.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

namespace {

// Before the board is measured the centre is the window's: the main window
// opens at 1024 x 750.
QSizeF windowSize() {
    // Without an active window, the fixed fallback size is used.
    if (QWidget* w = QApplication::activeWindow()) return w->size();
    return {1024, 750};
}

}  // namespace

MoveController::MoveController(QObject* parent) : QObject(parent) {
    const QSizeF size = windowSize();
    centerX_ = size.width() / 2;
    centerY_ = size.height() / 2;
}

qreal MoveController::clampCoordinate(qreal value, qreal extent) {
    if (value < kEdgeMargin) value = kEdgeMargin;
    if (value > extent - kEdgeMargin) value = extent - kEdgeMargin;
    // On a board narrower than both margins the rules above can push the
    // point outside; keep it on the board so every panel has a place.
    return std::clamp(value, 0.0, std::max(0.0, extent));
}

void MoveController::updateCenterPoint() {
    if (!stack_ || stack_->width() <= 0 || stack_->height() <= 0) return;
    updateCenter(stack_->size());
}

void MoveController::updateCenter(const QSizeF& size) {
    boardSize_ = size;
    centerX_ = size.width() / 2;
    centerY_ = size.height() / 2;
    emit changed();
}

void MoveController::resizeBoard(const QSizeF& size) {
    if (size.isEmpty()) return;
    // The first measurement centres outright, since there is no old size to scale from, which also
    // avoids a division by zero.
    if (boardSize_.isEmpty()) {
        updateCenter(size);
        return;
    }
    if (size == boardSize_) return;
    // The centre keeps its fraction of the board: 300 of 800 is 0.375, so a 400-wide board puts it
    // at 150, which is then clamped to the margins.
    const qreal fx = centerX_ / boardSize_.width();
    const qreal fy = centerY_ / boardSize_.height();
    boardSize_ = size;
    centerX_ = clampCoordinate(fx * size.width(), size.width());
    centerY_ = clampCoordinate(fy * size.height(), size.height());
    emit changed();
}

void MoveController::move(const QPointF& delta) {
    // Before any board size is known, clampCoordinate returns 0 for every value, so a drag sends
    // the centre to the origin.
    centerX_ = clampCoordinate(centerX_ + delta.x(), boardSize_.width());
    centerY_ = clampCoordinate(centerY_ + delta.y(), boardSize_.height());
    emit changed();
}

void MoveController::moveToEdge(Qt::Alignment corner) {
    const qreal w = boardSize_.width();
    const qreal h = boardSize_.height();
    const Qt::Alignment vertical = corner & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal = corner & Qt::AlignHorizontal_Mask;
    const bool top = vertical == Qt::AlignTop;
    const bool bottom = vertical == Qt::AlignBottom;
    const bool left = horizontal == Qt::AlignLeft;
    const bool right = horizontal == Qt::AlignRight;
    // Only a full corner moves the centre, to its margin point: AlignBottom|AlignLeft on an
    // 800x600 board gives (65, 535).
    if ((top || bottom) && (left || right)) {
        centerX_ = left ? kEdgeMargin : w - kEdgeMargin;
        centerY_ = top ? kEdgeMargin : h - kEdgeMargin;
    }
    emit changed();
}

void MoveController::moveVertical4FunctionViewUpdate(qreal deltaY) {
    // Dragging down, with a positive deltaY, lowers the value towards -70, which is hidden; the
    // value stays within [-70, 0].
    functionViewBottom_ = std::clamp(functionViewBottom_ - deltaY, -kFunctionViewHeight, 0.0);
    emit changed();
}

void MoveController::moveVertical4FunctionViewEnd() {
    // Released within 30 of shown, the bar snaps back to 0; otherwise it hides, so -25 shows it
    // and -40 hides it.
    functionViewBottom_ = functionViewBottom_ >= -30 ? 0 : -kFunctionViewHeight;
    emit changed();
}

void MoveController::moveVertical4FunctionViewTap() {
    // A tap toggles the bar only at its two rest positions; mid-slide it leaves the value as it
    // is.
    if (functionViewBottom_ >= 0)
        functionViewBottom_ = -kFunctionViewHeight;
    else if (functionViewBottom_ <= -kFunctionViewHeight)
        functionViewBottom_ = 0;
    emit changed();
}
