/*
 * Draws the board's function bar and handles input on it, while the bar's slide offset is kept in
 * the shared MoveController. On a floating bar, drags and taps call the controller, and the
 * controller's changed signal comes back through updateMask, so the mask and the painting follow
 * the slide. The default style connects nothing and takes ordinary mouse handling.
 */
#include "presentation/pages/four_quadrant/function_bar.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "core/theme/app_theme.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/move_controller.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/view_palette.h"

FunctionBar::FunctionBar(QuadrantFunctionStyle style, MoveController* move, QWidget* parent)
    : QWidget(parent), style_(style), move_(move) {
    setObjectName(QStringLiteral("fourQuadrantFunctionBar"));
    setFixedHeight(int(MoveController::kFunctionViewHeight));
    // Only floating bars follow the controller; the default bar never sets a mask.
    if (floating()) connect(move_, &MoveController::changed, this, [this] { updateMask(); });
}

bool FunctionBar::slidDown() const {
    // This is true only at the full slide, so during a drag the bar still counts as shown.
    return floating() && move_->functionViewBottom() <= -MoveController::kFunctionViewHeight;
}

QRect FunctionBar::handleTab() const {
    return {(width() - kHandleTabWidth) / 2, 0, kHandleTabWidth, FourQuadrantPage::kFunctionBarPeek};
}

void FunctionBar::updateMask() {
    if (!floating()) return;
    if (slidDown()) {
        // While the bar is slid down, only the centred tab takes clicks.
        setMask(QRegion(handleTab()));
    } else if (style_ == QuadrantFunctionStyle::SIMPLE) {
        QRegion buttons;
        for (QAbstractButton* b : findChildren<QAbstractButton*>())
            if (b->isVisibleTo(this) && qobject_cast<CircleButton*>(b))
                buttons += QRect(b->mapTo(this, QPoint()), b->size());
        // Only visible CircleButton children count; if none are found, the whole bar stays
        // clickable rather than none of it.
        setMask(buttons.isEmpty() ? QRegion(rect()) : buttons);
    } else {
        clearMask();
    }
    update();
}

void FunctionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const AppTheme theme = AppTheme::build(ViewPalette::primary(this), ViewPalette::isDark(this));
    if (slidDown()) {
        p.setBrush(ViewPalette::surface(this));
        // The tab's rectangle is extended 10 below, so only its top corners look rounded.
        p.drawRoundedRect(QRectF(handleTab()).adjusted(0, 0, 0, 10), 10, 10);
        p.setBrush(theme.displayText);
        p.drawRoundedRect(QRectF((width() - 100) / 2.0, 4, 100, 5), 30, 30);
        return;
    }
    if (style_ != QuadrantFunctionStyle::FLOAT) return;
    p.setBrush(ViewPalette::surface(this));
    p.drawRoundedRect(QRectF(rect()).adjusted(8, 0, -8, 0), 30, 30);
    p.setBrush(theme.displayText);
    p.drawRoundedRect(QRectF((width() - 100) / 2.0, 3, 100, 5), 30, 30);
}

void FunctionBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    updateMask();
}

bool FunctionBar::event(QEvent* e) {
    // The buttons are laid out after the bar is resized.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) {
        // The base handler runs first so that the children have their new geometry before the mask
        // is built from them.
        const bool handled = QWidget::event(e);
        updateMask();
        return handled;
    }
    return QWidget::event(e);
}

void FunctionBar::mousePressEvent(QMouseEvent* e) {
    if (!floating()) return QWidget::mousePressEvent(e);
    last_ = e->globalPosition();
    dragged_ = false;
}

void FunctionBar::mouseMoveEvent(QMouseEvent* e) {
    if (!floating() || !(e->buttons() & Qt::LeftButton)) return;
    const qreal dy = e->globalPosition().y() - last_.y();
    // Moves of under 3 pixels from the press are ignored, so a tap is not read as a drag; after
    // that every move counts, measured from the previous one.
    if (!dragged_ && std::abs(dy) < 3) return;
    dragged_ = true;
    last_ = e->globalPosition();
    move_->moveVertical4FunctionViewUpdate(dy);
}

void FunctionBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!floating() || e->button() != Qt::LeftButton) return;
    // A drag ends with a snap, and a press without a drag toggles the bar.
    if (dragged_)
        move_->moveVertical4FunctionViewEnd();
    else
        move_->moveVertical4FunctionViewTap();
}
