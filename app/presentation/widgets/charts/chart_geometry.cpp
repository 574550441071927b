/*
 * Pure geometry for the charts: how pie sections share the ring and which one a point falls on,
 * how stacked bar groups are built and where bars stand, the rounded count axis, and how tall the
 * turned labels make their strip. Nothing here touches a widget; views pass in their current
 * rectangles and angles, so painting and hit testing share one computation.
 */
#include "presentation/widgets/charts/chart_geometry.h"

#include <QLineF>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Charts {

namespace {

// NaN, infinities and negatives count as no share.
double share(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

double normalized(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and is lifted to 270; results lie in
    // [0, 360).
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    return d;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

QList<SectionArc> sectionArcs(const QList<PieSection>& sections, double startAngle) {
    double total = 0;
    for (const PieSection& s : sections) total += share(s.value);
    QList<SectionArc> arcs;
    double at = startAngle;
    for (const PieSection& s : sections) {
        // Starts accumulate unwrapped and are wrapped only when stored: values 1 and 3 from 270
        // give arcs (270, 90) and (0, 270).
        const double sweep = total > 0 ? share(s.value) / total * 360 : 0;
        arcs.append({normalized(at), sweep});
        at += sweep;
    }
    return arcs;
}

QPointF sectionTitleCenter(const QPointF& center, double hole, double ringWidth, const SectionArc& arc) {
    const double r = hole + ringWidth / 2;
    // The middle of the ring's width at the middle of the sweep; with y growing down, these angles
    // run clockwise on screen.
    const double a = (arc.startAngle + arc.sweep / 2) * kPi / 180;
    return center + QPointF(r * std::cos(a), r * std::sin(a));
}

int sectionAt(const QList<PieSection>& sections, const QPointF& center, double hole, const QPointF& point,
              double startAngle) {
    const QPointF d = point - center;
    const double r = std::hypot(d.x(), d.y());
    // A point inside the hole belongs to no section.
    if (r < hole) return -1;
    const double angle = normalized(std::atan2(d.y(), d.x()) * 180 / kPi);
    const QList<SectionArc> arcs = sectionArcs(sections, startAngle);
    for (int i = 0; i < arcs.size(); ++i) {
        if (arcs[i].sweep <= 0) continue;
        // Each section is bounded by its own ring width, so rings of different widths are hit only
        // within their own extent.
        if (r > hole + sections[i].ringWidth) continue;
        // The angle measured from the arc's start and wrapped, so an arc crossing 0 degrees still
        // holds angles on both sides of it.
        const double into = normalized(angle - arcs[i].startAngle);
        // A full circle (one section) takes every angle.
        if (into < arcs[i].sweep || arcs[i].sweep >= 360) return i;
    }
    return -1;
}

double BarGroup::top() const {
    double top = backgroundY;
    // Both ends of every segment and the background count, so the result holds for segments in any
    // order.
    for (const BarSegment& s : segments) top = std::max({top, s.fromY, s.toY});
    return top;
}

BarGroup stackedGroup(int x, const QList<double>& values, const QList<QColor>& colors, const QColor& empty,
                      double width) {
    BarGroup group;
    group.x = x;
    group.width = width;
    double sum = 0;
    for (double v : values) sum += share(v);
    if (sum <= 0) {
        group.segments.append({0, 0.1, empty});
        return group;
    }
    double at = 0;
    for (int i = 0; i < values.size(); ++i) {
        const double next = at + share(values[i]);
        // Each segment begins where the last ended; a value with no colour falls back to `empty`.
        group.segments.append({at, next, colors.value(i, empty)});
        at = next;
    }
    return group;
}

QList<double> barCenters(const QRectF& plot, int count, double barWidth) {
    QList<double> centers;
    if (count <= 0) return centers;
    // A single bar stands in the middle, since spreading needs two ends.
    if (count == 1) return {plot.center().x()};
    const double first = plot.left() + barWidth / 2;
    const double last = plot.right() - barWidth / 2;
    // When the plot is narrower than a bar the gap is 0 and all bars share the first centre.
    const double gap = std::max(0.0, last - first) / (count - 1);
    for (int i = 0; i < count; ++i) centers.append(first + gap * i);
    return centers;
}

int barAt(const QList<double>& centers, double barWidth, double x) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < centers.size(); ++i) {
        double reach = barWidth / 2;
        // A bar reaches halfway to each neighbour, taking the larger of the two halves; where
        // reaches overlap the nearer centre wins, the earlier one on an exact tie.
        if (i > 0) reach = std::max(reach, (centers[i] - centers[i - 1]) / 2);
        if (i + 1 < centers.size()) reach = std::max(reach, (centers[i + 1] - centers[i]) / 2);
        const double distance = std::abs(x - centers[i]);
        if (distance > reach) continue;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QList<double> ValueAxis::ticks() const {
    QList<double> out;
    if (!(step > 0)) return out;
    // The step / 1000 slack keeps a top tick that rounding placed a hair above max.
    for (int i = 0; i * step <= max + step / 1000; ++i) out.append(i * step);
    return out;
}

ValueAxis valueAxis(double maxValue, int maxTicks) {
    maxTicks = std::max(1, maxTicks);
    // Counts: at least one whole step, so the thin bar of an empty day stays
    // thin instead of filling the chart.
    if (!std::isfinite(maxValue) || maxValue <= 1) return {1, 1};
    const double raw = maxValue / maxTicks;
    // For maxValue 37 the raw step is 7.4 and the power 1; the first of 1, 2, 5, 10 times it at or
    // above 7.4 is 10, so the top becomes 40.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    // Counts have no half steps.
    step = std::max(step, 1.0);
    // The small epsilon stops an exact multiple from rounding up a whole step: 40 / 10 stays 4.
    return {std::ceil(maxValue / step - 1e-9) * step, step};
}

double yOf(const QRectF& plot, double max, double value) {
    // A max that is not above 0, NaN included, puts every value on the baseline.
    if (!(max > 0)) return plot.bottom();
    const double v = std::clamp(value, 0.0, max);
    return plot.bottom() - v / max * plot.height();
}

QSizeF turnedSize(const QSizeF& size, double angle) {
    const double a = angle * kPi / 180;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // The bounding box of the rectangle turned by the angle: each side takes its projections onto
    // both axes.
    return {size.width() * c + size.height() * s, size.width() * s + size.height() * c};
}

double labelStripHeight(const QList<QSizeF>& labelSizes, double angle, double reserved) {
    double tallest = 0;
    for (const QSizeF& size : labelSizes) tallest = std::max(tallest, turnedSize(size, angle).height());
    // Rounded up to whole pixels.
    return std::max(reserved, std::ceil(tallest));
}

QString countText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // With FloatingPointShortest as precision, a value prints in its shortest exact form: 4 as 4,
    // 2.5 as 2.5.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace Charts
