/*
 * Animates the widget's fixed height from its current value to the new image's height, and paints
 * the image at the ghost opacity within that height. showImage only sets the target, and the
 * animation's value handler does the resizing, relayout and repaint.
 */
#include "presentation/widgets/drag_list/drag_ghost.h"

#include <QPainter>
#include <QVariantAnimation>

#include "presentation/widgets/drag_list/drag_and_drop_lists.h"

DragGhost::DragGhost(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    animation_->setDuration(DragAndDropBuilderParameters::kAnimationMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        height_ = v.toInt();
        setFixedHeight(height_);
        update();
    });
}

void DragGhost::showImage(const QPixmap& image) {
    const int from = height_;
    image_ = image;
    // The height is in logical pixels: a 2x pixmap 80 pixels tall targets 40. A null image targets
    // 0, which shrinks the ghost away.
    const int to = image.isNull() ? 0 : int(image.height() / image.devicePixelRatio());
    animation_->stop();
    // The running animation is stopped first so it cannot overwrite the new target. When the
    // height already matches, nothing starts.
    if (from == to) return;
    animation_->setStartValue(from);
    animation_->setEndValue(to);
    animation_->start();
}

QSize DragGhost::sizeHint() const { return {0, height_}; }

void DragGhost::paintEvent(QPaintEvent*) {
    if (image_.isNull() || height_ <= 0) return;
    QPainter p(this);
    p.setOpacity(DragAndDropBuilderParameters::kGhostOpacity);
    // Anchored at the top left; the growing height uncovers it.
    p.drawPixmap(0, 0, image_);
}
