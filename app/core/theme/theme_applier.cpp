#include "core/theme/theme_applier.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "core/icons/icon_utils.h"
#include "core/theme/app_style_sheet.h"
#include "core/theme/app_theme.h"

void ThemeApplier::apply(const AppTheme& theme) {
    AppTheme::setCurrent(theme);
    // Icons without a colour of their own take the theme's icon colour.
    IconUtils::setDefaultColor(QColor::fromRgba(theme.dark ? 0xFFF5F5F5 : 0xFF616161));
    // Without a widget application (console tools, some tests) only the
    // current theme is kept.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setPalette(theme.palette());
    // A sheet set over another one re-polishes every widget once for each
    // of its ancestors (the style walks each subtree again from every
    // widget above it); taking the old sheet away first and setting the new
    // one as a first sheet polishes each widget once, with the same result.
    if (!qApp->styleSheet().isEmpty()) qApp->setStyleSheet(QString());
    qApp->setStyleSheet(AppStyleSheet::build(theme));
    // Widgets that paint themselves read the current theme on their next paint.
    for (QWidget* top : QApplication::topLevelWidgets()) top->update();
}

void ThemeApplier::applyFont() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The Simplified Chinese face of Noto Sans CJK, whatever the locale: it
    // also holds Latin letters and digits, so a text of either script costs
    // one font engine a size instead of two, and Chinese text keeps its
    // Simplified forms in an English or C locale (the fallback there is the
    // Japanese face). Where the face is not installed, the font resolves to
    // the platform's default face.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
}

void theme4DateTimeDialog(QWidget* dialog) {
    if (!dialog) return;
    const AppTheme picker = AppTheme::dateTimeDialog(AppTheme::current().primary);
    dialog->setPalette(picker.palette());
    dialog->setStyleSheet(AppStyleSheet::build(picker));
}
