/*
 * Maps event levels to colours and translated short names, and shapes button captions and screen
 * sizes for widgets. The colour getters defer to AppColors in the current theme's brightness.
 * Names go from a fixed key table through TranslationService. circleButtonTitle relies on the
 * local grapheme splitter, so its cuts fall between user-perceived characters.
 */
#include "core/theme/app_style.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <algorithm>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"

namespace {

constexpr const char* kNameKeys[AppColors::kLevelCount] = {
    "important_urgent_abbr",
    "important_not_urgent_abbr",
    "urgent_not_important_abbr",
    "not_important_not_urgent_abbr",
};

// Splits into user-perceived characters, so a cut never halves an emoji or
// a combined letter.
QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the piece begun at the previous one, and the loop ends when
    // toNextBoundary returns -1. The end > start check keeps empty pieces out of the list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) out << text.mid(start, end - start);
        start = end;
    }
    return out;
}

QString joined(const QStringList& parts, qsizetype from, qsizetype to) {
    QString out;
    // Both bounds are clamped to the list's size, so asking for pieces 2..4 of a three-piece list
    // yields only the third piece.
    for (qsizetype i = from; i < to && i < parts.size(); ++i) out += parts[i];
    return out;
}

const QScreen* screenOf(const QWidget* context) {
    // Falls back to the primary screen when there is no widget or the widget has no screen. That
    // screen may itself be null, which the size getters turn into 0.
    if (context && context->screen()) return context->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

QColor AppStyle::getLabelColor(int level) { return AppColors::levelColor(level, AppTheme::current().dark); }

QColor AppStyle::getBackgroundColor(int level) { return AppColors::levelColor(level, AppTheme::current().dark); }

QColor AppStyle::getBackgroundHighlightColor(int level) {
    return AppColors::levelHighlightColor(level, AppTheme::current().dark);
}

QString AppStyle::nameKey(int level) {
    if (level < 0 || level >= AppColors::kLevelCount) return {};
    return QString::fromLatin1(kNameKeys[level]);
}

QString AppStyle::getName(int level) {
    const QString key = nameKey(level);
    return key.isEmpty() ? QString() : TranslationService::tr(key);
}

QColor AppStyle::getLevelLabelColor(const QString& text) {
    struct Labels {
        int level;
        const char* texts[3];
    };
    static const Labels table[] = {
        {0, {"重要紧急", "Important\nUrgent", "Imp. Ugt."}},
        {1, {"重要不紧急", "Important\nNOT Urgent", "Imp. NOT Ugt."}},
        {2, {"紧急不重要", "Urgent\nNOT Important", "Ugt. NOT Imp."}},
        {3, {"不重要不紧急", "NOT Important\nNOT Urgent", "NOT Imp. NOT Ugt."}},
    };
    for (const Labels& row : table) {
        for (const char* label : row.texts) {
            // Matches whole strings exactly, in any of the three forms. The colour returned is the
            // dark variant whichever theme is shown.
            if (text == QString::fromUtf8(label)) return AppColors::levelColor(row.level, true);
        }
    }
    return AppColors::levelColor(1, true);
}

QString AppStyle::circleButtonTitle(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(':'));
    s.remove(QChar(0xFF1A));  // full-width colon

    bool isNumber = false;
    // A numeric string is returned whole once its colons are removed, so "12:30" becomes "1230".
    s.toDouble(&isNumber);
    if (isNumber) return s;

    // Letters, digits, underscores and spaces of ASCII only (a loop: a
    // regular expression compiles machine code at its first use).
    const bool plainAscii = !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) {
        return c.isSpace() || (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_')));
    });
    const QStringList chars = graphemes(s);
    // "Work" gives "Wo". A five-character Chinese title becomes two characters, a newline and the
    // next two, and its fifth is dropped. Non-ASCII text of one or two characters is returned as
    // it is.
    if (plainAscii) return joined(chars, 0, 2);
    if (chars.size() > 2) return joined(chars, 0, 2) + QLatin1Char('\n') + joined(chars, 2, 4);
    return s;
}

int AppStyle::screenWidth(const QWidget* context) {
    const QScreen* screen = screenOf(context);
    return screen ? screen->geometry().width() : 0;
}

int AppStyle::screenHeight(const QWidget* context) {
    const QScreen* screen = screenOf(context);
    return screen ? screen->geometry().height() : 0;
}
