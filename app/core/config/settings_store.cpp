/*
 * Looks the settings interface up in the registry, which builds or aliases the registered store.
 */
#include "core/config/settings_store.h"

#include "core/get/get.h"

SettingsStore* SettingsStore::current() { return Get::find<SettingsStore>(); }
