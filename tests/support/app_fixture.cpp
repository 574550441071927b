/*
 * Sets up and takes down the application's process-wide state around one test. setUp() records the
 * language and default locale, makes a fresh temporary folder and may install a manual clock.
 * setUpRecords() builds on that with the configuration, registry, settings, database and managers.
 * tearDown() releases all of these and restores what setUp() recorded, so each setUp() or
 * setUpRecords() is paired with a tearDown().
 */
#include "support/app_fixture.h"

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/note_manager.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/models/current_user.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "support/fake_notifiers.h"

namespace testsupport {

void AppFixture::setUp(const QDateTime& now) {
    language_ = TranslationService::language();
    locale_ = QLocale();
    dir = std::make_unique<QTemporaryDir>();
    // With the default, invalid time, whatever clock is already installed stays in place and
    // `clock` stays empty.
    if (now.isValid()) {
        clock = std::make_shared<timebase::ManualClock>(now);
        timebase::Clock::setInstance(clock);
    }
}

StorageController& AppFixture::openSettings() {
    Wiring::storage(StorageController::openIn(dir->path()));
    return StorageController::self();
}

void AppFixture::startNotifications() {
    NotificationUtils::start(dir->filePath("pending.json"), std::make_shared<SilentNotifier>());
}

void AppFixture::setUpRecords(const QDateTime& now, std::initializer_list<const char*> emptied) {
    setUp(now);
    AppConfig::setCurrent(AppConfig());
    Get::reset();
    openSettings();
    TarnvelManager::init();
    Wiring::managers();
    // Stores are cleared only after the database is open and the managers are wired over it.
    for (const char* store : emptied) TarnvelManager::store(store).clear();
    CurrentUser::clear();
    TranslationService::setLanguage(QStringLiteral("en"));
}

void AppFixture::tearDown() {
    // The registry drops the controllers, then the managers they hold,
    // before the database closes.
    Get::reset();
    NotificationUtils::stop();
    ParseManager::reset();
    TarnvelManager::close();
    CurrentUser::clear();
    AppGetNavigation::reset();
    dir.reset();
    // The global instance falls back to the system clock before the fixture lets go of its manual
    // one.
    timebase::Clock::setInstance(nullptr);
    clock.reset();
    // The built-in configuration: reading the one in place would load the
    // configuration file of whoever runs the tests.
    AppConfig::setCurrent(AppConfig());
    TranslationService::setLanguage(language_);
    QLocale::setDefault(locale_);
}

}  // namespace testsupport
