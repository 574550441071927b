/*
 * Lays out and paints a bar chart. The plot rectangle is what remains once a left strip for value
 * labels, a bottom strip for the turned labels and a right margin for the last label's overhang
 * are taken from the widget. Centres, hit testing and painting each recompute this layout from the
 * current size, options and groups, so they agree without cached state. Painting draws grid lines
 * and value labels, then each group's background bar and its segments scaled by the grow-in
 * progress, then the turned labels.
 */
#include "presentation/widgets/charts/bar_chart_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Rounded at the top only, as bars grow from the axis.
QPainterPath barPath(const QRectF& r) {
    QPainterPath path;
    // Half the width, or the whole height for a short bar, so the two top arcs never overlap or
    // pass the bottom: a bar 10 wide and 3 tall gets radius 3.
    const double radius = std::min(r.width() / 2, r.height());
    // At half a pixel or less the corners are dropped and a plain rectangle is used.
    if (radius <= 0.5) {
        path.addRect(r);
        return path;
    }
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    // Negative sweeps run clockwise on screen: from the left side up to the top, then from the top
    // down to the right side.
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}

}  // namespace

BarChartView::BarChartView(QWidget* parent) : ChartView(parent) {}

void BarChartView::setOptions(const Options& options) {
    options_ = options;
    update();
}

void BarChartView::setGroups(const QList<Charts::BarGroup>& groups, double maxY) {
    groups_ = groups;
    maxY_ = maxY;
    // Each new set restarts the growth from 0 over the options' duration; an animationMs of 0
    // shows the bars at full height at once.
    growIn(options_.animationMs);
}

void BarChartView::setBottomLabels(const QStringList& labels) {
    labels_ = labels;
    update();
}

QFont BarChartView::labelFont() const {
    QFont f = font();
    f.setPixelSize(options_.labelPixelSize);
    return f;
}

Charts::ValueAxis BarChartView::axis() const {
    // A fixed top keeps the rounded step but sets the top to exactly maxY: with maxY 7 the step is
    // 2 and the ticks run 0, 2, 4, 6 under a top of 7.
    if (maxY_ > 0) {
        Charts::ValueAxis fixed = Charts::valueAxis(maxY_);
        fixed.max = maxY_;
        return fixed;
    }
    double top = 0;
    // Otherwise the axis fits the highest group top, background bars included.
    for (const Charts::BarGroup& g : groups_) top = std::max(top, g.top());
    return Charts::valueAxis(top);
}

double BarChartView::bottomStrip() const {
    const QFontMetricsF m(labelFont());
    QList<QSizeF> sizes;
    for (const QString& label : labels_) sizes.append(QSizeF(m.horizontalAdvance(label), m.height()));
    // Room for the name area, the gap, and the tallest turned label, at least titleReserved.
    return options_.nameArea + options_.labelGap +
           Charts::labelStripHeight(sizes, options_.labelAngle, options_.titleReserved);
}

double BarChartView::leftStrip() const {
    // Without a value axis the plot starts at the left edge.
    if (!options_.valueAxis) return 0;
    const QFontMetricsF m(labelFont());
    double widest = 0;
    // Sized by the widest tick text, so the labels fit beside the gap.
    for (double tick : axis().ticks()) widest = std::max(widest, m.horizontalAdvance(Charts::countText(tick)));
    return options_.nameArea + std::max(options_.titleReserved, widest + options_.labelGap);
}

QRectF BarChartView::plotRect() const {
    const QFontMetricsF m(labelFont());
    // Room above for the top bar's round end and the top value label.
    const double top = options_.valueAxis ? m.height() / 2 : 2;
    // The last label runs past its bar to the right.
    double widest = 0;
    for (const QString& label : labels_) widest = std::max(widest, m.horizontalAdvance(label));
    // A turned label reaches right by its width times the absolute cosine of the angle: at the
    // default 60 degrees a 40 px label needs 4 + 20 = 24 px.
    const double right = 4 + widest * std::abs(std::cos(options_.labelAngle * 3.14159265358979323846 / 180));
    return QRectF(rect()).adjusted(leftStrip(), top, -right, -bottomStrip());
}

