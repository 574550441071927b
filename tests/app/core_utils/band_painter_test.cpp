/*
 * Checks BandPainter::paint, which runs a drawing callback for each horizontal band of a
 * rectangle, against painting the same shape in a single call. painted draws a shape on a
 * patterned canvas, either directly or through BandPainter, and counts how many times the callback
 * ran. largestDifference then compares the two results channel by channel. Bands are expected only
 * at device ratio 1 with a whole-pixel offset; every other case must fall back to one call.
 */
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <functional>

#include "core/utils/band_painter.h"

namespace {

using Shape = std::function<void(QPainter&)>;

// A busy background, so a band edge painted twice or not at all shows.
QImage canvas(qreal dpr) {
    // 90x80 logical pixels scaled by the ratio, tiled in 5x5 squares whose hue varies with
    // position.
    QImage img(QSize(90, 80) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    for (int y = 0; y < 80; y += 5)
        for (int x = 0; x < 90; x += 5) p.fillRect(QRect(x, y, 5, 5), QColor::fromHsv((x * 7 + y * 3) % 360, 120, 200));
    return img;
}

// The optional counter records how many bands BandPainter invoked; the direct path counts one.
QImage painted(const Shape& shape, qreal dpr, QPointF offset, bool banded, int* calls = nullptr) {
    QImage img = canvas(dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    const auto draw = [&] {
        if (calls) ++*calls;
        shape(p);
    };
    if (banded)
        BandPainter::paint(&p, QRect(0, 0, 80, 70), draw);
    else
        draw();
    return img;
}

// Both images must be the same size; returns the largest per-channel absolute difference, with 0
// meaning identical.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

}  // namespace

class BandPainterTest : public QObject {
    Q_OBJECT

private slots:
    void bandsPaintWhatOneGoPaints_data() {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("calls");
        const Shape roundedRect = [](QPainter& p) {
            QPainterPath path;
            path.addRoundedRect(QRectF(3.5, 2.5, 70, 61), 12, 12);
            p.fillPath(path, QColor(30, 90, 200, 230));
        };
        const Shape ringedCircle = [](QPainter& p) {
            p.setPen(QPen(QColor(200, 40, 40), 2));
            p.setBrush(QColor(250, 250, 250));
            p.drawEllipse(QRectF(10.5, 5.5, 55, 55));
        };
        const Shape seeThrough = [](QPainter& p) { p.fillRect(QRect(0, 0, 80, 70), QColor(255, 200, 0, 90)); };
        const Shape text = [](QPainter& p) {
            QPainterPath path;
            QFont f;
            f.setPixelSize(40);
            path.addText(5, 50, f, QStringLiteral("Wg"));
            p.fillPath(path, QColor(20, 20, 20));
        };
        const struct {
            const char* name;
            Shape shape;
        } shapes[] = {{"rounded rect", roundedRect},
                      {"circle with ring", ringedCircle},
                      {"see-through rect", seeThrough},
                      {"glyph outlines", text}};
        // Each shape gets three rows: whole pixels, a half-pixel offset, and device ratio 2.
        for (const auto& s : shapes) {
            // Whole pixels: six bands of 12 rows cover the 70 rows.
            QTest::addRow("%s, whole pixels", s.name) << s.shape << 1.0 << QPointF(4, 5) << 6;
            // Anything else paints in one go.
            QTest::addRow("%s, half pixels", s.name) << s.shape << 1.0 << QPointF(4.5, 5.5) << 1;
            // A doubled device ratio also disables banding, even with a whole-pixel offset.
            QTest::addRow("%s, device ratio 2", s.name) << s.shape << 2.0 << QPointF(4, 5) << 1;
        }
    }

    void bandsPaintWhatOneGoPaints() {
        QFETCH(Shape, shape);
        QFETCH(qreal, dpr);
        QFETCH(QPointF, offset);
        QFETCH(int, calls);
        int made = 0;
        const QImage banded = painted(shape, dpr, offset, true, &made);
        QCOMPARE(made, calls);
        // A clipped edge may round one step apart; a seam would be far more.
        QVERIFY(largestDifference(banded, painted(shape, dpr, offset, false)) <= 1);
    }

    // With the default band height, an area exactly kRows tall is one band; with 64-row bands, 64
    // rows is one band and 65 rows is two (64 + 1), taking the count from 2 to 4.
    void shortAreaIsOneBand() {
        QImage img = canvas(1.0);
        QPainter p(&img);
        int calls = 0;
        BandPainter::paint(&p, QRect(0, 0, 40, BandPainter::kRows), [&] { ++calls; });
        QCOMPARE(calls, 1);
        BandPainter::paint(&p, QRect(0, 0, 40, 64), [&] { ++calls; }, 64);
        QCOMPARE(calls, 2);
        BandPainter::paint(&p, QRect(0, 0, 40, 65), [&] { ++calls; }, 64);
        QCOMPARE(calls, 4);
        // The painter's own clip stays as it was.
        QVERIFY(!p.hasClipping());
    }
};

QTEST_MAIN(BandPainterTest)
#include "band_painter_test.moc"
