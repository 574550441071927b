/*
 * Keeps services in one vector in registration order. A same-keyed add replaces in place, a null
 * one is ignored, and find walks linearly.
 */
#include "service_registry.h"

void ServiceRegistryImpl::add(std::unique_ptr<hostabi::NativeService> service) {
    if (!service) return;
    for (auto& existing : services_) {
        if (existing->key() == service->key()) {
            existing = std::move(service);
            return;
        }
    }
    services_.push_back(std::move(service));
}

hostabi::NativeService* ServiceRegistryImpl::find(const QString& key) const {
    for (const auto& s : services_)
        if (s->key() == key) return s.get();
    return nullptr;
}

QStringList ServiceRegistryImpl::keys() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(services_.size()));
    for (const auto& s : services_) out << s->key();
    return out;
}
