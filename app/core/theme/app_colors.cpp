#include "core/theme/app_colors.h"

#include "core/theme/app_theme.h"

const AppColors::LevelColors& AppColors::levelRow(int level) {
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
        {colorRed, "red"},     {colorOrange, "orange"}, {colorYellow, "yellow"},
        {colorGreen, "green"}, {colorCyan, "cyan"},     {colorBlue, "blue"},
        {colorPurple, "purple"}, {colorCustom, "custom"},
    };
}
