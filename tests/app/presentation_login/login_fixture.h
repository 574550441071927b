#pragma once
// The login page on the personal navigator of a window, over the settings,
// the account and (when a backend address is given) the backend client.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/translations/translation_service.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/toast_utils.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "presentation/pages/login/login_controller.h"
#include "presentation/pages/login/login_page.h"
#include "presentation/pages/login/login_text_field.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/loading_overlay.h"
#include "support/app_fixture.h"

namespace loginfixture {

// The process-wide state the tests below change, put back by tearDown().
inline testsupport::AppFixture& app() {
    static testsupport::AppFixture fixture;
    return fixture;
}

// Sets up the registry; `backendUrl` empty keeps the client unconfigured.
inline void setUp(const QString& settingsDir, const QString& backendUrl) {
    app().setUp();
    Get::reset();
    ParseManager::reset();
    TarnvelManager::close();
    QFile::remove(TarnvelManager::databasePath());
    TarnvelManager::init();
    Wiring::managers();
    AppConfig config;
    if (!backendUrl.isEmpty()) config.backendUrl = QUrl(backendUrl);
    AppConfig::setCurrent(config);
    Wiring::storageIn(settingsDir);
    Wiring::user();
    HostServices::install(nullptr, nullptr);
    TranslationService::setLanguage(QStringLiteral("en"));
}

inline void tearDown() {
    ToastUtils::dismiss();
    QApplication::processEvents();
    HostServices::install(nullptr, nullptr);
    app().tearDown();
}

// A window holding the personal navigator, its own first page below.
struct Window {
    QWidget window;
    Navigator* navigator;
    QWidget* firstPage = new QLabel(QStringLiteral("me"));

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(LoginPage::kNavigatorId, firstPage, &window);
        layout->addWidget(navigator);
        window.resize(900, 720);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
        QApplication::setActiveWindow(&window);
    }

    // Opens the login page as the personal page's header does.
    LoginPage* openLogin() {
        LoginPage::open();
        return qobject_cast<LoginPage*>(navigator->top());
    }
};

inline void type(LoginTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(field->lineEdit(), text);
}

// The message shown in the toast now; empty when none.
inline QString toast() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    return t ? t->message() : QString();
}

}  // namespace loginfixture
