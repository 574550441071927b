/*
 * Paints a check-box glyph itself, centred in a fixed square. selected_ decides whether the tick
 * is drawn and which icon name is given as the accessible name. setSelected repaints only on a
 * real change. Palette or style changes also trigger a repaint, so the theme colours read at paint
 * time are picked up.
 */
#include "presentation/widgets/select_icon_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"

namespace {
constexpr int kPadding = 6;
}

SelectIconButton::SelectIconButton(bool isSelected, QWidget* parent) : QAbstractButton(parent), selected_(isSelected) {
    setObjectName(QStringLiteral("selectIconButton"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The size is fixed to the hint: 27 plus 6 padding on each side, so 39 by 39.
    setFixedSize(sizeHint());
    setAccessibleName(iconName());
}

QSize SelectIconButton::sizeHint() const { return {kIconSize + 2 * kPadding, kIconSize + 2 * kPadding}; }

void SelectIconButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setAccessibleName(iconName());
    update();
}

QString SelectIconButton::iconName() const {
    return selected_ ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank");
}

void SelectIconButton::paintEvent(QPaintEvent*) {
    // Drawn as the outlined check-box glyph: a rounded square frame, with a
    // tick inside when selected.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::current();
    const QRectF icon((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    // All sizes derive from kIconSize. The box is inset 16% per side: 27 × 0.16 ≈ 4.3, leaving a
    // box about 18.4 wide. The stroke is 27/12 = 2.25, and the corner radius is 1.5 strokes, about
    // 3.4.
    const QRectF box = icon.adjusted(kIconSize * 0.16, kIconSize * 0.16, -kIconSize * 0.16, -kIconSize * 0.16);
    const double stroke = kIconSize / 12.0;
    // A pressed button draws the same glyph darker.
    const QColor colour = isDown() ? theme.icon.darker(130) : theme.icon;

    // The focus halo is drawn first, so the frame and tick lie on top of it.
    if (hasFocus()) {
        QColor halo = theme.primary;
        halo.setAlpha(60);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, stroke * 1.5, stroke * 1.5);
    if (selected_) {
        QPainterPath tick;
        // The tick's three points are fractions of the box, so the tick scales with kIconSize.
        tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.33);
        p.drawPath(tick);
    }
}

void SelectIconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QAbstractButton::changeEvent(event);
}
