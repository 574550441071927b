/*
 * Builds the title row of a pushed page and the frame a page is laid out in. The row holds the
 * back button, a stretching title label and a fixed spacer as wide as the back button. The set*
 * methods swap widgets into that row around the hidden label. buildPageFrame nests the page body
 * inside a background container and, when the look asks, puts a bar at the head of the body's
 * column.
 */
#include "presentation/widgets/page_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "presentation/widgets/personalized_background_container.h"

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
    // The spacer takes the back button's hinted width so the stretching title sits between equal
    // sides and stays centred.
    balance_ = new QSpacerItem(back_->sizeHint().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row_->addItem(balance_);
}

void PageTitleBar::setTitle(const QString& title) { title_->setText(title); }

void PageTitleBar::setCenter(QWidget* view) {
    title_->hide();
    // Inserting at the hidden label's index puts the view in the title's slot, between the back
    // button and the spacer or action.
    row_->insertWidget(row_->indexOf(title_), view, 1, Qt::AlignCenter);
}

void PageTitleBar::setTrailing(QWidget* action) {
    // The spacer is removed only on the first call; a later call finds it null and appends a
    // further action after the earlier one.
    if (balance_) {
        row_->removeItem(balance_);
        delete balance_;
        balance_ = nullptr;
    }
    row_->addWidget(action);
}

void PageTitleBar::setTitleWidget(QWidget* title) {
    title_->hide();
    // Index plus one places the widget just after the hidden label, still ahead of the spacer or
    // action.
    row_->insertWidget(row_->indexOf(title_) + 1, title, 1);
}

PageFrame buildPageFrame(QWidget* page, const QString& title, const PageFrameLook& look) {
    PageFrame frame;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    frame.body = new QWidget;
    frame.column = new QVBoxLayout(frame.body);
    frame.column->setContentsMargins(look.margins);
    frame.column->setSpacing(look.spacing);
    frame.background = new PersonalizedBackgroundContainer(frame.body, look.background);
    outer->addWidget(frame.background);
    if (look.titleBar) {
        frame.bar = new PageTitleBar(title, frame.body);
        if (look.barMargins) frame.bar->layout()->setContentsMargins(*look.barMargins);
        frame.column->addWidget(frame.bar);
    }
    return frame;
}

TabPageFrame buildTabPageFrame(QWidget* page, const QString& title, bool asScreen) {
    return buildPageFrame(page, title,
                          PageFrameLook().withBackground(asScreen).withTitleBar(asScreen).withBarMargins(12, 6, 12, 6));
}
