#pragma once
#include <QColor>
#include <QList>
#include <QRgb>

// The application's named colours. Values are 32-bit ARGB. The level colours
// follow the brightness of the theme being shown (see AppTheme::current()).
class AppColors {
public:
    // The seven theme choices, in the order the theme page lists them.
    static constexpr QRgb colorRed = 0xFFF44336u;
    static constexpr QRgb colorOrange = 0xFFFB8C00u;
    static constexpr QRgb colorYellow = 0xFFFBC02Du;
    static constexpr QRgb colorGreen = 0xFF4CAF50u;
    static constexpr QRgb colorCyan = 0xFF00BCD4u;
    static constexpr QRgb colorBlue = 0xFF2196F3u;
    static constexpr QRgb colorPurple = 0xFF9C27B0u;

    static constexpr QRgb colorSuccess = 0xFF4CAF50u;
    static constexpr QRgb colorFailure = 0xFFD32F2Fu;

    // Stands for "pick a colour yourself" in the list of theme choices; never
    // applied as a theme colour.
    static constexpr QRgb colorCustom = 0x00000000u;

    // One row of the quadrant colours: the quadrant background / level label
    // colour, and the highlighted background of the fan-shaped board layout.
    struct LevelColors {
        QRgb light;
        QRgb dark;
        QRgb highlightLight;
        QRgb highlightDark;
    };
    static constexpr int kLevelCount = 4;
    // Rows by level index (0 important and urgent ... 3 neither).
    static constexpr LevelColors kLevels[kLevelCount] = {
        {0xFFFFDEDEu, 0xFFC15357u, 0xFFFFEBEBu, 0xFF8A3236u},
        {0xFFFEF5C2u, 0xFFC19537u, 0xFFFEF5DAu, 0xFF8A671Cu},
        {0xFFCBEFFFu, 0xFF689D87u, 0xFFE0F5FFu, 0xFF436E5Cu},
        {0xFFE8E8E8u, 0xFF7A7A85u, 0xFFF1F1F1u, 0xFF52525Au},
    };

    // The row of `level`; a level outside 0..3 gets the neutral last row, so a
    // damaged record still draws.
    static const LevelColors& levelRow(int level);
    // The "colour" value of `level` for the given brightness.
    static QColor levelColor(int level, bool dark);
    static QColor levelHighlightColor(int level, bool dark);

    // True while the running application shows its dark theme.
    static bool isDark();

    // The level colours in the current brightness.
    static QColor colorLevelIU() { return levelColor(0, isDark()); }
    static QColor colorLevelINU() { return levelColor(1, isDark()); }
    static QColor colorLevelNIU() { return levelColor(2, isDark()); }
    static QColor colorLevelNINU() { return levelColor(3, isDark()); }
    // The four, in level order.
    static QList<QColor> colorsLevel();

    // The theme choices in display order, custom entry last, with the
    // translation keys of their titles.
    struct ThemeChoice {
        QRgb value;
        const char* titleKey;
    };
    static QList<ThemeChoice> themeChoices();

    // Legibility in the dark theme. Text needs a contrast of 4.5 : 1 with
    // what it sits on, marks and icons 3 : 1 (the usual accessibility
    // thresholds); where a colour falls short on a dark ground, a lighter
    // variant of the same hue is used.
    static constexpr double kTextContrast = 4.5;
    static constexpr double kMarkContrast = 3.0;
    // What a dark page looks like behind its text: the background picture
    // under the dark theme's mask, as measured on the login page.
    static constexpr QRgb kDarkPageBackdrop = 0xFF574D52u;

    // The contrast ratio of two opaque colours, 1 to 21.
    static double contrastRatio(const QColor& a, const QColor& b);
    // `color` itself when it reaches `ratio` on `background`, else the least
    // lighter variant of its hue that does (white at the end).
    static QColor lighterToReach(const QColor& color, const QColor& background, double ratio);
    // The error text colour for the theme shown (`colorFailure` in the light
    // theme, its readable lighter variant in the dark one).
    static QColor errorText(bool dark);
    // The colour of a small mark (the finished mark on a row) of `color`
    // over the board panel of `level`: unchanged in the light theme, lighter
    // where needed in the dark one.
    static QColor markOnLevel(const QColor& color, int level, bool dark);
    // What a board panel of `level` looks like in the dark theme: its level
    // colour at the panels' alpha over the dark page.
    static constexpr int kPanelAlpha = 200;
    static QColor darkPanelGround(int level);
};
