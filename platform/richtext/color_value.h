#pragma once
// Colour strings of the "color" and "background" attributes. They are kept
// as read; the editor shows #RRGGBB and #AARRGGBB and writes #RRGGBB, or
// #AARRGGBB when the colour is not opaque.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace richtext {

// 0xAARRGGBB of "#RRGGBB" (opaque) or "#AARRGGBB", hex digits in either
// case; nothing for any other text.
std::optional<quint32> parseColor(QStringView text);

// "#rrggbb" for an opaque colour, "#aarrggbb" otherwise.
QString colorText(quint32 argb);

}  // namespace richtext
