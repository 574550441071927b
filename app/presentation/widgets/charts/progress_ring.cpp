/*
 * Paints a circular progress indicator: a full track circle, a clockwise arc from the top for the
 * value, and a centred text that shrinks and then elides to fit inside the ring. Setters clamp
 * their input and schedule a repaint. Only setSide changes the size hint, so it is the only setter
 * that calls updateGeometry. Invalid colours fall back to the theme at each paint.
 */
#include "presentation/widgets/charts/progress_ring.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "presentation/widgets/view_palette.h"

namespace {
// NaN and infinities become 0; finite values are clamped, e.g. 1.4 gives 1 and -0.2 gives 0.
double clamped(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
}  // namespace

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ProgressRing::setValue(double value) {
    value_ = clamped(value);
    update();
}

void ProgressRing::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    update();
}

void ProgressRing::setStrokeWidth(double width) {
    stroke_ = std::max(1.0, width);
    update();
}

void ProgressRing::setColors(const QColor& fill, const QColor& track) {
    fill_ = fill;
    track_ = track;
    update();
}

void ProgressRing::setSide(int side) {
    // Never below 24, which matches minimumSizeHint.
    side_ = std::max(24, side);
    updateGeometry();
    update();
}

// e.g. 0.25 gives 90 degrees; the value is clamped first, so the arc never passes a full turn.
double ProgressRing::sweepFor(double value) { return clamped(value) * 360; }

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring uses the largest square up to side_ that fits the widget, centred in it.
    const double side = std::min({double(side_), double(width()), double(height())});
    const QRectF box(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // Inset by half the stroke so the pen's outer edge stays inside the box.
    const QRectF ring = box.adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    const QColor fill = fill_.isValid() ? fill_ : ViewPalette::primary(this);
    const QColor track = track_.isValid() ? track_ : ViewPalette::surface(this);
    p.setPen(QPen(track, stroke_, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    const double sweep = sweepFor(value_);
    if (sweep > 0) {
        p.setPen(QPen(fill, stroke_, Qt::SolidLine, Qt::RoundCap));
        // From the top, clockwise (QPainter counts counter-clockwise).
        p.drawArc(ring, 90 * 16, -int(std::round(sweep * 16)));
    }
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    // A long figure shrinks to the ring's inside instead of running over it.
    const double inside = std::max(1.0, ring.width() - stroke_ - 4);
    // Tries 10 down to 6 pixels and stops at the first size that fits; if none fits, the font
    // stays at 6 and the text is elided in the middle below.
    for (int px = 10; px > 5; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(text_) <= inside) break;
    }
    p.setFont(f);
    p.setPen(ViewPalette::onSurface(this));
    p.drawText(ring, Qt::AlignCenter, QFontMetricsF(f).elidedText(text_, Qt::ElideMiddle, inside));
}
