/*
 * Renders the app's themed widgets to images and checks their sizes, colours, hit areas and
 * signals under the light and the dark theme. paint draws one widget off screen onto a transparent
 * image, showTheme applies a theme built from an accent colour and a dark flag, and hasColour
 * scans a rectangle for a near-opaque pixel of a given colour. The theme is global, so cleanup
 * sets the light theme back after each test and each test starts from light.
 */
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_applier.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/text_fit.h"

namespace {

// What a widget paints, on a transparent image at device pixel ratio 1.
QImage paint(QWidget& w) {
    // Polishes first so that style settings are in place before the widget is rendered.
    w.ensurePolished();
    // A transparent fill lets tests tell unpainted pixels (alpha 0), such as margins and round
    // corners, from painted ones.
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the children, so only the widget's
    // own painting reaches the image.
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void showTheme(bool dark, QRgb accent = AppColors::colorRed) {
    ThemeApplier::apply(AppTheme::build(QColor::fromRgba(accent), dark));
}

// Matches red, green and blue exactly and needs alpha above 200, so faint antialiased edges do not
// count. It returns at the first match and gives false if nothing in the area matches; bottom and
// right are inclusive, as QRect has them.
bool hasColour(const QImage& image, const QRect& area, QRgb rgb) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qRed(image.pixel(x, y)) == qRed(rgb) && qGreen(image.pixel(x, y)) == qGreen(rgb) &&
                qBlue(image.pixel(x, y)) == qBlue(rgb) && qAlpha(image.pixel(x, y)) > 200)
                return true;
    return false;
}

}  // namespace

class ThemedWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { showTheme(false); }

    // clang-format off
    void circleButtonFace_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        // Each row pairs a title with the caption the button shows; the accessible name keeps the
        // full title.
        QTest::newRow("word") << "Hide:" << "Hi";
        QTest::newRow("chinese") << QString::fromUtf8("已完成") << QString::fromUtf8("已完\n成");
        QTest::newRow("number") << "42" << "42";
    }
    // clang-format on
    void circleButtonFace() {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        CircleButton button(title);
        QCOMPARE(button.size(), QSize(50, 50));
        QCOMPARE(button.caption(), caption);
        QCOMPARE(button.accessibleName(), title);
        // The caption is set at the first size, from 14 points down by a
        // tenth at a time, at which it fits the inner square, as trying
        // every size in turn finds it; a caption of two lines shrinks.
        const QRectF box = button.captionBox();
        // Recomputes the expected caption font: DemiBold at kCaptionPointSize, cut by a factor of
        // 0.9 up to ten times until its bounding box fits the caption box, e.g. 14 → 12.6 → 11.34.
        // It stops before the pixel size would drop under TextFit's floor.
        QFont expected = button.font();
        expected.setWeight(QFont::DemiBold);
        expected.setPointSizeF(CircleButton::kCaptionPointSize);
        for (int step = 0; step < 10; ++step) {
            const QSizeF need = QFontMetricsF(expected).boundingRect(box, Qt::AlignCenter, caption).size();
            if (need.width() <= box.width() && need.height() <= box.height()) break;
            if (QFontInfo(expected).pixelSize() * 0.9 < TextFit::kMinPixelSize) break;
            expected.setPointSizeF(expected.pointSizeF() * 0.9);
        }
        const QFont font = button.captionFont();
        // An exact compare works because the same chain of multiplications is repeated here.
        QCOMPARE(font.pointSizeF(), expected.pointSizeF());
        QCOMPARE(font.weight(), QFont::DemiBold);
        if (caption.contains(QLatin1Char('\n'))) QVERIFY(font.pointSizeF() < CircleButton::kCaptionPointSize);
        // A child replaces the caption.
        button.setChild(new QLabel(QStringLiteral("+")));
        QCOMPARE(button.caption(), QString());
    }

    // The fill is the given colour, else the card colour of the theme shown,
    // and follows a theme switch.
    void circleButtonColours() {
        CircleButton button(QStringLiteral("A"));
        // (25, 8) lies inside the circle near its top; the light fill there is white at alpha 200.
        QCOMPARE(paint(button).pixelColor(25, 8).rgba(), QColor(255, 255, 255, 200).rgba());
        showTheme(true);
        QCOMPARE(paint(button).pixelColor(25, 8).rgba(), QColor(0x22, 0x22, 0x22, 200).rgba());
        // A colour that is set overrides the theme's card colour.
        button.setColor(QColor::fromRgba(AppColors::colorGreen));
        const QImage image = paint(button);
        QCOMPARE(image.pixelColor(25, 8).rgba(), AppColors::colorGreen);
        // Round: the corners stay empty, clicks there miss.
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // (2, 2) lies outside the circle, so the press is not taken as a click; (25, 25) is the
        // centre.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(25, 25));
        QCOMPARE(clicked.count(), 1);
        // Keyboard reaches it too.
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 2);
    }

    void normalButtonFollowsTheTheme() {
        NormalButton button(QStringLiteral("Go"));
        button.setButtonSize(100, 30);
        button.setMargin(QMargins(5, 5, 5, 5));
        // The size is the button plus the margins, 100 + 5 + 5 by 30 + 5 + 5; buttonRect starts at
        // the left and top margin.
        QCOMPARE(button.size(), QSize(110, 40));
        QCOMPARE(button.buttonRect(), QRect(5, 5, 100, 30));
        QCOMPARE(button.cornerRadius(), 6.0);

        QImage image = paint(button);
        // (15, 20) lies inside buttonRect: the light fill is DDDDDD with text 333333, and the dark
        // fill is black with white text.
        QCOMPARE(image.pixelColor(15, 20).rgba(), 0xFFDDDDDDu);
        QCOMPARE(image.pixelColor(2, 20).alpha(), 0);  // the margin stays free
        QCOMPARE(button.textColor().rgba(), 0xFF333333u);
        showTheme(true);
        image = paint(button);
        QCOMPARE(image.pixelColor(15, 20).rgba(), 0xFF000000u);
        QCOMPARE(button.textColor().rgba(), 0xFFFFFFFFu);

        button.setColor(QColor::fromRgba(0xFFFFDEDEu));
        button.setBorderColor(QColor(Qt::gray));
        button.setTextColor(QColor(Qt::blue));
        image = paint(button);
        QCOMPARE(image.pixelColor(15, 20).rgba(), 0xFFFFDEDEu);
        // The border lies along the top edge of the button, in rows 5 and 6 between x 20 and 79.
        QVERIFY(hasColour(image, QRect(20, 5, 60, 2), QColor(Qt::gray).rgb()));
        QCOMPARE(button.textColor(), QColor(Qt::blue));
    }

    void normalButtonClickRipplesAndReports() {
        NormalButton button(QStringLiteral("Go"));
        button.setButtonSize(100, 30);
        button.setMargin(QMargins(10, 0, 0, 0));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // With a left margin of 10, x 3 misses the button, so neither a click nor a ripple
        // follows; a hit starts a ripple that must end within a second.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 15));  // in the margin
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button.rippleRunning());
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(button.rippleRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!button.rippleRunning(), 1000);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
    }

    void selectIconButtonShowsStateAndOnlyReports() {
        SelectIconButton button(false);
        QCOMPARE(button.iconName(), QStringLiteral("check_box_outline_blank"));
        const QImage empty = paint(button);
        QSignalSpy pressed(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        // Clicking only emits the signal; the selection changes only through setSelected.
        QVERIFY(!button.isSelected());  // the owner decides

        button.setSelected(true);
        QCOMPARE(button.iconName(), QStringLiteral("check_box"));
        const QImage checked = paint(button);
        QVERIFY(checked != empty);
        // The tick runs through the middle of the box.
        const QPoint middle(button.width() / 2, button.height() / 2 + 2);
        QVERIFY(checked.pixelColor(middle).alpha() > empty.pixelColor(middle).alpha());
    }

    // In a column of three rows the first has a line above and below, the
    // others only below.
    void dividerRowsDrawLinesBetweenRows() {
        const QColor divider = AppTheme::current().divider;
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QList<ListItemDividerContainer*> rows;
        for (int i = 0; i < 3; ++i) {
            // Each row gets its index and a height of 50; drawsTopBorder is true only for index 0.
            rows << new ListItemDividerContainer(i, 50, new QLabel(QStringLiteral("row")));
            layout->addWidget(rows.last());
        }
        column.resize(200, 150);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QCOMPARE(rows[1]->height(), 50);
        QVERIFY(rows[0]->drawsTopBorder());
        QVERIFY(!rows[1]->drawsTopBorder());

        auto topAndBottom = [](ListItemDividerContainer* row) {
            const QImage image = paint(*row);
            return std::pair{image.pixelColor(100, 0), image.pixelColor(100, image.height() - 1)};
        };
        const QColor card = AppTheme::current().card;
        const auto [top0, bottom0] = topAndBottom(rows[0]);
        const auto [top1, bottom1] = topAndBottom(rows[1]);
        // The second row's top pixel shows the card, while the first row's top and both bottoms
        // show a line. The divider is translucent, so lines are checked against the card colour
        // and against each other, not against divider itself.
        QCOMPARE(top1.rgba(), card.rgba());
        QVERIFY(top0 != card);
        QVERIFY(bottom0 != card);
        QVERIFY(bottom1 != card);
        QCOMPARE(top0.rgba(), bottom1.rgba());
        QVERIFY(divider.alpha() < 255);
    }

    void appCardLaysOutTitleOverContent() {
        auto* content = new QLabel(QStringLiteral("content"));
        AppCard card(QStringLiteral("Today"), content, 180);
        card.resize(400, 180);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.height(), 180);
        QCOMPARE(card.titleLabel()->text(), QStringLiteral("Today"));
        QVERIFY(card.titleLabel()->font().bold());
        QCOMPARE(card.titleLabel()->font().pointSize(), 18);
        // The content starts at or below the title's bottom edge.
        QVERIFY(content->geometry().top() >= card.titleLabel()->geometry().bottom());
        QCOMPARE(paint(card).pixelColor(200, 170).rgba(), AppTheme::current().card.rgba());
        QCOMPARE(paint(card).pixelColor(1, 1).alpha(), 0);  // rounded corner
        showTheme(true);
        // In the dark theme the card is 0x222222 at alpha 200.
        QCOMPARE(paint(card).pixelColor(200, 170).rgba(), QColor(0x22, 0x22, 0x22, 200).rgba());
    }
};

QTEST_MAIN(ThemedWidgetsTest)
#include "themed_widgets_test.moc"
