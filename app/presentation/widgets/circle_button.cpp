#include "presentation/widgets/circle_button.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QHelpEvent>
#include <QToolTip>

#include "core/theme/app_style.h"
#include "core/theme/app_theme.h"
#include "core/utils/band_painter.h"
#include "presentation/widgets/text_fit.h"

CircleButton::CircleButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("circleButton"));
    setFixedSize(kDiameter, kDiameter);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setTitle(title);
}

void CircleButton::setTitle(const QString& title) {
    title_ = title;
    setAccessibleName(title);
    // A shortened caption ("Sh" for "Show All") is unreadable on its own:
    // the whole title shows on hover. A tooltip set for a child face stays.
    QString shown = AppStyle::circleButtonTitle(title);
    shown.remove(QLatin1Char('\n'));
    if (shown != title.trimmed())
        setToolTip(title);
    else if (!child_)
        setToolTip(QString());
    update();
}

QString CircleButton::caption() const { return child_ ? QString() : AppStyle::circleButtonTitle(title_); }

void CircleButton::setColor(std::optional<QColor> color) {
    color_ = std::move(color);
    update();
}

QColor CircleButton::fillColor() const { return color_.value_or(AppTheme::current().card); }

void CircleButton::setCaptionColor(std::optional<QColor> color) {
    captionColor_ = std::move(color);
    update();
}

void CircleButton::setChild(QWidget* child) {
    if (child_) child_->deleteLater();
    child_ = child;
    if (!layout()) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignCenter);
    }
    if (child_) {
        // Clicks on the face reach the button.
        child_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        layout()->addWidget(child_);
    }
    update();
}

bool CircleButton::hitButton(const QPoint& pos) const {
    const QPointF centre = QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void CircleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = fillColor();
    if (isDown()) fill = fill.darker(110);
    BandPainter::paint(&p, rect(), [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        if (hasFocus()) {
            QPen ring(AppTheme::current().primary, 2);
            p.setPen(ring);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    });
    if (child_) return;

    const QString text = caption();
    if (text.isEmpty()) return;
    QFont font = this->font();
    font.setPointSizeF(kCaptionPointSize);
    font.setWeight(QFont::DemiBold);
    // Shrink until the caption fits inside the circle's inner square.
    const QRectF inner = circle.adjusted(circle.width() * 0.15, circle.height() * 0.15, -circle.width() * 0.15,
                                         -circle.height() * 0.15);
    for (int step = 0; step < 10; ++step) {
        const QRectF need = QFontMetricsF(font).boundingRect(inner, Qt::AlignCenter, text);
        if (need.width() <= inner.width() && need.height() <= inner.height()) break;
        // Never below the smallest readable size.
        if (QFontInfo(font).pixelSize() * 0.9 < TextFit::kMinPixelSize) break;
        font.setPointSizeF(font.pointSizeF() * 0.9);
    }
    p.setFont(font);
    p.setPen(captionColor_.value_or(AppTheme::current().displayText));
    p.drawText(circle, Qt::AlignCenter, text);
}

bool CircleButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (toolTip().isEmpty()) return true;
        // Above the button, so the finger or pointer does not hide it.
        const QPoint anchor = mapToGlobal(QPoint(0, -kDiameter / 2 - 8));
        QToolTip::showText(anchor, toolTip(), this, rect());
        return true;
    }
    return QAbstractButton::event(event);
}

void CircleButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QAbstractButton::changeEvent(event);
}
