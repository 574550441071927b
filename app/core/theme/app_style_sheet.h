#pragma once
#include <QString>

struct AppTheme;
class QWidget;

// The one application style sheet, generated from a theme's colours. Plain Qt
// controls are themed by type; our own containers opt in through the dynamic
// property `kRoleProperty` set to one of the role names below.
class AppStyleSheet {
public:
    static constexpr const char* kRoleProperty = "themeRole";
    static constexpr const char* kRolePage = "page";      // transparent page body
    static constexpr const char* kRoleAppBar = "appBar";  // transparent app bar
    static constexpr const char* kRoleAppBarTitle = "appBarTitle";
    static constexpr const char* kRoleCard = "card";            // translucent card, radius 20
    static constexpr const char* kRoleBottomNav = "bottomNav";  // bottom navigation bar
    static constexpr const char* kRoleIcon = "icon";            // list-tile and general icons
    static constexpr const char* kRoleTextButton = "textButton";
    static constexpr const char* kRoleDivider = "divider";

    static QString build(const AppTheme& theme);

    // Gives `widget` a role; re-polishes it so the sheet takes effect now.
    static void setRole(QWidget* widget, const char* role);

    // A colour as a style-sheet value, alpha kept: "rgba(r, g, b, a)".
    static QString css(const class QColor& color);
};
