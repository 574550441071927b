#include "presentation/widgets/window_caption_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_updates.h"

namespace {

constexpr int kIconSize = 16;

}  // namespace

WindowCaptionBar::WindowCaptionBar(QWidget* window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      title_(new QLabel(this)),
      minimize_(new QToolButton(this)),
      close_(new QToolButton(this)) {
    setObjectName(QStringLiteral("windowCaptionBar"));
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 6, 0);
    layout->setSpacing(4);
    title_->setObjectName(QStringLiteral("windowCaptionTitle"));
    layout->addWidget(title_);
    layout->addStretch(1);

    // Drawn from the icon font: the text font has no cross, and looking up
    // a font that has one was the costliest step of showing the window.
    minimize_->setObjectName(QStringLiteral("captionMinimize"));
    minimize_->setIcon(IconUtils::icon(QStringLiteral("remove"), std::nullopt, kIconSize));
    minimize_->setIconSize(QSize(kIconSize, kIconSize));
    minimize_->setAutoRaise(true);
    close_->setObjectName(QStringLiteral("captionClose"));
    close_->setIcon(IconUtils::icon(QStringLiteral("close"), std::nullopt, kIconSize));
    close_->setIconSize(QSize(kIconSize, kIconSize));
    close_->setAutoRaise(true);
    // The window's own controls stay out of the keyboard's way: a Space
    // meant for a page must never minimise or close the window.
    for (QToolButton* b : {minimize_, close_}) b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(minimize_);
    layout->addWidget(close_);
    retranslate();

    connect(minimize_, &QToolButton::clicked, this, [this] { window_->showMinimized(); });
    connect(close_, &QToolButton::clicked, this, [this] { window_->close(); });
}

// The table has no keys for the window's own controls; they are the
// window's, not a page's, so they carry their two texts here.
QString WindowCaptionBar::minimiseText(const QString& language) {
    return language == QLatin1String("en") ? QStringLiteral("Minimise") : QStringLiteral("最小化");
}

QString WindowCaptionBar::closeText(const QString& language) {
    return language == QLatin1String("en") ? QStringLiteral("Close") : QStringLiteral("关闭");
}

void WindowCaptionBar::retranslate() {
    const QString language = TranslationService::language();
    minimize_->setToolTip(minimiseText(language));
    minimize_->setAccessibleName(minimiseText(language));
    close_->setToolTip(closeText(language));
    close_->setAccessibleName(closeText(language));
}

void WindowCaptionBar::followLanguage() {
    retranslate();
    ::followLanguage(this, [this] { retranslate(); });
}

void WindowCaptionBar::setTitle(const QString& title) { title_->setText(title); }

void WindowCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The move starts once the pointer travels: a move begun at the
        // press would take the pointer away from a double-click.
        pressed_ = true;
        movingOurselves_ = false;
        pressGlobal_ = event->globalPosition().toPoint();
        startPos_ = window_->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (movingOurselves_) {
        window_->move(startPos_ + delta);
    } else if (delta.manhattanLength() >= QApplication::startDragDistance() &&
               !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // The window manager moves the window; without one that can, the
        // window follows the pointer itself.
        if (window_->windowHandle() && window_->windowHandle()->startSystemMove())
            pressed_ = false;
        else
            movingOurselves_ = true;
    }
    event->accept();
}

void WindowCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = movingOurselves_ = false;
    QWidget::mouseReleaseEvent(event);
}

void WindowCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = movingOurselves_ = false;
        window_->isMaximized() ? window_->showNormal() : window_->showMaximized();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
