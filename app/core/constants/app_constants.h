#pragma once
#include <QStringList>

// Constants shared by the screens.
class AppConstants {
public:
    // The tags offered when the signed-in user has none, translated:
    // study, work, live, in this order.
    static QStringList defaultTags();
    // The texts that name the same tag: a default tag in every language
    // (events made in one keep their text when the language changes), any
    // other tag just itself.
    static QStringList sameTag(const QString& tag);
};
