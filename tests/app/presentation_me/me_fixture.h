#pragma once
// The personal page on the personal navigator of a window, over the
// settings, the account and an unconfigured backend client.

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <boost/json.hpp>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/translations/translation_service.h"
#include "data/models/user.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "jsonutil/json_util.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/pages/me/me_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/toast_utils.h"
#include "support/app_fixture.h"

namespace mefixture {

inline void setUp(testsupport::AppFixture& app, const QDateTime& now = QDateTime()) {
    app.setUp(now);
    Get::reset();
    ParseManager::reset();
    TarnvelManager::close();
    QFile::remove(TarnvelManager::databasePath());
    TarnvelManager::init();
    Wiring::managers();
    AppConfig::setCurrent(AppConfig());
    Wiring::storageIn(app.dir->path());
    Wiring::user();
    Wiring::me();
    HostServices::install(nullptr, nullptr);
    TranslationService::setLanguage(QStringLiteral("en"));
}

inline void tearDown(testsupport::AppFixture& app) {
    ToastUtils::dismiss();
    QApplication::processEvents();
    app.tearDown();
}

// A user record as the server would give it.
inline User user(const boost::json::object& fields) {
    boost::json::object o = fields;
    if (!o.contains("objectId")) o["objectId"] = "u1";
    return User::fromJson(o);
}

// Signs `u` in locally, as a restored session would.
inline void signIn(const User& u, LoginType type) {
    UserController::self().setUser(u);
    UserController::self().setLoginType(type);
}

// A window holding the personal navigator with the page as its first page.
struct Window {
    QWidget window;
    Navigator* navigator;
    MePage* page;

    explicit Window(QWidget* first = nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = first ? nullptr : new MePage;
        navigator = new Navigator(MePage::kNavigatorId, first ? first : page, &window);
        layout->addWidget(navigator);
        window.resize(1024, 750);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
};

// The message shown in the toast now; empty when none.
inline QString toast() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    return t ? t->message() : QString();
}

}  // namespace mefixture
