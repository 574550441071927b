#pragma once
#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The board's own pictures, drawn with QPainter: the coordinate cross of the
// centre button and the direction choices, and the finished mark of done
// events.
class BoardPictures {
public:
    // A cross of two arrows (pointing right and up) in `color`, turned by
    // `angle` radians, on a transparent square of `size` logical pixels.
    static QPixmap axisCross(int size, const QColor& color, qreal angle, qreal devicePixelRatio = 1.0);
    static void paintAxisCross(QPainter& p, const QRectF& area, const QColor& color, qreal angle);
    // A round stamp with a tick, in `color`.
    static void paintFinishedMark(QPainter& p, const QRectF& area, const QColor& color);
};
