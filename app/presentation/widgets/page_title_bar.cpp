#include "presentation/widgets/page_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

#include "core/translations/translation_service.h"

PageTitleBar::PageTitleBar(const QString& title, QWidget* parent) : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);

    back_ = new QToolButton(this);
    back_->setText(QStringLiteral("‹"));
    back_->setAutoRaise(true);
    back_->setToolTip(TranslationService::tr("cancel"));
    back_->setAccessibleName(TranslationService::tr("cancel"));
    QFont bf = back_->font();
    bf.setPixelSize(24);
    back_->setFont(bf);
    connect(back_, &QToolButton::clicked, this, &PageTitleBar::backClicked);

    title_ = new QLabel(title, this);
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title_->setFont(tf);

    row_->addWidget(back_);
    row_->addWidget(title_, 1);
    balance_ = new QSpacerItem(back_->sizeHint().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row_->addItem(balance_);
}

void PageTitleBar::setTitle(const QString& title) { title_->setText(title); }

void PageTitleBar::setCenter(QWidget* view) {
    title_->hide();
    row_->insertWidget(row_->indexOf(title_), view, 1, Qt::AlignCenter);
}

void PageTitleBar::setTrailing(QWidget* action) {
    if (balance_) {
        row_->removeItem(balance_);
        delete balance_;
        balance_ = nullptr;
    }
    row_->addWidget(action);
}

void PageTitleBar::setTitleWidget(QWidget* title) {
    title_->hide();
    row_->insertWidget(row_->indexOf(title_) + 1, title, 1);
}
