#pragma once
#include <QColor>

class QWidget;

// The theme colours the shared views need. The brightness and the accent
// come from the widget's palette (which the applied theme sets), the other
// colours from the theme of that brightness.
class ViewPalette {
public:
    // Whether the dark theme is shown around `w`.
    static bool isDark(const QWidget* w);
    // The theme colour (the single accent of the application).
    static QColor primary(const QWidget* w);
    // Text on surfaces.
    static QColor onSurface(const QWidget* w);
    // The translucent surface colours of the two themes.
    static QColor surface(const QWidget* w);
    static QColor surfaceContainer(const QWidget* w);
    // The colour under the background picture.
    static QColor surfaceContainerLow(const QWidget* w);
    static QColor card(const QWidget* w);
    static QColor divider(const QWidget* w);
    static QColor dialog(const QWidget* w);
    // Marks of success (the setting-row badge).
    static QColor success();
    // The area that overlays of `context` cover: the content of its window
    // below the caption bar (which stays usable: move, minimise, close), or
    // the whole window when it has no caption of ours; the main window when
    // no context is given.
    static QWidget* overlayHost(QWidget* context);
};
