#include "presentation/widgets/view_palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "core/host/host_services.h"

namespace {
QPalette paletteOf(const QWidget* w) { return w ? w->palette() : QApplication::palette(); }
}  // namespace

bool ViewPalette::isDark(const QWidget* w) { return paletteOf(w).color(QPalette::Window).lightness() < 128; }

QColor ViewPalette::primary(const QWidget* w) { return paletteOf(w).color(QPalette::Highlight); }

QColor ViewPalette::onSurface(const QWidget* w) { return isDark(w) ? QColor(Qt::white) : QColor(0xFF333333); }

QColor ViewPalette::surface(const QWidget* w) {
    QColor c = isDark(w) ? QColor(0xFF222222) : QColor(Qt::white);
    c.setAlpha(200);
    return c;
}

QColor ViewPalette::surfaceContainer(const QWidget* w) {
    QColor c = isDark(w) ? QColor(0xFF111111) : QColor(0xFFEEEEEE);
    c.setAlpha(200);
    return c;
}

QColor ViewPalette::surfaceContainerLow(const QWidget* w) {
    return isDark(w) ? QColor(Qt::black) : QColor(0xFFDDDDDD);
}

QColor ViewPalette::card(const QWidget* w) { return surface(w); }

QColor ViewPalette::divider(const QWidget* w) {
    QColor c = isDark(w) ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(0.12f);
    return c;
}

QColor ViewPalette::dialog(const QWidget* w) { return isDark(w) ? QColor(0xFF222222) : QColor(Qt::white); }

QColor ViewPalette::success() { return QColor(0xFF4CAF50); }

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
