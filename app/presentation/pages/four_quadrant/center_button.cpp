/*
 * Draws a round card with the axis cross turned by the angle callback, plus a ring while it has
 * focus. Pointer drags and arrow keys become MoveController moves. A press that never passes the
 * drag threshold counts as a tap on release, and Space and Return tap as well.
 */
#include "presentation/pages/four_quadrant/center_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/translations/translation_service.h"
#include "presentation/pages/four_quadrant/board_pictures.h"
#include "presentation/pages/four_quadrant/move_controller.h"
#include "presentation/widgets/view_palette.h"

CenterButton::CenterButton(MoveController* move, std::function<qreal()> angle, std::function<void()> onTap,
                           QWidget* parent)
    : QWidget(parent), move_(move), angle_(std::move(angle)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("fourQuadrantCenterButton"));
    // The button is fixed at the controller's kButtonSize, the same size the controller uses to
    // place it.
    setFixedSize(int(MoveController::kButtonSize), int(MoveController::kButtonSize));
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(TranslationService::tr("task_four_quadrant"));
}

void CenterButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ViewPalette::divider(this), 1));
    p.setBrush(ViewPalette::card(this));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The cross is inset 7 pixels inside the round card.
    BoardPictures::paintAxisCross(p, QRectF(rect()).adjusted(7, 7, -7, -7), ViewPalette::primary(this), angle_());
    if (hasFocus()) {
        p.setPen(QPen(ViewPalette::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CenterButton::mousePressEvent(QMouseEvent* e) {
    // Global coordinates are used, so the button moving under the cursor does not distort the next
    // delta.
    last_ = e->globalPosition();
    moved_ = false;
}

void CenterButton::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPointF d = e->globalPosition() - last_;
    // Until a drag starts, a Manhattan distance below 3 is ignored: a shift of (1,1) is still a
    // tap, (2,1) starts a drag. Once dragging, every delta is sent.
    if (!moved_ && d.manhattanLength() < 3) return;
    moved_ = true;
    last_ = e->globalPosition();
    move_->move(d);
}

void CenterButton::mouseReleaseEvent(QMouseEvent* e) {
    // A release taps only if no drag happened since the press.
    if (e->button() == Qt::LeftButton && !moved_ && onTap_) onTap_();
}

void CenterButton::keyPressEvent(QKeyEvent* e) {
    // Each arrow key moves the point 20 pixels.
    const int step = 20;
    switch (e->key()) {
    case Qt::Key_Left: move_->move({-step, 0}); return;
    case Qt::Key_Right: move_->move({step, 0}); return;
    case Qt::Key_Up: move_->move({0, -step}); return;
    case Qt::Key_Down: move_->move({0, step}); return;
    case Qt::Key_Space:
    case Qt::Key_Return:
        if (onTap_) onTap_();
        return;
    // Other keys go to QWidget, so keys like Tab keep their usual handling.
    default: QWidget::keyPressEvent(e);
    }
}
