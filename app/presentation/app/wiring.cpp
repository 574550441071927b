/*
 * Registers the program's controllers and services with the Get registry in two groups.
 * sharedControllers covers the managers, the settings store, the user, the locale and the theme;
 * screenControllers has one controller per page. The file also registers the board's search page
 * and the background synchronisation that Initiator::preload starts. Get::put registers a builder,
 * which Initiator's comments describe as run at first look-up, while putInstance hands over an
 * object that is already built. Aliases let StorageController, UserController and
 * TaskListController also be found as SettingsStore, UserAccount and TaskChangePublisher.
 */
#include "presentation/app/wiring.h"

#include "core/host/motion_sensors.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/user_account.h"
#include "data/providers/storage_controller.h"
#include "data/service/data_service.h"
#include "domain/user_controller.h"
#include "presentation/app/initiator.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/pages/note/note_controller.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/pages/statistics/statistics_controller.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/pages/task_search/task_search_page.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/widgets/task/tomato_bridge.h"

// Initiator passes a builder that takes over the containers it already opened, or opens the
// default folder again after a registry reset.
void Wiring::sharedControllers(Get::Builder<StorageController> storage) {
    managers();
    Wiring::storage(std::move(storage));
    user();
    locale();
    theme();
}

void Wiring::screenControllers() {
    mainTab();
    board();
    taskLists();
    schedule();
    tomato();
    data();
    me();
    notes();
    statistics();
}

void Wiring::storage(Get::Builder<StorageController> storage) {
    Get::put<StorageController>(std::move(storage));
    Get::alias<SettingsStore, StorageController>();
}

// Unlike the builder overload, this registers an already opened store at once and returns the
// registered pointer.
StorageController* Wiring::storage(std::unique_ptr<StorageController> opened) {
    StorageController* storage = Get::putInstance(std::move(opened));
    Get::alias<SettingsStore, StorageController>();
    return storage;
}

void Wiring::managers() {
    Get::put<TaskListManager>();
    Get::put<ScheduleManager>();
    Get::put<TomatoManager>();
    Get::put<NoteManager>();
    Get::put<DailySummaryManager>();
    Get::put<DataService>();
}

void Wiring::storageIn(const QString& folder) {
    // The folder is captured by value, and each run of the builder opens it anew.
    storage([folder] { return StorageController::openIn(folder); });
}

void Wiring::user() {
    Get::put<UserController>();
    Get::alias<UserAccount, UserController>();
}

void Wiring::locale() { Get::put<LocaleController>(); }

void Wiring::theme() { Get::put<ThemeController>(&ThemeController::create); }

void Wiring::mainTab() { Get::put<MainTabController>(); }

void Wiring::board() { Get::put<FourQuadrantController>(); }

void Wiring::taskLists() {
    Get::put<TaskListController>();
    Get::alias<TaskChangePublisher, TaskListController>();
}

void Wiring::tomato() {
    // Strict mode watches the host's one stream, kept over a restart of the timer.
    Get::putIfAbsent<MotionSensors>();
    Get::put<TomatoController>();
    auto timer = std::make_unique<TomatoBridge::Timer>();
    // The board refuses a start for the same reasons the timer does.
    timer->counting = [] {
        auto* c = Get::find<TomatoController>();
        return c && c->isBusy();
    };
    timer->start = [](const Task& task) {
        // With no controller registered, a start does nothing.
        if (auto* c = Get::find<TomatoController>()) c->startTomato(task);
    };
    // Each call makes a new TomatoPage with no parent.
    timer->page = []() -> QWidget* { return new TomatoPage(true); };
    Get::putInstance(std::move(timer));
}

void Wiring::schedule() { Get::put<ScheduleController>(); }

void Wiring::data() { Get::put<DataController>(); }

// The personal page shows the version start-up read from the host.
void Wiring::me() {
    // packageInfo is read when the controller is built, not at registration, so it sees the values
    // preload set in its fourth step.
    Get::put<MeController>([] { return MeController::create(Initiator::packageInfo()); });
}

void Wiring::notes() { Get::put<NoteController>(); }

void Wiring::statistics() { Get::put<StatisticsController>(); }

void Wiring::boardSearch() {
    // The search page is a factory: each call makes a new TaskSearchPage.
    Get::putInstance(std::make_unique<FourQuadrantFunctionWidget::SearchPage>(
        FourQuadrantFunctionWidget::SearchPage{[]() -> QWidget* { return new TaskSearchPage; }}));
}

void Wiring::backgroundSync() {
    // preload finds this object and calls start without awaiting it, so the synchronisation runs
    // on its own.
    Get::putInstance(std::make_unique<Initiator::BackgroundSync>(
        Initiator::BackgroundSync{[] { DataService::syncParseData(); }}));
}
