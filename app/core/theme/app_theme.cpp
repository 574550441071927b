/*
 * Builds the application's theme values from an accent colour and a brightness, turns them into a
 * QPalette, and holds the single current theme. build fills each colour field from fixed light or
 * dark values plus the accent. dateTimeDialog starts from the light build and forces an opaque
 * white look. palette maps the fields to palette roles. The current theme lives in a
 * function-local static, created with the red accent in light mode, and setCurrent overwrites it
 * by copy.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"

namespace {

QColor withAlpha(QRgb rgb, int alpha) {
    // fromRgb ignores the source alpha, so the result's alpha is exactly the one given; 0xFF222222
    // at 200 is about 78% opaque.
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha);
    return c;
}

constexpr int kSurfaceAlpha = 200;

AppTheme& currentTheme() {
    // Built once, on the first call to current() or setCurrent(), and shared by every later call.
    static AppTheme theme = AppTheme::build(QColor::fromRgba(AppColors::colorRed), false);
    return theme;
}

}  // namespace

AppBarTheme theme4Appbar(bool isDark) {
    AppBarTheme bar;
    bar.background = Qt::transparent;
    bar.foreground = isDark ? QColor(Qt::white) : QColor::fromRgb(0xFF333333u);
    // The flag is the inverse of the brightness: a light theme asks for dark status icons.
    bar.statusIconsDark = !isDark;
    return bar;
}

AppTheme AppTheme::build(const QColor& themeColor, bool dark) {
    AppTheme t;
    t.dark = dark;
    t.primary = themeColor;
    t.secondary = QColor::fromRgba(AppColors::colorBlue);
    t.error = QColor::fromRgba(AppColors::colorFailure);
    t.onColor = dark ? QColor(Qt::white) : QColor::fromRgb(0xFF333333u);

    // Surfaces, cards and the bottom bar get alpha 200, so what lies behind them shows through.
    // The dialog colour, the lowest container and the text colours stay opaque.
    if (dark) {
        t.surface = withAlpha(0xFF222222u, kSurfaceAlpha);
        t.surfaceContainer = withAlpha(0xFF111111u, kSurfaceAlpha);
        t.surfaceContainerHigh = withAlpha(0xFF222222u, kSurfaceAlpha);
        t.surfaceContainerLow = QColor(Qt::black);
        t.unselected = QColor::fromRgb(0xFFEEEEEEu);
        t.divider = QColor(255, 255, 255, 31);
        t.card = withAlpha(0xFF222222u, kSurfaceAlpha);
        t.dialog = QColor::fromRgb(0xFF222222u);
        t.bottomNavBackground = withAlpha(0xFF222222u, kSurfaceAlpha);
        t.bottomNavUnselected = QColor(Qt::white);
        t.icon = QColor::fromRgb(0xFFF5F5F5u);
        t.textButton = QColor(Qt::white);
        t.displayText = QColor(Qt::white);
    } else {
        t.surface = withAlpha(0xFFFFFFFFu, kSurfaceAlpha);
        t.surfaceContainer = withAlpha(0xFFEEEEEEu, kSurfaceAlpha);
        t.surfaceContainerHigh = withAlpha(0xFFFFFFFFu, kSurfaceAlpha);
        t.surfaceContainerLow = QColor::fromRgb(0xFFDDDDDDu);
        t.unselected = QColor::fromRgb(0xFF9E9E9Eu);
        t.divider = QColor(0, 0, 0, 31);
        t.card = withAlpha(0xFFFFFFFFu, kSurfaceAlpha);
        t.dialog = QColor(Qt::white);
        t.bottomNavBackground = withAlpha(0xFFDDDDDDu, kSurfaceAlpha);
        t.bottomNavUnselected = QColor::fromRgb(0xFF333333u);
        t.icon = QColor::fromRgb(0xFF616161u);
        t.textButton = QColor::fromRgb(0xFF333333u);
        t.displayText = QColor::fromRgb(0xFF333333u);
    }
    // The accent drives tab labels, the selected bottom-navigation item and sliders in both
    // brightnesses. The hint grey is the same in both.
    t.scaffold = Qt::transparent;
    t.tabLabel = themeColor;
    t.bottomNavSelected = themeColor;
    t.slider = themeColor;
    t.hint = QColor::fromRgb(0xFF666666u);
    t.appBar = theme4Appbar(dark);
    return t;
}

AppTheme AppTheme::dateTimeDialog(const QColor& primary) {
    // Starts from the light build, so fields that are not overridden below, such as unselected and
    // the app bar's statusIconsDark, keep their light values. Only the listed fields are then
    // forced to white, black or the given colours.
    AppTheme t = build(primary, false);
    t.secondary = QColor::fromRgb(0xFF03DAC6u);
    t.error = QColor::fromRgb(0xFFB00020u);
    t.onColor = Qt::black;
    t.surface = Qt::white;
    t.surfaceContainer = Qt::white;
    t.surfaceContainerHigh = Qt::white;
    t.surfaceContainerLow = Qt::white;
    t.card = Qt::white;
    t.dialog = Qt::white;
    t.textButton = primary;
    t.displayText = Qt::black;
    t.icon = Qt::black;
    t.appBar.foreground = Qt::black;
    return t;
}

QPalette AppTheme::palette() const {
    QPalette p;
    const QColor opaqueSurface = dialog;
    // The button face is surfaceContainer made opaque, so dark 0xFF111111 at alpha 200 becomes
    // solid 0x111111. Light, Midlight and Dark are derived from it with lighter and darker.
    const QColor buttonFace = [this] {
        QColor c = surfaceContainer;
        c.setAlpha(255);
        return c;
    }();
    // Active and Inactive get identical roles, so a window looks the same whether or not it has
    // focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The window colour is what shows where no picture is drawn.
        p.setColor(group, QPalette::Window, surfaceContainerLow);
        p.setColor(group, QPalette::WindowText, onColor);
        p.setColor(group, QPalette::Base, opaqueSurface);
        p.setColor(group, QPalette::AlternateBase, buttonFace);
        p.setColor(group, QPalette::Text, onColor);
        p.setColor(group, QPalette::Button, buttonFace);
        p.setColor(group, QPalette::ButtonText, onColor);
        p.setColor(group, QPalette::BrightText, error);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::LinkVisited, primary.darker(120));
        p.setColor(group, QPalette::PlaceholderText, hint);
        p.setColor(group, QPalette::ToolTipBase, opaqueSurface);
        p.setColor(group, QPalette::ToolTipText, onColor);
        p.setColor(group, QPalette::Light, buttonFace.lighter(130));
        p.setColor(group, QPalette::Midlight, buttonFace.lighter(115));
        p.setColor(group, QPalette::Mid, unselected);
        p.setColor(group, QPalette::Dark, buttonFace.darker(150));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled controls take the unselected colour.
    p.setColor(QPalette::Disabled, QPalette::Window, surfaceContainerLow);
    p.setColor(QPalette::Disabled, QPalette::Base, opaqueSurface);
    p.setColor(QPalette::Disabled, QPalette::Button, buttonFace);
    p.setColor(QPalette::Disabled, QPalette::WindowText, unselected);
    p.setColor(QPalette::Disabled, QPalette::Text, unselected);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, unselected);
    p.setColor(QPalette::Disabled, QPalette::Highlight, unselected);
    // Disabled selections reverse into the opaque surface colour over the unselected grey.
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, opaqueSurface);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, unselected);
    p.setColor(QPalette::Disabled, QPalette::Light, buttonFace.lighter(130));
    p.setColor(QPalette::Disabled, QPalette::Mid, unselected);
    p.setColor(QPalette::Disabled, QPalette::Dark, buttonFace.darker(150));
    return p;
}

const AppTheme& AppTheme::current() { return currentTheme(); }

// Copies the whole theme over the stored object. References returned earlier by current() point at
// that same object and so see the new values too.
void AppTheme::setCurrent(const AppTheme& theme) { currentTheme() = theme; }
