/*
 * Draws a busy animation from the base indicator's phase. Each paint takes the fractional part of
 * the phase, shapes the mouth from it and slides the dots by the same fraction, so both stay in
 * step over each 700 ms cycle.
 */
#include "presentation/widgets/pacman_indicator.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int kCycleMs = 700;
constexpr double kMaxHalfAngle = 40;
constexpr int kDots = 3;
}  // namespace

PacmanIndicator::PacmanIndicator(QWidget* parent, int size) : BusyIndicator(parent, size, kCycleMs, Qt::black) {}

double PacmanIndicator::mouthHalfAngle(double phase) {
    const double t = phase - std::floor(phase);
    // Worked numbers: t = 0 gives 40 degrees, t = 0.25 gives about 28.3, t = 0.5 gives 0 (shut),
    // and t near 1 opens wide again.
    return kMaxHalfAngle * std::abs(std::cos(t * M_PI));
}

void PacmanIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    const double side = std::min(width(), height());
    const double body = side * 0.62;
    const QRectF face(0, (height() - body) / 2, body, body);
    const double half = mouthHalfAngle(phase());
    // Angles run counter-clockwise from three o'clock, in degrees.
    QPainterPath pac;
    pac.moveTo(face.center());
    pac.arcTo(face, half, 360 - 2 * half);
    pac.closeSubpath();
    p.drawPath(pac);

    // The dots move one spacing leftwards per cycle and vanish in the mouth.
    const double dot = side * 0.12;
    const double spacing = (side - face.center().x()) / kDots;
    const double shift = (phase() - std::floor(phase())) * spacing;
    for (int i = 0; i < kDots + 1; ++i) {
        const double x = face.center().x() + spacing * (i + 1) - shift;
        // A dot less than a quarter body right of the centre is inside the mouth and skipped, and
        // one whose right half would pass the square's edge is skipped too.
        if (x < face.center().x() + body * 0.25 || x > side - dot / 2) continue;
        p.drawEllipse(QPointF(x, height() / 2.0), dot / 2, dot / 2);
    }
}
