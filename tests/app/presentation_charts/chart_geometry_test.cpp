// The charts' geometry without painting: how values share a ring, where a
// pointer lands on it, how a day's bar stacks, where bars stand and which
// one a pointer is over, the value axis and the turned day labels.

#include <QtTest>

#include "presentation/widgets/charts/bar_chart_view.h"
#include "presentation/widgets/charts/chart_geometry.h"
#include "presentation/widgets/charts/pie_chart_view.h"
#include "presentation/widgets/charts/progress_ring.h"
#include "presentation/widgets/charts/rounded_progress_bar.h"

using namespace Charts;

namespace {

// Each section gets the fourth field 30, which the pointer cases below treat as the ring's width.
// With a hole of 40, that puts the ring from 40 to 70 out from the centre.
QList<PieSection> sections(const QList<double>& values) {
    QList<PieSection> out;
    for (double v : values) out.append({v, Qt::red, {}, 30});
    return out;
}

// Each arc is written as "start+sweep" and the arcs are joined with spaces, so one QCOMPARE checks
// every arc, in order.
QString arcsText(const QList<SectionArc>& arcs) {
    QStringList out;
    for (const SectionArc& a : arcs) out << QStringLiteral("%1+%2").arg(a.startAngle).arg(a.sweep);
    return out.join(' ');
}

// Each segment is written as "fromY-toY", so a stack of 1 then 2 reads "0-1 1-3".
QString segmentsText(const BarGroup& g) {
    QStringList out;
    for (const BarSegment& s : g.segments) out << QStringLiteral("%1-%2").arg(s.fromY).arg(s.toY);
    return out.join(' ');
}

}  // namespace

class ChartGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // The arcs start at 270 and wrap past 360. For values 1, 2, 3, 4 the total is 10, so 1 gets 36
    // degrees from 270, 2 gets 72 from 306, and 3 starts at 306+72=378, which is written as 18.
    void sectionArcs_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("arcs");
        // clang-format off
        QTest::newRow("four equal") << QList<double>{1, 1, 1, 1} << "270+90 0+90 90+90 180+90";
        // Zero-valued sections keep the running start angle with a sweep of 0, so a lone nonzero
        // value takes the full 360 from 270.
        QTest::newRow("one of four") << QList<double>{0, 3, 0, 0} << "270+0 270+360 270+0 270+0";
        QTest::newRow("shares") << QList<double>{1, 2, 3, 4} << "270+36 306+72 18+108 126+144";
        QTest::newRow("zero sum") << QList<double>{0, 0, 0, 0} << "270+0 270+0 270+0 270+0";
        // NaN and -2 drop out of the total. The sum is then 2, each 1 gets 180 degrees, and the
        // second one starts at 270+180, written as 90.
        QTest::newRow("negative and NaN count as 0") << QList<double>{-2, qQNaN(), 1, 1} << "270+0 270+0 270+180 90+180";
        // clang-format on
    }
    void sectionArcs() {
        QFETCH(QList<double>, values);
        QFETCH(QString, arcs);
        QCOMPARE(arcsText(Charts::sectionArcs(sections(values))), arcs);
    }

    void sectionUnderPointer_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("section");
        // Centre (100, 100), hole 40, ring 30: the ring lies 40 to 70 out.
        // clang-format off
        QTest::newRow("just right of the top") << QList<double>{1, 1, 1, 1} << QPointF(101, 45) << 0;
        QTest::newRow("just left of the top") << QList<double>{1, 1, 1, 1} << QPointF(99, 45) << 3;
        QTest::newRow("right") << QList<double>{1, 1, 1, 1} << QPointF(155, 101) << 1;
        QTest::newRow("bottom left") << QList<double>{1, 1, 1, 1} << QPointF(60, 140) << 2;
        // (110, 110) is about 14 from the centre, inside the hole of 40, so no section is hit.
        QTest::newRow("in the hole") << QList<double>{1, 1, 1, 1} << QPointF(110, 110) << -1;
        // (100, 25) is 75 from the centre, beyond the ring's outer edge at 70.
        QTest::newRow("outside the ring") << QList<double>{1, 1, 1, 1} << QPointF(100, 25) << -1;
        QTest::newRow("one section takes the whole ring") << QList<double>{0, 0, 5, 0} << QPointF(99, 45) << 2;
        // With all sweeps at 0 no angle matches, so even a point on the ring gives -1.
        QTest::newRow("nothing to show") << QList<double>{0, 0, 0, 0} << QPointF(101, 45) << -1;
        // clang-format on
    }
    void sectionUnderPointer() {
        QFETCH(QList<double>, values);
        QFETCH(QPointF, point);
        QFETCH(int, section);
        // The fourth argument, 40, is the hole's radius; the ring's width comes from the sections
        // themselves.
        QCOMPARE(Charts::sectionAt(sections(values), QPointF(100, 100), 40, point), section);
    }

    void titlesSitAtTheMiddleOfTheRing() {
        // A quarter from the top: its middle is 45 degrees past 270.
        const QPointF c = sectionTitleCenter({0, 0}, 40, 30, {270, 90});
        // The title sits on the ring's mid radius, 40+30/2=55, at angle 315. The expected y is
        // negative, so it lands above the centre in widget coordinates.
        QCOMPARE(qRound(c.x()), qRound(55 * std::cos(M_PI / 4)));
        QCOMPARE(qRound(c.y()), -qRound(55 * std::sin(M_PI / 4)));
    }

    // Segments stack upward from 0. A zero value still gets an empty segment, so segment i keeps
    // colour i. With nothing to stack, a single grey stub from 0 to 0.1 stands in.
    void stackedBars_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("segments");
        QTest::addColumn<bool>("grey");
        // clang-format off
        QTest::newRow("four quadrants") << QList<double>{1, 2, 0, 3} << "0-1 1-3 3-3 3-6" << false;
        QTest::newRow("one quadrant") << QList<double>{0, 0, 4, 0} << "0-0 0-0 0-4 4-4" << false;
        QTest::newRow("nothing finished") << QList<double>{0, 0, 0, 0} << "0-0.1" << true;
        QTest::newRow("no numbers") << QList<double>{} << "0-0.1" << true;
        // clang-format on
    }
    void stackedBars() {
        QFETCH(QList<double>, values);
        QFETCH(QString, segments);
        QFETCH(bool, grey);
        const QList<QColor> colors{Qt::red, Qt::yellow, Qt::green, Qt::gray};
        // The group keeps the x it was given, and its width is 10 here.
        const BarGroup g = stackedGroup(7, values, colors, Qt::lightGray);
        QCOMPARE(g.x, 7);
        QCOMPARE(g.width, 10.0);
        QCOMPARE(segmentsText(g), segments);
        if (grey) {
            QCOMPARE(g.segments.first().color, QColor(Qt::lightGray));
        } else {
            // Colours follow the value order, one per segment, including the empty ones.
            for (int i = 0; i < 4; ++i) QCOMPARE(g.segments[i].color, colors[i]);
        }
    }

    // Ten-wide bars in 270 are spaced 20 apart. At x 16, in the gap between bar 0 (ending at 10)
    // and bar 1 (starting at 20), the pointer is 11 from bar 0's centre and 9 from bar 1's, so bar
    // 1 wins. At x 290, 25 past the last centre, nothing is hit.
    void barsAndTheirColumns_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("bar");
        // 14 bars of 10 over 0..270: centres 5, 25, 45 … 265.
        // clang-format off
        QTest::newRow("on the first") << 14 << 5.0 << 0;
        QTest::newRow("left edge of the first") << 14 << 0.0 << 0;
        QTest::newRow("between, nearer the second") << 14 << 16.0 << 1;
        QTest::newRow("on the last") << 14 << 265.0 << 13;
        QTest::newRow("past the last") << 14 << 290.0 << -1;
        // A single bar is centred in the rect: 270 / 2 = 135.
        QTest::newRow("a single bar stands in the middle") << 1 << 135.0 << 0;
        QTest::newRow("a single bar, far beside it") << 1 << 20.0 << -1;
        QTest::newRow("no bars") << 0 << 5.0 << -1;
        // clang-format on
    }
    void barsAndTheirColumns() {
        QFETCH(int, count);
        QFETCH(double, x);
        QFETCH(int, bar);
        const QList<double> centers = barCenters(QRectF(0, 0, 270, 100), count, 10);
        QCOMPARE(centers.size(), count);
        // Only the 14-bar case checks the spacing: the first centre is at 5, the last at 5 + 13*20
        // = 265.
        if (count == 14) {
            QCOMPARE(centers.first(), 5.0);
            QCOMPARE(centers.last(), 265.0);
            QCOMPARE(centers[1] - centers[0], 20.0);
        }
        QCOMPARE(barAt(centers, 10, x), bar);
    }

    // The axis max is rounded up to a step: 7 gives 8 by 2, and 23 gives 25 by 5. Zero, NaN and
    // the 0.1 stub all fall back to 1 by 1.
    void valueAxis_data() {
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        // clang-format off
        QTest::newRow("nothing") << 0.0 << 1.0 << 1.0;
        QTest::newRow("the thin bar of an empty day") << 0.1 << 1.0 << 1.0;
        QTest::newRow("three") << 3.0 << 3.0 << 1.0;
        QTest::newRow("seven") << 7.0 << 8.0 << 2.0;
        QTest::newRow("twenty-three") << 23.0 << 25.0 << 5.0;
        QTest::newRow("not a number") << qQNaN() << 1.0 << 1.0;
        // clang-format on
    }
    void valueAxis() {
        QFETCH(double, maxValue);
        QFETCH(double, max);
        QFETCH(double, step);
        const ValueAxis axis = Charts::valueAxis(maxValue);
        QCOMPARE(axis.max, max);
        QCOMPARE(axis.step, step);
        // The last tick must equal max, so the axis always ends exactly at its top.
        QCOMPARE(axis.ticks().last(), max);
    }

    // A label turned 60 degrees takes the bounding box w*cos + h*sin by w*sin + h*cos. For 30x12
    // that is about 25.4 by 31.98. Both sides are compared at one decimal so float noise does not
    // fail the test.
    void dayLabelsTurnBySixtyDegrees() {
        QCOMPARE(kDayLabelAngle, 60.0);
        const QSizeF turned = turnedSize(QSizeF(30, 12), kDayLabelAngle);
        QCOMPARE(qRound(turned.width() * 10), qRound((30 * 0.5 + 12 * std::sqrt(3.0) / 2) * 10));
        QCOMPARE(qRound(turned.height() * 10), qRound((30 * std::sqrt(3.0) / 2 + 12 * 0.5) * 10));
        // Short labels keep the reserved strip; long ones get the room they need.
        QCOMPARE(labelStripHeight({QSizeF(10, 8)}, kDayLabelAngle, 22), 22.0);
        // The 30x12 label needs about 31.98, reported as 32, which exceeds the reserved 22 and so
        // sets the strip's height.
        QCOMPARE(labelStripHeight({QSizeF(10, 8), QSizeF(30, 12)}, kDayLabelAngle, 22), 32.0);
        // The view draws its labels at that angle by default.
        QCOMPARE(BarChartView::Options().labelAngle, 60.0);
    }

    // The views answer the pointer with the tooltip of the section or bar
    // under it, the way they lay themselves out.
    void viewsShowTheTooltipUnderThePointer() {
        // With the animation at 0 ms, the tooltip is read from the sections as laid out. (71, 15)
        // is just right of the top of the ring, giving section 0, while (70, 70) is the centre, in
        // the hole.
        PieChartView pie;
        pie.resize(140, 140);
        pie.setAnimationMs(0);
        pie.setSections(sections({1, 1, 1, 1}));
        pie.setTooltip([](int i) { return QStringLiteral("section %1").arg(i); });
        QCOMPARE(pie.tooltipAt(QPointF(71, 15)), QStringLiteral("section 0"));
        QCOMPARE(pie.tooltipAt(QPointF(70, 70)), QString());
        // Squeezed to half its size, the ring shrinks and keeps its sections.
        pie.resize(70, 70);
        // At 70x70 the scale halves. (34, 62) lies below and just left of the new centre (35, 35),
        // which is the third quarter clockwise from the top.
        QCOMPARE(pie.scale(), 0.5);
        QCOMPARE(pie.tooltipAt(QPointF(34, 62)), QStringLiteral("section 2"));

        BarChartView bars;
        BarChartView::Options o;
        o.animationMs = 0;
        bars.setOptions(o);
        bars.resize(400, 200);
        QList<BarGroup> groups;
        // Bar i stacks the single value i, so heights grow to the right and bar 0 is only the grey
        // stub.
        for (int i = 0; i < 14; ++i) groups.append(stackedGroup(i, {double(i)}, {Qt::red}, Qt::gray));
        bars.setGroups(groups);
        bars.setBottomLabels(QStringList(14, QStringLiteral("12/31")));
        bars.setTooltip([](int i) { return QStringLiteral("day %1").arg(i); });
        const QList<double> xs = bars.centers();
        QCOMPARE(xs.size(), 14);
        const QRectF plot = bars.plotRect();
        QVERIFY(plot.width() > 200);
        QCOMPARE(bars.tooltipAt(QPointF(xs[3], plot.center().y())), QStringLiteral("day 3"));
        // A pointer 2 right of the last centre and just above the plot's bottom still counts for
        // bar 13.
        QCOMPARE(bars.tooltipAt(QPointF(xs[13] + 2, plot.bottom() - 1)), QStringLiteral("day 13"));
        // Above the plot there is no bar.
        QCOMPARE(bars.tooltipAt(QPointF(xs[3], plot.top() - 1)), QString());
        // The turned labels get a strip of their own under the plot.
        QVERIFY(200 - plot.bottom() >= 16 + 8 + 22);
    }

    // The fill is clamped to the range 0 to 1, and NaN or infinity gives no fill at all. For
    // example, 1.4 gives the full 200 px and 360 degrees.
    void progressClampsAndIgnoresNonNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("fill");
        // clang-format off
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("past full") << 1.4 << 1.0;
        QTest::newRow("below nothing") << -1.0 << 0.0;
        QTest::newRow("a target of 0 (not a number)") << qQNaN() << 0.0;
        QTest::newRow("a target of 0 (infinite)") << qInf() << 0.0;
        // clang-format on
    }
    void progressClampsAndIgnoresNonNumbers() {
        QFETCH(double, value);
        QFETCH(double, fill);
        // Both widgets share one rule: the bar's width is fill*200 and the ring's sweep is
        // fill*360.
        QCOMPARE(RoundedProgressBar::fillWidth(value, 200), fill * 200);
        QCOMPARE(ProgressRing::sweepFor(value), fill * 360);
    }
};

QTEST_MAIN(ChartGeometryTest)
#include "chart_geometry_test.moc"
