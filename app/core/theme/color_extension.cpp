/*
 * Converts a colour's 8-bit RGB channels to double-precision HSL, moves only the lightness, then
 * converts back and rounds each channel to 0..255 while keeping the original alpha. darken and
 * lighten both call shiftLightness, with opposite signs of the same amount.
 */
#include "core/theme/color_extension.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hsl {
    double hue;  // degrees 0..360
    double saturation;
    double lightness;
};

Hsl toHsl(const QColor& c) {
    const double r = c.red() / 255.0;
    const double g = c.green() / 255.0;
    const double b = c.blue() / 255.0;
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    const double delta = maxC - minC;
    double hue = 0.0;
    if (delta != 0.0) {
        if (maxC == r) {
            // fmod keeps the sign of its first argument, so this can go negative: r=1, g=0, b=0.5
            // gives 60 * -0.5 = -30, which the wrap below turns into 330.
            hue = 60.0 * std::fmod((g - b) / delta, 6.0);
        } else if (maxC == g) {
            hue = 60.0 * ((b - r) / delta + 2.0);
        } else {
            hue = 60.0 * ((r - g) / delta + 4.0);
        }
        if (hue < 0.0) hue += 360.0;
    }
    const double lightness = (maxC + minC) / 2.0;
    // At lightness 0 or 1 the divisor below is zero, so saturation is forced to 0 (grey).
    const double saturation = (lightness == 1.0 || lightness == 0.0)
                                  ? 0.0
                                  : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    return {hue, saturation, lightness};
}

QColor fromHsl(const Hsl& hsl, int alpha) {
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    if (h < 1.0) {
        r = chroma, g = secondary;
    } else if (h < 2.0) {
        r = secondary, g = chroma;
    } else if (h < 3.0) {
        g = chroma, b = secondary;
    } else if (h < 4.0) {
        g = secondary, b = chroma;
    } else if (h < 5.0) {
        r = secondary, b = chroma;
    } else {
        r = chroma, b = secondary;
    }
    // Adding match lifts every channel so that their midpoint equals the lightness; the clamp
    // stops rounding drift from producing -1 or 256.
    auto channel = [match](double v) { return std::clamp(static_cast<int>(std::lround((v + match) * 255.0)), 0, 255); };
    return QColor(channel(r), channel(g), channel(b), alpha);
}

}  // namespace

QColor ColorExtension::shiftLightness(const QColor& color, double delta) {
    const QColor rgb = color.toRgb();
    Hsl hsl = toHsl(rgb);
    // Darkening black or lightening white gives back the same colour: lightness 0.05 darkened by
    // 0.1 stops at 0.
    hsl.lightness = std::clamp(hsl.lightness + delta, 0.0, 1.0);
    return fromHsl(hsl, rgb.alpha());
}

QColor ColorExtension::darken(const QColor& color, double amount) { return shiftLightness(color, -amount); }

QColor ColorExtension::lighten(const QColor& color, double amount) { return shiftLightness(color, amount); }
