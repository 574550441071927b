#include "main_host_window.h"

#include <QVBoxLayout>

#include "generated_plugin_registrant.h"

MainHostWindow::MainHostWindow(const QRect& frame, QWidget* parent) : QWidget(parent) { setGeometry(frame); }

void MainHostWindow::setUp() {
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("hostContentView"));
    const QRect frame = geometry();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_);
    // Installing the content may resize the window to the content's hint;
    // keep the frame the window was laid out with.
    setGeometry(frame);
    update();
    RegisterGeneratedPlugins(registry_, this);
}
