// Draws the application's own pictures: the six built-in backgrounds, the
// logo, the done stamp of the event editor, the two splash screens and the
// desktop icon. Run by draw_pictures.sh; its output is committed.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QDir>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// The theme's accent and the four quadrant colours (light variants).
const QColor kRed(0xF4, 0x43, 0x36);
// Bottom stop of the logo's gradient; the top stop is kRed lightened, and kRed also colours the
// check mark and the tile lines.
const QColor kRedDeep(0xD8, 0x35, 0x2A);
// The stamp's ring, inner ring, fill and check all use this colour, at alphas 225, 150, 28 and
// 225.
const QColor kSuccess(0x4C, 0xAF, 0x50);
// Order matters: background() uses all four by index, and the light splash uses index 0 for its
// glow.
const QColor kQuadrant[4] = {QColor(0xFF, 0xDE, 0xDE), QColor(0xFE, 0xF5, 0xC2), QColor(0xCB, 0xEF, 0xFF),
                             QColor(0xE8, 0xE8, 0xE8)};

// No format is passed, so Qt picks it from the suffix; quality -1 means Qt's default, while main
// passes 88 or 95 for JPEG. The result is returned so main can fold every save into its exit code.
bool save(const QImage& image, const QString& path, int quality = -1) {
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

// A soft round glow of `colour`, fading to nothing at `radius`.
void glow(QPainter& p, QPointF centre, qreal radius, QColor colour, int alpha) {
    // The fade has three stops: full alpha at the centre, a third of it at 55% of the radius, none
    // at the rim; alpha 170 gives 170, 56 (integer division) and 0.
    QRadialGradient g(centre, radius);
    QColor c = colour;
    c.setAlpha(alpha);
    g.setColorAt(0, c);
    c.setAlpha(alpha / 3);
    g.setColorAt(0.55, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    // No pen, so the ellipse leaves no outline and the fade reaches the rim unseen.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A gradient along the line from `start` to `end`.
QLinearGradient linear(QPointF start, QPointF end, const QGradientStops& stops) {
    QLinearGradient g(start, end);
    g.setStops(stops);
    return g;
}

// A background of w x h: `ground` (a colour or a gradient) over the whole
// picture, then what `draw` paints on it with antialiasing.
QImage picture(int w, int h, const QBrush& ground, const std::function<void(QPainter&)>& draw) {
    // RGB32 has no alpha channel; the ground fills every pixel, so nothing is left undefined.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), ground);
    draw(p);
    // The painter is ended before the image is returned, so all painting has reached it.
    p.end();
    return img;
}

// The default background: a calm, light paper tone with soft glows in the
// four quadrant colours and a few faint contour lines.
QImage background(int w, int h) {
    // The gradient axis runs to (0.35w, h), so the tone shifts mostly from top to bottom with a
    // slight lean to the right.
    const QLinearGradient base = linear({0, 0}, {w * 0.35, qreal(h)},
                                        {{0, QColor(0xFB, 0xF7, 0xF4)}, {1, QColor(0xEE, 0xF2, 0xF6)}});
    return picture(w, h, base, [w, h](QPainter& p) {
        glow(p, {w * 0.12, h * 0.10}, w * 0.45, kQuadrant[0], 170);
        glow(p, {w * 0.92, h * 0.16}, w * 0.40, kQuadrant[1], 190);
        glow(p, {w * 0.10, h * 0.95}, w * 0.42, kQuadrant[2], 170);
        glow(p, {w * 0.88, h * 0.92}, w * 0.38, kQuadrant[3], 200);
        glow(p, {w * 0.55, h * 0.50}, w * 0.30, QColor(0xFF, 0xFF, 0xFF), 120);
        // Contour lines, like a quiet topographic map.
        p.setBrush(Qt::NoBrush);
        // Nine lines start at 18% of the height in steps of 8.5%, so the last starts at 86% (0.18
        // + 8 × 0.085).
        for (int i = 0; i < 9; ++i) {
            QPainterPath path;
            const qreal y0 = h * (0.18 + i * 0.085);
            path.moveTo(-20, y0);
            // Points run from x = -20 past the right edge in 40 px steps, so no line end is
            // visible; with w = 2048 the last point is at x = 2080.
            for (int x = 0; x <= w + 40; x += 40) {
                const qreal t = qreal(x) / w;
                // A fast sine of 2.5% of the height plus a slow one of 4%; i shifts both phases so
                // neighbouring lines do not run parallel.
                const qreal y = y0 + std::sin(t * 5.2 + i * 0.7) * h * 0.025 + std::sin(t * 1.7 + i) * h * 0.04;
                path.lineTo(x, y);
            }
            QColor line(0x90, 0x8A, 0x99);
            // Alpha cycles 20, 26, 32 with i mod 3, so the lines stay faint but uneven.
            line.setAlpha(20 + (i % 3) * 6);
            p.setPen(QPen(line, 1.4));
            p.drawPath(path);
        }
    });
}

// A small fixed-seed generator, so every run draws the same pictures.
class Dice {
public:
    explicit Dice(quint32 seed) : state_(seed) {}
    // A number in [lo, hi).
    qreal next(qreal lo = 0, qreal hi = 1) {
        // A linear congruential step; quint32 arithmetic wraps modulo 2^32, so the sequence
        // depends only on the seed.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a fraction in [0, 1), scaled into [lo, hi); a state whose
        // top bits are 2^23 gives the midpoint.
        return lo + (hi - lo) * ((state_ >> 8) / qreal(1 << 24));
    }

private:
    quint32 state_;
};

// A wave band from the left edge to the right one, filled down to `bottom`.
QPainterPath waveBand(int w, qreal y0, qreal amplitude, qreal frequency, qreal phase, qreal bottom) {
    QPainterPath path;
    // The path starts at the bottom left, follows the wave, then drops to the bottom right and
    // closes, so filling it covers everything under the wave.
    path.moveTo(0, bottom);
    for (int x = 0; x <= w; x += 8) {
        const qreal t = qreal(x) / w;
        // A second sine at 2.3 times the frequency and 35% of the amplitude makes the crest
        // irregular.
        path.lineTo(x, y0 + std::sin(t * frequency + phase) * amplitude +
                           std::sin(t * frequency * 2.3 + phase * 1.7) * amplitude * 0.35);
    }
    path.lineTo(w, bottom);
    path.closeSubpath();
    return path;
}

// "Color": bright bands of the theme colours flowing across a light sky.
QImage colorful(int w, int h) {
    const QLinearGradient sky = linear({0, 0}, {qreal(w), qreal(h)},
                                       {{0, QColor(0xFF, 0xF6, 0xEC)}, {1, QColor(0xEC, 0xF4, 0xFF)}});
    return picture(w, h, sky, [w, h](QPainter& p) {
        const QColor bands[] = {QColor(0xF4, 0x43, 0x36), QColor(0xFB, 0x8C, 0x00), QColor(0xFB, 0xC0, 0x2D),
                                QColor(0x4C, 0xAF, 0x50), QColor(0x00, 0xBC, 0xD4), QColor(0x21, 0x96, 0xF3),
                                QColor(0x9C, 0x27, 0xB0)};
        // Seven bands start at 28% of the height in steps of 8.5%; each is filled to h + 10, past
        // the bottom edge, so later bands overlap the lower parts of earlier ones.
        for (int i = 0; i < 7; ++i) {
            QColor c = bands[i];
            c.setAlpha(120);
            QLinearGradient g(0, 0, w, 0);
            g.setColorAt(0, c);
            // Each band fades across from its own colour to the one two places on, wrapping: band
            // 5 ends in colour 0.
            QColor end = bands[(i + 2) % 7];
            end.setAlpha(90);
            g.setColorAt(1, end);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(waveBand(w, h * (0.28 + i * 0.085), h * 0.05, 4.2 + i * 0.3, i * 0.9, h + 10));
        }
        glow(p, {w * 0.78, h * 0.16}, w * 0.22, QColor(0xFF, 0xFF, 0xFF), 200);
    });
}

// "Elegant": a warm grey paper with fine gold arcs and a few circles.
QImage elegant(int w, int h) {
    const QLinearGradient base = linear({0, 0}, {0, qreal(h)},
                                        {{0, QColor(0xF3, 0xEF, 0xEA)}, {1, QColor(0xE4, 0xDF, 0xD9)}});
    return picture(w, h, base, [w, h](QPainter& p) {
        glow(p, {w * 0.2, h * 0.3}, w * 0.5, QColor(0xFF, 0xFF, 0xFF), 160);
        const QColor gold(0xB8, 0x96, 0x5A);
        p.setBrush(Qt::NoBrush);
        // Fourteen arcs around (0.82w, 0.92h), their radius growing from 25% of the height by 5.5%
        // per step.
        for (int i = 0; i < 14; ++i) {
            QColor c = gold;
            // Alpha cycles 40, 58, 76, 94 and width 1.2, 1.7, 2.2 with different periods (4 and
            // 3), so neighbouring arcs differ.
            c.setAlpha(40 + (i % 4) * 18);
            p.setPen(QPen(c, 1.2 + (i % 3) * 0.5));
            const qreal r = h * (0.25 + i * 0.055);
            // Qt angles are in sixteenths of a degree: the arc starts at 90° and spans 90°, the
            // upper-left quarter from the top to the left.
            p.drawArc(QRectF(w * 0.82 - r, h * 0.92 - r, 2 * r, 2 * r), 90 * 16, 90 * 16);
        }
        QColor ring = gold;
        ring.setAlpha(90);
        p.setPen(QPen(ring, 2));
        // Two rings share one centre; the outer one is fainter and thinner.
        p.drawEllipse(QPointF(w * 0.24, h * 0.26), h * 0.09, h * 0.09);
        ring.setAlpha(50);
        p.setPen(QPen(ring, 1.2));
        p.drawEllipse(QPointF(w * 0.24, h * 0.26), h * 0.13, h * 0.13);
        QColor dot = gold;
        dot.setAlpha(120);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(w * 0.33, h * 0.35), 6, 6);
    });
}

// "Late Spring": green hills under a pale sky with petals drifting down.
QImage lateSpring(int w, int h) {
    const QLinearGradient sky = linear(
        {0, 0}, {0, qreal(h)},
        {{0, QColor(0xFD, 0xEE, 0xF1)}, {0.6, QColor(0xF1, 0xF7, 0xEC)}, {1, QColor(0xE2, 0xF0, 0xD8)}});
    return picture(w, h, sky, [w, h](QPainter& p) {
        glow(p, {w * 0.7, h * 0.22}, w * 0.25, QColor(0xFF, 0xF3, 0xD6), 220);
        const QColor hills[] = {QColor(0xC8, 0xE3, 0xB4), QColor(0xA5, 0xD1, 0x8E), QColor(0x83, 0xBD, 0x72)};
        // Three hills at 62%, 72% and 82% of the height, each darker, drawn back to front so
        // nearer hills cover farther ones.
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(hills[i]);
            p.drawPath(waveBand(w, h * (0.62 + i * 0.1), h * 0.04, 3.0 + i, 1.3 + i * 2.1, h + 10));
        }
        // A fixed seed, so the petals fall the same on every run.
        Dice dice(20260316);
        // Each petal takes its values from the dice in a fixed order (x, y, size, colour, alpha,
        // angle); changing that order or the count moves every later petal.
        for (int i = 0; i < 70; ++i) {
            // Petals stay in the upper 85% of the picture.
            const QPointF at(dice.next(0, w), dice.next(0, h * 0.85));
            const qreal size = dice.next(6, 16);
            // About 60% of the petals are pink, the rest white.
            QColor petal = dice.next() < 0.6 ? QColor(0xF8, 0xBB, 0xD0) : QColor(0xFF, 0xFF, 0xFF);
            petal.setAlpha(int(dice.next(120, 220)));
            // save and restore keep the translation and rotation to this one petal.
            p.save();
            p.translate(at);
            p.rotate(dice.next(0, 180));
            p.setBrush(petal);
            p.drawEllipse(QPointF(0, 0), size, size * 0.55);
            p.restore();
        }
    });
}

// "Modern Beauty": flat shapes in a calm modern palette.
QImage modern(int w, int h) {
    return picture(w, h, QColor(0xF2, 0xEE, 0xE8), [w, h](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xB4, 0x9A));
        p.drawEllipse(QPointF(w * 0.72, h * 0.34), h * 0.26, h * 0.26);
        p.setBrush(QColor(0x2F, 0x4B, 0x5E));
        p.drawRect(QRectF(w * 0.08, h * 0.56, w * 0.34, h * 0.44));
        p.setBrush(QColor(0xE9, 0xC4, 0x6A));
        QPainterPath half;
        half.moveTo(w * 0.42, h);
        // The arc starts at 180° and sweeps -180°, so it traces the upper half of a circle of
        // diameter 0.6h; its rectangle spans 0.7h to 1.3h, so the flat side lies on the bottom
        // edge.
        half.arcTo(QRectF(w * 0.42, h * 0.7, h * 0.6, h * 0.6), 180, -180);
        half.closeSubpath();
        p.drawPath(half);
        QColor line(0x2F, 0x4B, 0x5E);
        line.setAlpha(160);
        p.setPen(QPen(line, 3));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(w * 0.1, h * 0.18), QPointF(w * 0.46, h * 0.18));
        p.drawEllipse(QPointF(w * 0.28, h * 0.36), h * 0.07, h * 0.07);
        QColor teal(0x7F, 0xB7, 0xA9);
        teal.setAlpha(210);
        p.setPen(Qt::NoPen);
        p.setBrush(teal);
        // The 12 px corner radius stays fixed whatever the picture's size.
        p.drawRoundedRect(QRectF(w * 0.78, h * 0.66, w * 0.14, h * 0.24), 12, 12);
    });
}

