/*
 * Holds one child in a padded horizontal layout on a fixed-height row. The row paints its own card
 * background and divider lines. It repaints on palette or style changes so the theme colours
 * follow. setIndex repaints because index 0 adds the top line, and setChild deletes the replaced
 * child later.
 */
#include "presentation/widgets/list_item_divider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "core/theme/app_theme.h"

ListItemDividerContainer::ListItemDividerContainer(int index, int height, QWidget* child, QWidget* parent)
    : QWidget(parent), index_(index), layout_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("listItemDividerContainer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    layout_->setContentsMargins(12, 0, 12, 0);
    layout_->setSpacing(8);
    setChild(child);
}

void ListItemDividerContainer::setIndex(int index) {
    index_ = index;
    update();
}

void ListItemDividerContainer::setChild(QWidget* child) {
    if (child_) {
        layout_->removeWidget(child_);
        child_->deleteLater();
    }
    child_ = child;
    if (child_) layout_->addWidget(child_, 1);
}

void ListItemDividerContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppTheme& theme = AppTheme::current();
    p.fillRect(rect(), theme.card);
    // A hairline of the theme's thickness; at least one device pixel shows.
    const double thickness = std::max(theme.dividerThickness, 1.0 / devicePixelRatioF());
    const QRectF r(rect());
    p.fillRect(QRectF(r.left(), r.bottom() - thickness, r.width(), thickness), theme.divider);
    if (drawsTopBorder()) p.fillRect(QRectF(r.left(), r.top(), r.width(), thickness), theme.divider);
}

void ListItemDividerContainer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QWidget::changeEvent(event);
}
