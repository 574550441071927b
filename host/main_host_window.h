#pragma once
#include <QWidget>

#include "service_registry.h"

// The main window of the host. The library styles, sizes and shows it; the
// host only gives it its content view and its native services.
class MainHostWindow final : public QWidget {
    Q_OBJECT
public:
    // `frame` is the geometry the window was laid out with.
    explicit MainHostWindow(const QRect& frame, QWidget* parent = nullptr);

    // Puts the content view in, restores the laid-out frame and registers
    // the native services.
    void setUp();

    QWidget* contentView() const { return content_; }
    ServiceRegistryImpl& registry() { return registry_; }

private:
    QWidget* content_ = nullptr;
    ServiceRegistryImpl registry_;
};