// "Classical Beauty": ink-wash mountains in mist with a pale sun.
QImage classical(int w, int h) {
    const QLinearGradient paper = linear({0, 0}, {0, qreal(h)},
                                         {{0, QColor(0xF5, 0xF1, 0xE6)}, {1, QColor(0xEA, 0xE4, 0xD4)}});
    return picture(w, h, paper, [w, h](QPainter& p) {
        QColor sun(0xC6, 0x4B, 0x3C);
        sun.setAlpha(170);
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(QPointF(w * 0.76, h * 0.2), h * 0.06, h * 0.06);
        for (int i = 0; i < 5; ++i) {
            // The ink darkens by 0x16 per ridge: 0x9A, 0x84, 0x6E, 0x58, 0x42, so nearer ridges
            // are darker.
            const int ink = 0x9A - i * 0x16;
            QLinearGradient g(0, h * (0.35 + i * 0.1), 0, h);
            // Green +4 and blue +2 tint the grey slightly cool; the gradient fades to nothing at
            // the bottom, so each ridge dissolves into mist.
            g.setColorAt(0, QColor(ink, ink + 4, ink + 2, 200));
            g.setColorAt(0.45, QColor(ink, ink + 4, ink + 2, 40));
            g.setColorAt(1, QColor(ink, ink + 4, ink + 2, 0));
            p.setBrush(g);
            QPainterPath ridge;
            ridge.moveTo(0, h);
            // A separate seed per ridge (7, 138, 269, 400, 531), so the roughness differs between
            // ridges but repeats on every run.
            Dice dice(7u + quint32(i) * 131u);
            const qreal base = h * (0.42 + i * 0.1);
            qreal y = base;
            for (int x = 0; x <= w; x += 20) {
                const qreal t = qreal(x) / w;
                // The sine is clipped at zero and cubed, giving sharp peaks with flat stretches
                // between; peak height falls from 20% of the height for the back ridge to 10% for
                // the front, and the dice add ±4 px of roughness.
                y = base - std::pow(std::max(0.0, std::sin(t * (2.2 + i * 0.7) + i * 1.9)), 3) * h * (0.2 - i * 0.025) +
                    dice.next(-4, 4);
                ridge.lineTo(x, y);
            }
            ridge.lineTo(w, h);
            ridge.closeSubpath();
            p.drawPath(ridge);
        }
    });
}

