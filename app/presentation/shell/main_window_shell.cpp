#include "presentation/shell/main_window_shell.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "core/host/host_services.h"
#include "core/log/log.h"
#include "presentation/shell/window_edge_resizer.h"
#include "presentation/widgets/window_caption_bar.h"

namespace {

// Cuts one corner of the translucent window round: drawn above everything
// else in the shell, it clears what lies outside the arc, whatever page or
// picture was painted there, so all four corners look alike.
class RoundCorner final : public QWidget {
public:
    RoundCorner(Qt::Corner corner, QWidget* parent) : QWidget(parent), corner_(corner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(MainWindowShell::kCornerRadius, MainWindowShell::kCornerRadius);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal r = MainWindowShell::kCornerRadius;
        // The arc's centre, in this widget's coordinates.
        const QPointF centre(corner_ == Qt::TopLeftCorner || corner_ == Qt::BottomLeftCorner ? r : 0,
                             corner_ == Qt::TopLeftCorner || corner_ == Qt::TopRightCorner ? r : 0);
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, r, r));
        QPainterPath arc;
        arc.addEllipse(centre, r, r);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(outside.subtracted(arc), Qt::black);
    }

private:
    Qt::Corner corner_;
};

// Window options go through the host's window manager when it has one, so
// the host stays in charge of its window; otherwise they are set directly.
void applyWindowOptions(QWidget* window) {
    namespace k = hostabi::keys;
    const bool viaHost = HostServices::registry() && HostServices::registry()->find(k::kWindowManager);
    if (viaHost) {
        HostServices::invoke(k::kWindowManager, "setTitleBarHidden", {{"hidden", true}});
        HostServices::invoke(k::kWindowManager, "setBackgroundTransparent", {{"transparent", true}});
        HostServices::invoke(k::kWindowManager, "setMinimumSize",
                             {{"width", MainWindowShell::kMinimumWidth}, {"height", MainWindowShell::kMinimumHeight}});
        HostServices::invoke(k::kWindowManager, "setSize",
                             {{"width", MainWindowShell::kWidth}, {"height", MainWindowShell::kHeight}});
        HostServices::invoke(k::kWindowManager, "center");
        HostServices::invoke(k::kWindowManager, "show");
        HostServices::invoke(k::kWindowManager, "focus");
        return;
    }
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setMinimumSize(MainWindowShell::kMinimumWidth, MainWindowShell::kMinimumHeight);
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
    : QWidget(parent), window_(window), caption_(new WindowCaptionBar(window, this)) {
    setObjectName(QStringLiteral("mainWindowShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption_);
    const Qt::Corner corners[4] = {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner};
    for (int i = 0; i < 4; ++i) {
        corners_[i] = new RoundCorner(corners[i], this);
        corners_[i]->setObjectName(QStringLiteral("windowCorner%1").arg(i));
    }
    setBody(new QWidget(this));
    // Maximising squares the corners, restoring rounds them again.
    if (window_) window_->installEventFilter(this);
}

int MainWindowShell::cornerRadius() const {
    const bool square = window_ && (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    return square ? 0 : kCornerRadius;
}

void MainWindowShell::placeCorners() {
    const bool round = cornerRadius() > 0;
    const int r = kCornerRadius;
    const QPoint at[4] = {{0, 0}, {width() - r, 0}, {0, height() - r}, {width() - r, height() - r}};
    for (int i = 0; i < 4; ++i) {
        corners_[i]->move(at[i]);
        corners_[i]->setVisible(round);
        // Above the caption, the body and anything the body shows.
        corners_[i]->raise();
    }
}

void MainWindowShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCorners();
}

bool MainWindowShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        placeCorners();
        update();
    }
    return QWidget::eventFilter(watched, event);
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
    shell->resizer_ = new WindowEdgeResizer(window);
    Log::d(QStringLiteral("main window %1 x %2").arg(window->width()).arg(window->height()));
    return shell;
}

QSize MainWindowShell::bodySize() const {
    if (!window_) return body_ ? body_->size() : QSize();
    return QSize(window_->width(), std::max(0, window_->height() - caption_->height()));
}

QSize MainWindowShell::defaultBodySize() { return QSize(kWidth, kHeight - WindowCaptionBar::kHeight); }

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
    placeCorners();
}

void MainWindowShell::paintEvent(QPaintEvent*) {
    // The window is translucent: the shell draws its own rounded panel.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const int radius = cornerRadius();
    if (radius == 0) {
        // Maximised: square to the screen's edges, no soft edge.
        p.fillRect(rect(), palette().window());
        return;
    }
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, palette().window());
}
