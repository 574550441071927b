#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "presentation/routes/navigation_future.h"

class Navigator;
class QWidget;

// Builds a page when its navigator has been found.
using PageBuilder = std::function<QWidget*()>;

// The one way the application opens a page, replaces one and goes back.
// Navigators are found by integer id while the view that creates them
// exists; no id means the root navigator over the window body. The id last
// used for opening is remembered for a back without a calling page.
class AppGetNavigation {
public:
    // The navigator of the notes view's detail side.
    static constexpr int kNoteDetailId = 99921;

    // Builds the page and pushes it on the navigator `id` (the root when
    // absent), and remembers `id`. A missing navigator fails the future with
    // an error naming the id; nothing is built, opened or remembered.
    static NavigationFuture to2(const PageBuilder& page, std::optional<int> id = std::nullopt);
    // Replaces the top page of the notes detail navigator and remembers it.
    static NavigationFuture to3(const PageBuilder& page);

    struct BackOutcome {
        bool closed = false;  // a page was closed
        QString error;        // the navigator to close in does not exist
        bool failed() const { return !error.isEmpty(); }
    };
    // Closes the top page of the navigator `caller` lives in: the nearest
    // navigator above it. Without a caller, or for one outside every
    // navigator, the remembered navigator. A navigator holding a single page
    // keeps it.
    static BackOutcome back2(QWidget* caller = nullptr);

    // The navigator with `id` (the root when absent); nullptr when none.
    static Navigator* navigator(std::optional<int> id);
    // The navigator `widget` lives in; nullptr outside every navigator.
    static Navigator* navigatorOf(const QWidget* widget);
    // The id of the navigator `widget` lives in (none for the root), or
    // `fallback` outside every navigator: a page opens what it opens where
    // it is shown itself.
    static std::optional<int> idOf(const QWidget* widget, std::optional<int> fallback);
    static std::optional<int> rememberedId();

    static void setRootNavigator(Navigator* root);
    // Forgets the root and the remembered id (tests).
    static void reset();

    static QString missingError(int id);

private:
    friend class Navigator;
    static void registerNavigator(int id, Navigator* navigator);
    static void unregisterNavigator(int id, Navigator* navigator);
};
