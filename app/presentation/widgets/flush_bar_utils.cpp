/*
 * Finds the overlay host for `context` and dismisses its current login bars without running their
 * actions. It then creates and presents a new bar. With no host it logs a warning and answers
 * nullptr.
 */
#include "presentation/widgets/flush_bar_utils.h"

#include "core/log/log.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/view_palette.h"

LoginMessageBar* FlushBarUtils::showLoginBar(QWidget* context, std::function<void()> action) {
    QWidget* host = ViewPalette::overlayHost(context);
    if (!host) {
        Log::w(QStringLiteral("login bar without a window"));
        return nullptr;
    }
    for (LoginMessageBar* old : host->findChildren<LoginMessageBar*>(Qt::FindDirectChildrenOnly))
        if (!old->isDismissing()) old->dismiss(false);
    auto* bar = new LoginMessageBar(host, std::move(action));
    bar->present();
    return bar;
}
