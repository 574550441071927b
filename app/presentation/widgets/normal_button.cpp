/*
 * Draws a push button as a rounded box inside margins. A ripple spreads from the press point, or
 * from the centre for keys, and the button has an optional border, a dotted focus ring and a label
 * fitted to the box. The widget's fixed size is the button size plus the margins, recomputed
 * whenever either changes, and only presses inside the box count. Colours left unset follow the
 * current app theme at paint time, and palette or style changes repaint.
 */
#include "presentation/widgets/normal_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "core/theme/app_theme.h"
#include "presentation/widgets/text_fit.h"

NormalButton::NormalButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent), ripple_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("normalButton"));
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    ripple_->setDuration(kRippleMs);
    ripple_->setStartValue(0.0);
    ripple_->setEndValue(1.0);
    connect(ripple_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(ripple_, &QVariantAnimation::finished, this, [this] { update(); });
    // Applies the default size so the fixed widget size is set from construction on.
    setButtonSize(buttonSize_.width(), buttonSize_.height());
}

void NormalButton::setColor(std::optional<QColor> color) {
    color_ = std::move(color);
    update();
}

void NormalButton::setBorderColor(std::optional<QColor> color) {
    borderColor_ = std::move(color);
    update();
}

void NormalButton::setTextColor(std::optional<QColor> color) {
    textColor_ = std::move(color);
    update();
}

void NormalButton::setFontSize(double points) {
    // A zero or negative size falls back to 14 points.
    fontSize_ = points > 0 ? points : 14;
    update();
}

void NormalButton::setButtonSize(int width, int height) {
    buttonSize_ = QSize(std::max(0, width), std::max(0, height));
    // Fixes the widget to the box plus margins. Negative dimensions were already clamped to 0
    // above.
    setFixedSize(sizeHint());
    update();
}

void NormalButton::setMargin(const QMargins& margin) {
    margin_ = margin;
    setFixedSize(sizeHint());
    update();
}

QSize NormalButton::sizeHint() const {
    return buttonSize_ + QSize(margin_.left() + margin_.right(), margin_.top() + margin_.bottom());
}

QColor NormalButton::fillColor() const {
    if (color_) return *color_;
    // Without a set colour, the fill is chosen at each paint from the theme: black in dark mode,
    // light grey otherwise.
    return AppTheme::current().dark ? QColor(Qt::black) : QColor::fromRgb(0xFFDDDDDDu);
}

QColor NormalButton::textColor() const { return textColor_.value_or(AppTheme::current().onColor); }

// The radius scales with height: a 40-pixel-high box gets 8-pixel corners.
double NormalButton::cornerRadius() const { return buttonSize_.height() / 5.0; }

QRect NormalButton::buttonRect() const { return QRect(QPoint(margin_.left(), margin_.top()), buttonSize_); }

QRectF NormalButton::textRect() const {
    // The corners round off only the ends of the top and bottom edges.
    const qreal inset = 3;
    // Offset by the margins and inset 3 pixels at the sides and 1 at top and bottom. A 100-by-40
    // box leaves a 94-by-38 area for the label.
    return QRectF(buttonRect()).adjusted(inset, 1, -inset, -1);
}

TextFit::Result NormalButton::fittedText() const {
    QFont font = this->font();
    font.setPointSizeF(fontSize_);
    return TextFit::fit(text(), font, textRect().size());
}

bool NormalButton::rippleRunning() const { return ripple_->state() == QAbstractAnimation::Running; }

// Limits hits to the box, so presses in the margins neither click nor start a ripple.
bool NormalButton::hitButton(const QPoint& pos) const { return buttonRect().contains(pos); }

void NormalButton::startRipple(const QPointF& from) {
    rippleOrigin_ = from;
    // Stopping first makes a ripple that is already running restart from zero at the new origin.
    ripple_->stop();
    ripple_->start();
}

void NormalButton::mousePressEvent(QMouseEvent* event) {
    // Only a left press inside the box starts the ripple; the base class still handles every
    // press.
    if (event->button() == Qt::LeftButton && hitButton(event->position().toPoint())) startRipple(event->position());
    QAbstractButton::mousePressEvent(event);
}

void NormalButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeated keys start no ripple and go straight to the base class.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        startRipple(QRectF(buttonRect()).center());
        // Return and Enter click right away. Space goes on to the base class, which presses on key
        // down and clicks on release.
        if (event->key() != Qt::Key_Space) {
            // Enter activates as well as Space does.
            click();
            event->accept();
            return;
        }
    }
    QAbstractButton::keyPressEvent(event);
}

void NormalButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it is drawn crisp and
    // stays inside the widget.
    const QRectF box = QRectF(buttonRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius(), cornerRadius());
    p.fillPath(shape, fillColor());

    if (rippleRunning()) {
        const double t = ripple_->currentValue().toDouble();
        // The radius grows to the box's diagonal, enough to cover it from any origin inside, while
        // the alpha falls from 0.25 to 0. Halfway through, the radius is half the diagonal and the
        // alpha is 0.125.
        const double reach = std::hypot(box.width(), box.height());
        QColor ink = textColor();
        ink.setAlphaF(0.25 * (1.0 - t));
        p.save();
        // Clipping to the rounded shape keeps the ripple inside the box's corners.
        p.setClipPath(shape);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(rippleOrigin_, reach * t, reach * t);
        p.restore();
    }
    if (borderColor_) {
        p.setPen(QPen(*borderColor_, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    // The focus ring sits 2 pixels inside the box with the same corner radius, in the theme's
    // primary colour.
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::current().primary, 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), cornerRadius(), cornerRadius());
    }
    p.setPen(textColor());
    // Long labels ("NOT Imp. NOT Ugt.") wrap or shrink, never below 10 px,
    // and keep clear of the rounded edges.
    TextFit::draw(p, textRect(), fittedText());
}

void NormalButton::changeEvent(QEvent* event) {
    // Repaints on palette or style changes, since fill and text colours may come from the theme
    // and are read only while painting.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QAbstractButton::changeEvent(event);
}
