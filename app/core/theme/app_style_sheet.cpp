#include "core/theme/app_style_sheet.h"

#include <QColor>
#include <QStyle>
#include <QWidget>

#include "core/theme/app_theme.h"
#include "core/theme/app_colors.h"

QString AppStyleSheet::css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

void AppStyleSheet::setRole(QWidget* widget, const char* role) {
    widget->setProperty(kRoleProperty, QString::fromLatin1(role));
    // Plain QWidgets draw a sheet's background only when asked to.
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString AppStyleSheet::build(const AppTheme& t) {
    const QString on = css(t.onColor);
    const QString primary = css(t.primary);
    const QString unselected = css(t.unselected);
    const QString divider = css(t.divider);
    const QString dialog = css(t.dialog);
    const QString card = css(t.card);
    const QString role = QString::fromLatin1(kRoleProperty);
    auto sel = [&role](const char* name) {
        return QStringLiteral("*[%1=\"%2\"]").arg(role, QString::fromLatin1(name));
    };

    QString s;
    s += QStringLiteral("QDialog, QMessageBox { background-color: %1; color: %2; }\n").arg(dialog, on);
    s += QStringLiteral("QToolTip { background-color: %1; color: %2; border: 1px solid %3; padding: 4px; }\n")
             .arg(dialog, on, divider);
    s += QStringLiteral(
             "QMenu { background-color: %1; color: %2; border: 1px solid %3; }\n"
             "QMenu::item:selected { background-color: %4; color: white; }\n")
             .arg(dialog, on, divider, primary);

    // Tabs: label in the accent (a shade of it that reads on the page),
    // underline indicator of width 3. A tab under the pointer is only
    // tinted: in the accent it looked chosen beside the one that is (after
    // the tabs are remade under a still pointer, it stays so).
    QColor hoverTint = t.onColor;
    hoverTint.setAlpha(20);
    s += QStringLiteral(
             "QTabWidget::pane { border: none; background: transparent; }\n"
             "QTabBar::tab { background: transparent; color: %1; border: none;"
             " border-bottom: %3px solid transparent; padding: 6px 12px; }\n"
             "QTabBar::tab:selected { color: %2; border-bottom: %3px solid %2; }\n"
             "QTabBar::tab:!selected:hover { color: %1; background: %4; }\n")
             .arg(unselected, css(t.dark ? AppColors::lighterToReach(t.primary, QColor::fromRgba(AppColors::kDarkPageBackdrop),
                                                    AppColors::kTextContrast)
                        : t.primary))
             .arg(t.tabIndicatorWidth)
             .arg(css(hoverTint));

    // Sliders: both tracks and the thumb in the accent.
    const QString slider = css(t.slider);
    s += QStringLiteral(
             "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n"
             "QSlider::sub-page:horizontal, QSlider::add-page:horizontal { background: %1; border-radius: 2px; }\n"
             "QSlider::handle:horizontal { background: %1; width: 16px; height: 16px; margin: -6px 0;"
             " border-radius: 8px; }\n"
             "QSlider::groove:vertical { width: 4px; background: %1; border-radius: 2px; }\n"
             "QSlider::sub-page:vertical, QSlider::add-page:vertical { background: %1; border-radius: 2px; }\n"
             "QSlider::handle:vertical { background: %1; width: 16px; height: 16px; margin: 0 -6px;"
             " border-radius: 8px; }\n")
             .arg(slider);

    // Text buttons: flat, foreground in the text colour.
    s += QStringLiteral(
             "QPushButton:flat, %1 { background: transparent; border: none; color: %2; padding: 6px 12px; }\n"
             "QPushButton:flat:disabled, %1:disabled { color: %3; }\n")
             .arg(sel(kRoleTextButton), css(t.textButton), unselected);

    // Inputs: the hint colour comes from the palette's placeholder text.
    s += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit { selection-background-color: %1; }\n").arg(primary);

    s += QStringLiteral("QCheckBox::indicator:checked, QRadioButton::indicator:checked { background-color: %1; }\n")
             .arg(primary);

    // Scroll areas are see-through so pages show the background picture.
    s += QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }\n");

    // Scroll bars: thin, on a clear track, the handle in the text colour
    // (the accent while dragged), so they sit on any background picture.
    QColor handle = t.onColor;
    handle.setAlpha(90);
    QColor handleHover = t.onColor;
    handleHover.setAlpha(150);
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px; border: none; }\n"
             "QScrollBar:horizontal { background: transparent; height: 6px; margin: 1px 2px; border: none; }\n"
             "QScrollBar::handle:vertical { background: %1; min-height: 24px; border-radius: 2px; }\n"
             "QScrollBar::handle:horizontal { background: %1; min-width: 24px; border-radius: 2px; }\n"
             "QScrollBar::handle:hover { background: %2; }\n"
             "QScrollBar::handle:pressed { background: %3; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(css(handle), css(handleHover), primary);

    s += QStringLiteral("%1 { background: transparent; }\n").arg(sel(kRolePage));
    s += QStringLiteral("%1 { background: transparent; border: none; }\n").arg(sel(kRoleAppBar));
    s += QStringLiteral("%1 { color: %2; font-size: %3pt; font-weight: bold; }\n")
             .arg(sel(kRoleAppBarTitle), css(t.appBar.foreground))
             .arg(t.appBar.titlePointSize);
    s += QStringLiteral("%1 { background-color: %2; border: none; border-radius: 20px; }\n").arg(sel(kRoleCard), card);
    s += QStringLiteral("%1 { color: %2; font-size: %3px; }\n").arg(sel(kRoleIcon), css(t.icon)).arg(t.iconSize);
    s += QStringLiteral("%1 { background-color: %2; border: none; min-height: 1px; max-height: 1px; }\n")
             .arg(sel(kRoleDivider), divider);

    // Bottom navigation: translucent bar, labels always shown at 12 points.
    s += QStringLiteral(
             "%1 { background-color: %2; border: none; }\n"
             "%1 QToolButton { background: transparent; border: none; color: %3; font-size: %5pt; }\n"
             "%1 QToolButton:checked { color: %4; }\n")
             .arg(sel(kRoleBottomNav), css(t.bottomNavBackground), css(t.bottomNavUnselected), css(t.bottomNavSelected))
             .arg(t.bottomNavLabelPointSize);
    return s;
}
