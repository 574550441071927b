#pragma once
#include <QColor>
#include <QString>

#include "core/constants/app_enums.h"

class QWidget;

// Style helpers keyed by event level (0 important and urgent, 1 important and
// not urgent, 2 urgent and not important, 3 neither), in the brightness of
// the theme being shown.
class AppStyle {
public:
    // The level's label colour (event rows, calendar entries).
    static QColor getLabelColor(int level);
    // The level's quadrant background (board quadrants, the editor's
    // quadrant button).
    static QColor getBackgroundColor(int level);
    // The highlighted quadrant background of the fan-shaped board layout.
    static QColor getBackgroundHighlightColor(int level);
    // The translated short name of the level; empty for a level outside 0..3.
    static QString getName(int level);
    // The translation key of the level's short name; empty outside 0..3.
    static QString nameKey(int level);

    static QColor getLabelColor(TaskLevel level) { return getLabelColor(static_cast<int>(level)); }
    static QColor getBackgroundColor(TaskLevel level) { return getBackgroundColor(static_cast<int>(level)); }
    static QColor getBackgroundHighlightColor(TaskLevel level) {
        return getBackgroundHighlightColor(static_cast<int>(level));
    }
    static QString getName(TaskLevel level) { return getName(static_cast<int>(level)); }

    // The label colour for a quadrant title given as display text (Chinese or
    // English, long or short form): always the level's dark colour; any other
    // text gets the second level's.
    static QColor getLevelLabelColor(const QString& text);

    // The caption of a circular button: colons dropped; a number whole; plain
    // ASCII cut to two characters; other text longer than two characters as
    // two lines of at most two characters.
    static QString circleButtonTitle(const QString& text);

    // The logical size of the screen showing `context` (the primary screen
    // when it is null or not shown); 0 without any screen.
    static int screenWidth(const QWidget* context = nullptr);
    static int screenHeight(const QWidget* context = nullptr);
};
