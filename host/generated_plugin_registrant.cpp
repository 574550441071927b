/*
 * Maps each service key to either a native service or a handler that answers it has none. A fixed
 * table pairs each key with an availability flag. RegisterGeneratedPlugins walks that table in
 * order and adds exactly one service per key to the registry. Available keys get the service from
 * makeNativeService, built with the main window. Unavailable keys get an UnhandledService.
 */
#include "generated_plugin_registrant.h"

#include <vector>

#include "native_services.h"
#include "service_registry.h"

namespace k = hostabi::keys;

// Built once on first call and shared by every later call.
const std::vector<PluginEntry>& generatedPluginTable() {
    static const std::vector<PluginEntry> table = {
        {k::kAudioSession, true},
        {k::kConnectivity, true},
        {k::kDeviceInfo, true},
        {k::kFileSelector, true},
        {k::kLocalNotifications, true},
        {k::kLocalTimeZone, true},
        {k::kPhotoLibrarySave, false},
        {k::kStoreReview, false},
        {k::kDragDropContext, true},
        {k::kAudioPlayer, true},
        {k::kPackageInfo, true},
        {k::kStandardPaths, true},
        {k::kRichTextClipboard, true},
        {k::kScreenInfo, true},
        {k::kShare, true},
        // Nothing of the program keeps key-value preferences (its settings have
        // their own store): the key answers that it has no handler.
        {k::kPreferences, false},
        {k::kSignInWithApple, false},
        {k::kSqlite, true},
        {k::kDragDropExtensions, true},
        {k::kUrlLauncher, true},
        {k::kVideoPlayer, true},
        {k::kWebView, true},
        {k::kWindowManager, true},
    };
    return table;
}

void RegisterGeneratedPlugins(ServiceRegistryImpl& registry, QWidget* mainWindow) {
    for (const PluginEntry& entry : generatedPluginTable()) {
        // Table keys are plain char strings, converted here to the QString the services take.
        const QString key = QString::fromLatin1(entry.key);
        // Either branch adds a service, so a key marked false is still registered and gets an
        // explicit no-handler answer.
        if (entry.available)
            registry.add(makeNativeService(key, mainWindow));
        else
            registry.add(std::make_unique<UnhandledService>(key));
    }
}