// The logo: a red rounded square holding a 2 x 2 grid of white tiles, the
// first with a red check mark (an important and urgent event, done).
QImage logo(int size, bool withCorners) {
    // Premultiplied ARGB filled transparent, so the corners outside the rounded square stay
    // see-through.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, kRed.lighter(108));
    g.setColorAt(1, kRedDeep);
    QPainterPath square;
    if (withCorners)
        square.addRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
    else
        square.addRect(QRectF(0, 0, s, s));
    p.fillPath(square, g);

    // With size 256: margin 51.2, gap 15.36, and tile (256 - 102.4 - 15.36) / 2 = 69.12.
    const qreal margin = s * 0.2;
    const qreal gap = s * 0.06;
    const qreal tile = (s - 2 * margin - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row: 0 top left, 1 top right, 2 bottom left, 3
        // bottom right.
        const QRectF r(margin + (i % 2) * (tile + gap), margin + (i / 2) * (tile + gap), tile, tile);
        QPainterPath t;
        t.addRoundedRect(r, tile * 0.22, tile * 0.22);
        // Tile 0 is fully opaque; the others are at alpha 215, so a little red shows through.
        QColor white(255, 255, 255, i == 0 ? 255 : 215);
        p.fillPath(t, white);
        if (i == 0) {
            QPainterPath tick;
            // The check's points are fractions of the tile, so it scales with the size.
            tick.moveTo(r.left() + tile * 0.24, r.top() + tile * 0.53);
            tick.lineTo(r.left() + tile * 0.43, r.top() + tile * 0.71);
            tick.lineTo(r.left() + tile * 0.77, r.top() + tile * 0.32);
            p.setPen(QPen(kRed, tile * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            // Two short text lines on the other tiles.
            p.setPen(Qt::NoPen);
            QColor line = kRed;
            line.setAlpha(70);
            p.setBrush(line);
            const qreal lh = tile * 0.1;
            // The bar height is 10% of the tile, and a radius of half that gives round ends; the
            // second bar is shorter (40% against 60%).
            p.drawRoundedRect(QRectF(r.left() + tile * 0.2, r.top() + tile * 0.36, tile * 0.6, lh), lh / 2, lh / 2);
            p.drawRoundedRect(QRectF(r.left() + tile * 0.2, r.top() + tile * 0.56, tile * 0.4, lh), lh / 2, lh / 2);
        }
    }
    p.end();
    return img;
}

// The editor's done mark: a slightly turned green stamp with a check.
QImage finishStamp(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The origin moves to the centre and the turn of 14° is counterclockwise, so all later
    // coordinates are relative to the centre and tilted.
    p.translate(s / 2, s / 2);
    p.rotate(-14);
    QColor ring = kSuccess;
    ring.setAlpha(225);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, s * 0.055));
    // With size 192 the outer ring has radius 80.64 and pen 10.56, so its outer edge (85.9) stays
    // inside the 96 px half-width.
    p.drawEllipse(QPointF(0, 0), s * 0.42, s * 0.42);
    QColor inner = kSuccess;
    inner.setAlpha(150);
    p.setPen(QPen(inner, s * 0.018));
    p.drawEllipse(QPointF(0, 0), s * 0.34, s * 0.34);
    QColor fill = kSuccess;
    fill.setAlpha(28);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The faint fill, radius 0.33, sits just inside the inner ring at 0.34.
    p.drawEllipse(QPointF(0, 0), s * 0.33, s * 0.33);
    QPainterPath tick;
    tick.moveTo(-s * 0.17, s * 0.01);
    tick.lineTo(-s * 0.05, s * 0.13);
    tick.lineTo(s * 0.19, -s * 0.12);
    p.setPen(QPen(ring, s * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.end();
    return img;
}

QFont nameFont(int pixelSize, bool bold) {
    // If this family is not installed, Qt substitutes another font, so the splash text depends on
    // the fonts of the machine that runs the script.
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The launch screen: the logo and the name on the theme's page colour.
QImage splash(int w, int h, bool dark) {
    const QLinearGradient base = linear({0, 0}, {0, qreal(h)},
                                        {{0, dark ? QColor(0x24, 0x22, 0x26) : QColor(0xFB, 0xF8, 0xF6)},
                                         {1, dark ? QColor(0x15, 0x14, 0x17) : QColor(0xEE, 0xF1, 0xF5)}});
    return picture(w, h, base, [w, h, dark](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        // The glow sits behind the logo; the dark theme uses a deep red at alpha 90, the light one
        // the first quadrant colour at 160.
        glow(p, {w * 0.5, h * 0.44}, h * 0.42, dark ? QColor(0x8A, 0x32, 0x36) : kQuadrant[0], dark ? 90 : 160);

        // The logo is 17% of the height (127 px at 750) and is rendered at twice that size, then
        // scaled down with smooth filtering.
        const int logoSize = int(h * 0.17);
        const QImage mark = logo(logoSize * 2, true);
        const QRectF logoRect(w / 2.0 - logoSize / 2.0, h * 0.42 - logoSize / 2.0, logoSize, logoSize);
        // A soft shadow under the logo.
        for (int i = 8; i > 0; --i) {
            QColor shadow(0, 0, 0, dark ? 10 : 6);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            const qreal grow = i * 1.6;
            p.drawRoundedRect(logoRect.adjusted(-grow, -grow + 6, grow, grow + 6), logoSize * 0.22 + grow,
                              logoSize * 0.22 + grow);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(logoRect, mark);

        p.setPen(dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x33, 0x33, 0x33));
        p.setFont(nameFont(int(h * 0.045), true));
        // The name starts 4% of the height below the logo; the second line follows right under the
        // name's box.
        const QRectF nameRect(0, logoRect.bottom() + h * 0.04, w, h * 0.07);
        p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("墨岚清单"));
        p.setPen(dark ? QColor(0xAA, 0xAA, 0xB0) : QColor(0x80, 0x80, 0x88));
        QFont latin = nameFont(int(h * 0.024), false);
        // Letters spaced at 125% of their normal spacing.
        latin.setLetterSpacing(QFont::PercentageSpacing, 125);
        p.setFont(latin);
        p.drawText(QRectF(0, nameRect.bottom(), w, h * 0.05), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("MORVIK"));
    });
}

}  // namespace

// Exit code 2 for missing arguments, 1 when any picture failed to save, otherwise 0.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_pictures <images folder> <icons folder>\n");
        return 2;
    }
    const QString images = QString::fromLocal8Bit(argv[1]);
    const QString icons = QString::fromLocal8Bit(argv[2]);
    // The result of mkpath is not checked; a missing folder shows up as failed saves.
    QDir().mkpath(images);
    bool ok = true;
    // `&=` keeps going after a failure, so every picture is attempted and each failure is
    // reported.
    ok &= save(background(2048, 1500), images + "/0.jpg", 88);
    ok &= save(colorful(2048, 1500), images + "/1.jpg", 88);
    ok &= save(elegant(2048, 1500), images + "/2.jpg", 88);
    ok &= save(lateSpring(2048, 1500), images + "/3.jpg", 88);
    ok &= save(modern(2048, 1500), images + "/tesmarilon.jpg", 88);
    ok &= save(classical(2048, 1500), images + "/kovra.jpg", 88);
    ok &= save(logo(256, true), images + "/logo_red.png");
    ok &= save(finishStamp(192), images + "/task_finish.png");
    // The splash pictures are drawn again for each format, so the PNG and JPEG copies come from
    // identical drawings.
    ok &= save(splash(1024, 750, false), images + "/splash_light.png");
    ok &= save(splash(1024, 750, true), images + "/splash_dark.png");
    // The launch screen's copies: decoded while the window first shows, and
    // JPEG decodes five times faster than PNG.
    ok &= save(splash(1024, 750, false), images + "/splash_light.jpg", 95);
    ok &= save(splash(1024, 750, true), images + "/splash_dark.jpg", 95);
    for (int size : {48, 64, 128, 256, 512}) {
        // %2 is used twice, giving folders such as "48x48/apps" under the icons folder.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(icons).arg(size);
        QDir().mkpath(dir);
        ok &= save(logo(size, true), dir + "/morvik.png");
    }
    return ok ? 0 : 1;
}
