#pragma once
// The application's text face, shared by the host, which looks its faces up
// while the library loads, and the library, which makes it the application
// font: both derive it from the same platform font, so the host's look-ups
// are the very ones the first frame needs.
//
// The Simplified Chinese face of Noto Sans CJK, whatever the locale: it
// also holds Latin letters and digits, so a text of either script costs one
// font engine a size instead of two (the platform's Latin face plus a
// fallback for Han), and Chinese text keeps its Simplified forms in an
// English or C locale (the fallback there is the Japanese face). Where the
// face is not installed, the font resolves to the platform's default face
// as before.

#include <QFont>

namespace hostabi {

inline constexpr const char* kUiFontFamily = "Noto Sans CJK SC";

inline QFont uiFont(const QFont& platformFont) {
    QFont font = platformFont;
    font.setFamilies({QString::fromLatin1(kUiFontFamily)});
    return font;
}

}  // namespace hostabi
