#pragma once
#include <QStringList>

// Constants shared by the screens.
class AppConstants {
public:
    // The tags offered when the signed-in user has none, translated:
    // study, work, live, in this order.
    static QStringList defaultTags();
};
