/*
 * A fixed-height card: a bold title label above a child that takes the remaining space, inside
 * 16/12 margins. The rounded background is filled with AppTheme::current().card at paint time, so
 * a palette or style change only needs a repaint. setChild swaps the content in place.
 */
#include "presentation/widgets/app_card.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

AppCard::AppCard(const QString& title, QWidget* child, int height, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), title_(new QLabel(title, this)) {
    setObjectName(QStringLiteral("appCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    layout_->setContentsMargins(16, 12, 16, 12);
    layout_->setSpacing(8);
    QFont font = title_->font();
    font.setPointSize(kTitlePointSize);
    font.setBold(true);
    title_->setFont(font);
    title_->setObjectName(QStringLiteral("appCardTitle"));
    layout_->addWidget(title_);
    setChild(child);
}

QString AppCard::title() const { return title_->text(); }

void AppCard::setTitle(const QString& title) { title_->setText(title); }

void AppCard::setChild(QWidget* child) {
    // The old child is taken out of the layout and deleted later. A null child leaves the title
    // alone.
    if (child_) {
        layout_->removeWidget(child_);
        child_->deleteLater();
    }
    child_ = child;
    // Stretch 1 gives the child all the height left below the title.
    if (child_) layout_->addWidget(child_, 1);
}

void AppCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    p.fillPath(path, AppTheme::current().card);
}

void AppCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QWidget::changeEvent(event);
}
