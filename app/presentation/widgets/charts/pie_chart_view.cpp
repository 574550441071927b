/*
 * Paints a ring chart whose sections grow in from the first arc's start angle, scaled down to fit
 * a small widget. Section angles come from Charts::sectionArcs. paintEvent and sectionAt use the
 * same centre and scale, so hit testing undoes the painter's scaling before asking which section
 * holds a point. Titles appear only once progress reaches 1.
 */
#include "presentation/widgets/charts/pie_chart_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

PieChartView::PieChartView(QWidget* parent) : ChartView(parent) {}

void PieChartView::setSections(const QList<Charts::PieSection>& sections) {
    sections_ = sections;
    // Each new set of sections restarts the grow-in over animationMs_.
    growIn(animationMs_);
}

void PieChartView::setHole(double radius) {
    // A negative radius becomes 0, which gives a full pie with no hole.
    hole_ = std::max(0.0, radius);
    update();
}

double PieChartView::outerRadius() const {
    double ring = 0;
    for (const Charts::PieSection& s : sections_) ring = std::max(ring, s.ringWidth);
    // The widest ring sets the outer edge: a hole of 40 with rings of 20 and 30 gives 70.
    return hole_ + ring;
}

QPointF PieChartView::center() const { return QRectF(rect()).center(); }

double PieChartView::scale() const {
    const double outer = outerRadius();
    if (outer <= 0) return 1;
    // Shrinks to fit a small box; never grows past its set size.
    return std::clamp(std::min(width(), height()) / (2 * outer), 0.0, 1.0);
}

int PieChartView::sectionAt(const QPointF& point) const {
    const double k = scale();
    // This only happens when the widget has zero width or height; no section is hit then.
    if (k <= 0) return -1;
    // Back to unscaled units around the centre.
    const QPointF p = center() + (point - center()) / k;
    return Charts::sectionAt(sections_, center(), hole_, p);
}

QSize PieChartView::sizeHint() const {
    // Diameter plus two pixels, e.g. outer 70 gives 142 x 142.
    const int side = int(2 * outerRadius()) + 2;
    return {side, side};
}

void PieChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = scale();
    p.translate(center());
    p.scale(k, k);
    const QList<Charts::SectionArc> arcs = Charts::sectionArcs(sections_);
    // Grown in from the start angle.
    double at = arcs.isEmpty() ? 0 : arcs.first().startAngle;
    for (int i = 0; i < arcs.size(); ++i) {
        const double sweep = arcs[i].sweep * progress();
        // Empty sweeps, and every section at progress 0, draw nothing and do not advance the
        // angle.
        if (sweep <= 0) continue;
        const double inner = hole_;
        const double outer = hole_ + sections_[i].ringWidth;
        QPainterPath path;
        // QPainter turns counter-clockwise; our angles run clockwise.
        path.arcMoveTo(QRectF(-outer, -outer, 2 * outer, 2 * outer), -at);
        path.arcTo(QRectF(-outer, -outer, 2 * outer, 2 * outer), -at, -sweep);
        // The path runs along the outer arc, returns the other way along the inner arc and closes
        // into one wedge; with a hole of 0 the inner arc collapses to the centre.
        path.arcTo(QRectF(-inner, -inner, 2 * inner, 2 * inner), -(at + sweep), sweep);
        path.closeSubpath();
        p.fillPath(path, sections_[i].color);
        at += sweep;
    }
    // Titles wait until the grow-in ends, so they never sit over a partly drawn ring.
    if (progress() < 1) return;
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < arcs.size(); ++i) {
        if (sections_[i].title.isEmpty() || arcs[i].sweep <= 0) continue;
        // The centre is taken around the origin because the painter is already translated and
        // scaled; a 60 x 20 box is then centred on that point.
        const QPointF c = Charts::sectionTitleCenter({0, 0}, hole_, sections_[i].ringWidth, arcs[i]);
        p.drawText(QRectF(c.x() - 30, c.y() - 10, 60, 20), Qt::AlignCenter, sections_[i].title);
    }
}
