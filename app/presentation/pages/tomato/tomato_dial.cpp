/*
 * Draws a 270-degree minute scale with one coloured arc per work or rest range, labels on the arcs
 * that are long enough, the two end values, a needle and a wrapped centre text. setScale stores
 * the scale's maximum and the ranges, and setNeedle clamps a target and animates shown_ towards it
 * through needle_. Each animation step repaints the widget. paintEvent works out all its geometry
 * again from the widget's smaller side on every paint, so the dial follows resizes with no stored
 * layout. rangesFor turns work and rest seconds into consecutive minute ranges for setScale.
 */
#include "presentation/pages/tomato/tomato_dial.h"

#include "core/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

#include "core/translations/translation_service.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The scale runs clockwise over 270 degrees, open at the bottom.
constexpr double kStartDeg = 225;
// In Qt's angles, counted anticlockwise from three o'clock, 225 is the lower left; subtracting the
// sweep ends at -45, the lower right.
constexpr double kSweepDeg = 270;

}  // namespace

TomatoDial::TomatoDial(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tomatoDial"));
    setMinimumSize(220, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    needle_.setDuration(1000);
    needle_.setEasingCurve(QEasingCurve::OutCubic);
    // Only shown_ is painted, while target_ keeps the goal, so each step moves the drawn needle
    // and repaints.
    connect(&needle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        update();
    });
}

QList<TomatoDial::Range> TomatoDial::rangesFor(double work, double rest, int pairs) {
    QList<Range> out;
    for (int i = 0; i < pairs; ++i) {
        // Seconds become minutes, with each pair starting where the last rest ended: work 1500,
        // rest 300, pairs 2 give work 0-25, rest 25-30, work 30-55, rest 55-60; pairs of zero or
        // less give an empty list.
        const double at = i * (work + rest) / 60;
        out.append({at, at + work / 60, true});
        out.append({at + work / 60, (i + 1) * (work + rest) / 60, false});
    }
    return out;
}

void TomatoDial::setScale(double maxMinutes, const QList<Range>& ranges) {
    // A non-positive maximum becomes 1, so angleOf never divides by zero.
    max_ = maxMinutes > 0 ? maxMinutes : 1;
    ranges_ = ranges;
    update();
}

void TomatoDial::setNeedle(double minutes) {
    // The clamp uses the current max_, so callers set the scale before the needle.
    minutes = std::clamp(minutes, 0.0, max_);
    // Both sides are shifted by 1 because qFuzzyCompare fails near zero; an unchanged target
    // returns early, so repeated ticks don't restart a running animation.
    if (qFuzzyCompare(minutes + 1, target_ + 1)) return;
    target_ = minutes;
    needle_.stop();
    if (!isVisible()) {
        // Nothing to watch moving: the needle stands where it belongs.
        shown_ = minutes;
        update();
        return;
    }
    // Starting from the drawn position keeps a retarget mid-animation from jumping.
    needle_.setStartValue(shown_);
    needle_.setEndValue(minutes);
    needle_.start();
}

void TomatoDial::setCenterText(const QString& text) {
    centerText_ = text;
    update();
}

void TomatoDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dial is a square of the smaller side less 16 px, centred in the widget.
    const double side = std::min(width(), height()) - 16;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    const QPointF c = box.center();
    const double radius = side / 2;
    const double band = std::max(12.0, side * 0.07);
    const QColor fg = ViewPalette::onSurface(this);
    const QColor primary = ViewPalette::primary(this);
    const QColor success = ViewPalette::success();
    // Maps minutes to degrees, clamped to the scale: with max 60, 0 gives 225, 15 gives 157.5 and
    // 60 gives -45.
    auto angleOf = [&](double minutes) { return kStartDeg - kSweepDeg * std::clamp(minutes / max_, 0.0, 1.0); };

    // The track under the ranges.
    QColor track = fg;
    track.setAlpha(30);
    // The pen is centred on the arc, so the arc is inset by half the band to keep the stroke
    // inside the square.
    const QRectF arcBox = box.adjusted(band / 2, band / 2, -band / 2, -band / 2);
    p.setPen(QPen(track, band, Qt::SolidLine, Qt::FlatCap));
    // Qt arcs take sixteenths of a degree, and a negative span runs clockwise.
    p.drawArc(arcBox, int(kStartDeg * 16), int(-kSweepDeg * 16));

    QFont label = font();
    label.setPixelSize(std::max(10, int(side * 0.04)));
    p.setFont(label);
    for (const Range& r : ranges_) {
        const double a0 = angleOf(r.from);
        const double a1 = angleOf(r.to);
        p.setPen(QPen(r.work ? primary : success, band, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcBox, int(a0 * 16), int((a1 - a0) * 16));
        // A label where the range is long enough to hold it.
        const double span = std::abs(a1 - a0) * M_PI / 180 * (radius - band / 2);
        const QString text = TranslationService::tr(r.work ? "work" : "rest");
        if (span < p.fontMetrics().horizontalAdvance(text) + 6) continue;
        const double mid = qDegreesToRadians((a0 + a1) / 2);
        // Inside the band, clear of it whichever way the text runs.
        const double at = radius - band - 8 -
                          std::max<double>(p.fontMetrics().horizontalAdvance(text) / 2.0, label.pixelSize());
        // Screen y grows downwards, so the sine is subtracted.
        const QPointF pos(c.x() + at * std::cos(mid), c.y() - at * std::sin(mid));
        // The range's colour, in a shade that reads on the page.
        const QColor ink = r.work ? primary : success;
        // On a dark theme the colour is lightened until it reaches the text contrast against the
        // dark backdrop.
        p.setPen(ViewPalette::isDark(this) ? AppColors::lighterToReach(ink, QColor::fromRgba(AppColors::kDarkPageBackdrop),
                                                                        AppColors::kTextContrast)
                                           : ink);
        p.drawText(QRectF(pos.x() - 40, pos.y() - 10, 80, 20), Qt::AlignCenter, text);
    }

    // Minute marks under the two ends of the scale, in the dial's opening.
    p.setPen(fg);
    for (double minutes : {0.0, max_}) {
        const double a = qDegreesToRadians(angleOf(minutes));
        const QPointF end(c.x() + (radius - band / 2) * std::cos(a), c.y() - (radius - band / 2) * std::sin(a));
        // Each number sits below its end of the arc by half the band plus one font size.
        const QPointF pos(end.x(), end.y() + band / 2 + label.pixelSize());
        p.drawText(QRectF(pos.x() - 30, pos.y() - 10, 60, 20), Qt::AlignCenter, QString::number(qRound(minutes)));
    }

    // The needle and its hub.
    const double a = qDegreesToRadians(angleOf(shown_));
    // Shorter than the radius by 1.6 bands, so the tip stops inside the coloured band.
    const double length = radius - band * 1.6;
    const QPointF tip(c.x() + length * std::cos(a), c.y() - length * std::sin(a));
    // A 4 px offset at right angles to the needle gives an 8 px wide base at the hub.
    const QPointF normal(-std::sin(a) * 4, -std::cos(a) * 4);
    QPainterPath needle;
    needle.moveTo(tip);
    needle.lineTo(c + normal);
    needle.lineTo(c - normal);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(primary);
    p.drawPath(needle);
    p.drawEllipse(c, 8, 8);

    QFont center = font();
    center.setPixelSize(17);
    center.setBold(true);
    p.setFont(center);
    p.setPen(fg);
    // Three lines at most, clear of the range labels.
    const QRectF textBox(c.x() - radius * 0.5, c.y() + radius * 0.22, radius * 1.0, radius * 0.5);
    const QString shown = p.fontMetrics().elidedText(centerText_, Qt::ElideRight,
                                                     int(textBox.width() * 3 - p.fontMetrics().height()));
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
}
