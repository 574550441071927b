#pragma once
#include <QColorDialog>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>

#include "core/theme/theme_controller.h"
#include "presentation/routes/route_page.h"

class SettingListItemWidget;
class SettingsPageFrame;

// A theme mode the user can choose, with its title.
struct AppThemeMode {
    ThemeController::Mode mode;
    QString title;
};

// A theme colour the user can choose (ARGB), with its title. The last one of
// the list stands for a colour of the user's own.
struct AppThemeColor {
    QRgb value;
    QString title;
};

// Chooses the theme mode and the theme colour. Every choice goes to the
// theme controller, which applies it at once and stores it.
class ThemeSettingsPage : public RoutePage {
    Q_OBJECT
public:
    explicit ThemeSettingsPage(QWidget* parent = nullptr);

    // The lists in the language shown now.
    static QList<AppThemeMode> themeModes();
    static QList<AppThemeColor> themeColors();

    // Which row's check button is on, by the controller's values.
    static bool modeChecked(ThemeController::Mode row, ThemeController::Mode current);
    static bool colorChecked(int row, int rowCount, QRgb rowValue, bool isCustom, QRgb current);

    void tapMode(int row);
    // A fixed colour sets it; the last row opens the colour picker.
    void tapColor(int row);

    const QList<SettingListItemWidget*>& modeRows() const { return modeRows_; }
    const QList<SettingListItemWidget*>& colorRows() const { return colorRows_; }
    // The colour picker shown now; null when none is.
    QColorDialog* colorDialog() const { return dialog_; }

private:
    void rebuild();
    void openColorPicker();

    SettingsPageFrame* frame_ = nullptr;
    QList<AppThemeMode> modes_;
    QList<AppThemeColor> colors_;
    QList<SettingListItemWidget*> modeRows_;
    QList<SettingListItemWidget*> colorRows_;
    QPointer<QColorDialog> dialog_;
};
