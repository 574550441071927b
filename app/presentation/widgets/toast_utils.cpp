/*
 * Tracks the latest toast and loading overlay in static QPointer slots, which become null once
 * their overlay is destroyed. showToast dismisses any toast still shown, opens the new one and
 * ends it with a single-shot clock timer. showLoading keeps an overlay already open on the same
 * host and replaces one on another host.
 */
#include "presentation/widgets/toast_utils.h"

#include <QPointer>

#include "core/log/log.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/view_palette.h"
#include "timebase/clock.h"

namespace {

QPointer<LoadingOverlay>& loadingSlot() {
    static QPointer<LoadingOverlay> p;
    return p;
}

QPointer<LoadingOverlay>& toastSlot() {
    static QPointer<LoadingOverlay> p;
    return p;
}

}  // namespace

void ToastUtils::showToast(const QString& text, int durationMs, QWidget* context) {
    QWidget* host = ViewPalette::overlayHost(context);
    if (!host) {
        Log::w(QStringLiteral("toast without a window: %1").arg(text));
        return;
    }
    if (auto& old = toastSlot()) old->dismiss();
    auto* toast = new LoadingOverlay(host, LoadingOverlay::Kind::Toast, text);
    toastSlot() = toast;
    toast->open();
    // The timer is a child of the toast, so it is deleted along with the toast.
    timebase::ClockTimer* timer = timebase::Clock::instance().createTimer(toast);
    timer->setSingleShot(true);
    QObject::connect(timer, &timebase::ClockTimer::timeout, toast, [toast] { toast->dismiss(); });
    // A duration of 0 or less uses kDefaultToastMs.
    timer->start(durationMs > 0 ? durationMs : kDefaultToastMs);
}

void ToastUtils::showLoading(QWidget* context) {
    QWidget* host = ViewPalette::overlayHost(context);
    if (!host) {
        Log::w(QStringLiteral("loading overlay without a window"));
        return;
    }
    if (auto& old = loadingSlot()) {
        if (old->parentWidget() == host) {
            old->raise();
            return;
        }
        old->dismiss();
    }
    auto* overlay = new LoadingOverlay(host, LoadingOverlay::Kind::Loading);
    loadingSlot() = overlay;
    overlay->open();
}

void ToastUtils::dismiss() {
    if (auto& overlay = loadingSlot()) {
        overlay->dismiss();
        overlay = nullptr;
    }
}

LoadingOverlay* ToastUtils::loadingOverlay() {
    LoadingOverlay* o = loadingSlot();
    // An overlay still held in the slot but no longer visible counts as none.
    return o && o->isVisible() ? o : nullptr;
}

LoadingOverlay* ToastUtils::toastOverlay() {
    LoadingOverlay* o = toastSlot();
    return o && o->isVisible() ? o : nullptr;
}
