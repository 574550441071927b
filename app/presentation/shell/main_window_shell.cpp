#include "presentation/shell/main_window_shell.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "core/host/host_services.h"
#include "core/log/log.h"
#include "presentation/widgets/window_caption_bar.h"

namespace {

constexpr int kCornerRadius = 10;

// Window options go through the host's window manager when it has one, so
// the host stays in charge of its window; otherwise they are set directly.
void applyWindowOptions(QWidget* window) {
    namespace k = hostabi::keys;
    const bool viaHost = HostServices::registry() && HostServices::registry()->find(k::kWindowManager);
    if (viaHost) {
        HostServices::invoke(k::kWindowManager, "setTitleBarHidden", {{"hidden", true}});
        HostServices::invoke(k::kWindowManager, "setBackgroundTransparent", {{"transparent", true}});
        HostServices::invoke(k::kWindowManager, "setSize",
                             {{"width", MainWindowShell::kWidth}, {"height", MainWindowShell::kHeight}});
        HostServices::invoke(k::kWindowManager, "center");
        HostServices::invoke(k::kWindowManager, "show");
        HostServices::invoke(k::kWindowManager, "focus");
        return;
    }
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->resize(MainWindowShell::kWidth, MainWindowShell::kHeight);
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

MainWindowShell::MainWindowShell(QWidget* window, QWidget* parent)
    : QWidget(parent), caption_(new WindowCaptionBar(window, this)) {
    setObjectName(QStringLiteral("mainWindowShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption_);
    setBody(new QWidget(this));
}

MainWindowShell* MainWindowShell::install(QWidget* window) {
    window->setWindowTitle(QStringLiteral("墨岚清单"));
    QWidget* host = window->findChild<QWidget*>(QStringLiteral("hostContentView"));
    if (!host) host = window;
    auto* shell = new MainWindowShell(window, host);
    shell->captionBar()->setTitle(window->windowTitle());
    QLayout* layout = host->layout();
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(shell);
    applyWindowOptions(window);
    Log::d(QStringLiteral("main window %1 x %2").arg(window->width()).arg(window->height()));
    return shell;
}

void MainWindowShell::setBody(QWidget* body) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (body_) {
        layout->removeWidget(body_);
        // Overlays look the body up by name: the old one, alive until its
        // deletion runs, must not be found (nor shown) any more.
        body_->setObjectName(QString());
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    body_->setParent(this);
    body_->setObjectName(QStringLiteral("mainWindowBody"));
    layout->addWidget(body_, 1);
}

void MainWindowShell::paintEvent(QPaintEvent*) {
    // The window is translucent: the shell draws its own rounded panel.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    p.fillPath(path, palette().window());
}
