/*
 * Resolves the level colours by theme brightness and adjusts colours so they stay readable on dark
 * grounds. Level lookups go through levelRow, which absorbs bad indices. contrastRatio feeds
 * lighterToReach, which errorText and markOnLevel use; markOnLevel measures against the blended
 * panel colour that darkPanelGround computes.
 */
#include "core/theme/app_colors.h"

#include "core/theme/app_theme.h"

#include <algorithm>
#include <cmath>

const AppColors::LevelColors& AppColors::levelRow(int level) {
    // Both -1 and 4, and any other out-of-range level, fall to row 3, the neutral grey.
    if (level < 0 || level >= kLevelCount) return kLevels[kLevelCount - 1];
    return kLevels[level];
}

QColor AppColors::levelColor(int level, bool dark) {
    const LevelColors& row = levelRow(level);
    return QColor::fromRgba(dark ? row.dark : row.light);
}

QColor AppColors::levelHighlightColor(int level, bool dark) {
    const LevelColors& row = levelRow(level);
    return QColor::fromRgba(dark ? row.highlightDark : row.highlightLight);
}

bool AppColors::isDark() { return AppTheme::current().dark; }

QList<QColor> AppColors::colorsLevel() {
    const bool dark = isDark();
    QList<QColor> out;
    for (int level = 0; level < kLevelCount; ++level) out << levelColor(level, dark);
    return out;
}

QList<AppColors::ThemeChoice> AppColors::themeChoices() {
    return {
        {colorRed, "red"},   {colorOrange, "orange"}, {colorYellow, "yellow"}, {colorGreen, "green"},
        {colorCyan, "cyan"}, {colorBlue, "blue"},     {colorPurple, "purple"}, {colorCustom, "custom"},
    };
}

namespace {

// Linearises one sRGB channel in 0..1: small values are divided by 12.92, so 0.02 gives about
// 0.0015; larger ones use the 2.4 power curve.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

// The 0.05 added to each side keeps the ratio finite for black: black on white gives (1 + 0.05) /
// (0 + 0.05) = 21.
double AppColors::contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColors::lighterToReach(const QColor& color, const QColor& background, double ratio) {
    if (contrastRatio(color, background) >= ratio) return color;
    const QColor hsl = color.toHsl();
    const double hue = hsl.hslHueF();
    const double saturation = hsl.hslSaturationF();
    // Steps lightness up by 0.01 while keeping hue, saturation and alpha, and the first candidate
    // that reaches the ratio wins. If lightness passes 1.0 before any candidate does, the loop
    // ends and white is returned.
    for (double lightness = hsl.lightnessF(); lightness <= 1.0; lightness += 0.01) {
        QColor candidate = QColor::fromHslF(hue, saturation, std::min(1.0, lightness), color.alphaF());
        if (contrastRatio(candidate, background) >= ratio) return candidate;
    }
    return QColor(Qt::white);
}

QColor AppColors::errorText(bool dark) {
    const QColor failure = QColor::fromRgba(colorFailure);
    return dark ? lighterToReach(failure, QColor::fromRgba(kDarkPageBackdrop), kTextContrast) : failure;
}

QColor AppColors::markOnLevel(const QColor& color, int level, bool dark) {
    if (!dark) return color;
    return lighterToReach(color, darkPanelGround(level), kMarkContrast);
}

QColor AppColors::darkPanelGround(int level) {
    // The board's panels are their level colour at alpha 200 over the page.
    const QColor panel = levelColor(level, true);
    const QColor page = QColor::fromRgba(kDarkPageBackdrop);
    // With kPanelAlpha 200, a is about 0.784, so each channel is about 78% panel and 22% page, a
    // plain alpha blend over an opaque page.
    const double a = kPanelAlpha / 255.0;
    return QColor::fromRgbF(panel.redF() * a + page.redF() * (1 - a), panel.greenF() * a + page.greenF() * (1 - a),
                            panel.blueF() * a + page.blueF() * (1 - a));
}
