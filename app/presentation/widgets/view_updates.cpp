#include "presentation/widgets/view_updates.h"

#include "core/get/get.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"

void followLanguage(QObject* context, std::function<void()> update) {
    if (!Get::isRegistered<LocaleController>()) return;
    QObject::connect(Get::find<LocaleController>(), &LocaleController::localeChanged, context,
                     [update = std::move(update)] { update(); });
}

void followTheme(QObject* context, std::function<void()> update) {
    if (ThemeController* theme = Get::find<ThemeController>())
        QObject::connect(theme, &ThemeController::themeApplied, context, [update = std::move(update)] { update(); });
}
