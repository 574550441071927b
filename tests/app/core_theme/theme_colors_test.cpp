/*
 * Tests the theme colour helpers: named colour constants, the contrast ratio and the lighter
 * dark-theme variants built to reach it, per-level colours and names that follow the current
 * AppTheme, level colour found from label text, the circle button title shortener,
 * ColorExtension::darken, and the tab rules in the style sheet AppStyleSheet builds. Many helpers
 * read the process-wide current theme, so tests set it themselves and cleanup restores a light
 * theme after each. Colours are compared as hex strings so a mismatch prints readable ARGB values.
 */
#include <QTest>
#include <cmath>

#include "core/theme/app_colors.h"
#include "core/theme/app_style.h"
#include "core/theme/app_style_sheet.h"
#include <QRegularExpression>
#include "core/theme/app_theme.h"
#include "core/theme/color_extension.h"
#include "core/translations/translation_service.h"

namespace {
// Pads to eight hex digits after a 0x prefix, then upper-cases the whole string, prefix included:
// a QRgb of 0x1a becomes "0X0000001A".
QString hex(QRgb v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }
// Uses rgba(), so alpha takes part in every comparison.
QString hex(const QColor& c) { return hex(c.rgba()); }
}  // namespace

class ThemeColorsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppTheme::setCurrent(AppTheme::light(QColor::fromRgba(AppColors::colorRed))); }

    // clang-format off
    void namedColors_data() {
        QTest::addColumn<quint32>("actual");
        QTest::addColumn<quint32>("expected");
        // Each row pairs a named constant with its literal ARGB value; success shares green's
        // value.
        QTest::newRow("red") << quint32(AppColors::colorRed) << 0xFFF44336u;
        QTest::newRow("orange") << quint32(AppColors::colorOrange) << 0xFFFB8C00u;
        QTest::newRow("yellow") << quint32(AppColors::colorYellow) << 0xFFFBC02Du;
        QTest::newRow("green") << quint32(AppColors::colorGreen) << 0xFF4CAF50u;
        QTest::newRow("cyan") << quint32(AppColors::colorCyan) << 0xFF00BCD4u;
        QTest::newRow("blue") << quint32(AppColors::colorBlue) << 0xFF2196F3u;
        QTest::newRow("purple") << quint32(AppColors::colorPurple) << 0xFF9C27B0u;
        QTest::newRow("success") << quint32(AppColors::colorSuccess) << 0xFF4CAF50u;
        QTest::newRow("failure") << quint32(AppColors::colorFailure) << 0xFFD32F2Fu;
        QTest::newRow("custom") << quint32(AppColors::colorCustom) << 0x00000000u;
    }
    // clang-format on
    void namedColors() {
        QFETCH(quint32, actual);
        QFETCH(quint32, expected);
        QCOMPARE(hex(actual), hex(expected));
    }

    // Known ratios of the contrast formula.
    // clang-format off
    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // Black on white gives the top of the scale, 21, and a colour on itself gives 1; the check
        // below allows 0.05 either way, so 1.6 accepts roughly 1.55 to 1.65.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x57, 0x4D, 0x52) << QColor(0x57, 0x4D, 0x52) << 1.0;
        QTest::newRow("failure red on the dark page") << QColor::fromRgba(AppColors::colorFailure)
                                                      << QColor::fromRgba(AppColors::kDarkPageBackdrop) << 1.6;
    }
    // clang-format on
    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(AppColors::contrastRatio(a, b) - ratio) < 0.05,
                 qPrintable(QString::number(AppColors::contrastRatio(a, b))));
        // The ratio is symmetric, so argument order never matters to callers.
        QCOMPARE(AppColors::contrastRatio(a, b), AppColors::contrastRatio(b, a));
    }

    // The dark theme's lighter variants reach 4.5 : 1 for text and 3 : 1
    // for marks, keep their hue, and the light theme keeps its colours.
    // clang-format off
    void darkVariants_data() {
        // One row for the dark-theme error text on the dark page, then one per theme choice except
        // custom and per level, checking each done mark against that level's dark panel ground.
        QTest::addColumn<QColor>("variant");
        QTest::addColumn<QColor>("original");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<double>("needed");
        const QColor failure = QColor::fromRgba(AppColors::colorFailure);
        QTest::newRow("login error text") << AppColors::errorText(true) << failure
                                          << QColor::fromRgba(AppColors::kDarkPageBackdrop) << AppColors::kTextContrast;
        for (const AppColors::ThemeChoice& choice : AppColors::themeChoices()) {
            if (choice.value == AppColors::colorCustom) continue;
            const QColor primary = QColor::fromRgba(choice.value);
            // Row names join the choice's title key and level, e.g. "red done mark on level 2".
            for (int level = 0; level < AppColors::kLevelCount; ++level)
                QTest::addRow("%s done mark on level %d", choice.titleKey, level)
                    << AppColors::markOnLevel(primary, level, true) << primary << AppColors::darkPanelGround(level)
                    << AppColors::kMarkContrast;
        }
    }
    // clang-format on
    void darkVariants() {
        QFETCH(QColor, variant);
        QFETCH(QColor, original);
        QFETCH(QColor, ground);
        QFETCH(double, needed);
        QVERIFY2(AppColors::contrastRatio(variant, ground) >= needed,
                 qPrintable(QStringLiteral("%1 on %2: %3")
                                .arg(variant.name(), ground.name())
                                .arg(AppColors::contrastRatio(variant, ground))));
        // A colour that was changed, other than plain white, must keep its hue within 3 degrees
        // the short way round the wheel (358 against 2 is a raw difference of 356 but a shift of
        // 4) and must be lighter than the original.
        if (variant != original && variant != QColor(Qt::white)) {
            const int hueShift = std::abs(variant.toHsl().hslHue() - original.toHsl().hslHue());
            QVERIFY2(std::min(hueShift, 360 - hueShift) <= 3, qPrintable(variant.name()));
            QVERIFY(variant.lightnessF() > original.lightnessF());
        }
        // Already readable colours stay as they are.
        QCOMPARE(AppColors::lighterToReach(QColor(Qt::white), ground, needed), QColor(Qt::white));
    }
    void lightThemeKeepsItsColours() {
        // With dark false no variant is made: the error text is the plain failure colour and each
        // level's mark is the primary itself.
        QCOMPARE(AppColors::errorText(false), QColor::fromRgba(AppColors::colorFailure));
        const QColor red = QColor::fromRgba(AppColors::colorRed);
        for (int level = 0; level < AppColors::kLevelCount; ++level)
            QCOMPARE(AppColors::markOnLevel(red, level, false), red);
    }

    void themeChoicesInPageOrder() {
        QStringList keys;
        QList<QRgb> values;
        for (const auto& choice : AppColors::themeChoices()) {
            keys << QString::fromLatin1(choice.titleKey);
            values << choice.value;
        }
        // Order is the order the page lists them in, with custom last.
        QCOMPARE(keys, QStringList({"red", "orange", "yellow", "green", "cyan", "blue", "purple", "custom"}));
        QCOMPARE(values.first(), AppColors::colorRed);
        QCOMPARE(values.last(), 0x00000000u);
    }

    // clang-format off
    void levelColors_data() {
        // Per level: light and dark theme colour, their highlight variants, and the translation
        // key of the level's short name.
        QTest::addColumn<int>("level");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("dark");
        QTest::addColumn<quint32>("highlightLight");
        QTest::addColumn<quint32>("highlightDark");
        QTest::addColumn<QString>("nameKey");
        QTest::newRow("0 important urgent") << 0 << 0xFFFFDEDEu << 0xFFC15357u << 0xFFFFEBEBu << 0xFF8A3236u
                                            << "important_urgent_abbr";
        QTest::newRow("1 important") << 1 << 0xFFFEF5C2u << 0xFFC19537u << 0xFFFEF5DAu << 0xFF8A671Cu
                                     << "important_not_urgent_abbr";
        QTest::newRow("2 urgent") << 2 << 0xFFCBEFFFu << 0xFF689D87u << 0xFFE0F5FFu << 0xFF436E5Cu
                                  << "urgent_not_important_abbr";
        QTest::newRow("3 neither") << 3 << 0xFFE8E8E8u << 0xFF7A7A85u << 0xFFF1F1F1u << 0xFF52525Au
                                   << "not_important_not_urgent_abbr";
    }
    // clang-format on
    // The helpers follow the brightness of the theme being shown.
    void levelColors() {
        QFETCH(int, level);
        QFETCH(quint32, light);
        QFETCH(quint32, dark);
        QFETCH(quint32, highlightLight);
        QFETCH(quint32, highlightDark);
        QFETCH(QString, nameKey);

        // Label, background and colorsLevel give the same colour and all switch together with the
        // current theme's brightness.
        AppTheme::setCurrent(AppTheme::light(Qt::red));
        QCOMPARE(hex(AppStyle::getLabelColor(level)), hex(light));
        QCOMPARE(hex(AppStyle::getBackgroundColor(level)), hex(light));
        QCOMPARE(hex(AppStyle::getBackgroundHighlightColor(level)), hex(highlightLight));
        QCOMPARE(hex(AppColors::colorsLevel().at(level)), hex(light));

        AppTheme::setCurrent(AppTheme::darkTheme(Qt::red));
        QCOMPARE(hex(AppStyle::getLabelColor(level)), hex(dark));
        QCOMPARE(hex(AppStyle::getBackgroundColor(level)), hex(dark));
        QCOMPARE(hex(AppStyle::getBackgroundHighlightColor(level)), hex(highlightDark));
        QCOMPARE(hex(AppColors::colorsLevel().at(level)), hex(dark));

        QCOMPARE(AppStyle::nameKey(level), nameKey);
        // The TaskLevel overload agrees with the int one; the theme is still dark here.
        QCOMPARE(hex(AppStyle::getLabelColor(static_cast<TaskLevel>(level))), hex(dark));
    }

    void namedLevelAccessorsAndOutOfRange() {
        AppTheme::setCurrent(AppTheme::darkTheme(Qt::red));
        // Under a dark theme the named accessors return the dark column, one per level.
        QCOMPARE(hex(AppColors::colorLevelIU()), hex(0xFFC15357u));
        QCOMPARE(hex(AppColors::colorLevelINU()), hex(0xFFC19537u));
        QCOMPARE(hex(AppColors::colorLevelNIU()), hex(0xFF689D87u));
        QCOMPARE(hex(AppColors::colorLevelNINU()), hex(0xFF7A7A85u));
        // A damaged level still gets a colour and no name.
        QCOMPARE(hex(AppStyle::getLabelColor(7)), hex(0xFF7A7A85u));
        QCOMPARE(hex(AppStyle::getLabelColor(-1)), hex(0xFF7A7A85u));
        QCOMPARE(AppStyle::getName(4), QString());
    }

    void levelNamesAreTranslated() {
        // getName(0) equals the English translation of the level 0 key; the language is set back
        // to zh afterwards.
        TranslationService::setLanguage(QStringLiteral("en"));
        const QString name = AppStyle::getName(0);
        QCOMPARE(name, TranslationService::tr("important_urgent_abbr"));
        TranslationService::setLanguage(QStringLiteral("zh"));
    }

    // clang-format off
    void levelLabelColor_data() {
        // Chinese, long English and short English labels each map to their level's dark colour.
        // Matching is case sensitive: "imp. ugt." matches nothing and, like unrelated or empty
        // text, gets level 1's dark colour.
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("zh 0") << QString::fromUtf8("重要紧急") << 0xFFC15357u;
        QTest::newRow("en long 0") << "Important\nUrgent" << 0xFFC15357u;
        QTest::newRow("en short 0") << "Imp. Ugt." << 0xFFC15357u;
        QTest::newRow("zh 1") << QString::fromUtf8("重要不紧急") << 0xFFC19537u;
        QTest::newRow("en long 1") << "Important\nNOT Urgent" << 0xFFC19537u;
        QTest::newRow("zh 2") << QString::fromUtf8("紧急不重要") << 0xFF689D87u;
        QTest::newRow("en short 2") << "Ugt. NOT Imp." << 0xFF689D87u;
        QTest::newRow("en long 2") << "Urgent\nNOT Important" << 0xFF689D87u;
        QTest::newRow("zh 3") << QString::fromUtf8("不重要不紧急") << 0xFF7A7A85u;
        QTest::newRow("en long 3") << "NOT Important\nNOT Urgent" << 0xFF7A7A85u;
        QTest::newRow("en short 3") << "NOT Imp. NOT Ugt." << 0xFF7A7A85u;
        QTest::newRow("other") << "Morning reminder" << 0xFFC19537u;
        QTest::newRow("case differs") << "imp. ugt." << 0xFFC19537u;
        QTest::newRow("empty") << "" << 0xFFC19537u;
    }
    // clang-format on
    // Always the dark column, whatever theme is shown.
    void levelLabelColor() {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        // A light theme is set to show that the result does not depend on the theme shown.
        AppTheme::setCurrent(AppTheme::light(Qt::red));
        QCOMPARE(hex(AppStyle::getLevelLabelColor(text)), hex(expected));
    }

    // clang-format off
    void circleButtonTitle_data() {
        // From the rows: a trailing colon, ASCII or full-width, is dropped and a word then keeps
        // two characters; numbers stay whole; ASCII text with a space keeps its first two
        // characters ("a b c" gives "a "); otherwise text of three or more characters becomes two,
        // a newline and up to two more ("Hi-there" gives "Hi\n-t"); only colons leave nothing;
        // emoji count as whole characters.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word with colon") << "Hide:" << "Hi";
        QTest::newRow("word with full-width colon") << QString::fromUtf8("Show：") << "Sh";
        QTest::newRow("integer") << "12345" << "12345";
        QTest::newRow("decimal with colon") << "25:" << "25";
        QTest::newRow("negative decimal") << "-1.5" << "-1.5";
        QTest::newRow("ascii with space") << "a b c" << "a ";
        QTest::newRow("one letter") << "A" << "A";
        QTest::newRow("three chinese") << QString::fromUtf8("已完成") << QString::fromUtf8("已完\n成");
        QTest::newRow("five chinese") << QString::fromUtf8("隐藏已完成") << QString::fromUtf8("隐藏\n已完");
        QTest::newRow("two chinese") << QString::fromUtf8("全部") << QString::fromUtf8("全部");
        QTest::newRow("one chinese") << QString::fromUtf8("全") << QString::fromUtf8("全");
        QTest::newRow("mixed punctuation") << "Hi-there" << "Hi\n-t";
        QTest::newRow("letters beyond ascii") << QString::fromUtf8("Éclair") << QString::fromUtf8("Éc\nla");
        QTest::newRow("underscore and digits") << "a_1 b" << "a_";
        QTest::newRow("only colons") << "::" << "";
        QTest::newRow("emoji kept whole") << QString::fromUtf8("😀😀😀") << QString::fromUtf8("😀😀\n😀");
    }
    // clang-format on
    void circleButtonTitle() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AppStyle::circleButtonTitle(text), expected);
    }

    // clang-format off
    void darken_data() {
        QTest::addColumn<quint32>("input");
        QTest::addColumn<quint32>("expected");
        // Each colour comes out darker; black and near black clamp to opaque black, and the alpha
        // byte passes through unchanged (0x80 in, 0x80 out).
        QTest::newRow("red") << 0xFFF44336u << 0xFFEA1C0Du;
        QTest::newRow("green") << 0xFF4CAF50u << 0xFF3D8B40u;
        QTest::newRow("blue") << 0xFF2196F3u << 0xFF0C7CD5u;
        QTest::newRow("purple") << 0xFF9C27B0u << 0xFF771E86u;
        QTest::newRow("yellow") << 0xFFFBC02Du << 0xFFF0AD05u;
        QTest::newRow("dark level colour") << 0xFFC15357u << 0xFFA53C3Fu;
        QTest::newRow("black clamps") << 0xFF000000u << 0xFF000000u;
        QTest::newRow("near black clamps") << 0xFF0A0A0Au << 0xFF000000u;
        QTest::newRow("alpha kept") << 0x80FFDEDEu << 0x80FFABABu;
    }
    // clang-format on
    void darken() {
        QFETCH(quint32, input);
        QFETCH(quint32, expected);
        QCOMPARE(hex(ColorExtension::darken(QColor::fromRgba(input))), hex(expected));
    }

    // The selected tab's label reads on the dark page whatever the theme
    // colour; in the light theme it is the theme colour itself. A tab
    // under the pointer never takes the selected look.
    void selectedTabReads() {
        // Captures the four rgba components of the selected tab's colour; the other two capture
        // the colour text of the hover and plain tab rules up to the semicolon.
        const QRegularExpression selected(
            QStringLiteral("QTabBar::tab:selected \\{ color: rgba\\((\\d+), (\\d+), (\\d+), (\\d+)\\)"));
        const QRegularExpression hovered(QStringLiteral("QTabBar::tab:!selected:hover \\{ color: ([^;]+);"));
        const QRegularExpression plain(QStringLiteral("QTabBar::tab \\{ background: transparent; color: ([^;]+);"));
        // Every theme choice, custom included, is built in both brightnesses.
        for (const AppColors::ThemeChoice& choice : AppColors::themeChoices()) {
            for (bool dark : {false, true}) {
                const AppTheme theme = AppTheme::build(QColor::fromRgba(choice.value), dark);
                const QString sheet = AppStyleSheet::build(theme);
                const QRegularExpressionMatch m = selected.match(sheet);
                QVERIFY(m.hasMatch());
                QVERIFY(hovered.match(sheet).hasMatch());
                // The hover rule for an unselected tab must carry the same colour as the plain tab
                // rule, so hovering never gives the selected look.
                QCOMPARE(hovered.match(sheet).captured(1), plain.match(sheet).captured(1));
                // Alpha, the fourth capture, is left out; only the red, green and blue values are
                // compared.
                const QColor label(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
                if (!dark) {
                    // In the light theme the label is the primary colour itself; rgb() drops
                    // alpha, so both sides are opaque.
                    QCOMPARE(hex(label), hex(QColor(theme.primary.rgb())));
                    continue;
                }
                // In the dark theme the label must reach the text contrast on the dark page
                // backdrop; the choice's title key names the failing row.
                QVERIFY2(AppColors::contrastRatio(label, QColor::fromRgba(AppColors::kDarkPageBackdrop)) >=
                             AppColors::kTextContrast,
                         choice.titleKey);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ThemeColorsTest)
#include "theme_colors_test.moc"
