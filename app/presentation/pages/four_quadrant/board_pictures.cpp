/*
 * Draws the board's vector pictures with QPainter: an axis cross with arrows, either into a new
 * transparent pixmap or onto a painter the caller gives, and a ringed stamp with a tick. Each
 * paint call saves and restores the painter, so the caller's transform, pen and brush survive it.
 */
#include "presentation/pages/four_quadrant/board_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

QPixmap BoardPictures::axisCross(int size, const QColor& color, qreal angle, qreal devicePixelRatio) {
    // The buffer is allocated in device pixels and tagged with the ratio, so drawing in logical
    // units fills it at full resolution: size 24 at ratio 2 gives a 48x48 buffer that shows as
    // 24x24.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintAxisCross(p, QRectF(0, 0, size, size), color, angle);
    return pm;
}

void BoardPictures::paintAxisCross(QPainter& p, const QRectF& area, const QColor& color, qreal angle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.center());
    // The angle comes in radians; the rotation is about the area's centre, so the cross turns in
    // place.
    p.rotate(qRadiansToDegrees(angle));
    // The radius is 80% of half the shorter side, so a 30x30 area gives r = 12 and a pen width of
    // max(1.5, 12/7 ≈ 1.71) = 1.71.
    const qreal r = std::min(area.width(), area.height()) / 2 * 0.8;
    QPen pen(color, std::max(1.5, r / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(-r, 0), QPointF(r, 0));
    p.drawLine(QPointF(0, r), QPointF(0, -r));
    const qreal head = r * 0.32;
    // Arrow heads on the positive ends: right and up.
    p.drawPolyline(QPolygonF{QPointF(r - head, -head * 0.8), QPointF(r, 0), QPointF(r - head, head * 0.8)});
    // The y axis grows downward in Qt, so -r is the top end of the vertical axis.
    p.drawPolyline(QPolygonF{QPointF(-head * 0.8, -r + head), QPointF(0, -r), QPointF(head * 0.8, -r + head)});
    // Ticks on the axes.
    const qreal tick = r * 0.14;
    // One tick at half the radius on each side of the centre, on both axes.
    for (qreal at : {-r * 0.5, r * 0.5}) {
        p.drawLine(QPointF(at, -tick), QPointF(at, tick));
        p.drawLine(QPointF(-tick, at), QPointF(tick, at));
    }
    p.restore();
}

void BoardPictures::paintFinishedMark(QPainter& p, const QRectF& area, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(area.width(), area.height());
    // A square box centred in the area keeps the stamp round when the area is not square.
    const QRectF box(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QColor ring = color;
    // The rings use the same colour at alpha 170 so the tick drawn over them stands out.
    ring.setAlpha(170);
    p.setPen(QPen(ring, std::max(1.0, side / 14)));
    p.setBrush(Qt::NoBrush);
    // The solid outer ring is inset 5% of the side and the dashed inner ring 16%.
    p.drawEllipse(box.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));
    p.setPen(QPen(ring, std::max(1.0, side / 24), Qt::DashLine));
    p.drawEllipse(box.adjusted(side * 0.16, side * 0.16, -side * 0.16, -side * 0.16));
    QPainterPath tick;
    // The tick's three points are fractions of the side, so the mark scales with the box.
    tick.moveTo(box.left() + side * 0.30, box.top() + side * 0.52);
    tick.lineTo(box.left() + side * 0.45, box.top() + side * 0.66);
    tick.lineTo(box.left() + side * 0.72, box.top() + side * 0.36);
    p.setPen(QPen(color, std::max(1.5, side / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.restore();
}
