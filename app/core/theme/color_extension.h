#pragma once
#include <QColor>

// Colour helpers in HSL space, computed in double precision so results do not
// depend on QColor's 16-bit internal HSL rounding.
class ColorExtension {
public:
    // `color` with its HSL lightness lowered by `amount` (clamped to 0..1);
    // alpha is kept.
    static QColor darken(const QColor& color, double amount = 0.1);
    // `color` with its HSL lightness raised by `amount` (clamped to 0..1).
    static QColor lighten(const QColor& color, double amount = 0.1);

    // The lightness change both share.
    static QColor shiftLightness(const QColor& color, double delta);
};
