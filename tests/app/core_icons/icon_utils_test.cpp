/*
 * Tests IconUtils, which maps icon identifiers and styles to code points of an icon font and draws
 * them as QIcons of a given colour and size. inkOf scans a rendered image for covered pixels,
 * their bounding box and whether the solid ones have the expected colour. The tests use it to
 * check colour and fill, scaling on dense screens, the default colour, empty drawing for unknown
 * identifiers and fading when disabled. Other tests check the table, that each code point exists
 * in the font, and that one look is drawn once and reused.
 */
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QtTest>

#include "core/icons/icon_utils.h"

namespace {

// Pixels with any coverage, and whether all of them carry `rgb`.
struct Ink {
    // count is every pixel with non-zero alpha; bounds is their bounding box, grown one pixel at a
    // time.
    int count = 0;
    bool allOfColour = true;
    QRect bounds;
};

Ink inkOf(const QImage& image, QRgb rgb) {
    Ink ink;
    // Converting first gives one known format to read, whatever format the pixmap came in.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // Fully transparent pixels are not ink and count for nothing.
            if (qAlpha(px) == 0) continue;
            ++ink.count;
            ink.bounds |= QRect(x, y, 1, 1);
            // Only well-covered pixels tell the colour (edges are blended).
            if (qAlpha(px) > 200 && (std::abs(qRed(px) - qRed(rgb)) > 8 || std::abs(qGreen(px) - qGreen(rgb)) > 8 ||
                                     std::abs(qBlue(px) - qBlue(rgb)) > 8))
                ink.allOfColour = false;
        }
    return ink;
}

}  // namespace

class IconUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableHasItsRows() {
        const auto& table = IconUtils::tablerMap();
        // The table has exactly 109 rows and no identifier appears twice for one style; adding or
        // removing a row means updating this count.
        QCOMPARE(int(table.size()), 109);
        QSet<QPair<QString, int>> seen;
        for (const auto& e : table) {
            const auto key = qMakePair(QString::fromUtf8(e.identifier), int(e.style));
            QVERIFY2(!seen.contains(key), e.identifier);
            seen.insert(key);
        }
        // Two identifiers may name the same glyph.
        QCOMPARE(IconUtils::glyph(QStringLiteral("auto_stories")), IconUtils::glyph(QStringLiteral("library_books")));
        // The same identifier can have its own code point per style: check_circle differs between
        // no style given and Filled.
        QCOMPARE(*IconUtils::glyph(QStringLiteral("check_circle")), char32_t(0xEA67));
        QCOMPARE(*IconUtils::glyph(QStringLiteral("check_circle"), IconStyle::Filled), char32_t(0xF704));
        QCOMPARE(*IconUtils::glyph(QStringLiteral("thumb_up"), IconStyle::Sharp), char32_t(0xF6AB));
        // An identifier asked for in a style it has no row for gives an empty result, and so does
        // a plain look-up of fiber_new.
        QVERIFY(!IconUtils::glyph(QStringLiteral("check"), IconStyle::Filled));
        QVERIFY(!IconUtils::glyph(QStringLiteral("fiber_new")));
        QVERIFY(!IconUtils::glyph(QStringLiteral("no_such_icon")));
    }

    void everyGlyphIsInTheFont() {
        QVERIFY(!IconUtils::fontFamily().isEmpty());
        // Loads the font straight from its data at 20 pixels, independent of which fonts the
        // system has installed.
        const QRawFont raw(IconUtils::fontData(), 20);
        QVERIFY(raw.isValid());
        for (const auto& e : IconUtils::tablerMap()) {
            // Rows with code point 0 are skipped; every other code point must be in the font.
            if (e.codePoint == 0) continue;
            QVERIFY2(raw.supportsCharacter(uint(e.codePoint)), e.identifier);
        }
        QVERIFY(!raw.supportsCharacter(uint(0x41)));  // an icon font, no letters
    }

    void colourAndSizeAreApplied_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<int>("style");
        QTest::newRow("alarm") << "alarm" << int(IconStyle::Outlined);
        QTest::newRow("filled check box") << "check_box" << int(IconStyle::Filled);
        QTest::newRow("sharp thumb down") << "thumb_down" << int(IconStyle::Sharp);
        // fiber_new has no glyph without a style but is drawn in Rounded.
        QTest::newRow("new badge") << "fiber_new" << int(IconStyle::Rounded);
    }
    void colourAndSizeAreApplied() {
        QFETCH(QString, identifier);
        QFETCH(int, style);
        const QColor red(0xFFF44336u);
        const QIcon icon = IconUtils::icon(identifier, red, 32, IconStyle(style));
        // Only the 32-pixel size is offered; a larger request is capped at 32, while a smaller one
        // shrinks to the request.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(32, 32));
        QCOMPARE(icon.actualSize(QSize(16, 16)), QSize(16, 16));
        const QPixmap pm = icon.pixmap(QSize(64, 64));
        QCOMPARE(pm.size(), QSize(32, 32));
        const Ink ink = inkOf(pm.toImage(), red.rgb());
        // More than 20 inked pixels rules out an empty or nearly empty rendering; the count is
        // printed on failure.
        QVERIFY2(ink.count > 20, qPrintable(QString::number(ink.count)));
        QVERIFY(ink.allOfColour);
        // The glyph fills most of its square (not a speck in a corner).
        QVERIFY2(ink.bounds.width() >= 16 || ink.bounds.height() >= 16,
                 qPrintable(QStringLiteral("%1x%2").arg(ink.bounds.width()).arg(ink.bounds.height())));
    }

    // On a screen of twice the density the icon has twice the pixels, in its
    // colour, its glyph as wide again.
    void denseScreensGetTwiceThePixels() {
        const QColor red(0xFFF44336u);
        const QIcon icon = IconUtils::icon(QStringLiteral("settings"), red, 24);
        const QPixmap small = icon.pixmap(QSize(24, 24), 1.0);
        const QPixmap dense = icon.pixmap(QSize(24, 24), 2.0);
        // At device pixel ratio 2 the pixmap keeps a logical size of 24x24 but holds 48x48 pixels.
        QCOMPARE(dense.deviceIndependentSize().toSize(), QSize(24, 24));
        QCOMPARE(dense.size(), QSize(48, 48));
        const Ink one = inkOf(small.toImage(), red.rgb());
        const Ink two = inkOf(dense.toImage(), red.rgb());
        QVERIFY(two.allOfColour);
        // The ink width must double to within 2 pixels, leaving room for blended edges: 18 wide at
        // ratio 1 allows 34 to 38 at ratio 2.
        QVERIFY2(std::abs(two.bounds.width() - 2 * one.bounds.width()) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(two.bounds.width()).arg(one.bounds.width())));
    }

    void absentColourTakesTheThemeColour() {
        // With no colour or size the icon uses the default colour at 20 pixels, yet unlike the
        // sized icons above its actualSize follows the request, 40 for 40.
        const QIcon icon = IconUtils::icon(QStringLiteral("settings"));
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(20, 20)});
        QCOMPARE(icon.actualSize(QSize(40, 40)), QSize(40, 40));  // scales with the widget's icon size
        QVERIFY(inkOf(icon.pixmap(QSize(24, 24)).toImage(), IconUtils::defaultColor().rgb()).allOfColour);
        const QColor old = IconUtils::defaultColor();
        // The same icon object is drawn again after the default changes, so the colour is taken
        // when drawing, not when the icon is made.
        IconUtils::setDefaultColor(QColor(0xFFF5F5F5u));
        const Ink ink = inkOf(icon.pixmap(QSize(24, 24)).toImage(), 0xFFF5F5F5u);
        // Restored before the checks, since a failing check returns at once and would leave the
        // changed default for later tests.
        IconUtils::setDefaultColor(old);
        QVERIFY(ink.count > 0);
        QVERIFY(ink.allOfColour);
    }

    void unknownIdentifierDrawsNothingButKeepsItsSize() {
        const QIcon icon = IconUtils::icon(QStringLiteral("no_such_icon"), QColor(Qt::red), 24);
        // An unknown identifier still gives a non-null icon of the asked size, just without ink.
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(QSize(48, 48)), QSize(24, 24));
        const QPixmap pm = icon.pixmap(QSize(48, 48));
        QCOMPARE(pm.size(), QSize(24, 24));
        // The colour argument is irrelevant here; only the pixel count is checked.
        QCOMPARE(inkOf(pm.toImage(), 0).count, 0);

        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        // paint is checked too, with the default-sized icon drawn into a 40-pixel square.
        IconUtils::icon(QStringLiteral("no_such_icon")).paint(&p, QRect(0, 0, 40, 40));
        p.end();
        QCOMPARE(inkOf(canvas, 0).count, 0);
    }

    // Rows repeat their icons: one look is drawn once, whichever icon object
    // asks for it; another colour or size is a look of its own.
    void eachLookIsDrawnOnce() {
        const QIcon a = IconUtils::icon(QStringLiteral("add"), QColor(Qt::black), 24);
        const QIcon b = IconUtils::icon(QStringLiteral("add"), QColor(Qt::black), 24);
        // cacheKey follows the pixmap's data, so equal keys mean the same drawing was handed out
        // again rather than redrawn.
        const qint64 first = a.pixmap(QSize(24, 24)).cacheKey();
        QCOMPARE(a.pixmap(QSize(24, 24)).cacheKey(), first);
        QCOMPARE(b.pixmap(QSize(24, 24)).cacheKey(), first);
        QVERIFY(IconUtils::icon(QStringLiteral("add"), QColor(Qt::red), 24).pixmap(QSize(24, 24)).cacheKey() != first);
        // Another size of the same icon is a look of its own and gets its own pixmap.
        QVERIFY(a.pixmap(QSize(16, 16)).cacheKey() != first);
        QVERIFY(IconUtils::icon(QStringLiteral("close"), QColor(Qt::black), 24).pixmap(QSize(24, 24)).cacheKey() !=
                first);
    }

    void disabledIconFades() {
        const QIcon icon = IconUtils::icon(QStringLiteral("add"), QColor(Qt::black), 24);
        auto maxAlpha = [](const QImage& img) {
            int a = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) a = std::max(a, qAlpha(img.pixel(x, y)));
            return a;
        };
        QCOMPARE(maxAlpha(icon.pixmap(QSize(24, 24), QIcon::Normal).toImage()), 255);
        // Disabled mode keeps the shape but at less than half opacity, while Normal has fully
        // opaque pixels.
        QVERIFY(maxAlpha(icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage()) < 128);
    }
};

// QTEST_MAIN rather than the GUI-less variant, because drawing into pixmaps needs a GUI
// application.
QTEST_MAIN(IconUtilsTest)
#include "icon_utils_test.moc"
