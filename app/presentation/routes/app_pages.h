#pragma once
#include <QString>
#include <vector>

#include "presentation/routes/app_get_navigation.h"

// The named routes of the application, in table order. Pages are opened
// with AppGetNavigation; a route's builder is what to hand it.
class AppPages {
public:
    struct Route {
        QString name;
        PageBuilder build;
    };

    static const std::vector<Route>& pages();
    // The builder of `name`; empty when there is no such route.
    static PageBuilder find(const QString& name);
};
