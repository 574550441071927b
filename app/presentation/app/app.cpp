#include "presentation/app/app.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"
#include "presentation/pages/main_tab/main_tab_page_web.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"

App::App(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appRoot"));
    Log::d(QStringLiteral("MVApp onInit..."));
    // Language and theme first, so the first page is built in both.
    LocaleController::getLocale();
    ThemeController::self();  // built here, it applies the theme at once

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Pages opened without a navigator id lie over the whole layout.
    root_ = new Navigator(
        std::nullopt, [](QWidget* parent) { return new MainTabPageWeb(parent); }, this);
    root_->setObjectName(QStringLiteral("rootNavigator"));
    AppGetNavigation::setRootNavigator(root_);
    layout->addWidget(root_);
}

App::~App() {
    if (AppGetNavigation::navigator(std::nullopt) == root_) AppGetNavigation::setRootNavigator(nullptr);
    Log::d(QStringLiteral("MVApp onDispose..."));
}

void App::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    // Ready once this first frame is out, not inside its painting.
    QPointer<App> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->ready_) return;
        self->ready_ = true;
        Log::d(QStringLiteral("MVApp onReady..."));
        Q_EMIT self->ready();
    });
}
