/*
 * Drives a busy indicator's phase with a looping 0-to-1 animation, repainting on each step so the
 * subclass draws the current phase; the animation starts on show and stops on hide.
 */
#include "presentation/widgets/busy_indicator.h"

#include <QVariantAnimation>

BusyIndicator::BusyIndicator(QWidget* parent, int size, int cycleMs, const QColor& color)
    : QWidget(parent), size_(size), color_(color), animation_(new QVariantAnimation(this)) {
    setFixedSize(size, size);
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(cycleMs);
    // A loop count of -1 repeats without end, so the phase wraps from 1 back to 0 every cycleMs.
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

void BusyIndicator::setColor(const QColor& color) {
    color_ = color;
    update();
}

bool BusyIndicator::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

void BusyIndicator::showEvent(QShowEvent* e) {
    animation_->start();
    QWidget::showEvent(e);
}

void BusyIndicator::hideEvent(QHideEvent* e) {
    animation_->stop();
    QWidget::hideEvent(e);
}
