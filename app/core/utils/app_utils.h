#pragma once
#include <QString>

// Small text helpers shared by the screens.
class AppUtils {
public:
    // The encouraging tip shown in an empty quadrant. Each key (a quadrant's
    // level) keeps the tip first chosen for it until the process ends; the
    // tip is read in the current language.
    static QString tipsWhenTaskIsEmpty(int key);
    // Whether `text` is a decimal number ("12", "-3.5", "1e3").
    static bool isNumeric(const QString& text);
    // Whether `text` is non-empty and holds only ASCII letters, digits,
    // underscores and white space.
    static bool isEnglish(const QString& text);
    // Forgets the tips chosen so far (tests).
    static void resetTips();
};
