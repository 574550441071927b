#pragma once
// Header only, like the other small fixtures here.
#include <QApplication>
#include <QPalette>
#include <QScopeGuard>

#include "core/get/get.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_applier.h"
#include "core/theme/theme_controller.h"

namespace testsupport {

// Registers a theme controller whose profile lives in memory and is always
// saved, for a test that switches the theme. The returned guard puts the
// application back to the plain light theme, so the next test starts as
// the others do.
[[nodiscard]] inline auto useMemoryTheme() {
    ThemeController::ProfileAccess access;
    access.load = [] { return ThemeController::Values{}; };
    access.save = [](ThemeController::Field, const ThemeController::Values&) { return true; };
    Get::put<ThemeController>([access] { return std::make_unique<ThemeController>(access, nullptr); });
    return qScopeGuard([] {
        ThemeApplier::apply(AppTheme::light(QColor::fromRgba(AppColors::colorRed)));
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
    });
}

}  // namespace testsupport
