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

bool HostServices::hasHandler(const QString& key) {
    // A probe that changes nothing: a handled service answers it (or says it
    // has no such method); an unhandled one says it has no handler.
    return invoke(key, QStringLiteral("isAvailable")).status != hostabi::ServiceResult::Status::NoHandler;
}
