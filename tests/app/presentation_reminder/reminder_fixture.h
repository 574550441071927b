#pragma once
// The settings and the notifications of one test in its own folder, the
// clock standing on a Tuesday morning in Berlin, and a window holding a
// navigator to open the pages on.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/toast_utils.h"
#include "support/app_fixture.h"
#include "support/fake_notifiers.h"

namespace reminderfixture {

// 2026-03-03 10:00 local time: the morning reminder (09:09) has passed, the
// evening one (21:21) has not.
inline QDateTime now() { return QDateTime(QDate(2026, 3, 3), QTime(10, 0)); }

inline void setUp(testsupport::AppFixture& app) {
    app.setUp(now());
    Get::reset();
    app.openSettings();
    NotificationUtils::start(app.dir->filePath("pending.json"), std::make_shared<testsupport::RecordingNotifier>());
    TranslationService::setLanguage(QStringLiteral("en"));
}

inline void tearDown(testsupport::AppFixture& app) {
    ToastUtils::dismiss();
    QApplication::processEvents();
    app.tearDown();
}

// The profile as a fresh start reads it from the file.
inline ProfileModel storedProfile(testsupport::AppFixture& app) {
    return *StorageController::openIn(app.dir->path())->profile();
}

inline std::optional<notify::NotificationRequest> pending(qint64 id) {
    for (const notify::NotificationRequest& r : NotificationUtils::checkPendingNotificationRequests())
        if (r.id == id) return r;
    return std::nullopt;
}

// A window with a navigator whose first page stands for the personal page.
struct Window {
    QWidget window;
    Navigator* navigator;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(std::nullopt, new QWidget, &window);
        layout->addWidget(navigator);
        window.resize(1024, 750);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
    template <class P>
    P* open() {
        auto* page = new P;
        navigator->push(page);
        QApplication::processEvents();
        return page;
    }
};

}  // namespace reminderfixture
