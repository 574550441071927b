#pragma once
#include <QStringList>

class ServiceRegistryImpl;
class QWidget;

// One row of the fixed list of native services, in registration order.
struct PluginEntry {
    const char* key;
    // False for services this platform cannot provide: they are registered
    // in their place with no handler, so every call to them finds none.
    bool available;
};

// The 23 native services in their fixed order.
const std::vector<PluginEntry>& generatedPluginTable();

// Registers every native service, in the table's order.
void RegisterGeneratedPlugins(ServiceRegistryImpl& registry, QWidget* mainWindow);