QList<double> BarChartView::centers() const {
    double width = 10;
    // Bars are spread by the widest group, at least 10, so every group shares the same centres.
    for (const Charts::BarGroup& g : groups_) width = std::max(width, g.width);
    return Charts::barCenters(plotRect(), int(groups_.size()), width);
}

int BarChartView::barAt(const QPointF& point) const {
    const QRectF plot = plotRect();
    // Hits span the plot height and the label strip below it, so hovering a day label finds its
    // bar; points above the plot match nothing.
    if (point.y() < plot.top() || point.y() > plot.bottom() + bottomStrip()) return -1;
    double width = 10;
    for (const Charts::BarGroup& g : groups_) width = std::max(width, g.width);
    return Charts::barAt(centers(), width, point.x());
}

void BarChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    // A widget too small to leave a plot draws nothing.
    if (plot.width() <= 0 || plot.height() <= 0) return;
    const Charts::ValueAxis ax = axis();
    const QFont f = labelFont();
    p.setFont(f);
    const QFontMetricsF m(f);
    QColor text = palette().color(QPalette::WindowText);

    if (options_.valueAxis || options_.grid) {
        QColor line = text;
        // Grid lines use the text colour at 12% opacity.
        line.setAlphaF(0.12);
        for (double tick : ax.ticks()) {
            const double y = Charts::yOf(plot, ax.max, tick);
            if (options_.grid) {
                p.setPen(QPen(line, 1));
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
            if (options_.valueAxis) {
                p.setPen(text);
                // A 60 px box ending labelGap left of the plot, right-aligned so the values line
                // up against the axis.
                const QRectF box(plot.left() - options_.labelGap - 60, y - m.height() / 2, 60, m.height());
                p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, Charts::countText(tick));
            }
        }
    }

    const QList<double> xs = centers();
    for (int i = 0; i < groups_.size(); ++i) {
        const Charts::BarGroup& g = groups_[i];
        const double left = xs[i] - g.width / 2;
        // The background bar is not scaled by progress, so it stands at full height while the
        // segments grow.
        if (g.backgroundY > 0) {
            const double y = Charts::yOf(plot, ax.max, g.backgroundY);
            p.fillPath(barPath(QRectF(left, y, g.width, plot.bottom() - y)), g.backgroundColor);
        }
        // Stacked from the bottom: only the topmost segment has round ends.
        for (int s = 0; s < g.segments.size(); ++s) {
            const Charts::BarSegment& seg = g.segments[s];
            // Both ends scale with progress, so a stack grows as a whole: at progress 0.5 a
            // segment from 2 to 4 is drawn from 1 to 2.
            const double y0 = Charts::yOf(plot, ax.max, seg.fromY * progress());
            const double y1 = Charts::yOf(plot, ax.max, seg.toY * progress());
            // A thin bar stays visible: at least one pixel.
            const QRectF r(left, std::min(y1, y0 - 1), g.width, std::max(1.0, y0 - y1));
            // Segments are drawn in list order, so the rounded end lands on the last one in the
            // list.
            if (s + 1 == g.segments.size())
                p.fillPath(barPath(r), seg.color);
            else
                p.fillRect(r, seg.color);
        }
    }

    // Day labels, turned about the point under their bar.
    p.setPen(text);
    // Labels beyond the number of bars are skipped, and an empty label leaves its bar unlabelled.
    for (int i = 0; i < labels_.size() && i < xs.size(); ++i) {
        const QString& label = labels_[i];
        if (label.isEmpty()) continue;
        const double w = m.horizontalAdvance(label);
        p.save();
        // The origin moves to labelGap below the bar's centre, so the rotation turns the text
        // about that point.
        p.translate(xs[i], plot.bottom() + options_.labelGap);
        p.rotate(options_.labelAngle);
        // The text starts under its bar and runs down to the right.
        p.drawText(QRectF(0, -m.height() / 2, w, m.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.restore();
    }
}
