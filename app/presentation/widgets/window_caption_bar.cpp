#include "presentation/widgets/window_caption_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

WindowCaptionBar::WindowCaptionBar(QWidget* window, QWidget* parent)
    : QWidget(parent), window_(window), title_(new QLabel(this)), minimize_(new QToolButton(this)),
      close_(new QToolButton(this)) {
    setObjectName(QStringLiteral("windowCaptionBar"));
    setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 6, 0);
    layout->setSpacing(4);
    title_->setObjectName(QStringLiteral("windowCaptionTitle"));
    layout->addWidget(title_);
    layout->addStretch(1);

    minimize_->setObjectName(QStringLiteral("captionMinimize"));
    minimize_->setText(QStringLiteral("–"));
    minimize_->setToolTip(tr("Minimise"));
    minimize_->setAccessibleName(tr("Minimise"));
    minimize_->setAutoRaise(true);
    close_->setObjectName(QStringLiteral("captionClose"));
    close_->setText(QStringLiteral("✕"));
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close"));
    close_->setAutoRaise(true);
    layout->addWidget(minimize_);
    layout->addWidget(close_);

    connect(minimize_, &QToolButton::clicked, this, [this] { window_->showMinimized(); });
    connect(close_, &QToolButton::clicked, this, [this] { window_->close(); });
}

void WindowCaptionBar::setTitle(const QString& title) { title_->setText(title); }

void WindowCaptionBar::mousePressEvent(QMouseEvent* event) {
    // The window manager moves the window; no tracking of our own.
    if (event->button() == Qt::LeftButton && window_->windowHandle()) {
        window_->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_->isMaximized() ? window_->showNormal() : window_->showMaximized();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
