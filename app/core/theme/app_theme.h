#pragma once
#include <QColor>
#include <QPalette>

// The app bar's look for one brightness: transparent, flat even when content
// scrolls under it, bold 18-point title.
struct AppBarTheme {
    QColor background;
    QColor foreground;  // title and icons
    int titlePointSize = 18;
    bool titleBold = true;
    int elevation = 0;
    // The system status-bar icons are drawn in the opposite brightness.
    bool statusIconsDark = false;
};

// One built theme: every colour and size the widget tree is themed with.
// Pages sit on the user's background picture, so the page background is
// transparent and cards, surfaces and bars are translucent.
struct AppTheme {
    bool dark = false;

    QColor primary;
    QColor secondary;
    QColor error;
    QColor onColor;  // text and icons on primary, secondary, error and surfaces

    QColor surface;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerLow;  // under the background picture
    QColor scaffold;

    QColor unselected;
    QColor divider;
    double dividerThickness = 0.5;

    QColor tabLabel;
    int tabIndicatorWidth = 3;

    QColor card;
    QColor dialog;
    int dialogElevation = 1;

    QColor bottomNavBackground;
    QColor bottomNavSelected;
    QColor bottomNavUnselected;
    int bottomNavLabelPointSize = 12;

    QColor icon;
    int iconSize = 20;

    QColor textButton;
    QColor slider;  // active track, inactive track and thumb
    QColor hint;

    // The "large display" text colour (captions of circular buttons).
    QColor displayText;

    AppBarTheme appBar;

    // Builds the light or dark theme around the accent `themeColor`.
    static AppTheme build(const QColor& themeColor, bool dark);
    static AppTheme light(const QColor& themeColor) { return build(themeColor, false); }
    static AppTheme darkTheme(const QColor& themeColor) { return build(themeColor, true); }

    // The fixed light theme of the date and time pickers: the design system's
    // baseline light scheme with `primary` in place of its own primary.
    static AppTheme dateTimeDialog(const QColor& primary);

    // The widget palette of this theme.
    QPalette palette() const;

    // The theme the running application shows. Before any theme was applied
    // this is the light theme in the default red.
    static const AppTheme& current();
    static void setCurrent(const AppTheme& theme);
};

// The app bar theme for the given brightness.
AppBarTheme theme4Appbar(bool isDark);
