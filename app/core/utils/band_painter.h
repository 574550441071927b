#pragma once
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <cmath>

// Qt's raster engine hands every fill of 96 spans or more to the global
// thread pool and blocks until the pool is done. For the small antialiased
// shapes of this interface (buttons, icons, panels) the hand-over costs far
// more than the fill, most of all where waking a thread is dear (virtual
// machines). Painting a shape a few rows at a time keeps each fill under that
// size; the pixels come out the same, an antialiased edge at a band's border
// at most one step in 255 apart.
class BandPainter {
public:
    // Device rows per band: even a glyph outline has fewer than seven spans a
    // row, so a band stays under the engine's threshold.
    static constexpr int kRows = 12;

    // Runs `paint` once per band of `area` (in the painter's coordinates,
    // covering every pixel `paint` touches), clipped to that band. Painters
    // that are scaled, turned or not on whole pixels paint in one go. For
    // fills and pens wider than a pixel only: a line of a pen one pixel wide
    // or less is drawn by a stroker that fades the ends it is cut to, so it
    // would show a seam at every band.
    template <class Paint>
    static void paint(QPainter* painter, const QRect& area, Paint&& paint, int rows = kRows) {
        const QTransform& t = painter->transform();
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const bool wholePixels = t.type() <= QTransform::TxTranslate && dpr == 1.0 && t.dx() == std::floor(t.dx()) &&
                                 t.dy() == std::floor(t.dy());
        if (!wholePixels || rows <= 0 || area.height() <= rows) {
            paint();
            return;
        }
        for (int top = area.top(); top <= area.bottom(); top += rows) {
            painter->save();
            painter->setClipRect(QRect(area.left(), top, area.width(), rows), Qt::IntersectClip);
            paint();
            painter->restore();
        }
    }
};
