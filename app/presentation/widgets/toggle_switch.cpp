/*
 * Paints ToggleSwitch as a rounded track with a white round thumb, left when off and right when
 * on, and an accent ring while it has focus.
 */
#include "presentation/widgets/toggle_switch.h"

#include <QPainter>

#include "presentation/widgets/view_palette.h"

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at the 44×26 hint, so layouts never stretch it.
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    const bool dark = ViewPalette::isDark(this);
    QColor trackColor = isChecked() ? ViewPalette::primary(this) : (dark ? QColor(0xFF555555) : QColor(0xFFBDBDBD));
    if (!isEnabled()) trackColor.setAlpha(100);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb is 4 px shorter than the track and sits 2 px in from its edge: a 26 px widget
    // gives a 20 px track and a 16 px thumb.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus()) {
        p.setPen(QPen(ViewPalette::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), height() / 2.0, height() / 2.0);
    }
}
