#include "presentation/widgets/wave_indicator.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kBars = 5;
constexpr int kCycleMs = 1200;
// Each bar lags the one before it by this share of a cycle.
constexpr double kLag = 0.1;
}  // namespace

WaveIndicator::WaveIndicator(QWidget* parent, int size) : BusyIndicator(parent, size, kCycleMs, Qt::white) {}

double WaveIndicator::barScale(int bar, double phase) {
    // Each bar stretches during the first 40 % of its own cycle and rests
    // at 40 % height for the rest.
    double t = std::fmod(phase - bar * kLag + 1.0, 1.0);
    if (t >= 0.4) return 0.4;
    return 0.4 + 0.6 * std::sin(t / 0.4 * M_PI);
}

void WaveIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    const double slot = double(width()) / kBars;
    const double barWidth = slot * 0.6;
    for (int i = 0; i < kBars; ++i) {
        const double h = height() * barScale(i, phase());
        const QRectF r(i * slot + (slot - barWidth) / 2, (height() - h) / 2, barWidth, h);
        p.drawRoundedRect(r, barWidth / 3, barWidth / 3);
    }
}
