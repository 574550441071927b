// The library's two exported symbols; everything else stays hidden.
#include "core/config/app_config.h"
#include "core/host/host_services.h"
#include "core/log/log.h"
#include "hostabi/host_abi.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_page_web.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/shell/main_window_shell.h"

extern "C" {

__attribute__((visibility("default"))) extern const int app_abi_version;
const int app_abi_version = hostabi::kAbiVersion;

__attribute__((visibility("default"))) int app_entry(hostabi::HostContext* context) {
    if (!context || context->abiVersion != hostabi::kAbiVersion || !context->mainWindow) {
        Log::e(std::string_view("app_entry: the host gave no usable context"));
        return 2;
    }
    HostServices::install(context->mainWindow, context->registry);
    const AppConfig& config = AppConfig::current();
    Log::i(config.hasBackend() ? QStringLiteral("backend: %1").arg(config.backendUrl.toString())
                               : QStringLiteral("backend: none, working locally"));
    // The shared controllers the layout reads, in their start-up order; the
    // theme is applied when its controller is built.
    StorageController::registerLazily();
    LocaleController::registerLazily();
    ThemeController::registerLazily();
    MainTabController::registerLazily();
    LocaleController::getLocale();
    ThemeController::self();

    MainWindowShell* shell = MainWindowShell::install(context->mainWindow);
    // The root navigator: pages opened without a navigator id lie over the
    // whole layout.
    auto* root = new Navigator(std::nullopt, new MainTabPageWeb());
    AppGetNavigation::setRootNavigator(root);
    shell->setBody(root);
    return 0;
}

}  // extern "C"
