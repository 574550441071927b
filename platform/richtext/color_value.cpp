/*
 * Converts between colour text and a packed 0xAARRGGBB value. Parsing folds each hex digit into
 * the value four bits at a time, and writing drops the alpha byte only when it is 0xFF.
 */
#include "richtext/color_value.h"

namespace richtext {

std::optional<quint32> parseColor(QStringView text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != QLatin1Char('#')) return std::nullopt;
    quint32 value = 0;
    for (QChar c : text.mid(1)) {
        const char16_t u = c.unicode();
        quint32 digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        value = value << 4 | digit;
    }
    // A six-digit colour gets alpha 0xFF, so "#102030" gives 0xFF102030.
    return text.size() == 7 ? (0xFF000000u | value) : value;
}

QString colorText(quint32 argb) {
    const bool opaque = (argb >> 24) == 0xFF;
    const quint32 shown = opaque ? (argb & 0xFFFFFFu) : argb;
    return QStringLiteral("#%1").arg(shown, opaque ? 6 : 8, 16, QLatin1Char('0'));
}

}  // namespace richtext
