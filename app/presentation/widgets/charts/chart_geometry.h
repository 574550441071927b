#pragma once
// The geometry of our charts, kept apart from the painting so it can be
// checked without a screen: pie sections and their angles, stacked bar
// segments, where bars stand, the value axis, the turned day labels, and
// which section or bar a pointer is over.
//
// Angles are in degrees, clockwise from the 3 o'clock direction (the way a
// screen's y axis runs); 270 is the top.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace Charts {

struct PieSection {
    double value = 0;
    QColor color;
    // Drawn at the middle of the ring; empty for none.
    QString title;
    double ringWidth = 30;
};

// Where one section lies on the ring.
struct SectionArc {
    double startAngle = 0;
    double sweep = 0;
};

// The arcs of `sections` in order, the first starting at `startAngle`,
// shares by value. Negative and non-finite values count as 0; with nothing
// to share every sweep is 0.
QList<SectionArc> sectionArcs(const QList<PieSection>& sections, double startAngle = 270);

// The point at the middle of the ring of a section: halfway through its
// sweep, halfway across its width (inner radius `hole`).
QPointF sectionTitleCenter(const QPointF& center, double hole, double ringWidth, const SectionArc& arc);

// The section under `point`, or -1 (in the hole, outside the ring, or on a
// section of no sweep).
int sectionAt(const QList<PieSection>& sections, const QPointF& center, double hole, const QPointF& point,
              double startAngle = 270);

// One piece of a bar, from `fromY` to `toY` in value units.
struct BarSegment {
    double fromY = 0;
    double toY = 0;
    QColor color;
};

// The bars of one x position: stacked segments, and optionally a bar drawn
// behind them up to `backgroundY`.
struct BarGroup {
    int x = 0;
    double width = 10;
    QList<BarSegment> segments;
    double backgroundY = 0;  // 0: no background bar
    QColor backgroundColor;
    double top() const;
};

// Stacks `values` from 0 upwards in `colors` (one per value, in order).
// When they sum to 0 (or less), one thin segment from 0 to 0.1 in `empty`
// stands for the day, so every day shows a bar.
BarGroup stackedGroup(int x, const QList<double>& values, const QList<QColor>& colors, const QColor& empty,
                      double width = 10);

// The centres of `count` bars of `barWidth` spread over `plot` with the
// free space between them: the first at the left edge, the last at the right.
QList<double> barCenters(const QRectF& plot, int count, double barWidth);

// The bar under `x`: the nearest centre within half the distance to its
// neighbours (at least the bar's own half width), else -1.
int barAt(const QList<double>& centers, double barWidth, double x);

// A value axis of counts from 0: a whole round step (1, 2 or 5 times a power
// of ten) giving at most `maxTicks` steps up to the first step at or above
// `maxValue`, and never less than 1.
struct ValueAxis {
    double max = 1;
    double step = 1;
    QList<double> ticks() const;
};
ValueAxis valueAxis(double maxValue, int maxTicks = 5);

// The y of `value` in `plot` for an axis from 0 to `max`.
double yOf(const QRectF& plot, double max, double value);

// The day labels under the bars are turned by a sixth of a turn.
constexpr double kDayLabelAngle = 360.0 / 6;

// The box a text of `size` takes once turned by `angle` degrees.
QSizeF turnedSize(const QSizeF& size, double angle);

// The labels' strip: at least `reserved`, or as tall as the turned labels need.
double labelStripHeight(const QList<QSizeF>& labelSizes, double angle, double reserved);

// The value of a bar as its tooltip says it: the real count, never the capped
// height drawn.
QString countText(double value);

}  // namespace Charts
