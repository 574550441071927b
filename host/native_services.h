#pragma once
#include <functional>
#include <map>
#include <memory>

#include "hostabi/host_abi.h"

class QWidget;

// A native service whose methods are a table of handlers.
class TableService final : public hostabi::NativeService {
public:
    using Handler = std::function<hostabi::ServiceResult(const QVariantMap&)>;

    explicit TableService(QString key) : key_(std::move(key)) {}
    TableService& on(const QString& method, Handler handler);

    QString key() const override { return key_; }
    hostabi::ServiceResult call(const QString& method, const QVariantMap& args) override;

private:
    QString key_;
    std::map<QString, Handler> handlers_;
};

// A service this platform cannot provide, kept in its place in the table:
// every call to it finds no handler.
class UnhandledService final : public hostabi::NativeService {
public:
    explicit UnhandledService(QString key) : key_(std::move(key)) {}
    QString key() const override { return key_; }
    hostabi::ServiceResult call(const QString&, const QVariantMap&) override {
        return hostabi::ServiceResult::noHandler(key_);
    }

private:
    QString key_;
};

// Builds the service registered under `key`; the window manager and the
// file selector act on `mainWindow`.
std::unique_ptr<hostabi::NativeService> makeNativeService(const QString& key, QWidget* mainWindow);
