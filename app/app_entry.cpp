// The library's two exported symbols; everything else stays hidden.
#include <QApplication>

#include "core/config/app_config.h"
#include "core/host/host_services.h"
#include "core/log/log.h"
#include "core/theme/theme_applier.h"
#include "hostabi/host_abi.h"
#include "presentation/app/app_exit.h"
#include "presentation/app/app_startup.h"
#include "presentation/app/initiator.h"
#include "presentation/app/wiring.h"

extern "C" {

__attribute__((visibility("default"))) extern const int app_abi_version;
const int app_abi_version = hostabi::kAbiVersion;

// Shows the window with the splash at once and returns; the preload and the
// root follow on the event loop (see AppStartup).
__attribute__((visibility("default"))) int app_entry(hostabi::HostContext* context) {
    if (!context || context->abiVersion != hostabi::kAbiVersion || !context->mainWindow) {
        Log::e(QStringLiteral("app_entry: the host gave no usable context"));
        return 2;
    }
    ThemeApplier::applyFont();
    HostServices::install(context->mainWindow, context->registry);
    // The host could not take the data folder: say why, and nothing else.
    if (const QString refused = qApp->property(hostabi::kStartRefusedProperty).toString(); !refused.isEmpty()) {
        AppStartup::refuse(context->mainWindow, refused);
        return 0;
    }
    const AppConfig& config = AppConfig::current();
    Log::i(config.hasBackend() ? QStringLiteral("backend: %1").arg(config.backendUrl.toString())
                               : QStringLiteral("backend: none, working locally"));
    // The background synchronisation ends every start-up; nobody awaits it.
    Wiring::backgroundSync();
    AppExit::install();
    AppStartup::begin(context->mainWindow);
    return 0;
}

}  // extern "C"
