#include "core/config/settings_store.h"

namespace {

SettingsStore::Lookup& lookup() {
    static SettingsStore::Lookup l;
    return l;
}

}  // namespace

SettingsStore* SettingsStore::current() { return lookup() ? lookup()() : nullptr; }

void SettingsStore::setLookup(Lookup l) { lookup() = std::move(l); }
