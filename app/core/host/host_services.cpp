#include "core/host/host_services.h"

namespace {
QPointer<QWidget>& window() {
    static QPointer<QWidget> w;
    return w;
}
hostabi::ServiceRegistry*& registryPtr() {
    static hostabi::ServiceRegistry* r = nullptr;
    return r;
}
}  // namespace

void HostServices::install(QWidget* mainWindow, hostabi::ServiceRegistry* registry) {
    window() = mainWindow;
    registryPtr() = registry;
}

QWidget* HostServices::mainWindow() { return window(); }

hostabi::ServiceRegistry* HostServices::registry() { return registryPtr(); }

hostabi::ServiceResult HostServices::invoke(const QString& key, const QString& method, const QVariantMap& args) {
    if (!registryPtr()) return hostabi::ServiceResult::noHandler(key);
    return registryPtr()->invoke(key, method, args);
}
