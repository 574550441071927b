#pragma once
#include <memory>
#include <vector>

#include "hostabi/host_abi.h"

// The host's registry: services kept in the order they were registered.
class ServiceRegistryImpl final : public hostabi::ServiceRegistry {
public:
    // Registers `service` under its key; a second service with the same key
    // replaces the first but keeps its place in the order.
    void add(std::unique_ptr<hostabi::NativeService> service);

    hostabi::NativeService* find(const QString& key) const override;
    QStringList keys() const override;

private:
    std::vector<std::unique_ptr<hostabi::NativeService>> services_;
};
