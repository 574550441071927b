#pragma once
#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

#include "core/icons/icon_style.h"

// Every icon of the application: identifiers of the standard icon set mapped
// to glyphs of the embedded Tabler Icons font.
class IconUtils {
public:
    struct Entry {
        const char* identifier;
        IconStyle style;
        // The font's code point; 0 for the one icon drawn by our own code.
        char32_t codePoint;
    };

    // The icon table in table order (108 rows; two rows may share a glyph).
    static const std::vector<Entry>& tablerMap();

    // The icon of `identifier` in `style`, in `color` and `size` (pixels).
    // Without a colour or size the icon takes the theme's (defaultColor(),
    // the requesting widget's icon size). The default style also finds an
    // identifier whose only row has another style. An identifier outside the
    // table gives an icon that draws nothing but keeps its size.
    static QIcon icon(const QString& identifier, std::optional<QColor> color = std::nullopt,
                      std::optional<int> size = std::nullopt, IconStyle style = IconStyle::Outlined);

    // The code point of `identifier` in `style` (same look-up as icon());
    // nothing when it is outside the table or not drawn from the font.
    static std::optional<char32_t> glyph(const QString& identifier, IconStyle style = IconStyle::Outlined);

    // The icon font as the font database reports it; an empty family when it
    // could not be loaded (the fault is logged). The font is added to the
    // database at the first call, as adding a font empties Qt's font cache:
    // icons need no family (rawFont), so only a text set in the icon font
    // ever adds it.
    static QString fontFamily();
    static QFont font(int pixelSize);
    // The embedded font file's bytes (for checks of its glyph coverage).
    static QByteArray fontData();
    // The icon font at `pixelSize`, unhinted, made from the embedded bytes
    // without the font database: what icons are drawn with. Invalid when the
    // font is missing.
    static QRawFont rawFont(int pixelSize);

    // The theme's icon colour and size, used where an icon names none.
    static QColor defaultColor();
    static void setDefaultColor(const QColor& color);
    static int defaultSize();
    static void setDefaultSize(int size);

    // Finds the row of `identifier` in `style`; nullptr when there is none.
    static const Entry* find(const QString& identifier, IconStyle style = IconStyle::Outlined);
};
