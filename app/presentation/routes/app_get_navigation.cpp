/*
 * Keeps one registry of navigators for the process and routes every page open and every back
 * through it. Navigators add and remove themselves by id through friend access, and the root is
 * set on its own. to2 and to3 find the navigator first, only then build the page, remember the id,
 * and push or replace. back2 prefers the caller's nearest navigator and falls back to the
 * remembered id. Failures are logged and returned as a failed future or as an outcome error.
 */
#include "presentation/routes/app_get_navigation.h"

#include <QHash>
#include <QPointer>

#include "core/log/log.h"
#include "presentation/routes/navigator.h"

namespace {

struct Registry {
    // These are QPointers, so an entry whose navigator was destroyed reads as missing instead of
    // dangling.
    QHash<int, QPointer<Navigator>> byId;
    QPointer<Navigator> root;
    std::optional<int> remembered;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString rootMissing() { return QStringLiteral("navigation: there is no root navigator"); }

NavigationFuture noPage() {
    const QString error = QStringLiteral("navigation: the page builder made no page");
    Log::e(error);
    return NavigationFuture::failure(error);
}

}  // namespace

QString AppGetNavigation::missingError(int id) {
    return QStringLiteral("navigation: no navigator with route id %1 exists").arg(id);
}

Navigator* AppGetNavigation::navigator(std::optional<int> id) {
    // An unknown id gives a null QPointer through value(), so it reads the same as a navigator
    // that was destroyed.
    if (!id) return registry().root.data();
    return registry().byId.value(*id).data();
}

Navigator* AppGetNavigation::navigatorOf(const QWidget* widget) {
    // The search starts at the parent, so a Navigator passed in itself finds the navigator above
    // it, not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(w)) return nav;
    return nullptr;
}

std::optional<int> AppGetNavigation::idOf(const QWidget* widget, std::optional<int> fallback) {
    const Navigator* nav = navigatorOf(widget);
    return nav ? nav->id() : fallback;
}

std::optional<int> AppGetNavigation::rememberedId() { return registry().remembered; }

NavigationFuture AppGetNavigation::to2(const PageBuilder& page, std::optional<int> id) {
    Navigator* nav = navigator(id);
    if (!nav) {
        const QString error = id ? missingError(*id) : rootMissing();
        Log::e(error);
        return NavigationFuture::failure(error);
    }
    // The builder runs only after the navigator is found. An empty builder or a null page fails
    // through noPage, and the remembered id stays unchanged.
    QWidget* built = page ? page() : nullptr;
    if (!built) return noPage();
    // The id is stored even when it is nullopt, so after opening on the root, a back2 without a
    // caller goes to the root.
    registry().remembered = id;
    return nav->push(built);
}

NavigationFuture AppGetNavigation::to3(const PageBuilder& page) {
    Navigator* nav = navigator(kNoteDetailId);
    if (!nav) {
        const QString error = missingError(kNoteDetailId);
        Log::e(error);
        return NavigationFuture::failure(error);
    }
    QWidget* built = page ? page() : nullptr;
    if (!built) return noPage();
    registry().remembered = kNoteDetailId;
    return nav->replaceTop(built);
}

AppGetNavigation::BackOutcome AppGetNavigation::back2(QWidget* caller) {
    BackOutcome outcome;
    // The caller's own navigator first: the remembered one may be another
    // navigator, opened into since the caller was shown.
    Navigator* nav = navigatorOf(caller);
    if (!nav) {
        const std::optional<int> id = registry().remembered;
        // A nullopt remembered id (nothing opened yet, after reset, or last opened on the root)
        // means the root navigator.
        nav = navigator(id);
        if (!nav) {
            outcome.error = id ? missingError(*id) : rootMissing();
            Log::e(outcome.error);
            return outcome;
        }
    }
    outcome.closed = nav->pop();
    return outcome;
}

void AppGetNavigation::setRootNavigator(Navigator* root) { registry().root = root; }

void AppGetNavigation::reset() {
    registry().root = nullptr;
    registry().remembered.reset();
}

void AppGetNavigation::registerNavigator(int id, Navigator* navigator) {
    QPointer<Navigator>& slot = registry().byId[id];
    // With a duplicate id the later registration wins. The warning appears only when the earlier
    // navigator is still alive and is a different one.
    if (slot && slot != navigator)
        Log::w(QStringLiteral("navigation: a second navigator with route id %1 replaces the first").arg(id));
    slot = navigator;
}

void AppGetNavigation::unregisterNavigator(int id, Navigator* navigator) {
    auto it = registry().byId.find(id);
    // The entry is erased only if it belongs to this navigator or is already null. Example: A
    // registers 5, B then registers 5, and A's later unregister(5, A) leaves B's entry in place.
    if (it != registry().byId.end() && (it->data() == navigator || it->isNull())) registry().byId.erase(it);
}
