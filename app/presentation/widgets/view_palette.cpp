#include "presentation/widgets/view_palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "core/host/host_services.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

namespace {

QPalette paletteOf(const QWidget* w) { return w ? w->palette() : QApplication::palette(); }

// The theme of the brightness shown around `w`: the applied one, or one
// built in that brightness for a part of the window themed on its own.
AppTheme themeFor(const QWidget* w) {
    const bool dark = ViewPalette::isDark(w);
    const AppTheme& current = AppTheme::current();
    if (current.dark == dark) return current;
    return AppTheme::build(ViewPalette::primary(w), dark);
}

}  // namespace

bool ViewPalette::isDark(const QWidget* w) {
    // The brightness is the window's: inside it, style sheets rewrite the
    // palettes of see-through widgets ("background: transparent" leaves a
    // scroll area's content with a transparent or black window colour),
    // which says nothing about the theme. A part themed on its own (the
    // date and time pickers) is a window of its own.
    const QWidget* window = w ? w->window() : nullptr;
    const QColor colour = window ? window->palette().color(QPalette::Window) : QColor();
    if (colour.isValid() && colour.alpha() == 255) return colour.lightness() < 128;
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor ViewPalette::primary(const QWidget* w) { return paletteOf(w).color(QPalette::Highlight); }

QColor ViewPalette::onSurface(const QWidget* w) { return themeFor(w).onColor; }

QColor ViewPalette::surface(const QWidget* w) { return themeFor(w).surface; }

QColor ViewPalette::surfaceContainer(const QWidget* w) { return themeFor(w).surfaceContainer; }

QColor ViewPalette::surfaceContainerLow(const QWidget* w) { return themeFor(w).surfaceContainerLow; }

QColor ViewPalette::card(const QWidget* w) { return themeFor(w).card; }

QColor ViewPalette::divider(const QWidget* w) { return themeFor(w).divider; }

QColor ViewPalette::dialog(const QWidget* w) { return themeFor(w).dialog; }

QColor ViewPalette::success() { return QColor::fromRgba(AppColors::colorSuccess); }

namespace {
QWidget* contentOf(QWidget* window) {
    if (!window) return nullptr;
    if (auto* body = window->findChild<QWidget*>(QStringLiteral("mainWindowBody"))) return body;
    return window;
}
}  // namespace

QWidget* ViewPalette::overlayHost(QWidget* context) {
    if (context) return contentOf(context->window());
    if (QWidget* main = HostServices::mainWindow()) return contentOf(main);
    if (QWidget* active = QApplication::activeWindow()) return contentOf(active);
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible() && !w->inherits("QMenu")) return contentOf(w);
    return nullptr;
}
