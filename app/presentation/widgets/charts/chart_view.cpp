/*
 * Base for the charts: mouse tracking shows the tooltip of the part found by the subclass's partAt
 * under the pointer, and a linear animation drives the grow-in progress that subclasses read while
 * painting.
 */
#include "presentation/widgets/charts/chart_view.h"

#include <QMouseEvent>
#include <QToolTip>
#include <QVariantAnimation>

ChartView::ChartView(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    // Without tracking, moves arrive only while a button is held, and hovering would show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
}

QString ChartView::tooltipAt(const QPointF& point) const {
    const int i = partAt(point);
    return i >= 0 && tooltip_ ? tooltip_(i) : QString();
}

void ChartView::growIn(int ms) {
    // Stopping first lets a new set restart from 0 even mid-growth.
    animation_->stop();
    if (ms > 0) {
        animation_->setDuration(ms);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        progress_ = 0;
        animation_->start();
    } else {
        // No animation: the whole shows at once.
        progress_ = 1;
    }
    update();
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
    const QString text = tooltipAt(e->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(e->globalPosition().toPoint(), text, this);
    QWidget::mouseMoveEvent(e);
}

void ChartView::leaveEvent(QEvent* e) {
    QToolTip::hideText();
    QWidget::leaveEvent(e);
}
