/*
 * Paints a horizontal progress bar: a rounded track across the full width and a fill from the left
 * that is clipped to the track's shape. The widget's height is fixed to barHeight_, and invalid
 * colours fall back to the theme at each paint.
 */
#include "presentation/widgets/charts/rounded_progress_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "presentation/widgets/view_palette.h"

namespace {
double clamped(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
}  // namespace

RoundedProgressBar::RoundedProgressBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed to the bar's; the width is left to the layout.
    setFixedHeight(barHeight_);
}

void RoundedProgressBar::setValue(double value) {
    value_ = clamped(value);
    update();
}

void RoundedProgressBar::setColors(const QColor& fill, const QColor& track) {
    fill_ = fill;
    track_ = track;
    update();
}

void RoundedProgressBar::setBarHeight(int height) {
    // At least 2, so the corner radius is at least 1.
    barHeight_ = std::max(2, height);
    setFixedHeight(barHeight_);
    updateGeometry();
}

double RoundedProgressBar::fillWidth(double value, double width) { return clamped(value) * std::max(0.0, width); }

void RoundedProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar spans the full width, centred vertically.
    const QRectF bar(0, (height() - barHeight_) / 2.0, width(), barHeight_);
    const double r = barHeight_ / 2.0;
    QPainterPath track;
    track.addRoundedRect(bar, r, r);
    p.fillPath(track, track_.isValid() ? track_ : ViewPalette::surface(this));
    const double w = fillWidth(value_, bar.width());
    if (w <= 0) return;
    // The fill keeps the track's round ends: clipped to it.
    QPainterPath fill;
    // The fill is never narrower than the bar is high, so its left end is a full round cap: 0.02
    // of a 200-pixel bar is 4 pixels but is drawn 10 wide, and the intersection keeps it inside
    // the track.
    fill.addRoundedRect(QRectF(bar.left(), bar.top(), std::max(w, double(barHeight_)), bar.height()), r, r);
    p.fillPath(fill.intersected(track), fill_.isValid() ? fill_ : ViewPalette::primary(this));
}
