#pragma once
#include <QPointer>
#include <QWidget>

#include "hostabi/host_abi.h"

// What the host handed to the library: the main window and the registry of
// native services. A service this platform lacks answers "no handler".
class HostServices {
public:
    static void install(QWidget* mainWindow, hostabi::ServiceRegistry* registry);

    static QWidget* mainWindow();
    static hostabi::ServiceRegistry* registry();
    // Calls `method` of the service under `key`; no registry or no service
    // gives the "no handler" answer.
    static hostabi::ServiceResult invoke(const QString& key, const QString& method, const QVariantMap& args = {});
    // Whether the host handles the service under `key` at all: false with
    // no registry, no service, or a service kept only as a place in the
    // host's table.
    static bool hasHandler(const QString& key);
};
