#include "presentation/widgets/circle_button.h"

#include <QEvent>
#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QHelpEvent>
#include <QToolTip>
#include <vector>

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
    if (shown != title.trimmed() && !whole_)
        setToolTip(title);
    else if (!child_)
        setToolTip(QString());
    fitWidth();
    update();
}

void CircleButton::setWholeCaption(bool whole) {
    whole_ = whole;
    setTitle(title_);
}

QString CircleButton::wholeCaptionOf(const QString& title) {
    QString s = title;
    s.remove(QLatin1Char(':'));
    s.remove(QChar(0xFF1A));
    s = s.simplified();
    const QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        // Two lines as even as the words allow.
        int best = 1;
        qsizetype bestLonger = s.size();
        for (int cut = 1; cut < words.size(); ++cut) {
            const qsizetype longer =
                std::max(words.mid(0, cut).join(QLatin1Char(' ')).size(), words.mid(cut).join(QLatin1Char(' ')).size());
            if (longer < bestLonger) {
                bestLonger = longer;
                best = cut;
            }
        }
        return words.mid(0, best).join(QLatin1Char(' ')) + QLatin1Char('\n') + words.mid(best).join(QLatin1Char(' '));
    }
    // One word: a text of wide characters breaks in the middle.
    const bool wide = std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 0x2E80; });
    if (wide && s.size() > 3) return s.left(s.size() / 2) + QLatin1Char('\n') + s.mid(s.size() / 2);
    return s;
}

void CircleButton::fitWidth() {
    int w = kDiameter;
    if (whole_ && !child_ && !title_.isEmpty()) {
        // At the smallest readable size the text takes the box's height;
        // the width it then needs, with the same margins, is the button's.
        QFont font = this->font();
        font.setWeight(QFont::DemiBold);
        font.setPixelSize(kWholeCaptionPixelSize);
        const QSizeF text = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignCenter, caption()).size();
        // A tenth more: the caption's sizes go by points, not pixels.
        w = std::max(kDiameter, int(std::ceil(text.width() * 1.1)) + 2 * kWholeCaptionPadding);
    }
    if (w != width()) {
        setFixedSize(w, kDiameter);
        updateGeometry();
    }
}

QString CircleButton::caption() const {
    if (child_) return QString();
    return whole_ ? wholeCaptionOf(title_) : AppStyle::circleButtonTitle(title_);
}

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
    // The circle, or the pill: the points within a radius of its middle line.
    const double r = height() / 2.0;
    const double x = std::clamp(double(pos.x()), r, std::max(r, width() - r));
    const QPointF d = QPointF(pos) - QPointF(x, r);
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
        const qreal radius = circle.height() / 2;
        p.drawRoundedRect(circle, radius, radius);
        if (hasFocus()) {
            QPen ring(AppTheme::current().primary, 2);
            p.setPen(ring);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(circle.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
        }
    });
    if (child_) return;

    const QString text = caption();
    if (text.isEmpty()) return;
    p.setFont(captionFont());
    p.setPen(captionColor_.value_or(AppTheme::current().displayText));
    p.drawText(circle, Qt::AlignCenter, text);
}

QRectF CircleButton::captionBox() const {
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal side = width() > height() ? kWholeCaptionPadding : circle.width() * 0.15;
    return circle.adjusted(side, circle.height() * 0.15, -side, -circle.height() * 0.15);
}

QFont CircleButton::captionFont() const {
    const QString text = caption();
    const QSizeF box = captionBox().size();
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    const qreal dpi = logicalDpiY();
    auto pixels = [dpi](qreal points) { return std::max(1, qRound(points * dpi / 72.0)); };
    // The sizes the caption shrinks through: a tenth smaller each, never
    // below the smallest readable one.
    std::vector<qreal> sizes{qreal(kCaptionPointSize)};
    while (sizes.size() < 11 && pixels(sizes.back()) * 0.9 >= TextFit::kMinPixelSize)
        sizes.push_back(sizes.back() * 0.9);
    auto need = [&](std::size_t i) {
        font.setPointSizeF(sizes[i]);
        return QFontMetricsF(font).boundingRect(QRectF(QPointF(0, 0), box), Qt::AlignCenter, text).size();
    };
    auto within = [&box](const QSizeF& size) { return size.width() <= box.width() && size.height() <= box.height(); };
    // Each size measured opens a face of its own, the costliest part of a
    // first paint. The caption's box grows with the size, in whole pixels:
    // the first size that fits is guessed from the box at the full size, and
    // only the sizes around the guess are measured.
    const QSizeF full = need(0);
    std::size_t first = 0;
    while (first + 1 < sizes.size() && !within(full * (qreal(pixels(sizes[first])) / pixels(sizes[0])))) ++first;
    auto fitsAt = [&](std::size_t i) { return within(i == 0 ? full : need(i)); };
    while (first + 1 < sizes.size() && !fitsAt(first)) ++first;
    while (first > 0 && fitsAt(first - 1)) --first;
    font.setPointSizeF(sizes[first]);
    return font;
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
