#pragma once

struct AppTheme;
class QWidget;

// Puts a theme on the running application: the process-wide current theme
// (read by widgets that paint themselves), the application palette and the
// one application style sheet.
class ThemeApplier {
public:
    static void apply(const AppTheme& theme);
    // Sets the application font's family, before the first widget so that
    // nothing is laid out twice.
    static void applyFont();
};

// Gives a date or time picker dialog the fixed light picker theme, with the
// primary colour of the theme currently shown.
void theme4DateTimeDialog(QWidget* dialog);
