#include "presentation/widgets/common_web_page.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/view_palette.h"

bool CommonWebPage::isAllowed(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

bool CommonWebPage::openUrl(const QUrl& url) {
    if (!isAllowed(url)) {
        Log::e("web page refused (only https addresses open): " + url.toString(QUrl::RemoveUserInfo));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        Log::e("the browser could not open " + url.toString());
        return false;
    }
    return true;
}

CommonWebPage::CommonWebPage(const QString& title, const QUrl& url, QWidget* parent)
    : QWidget(parent), title_(title), url_(url) {
    setObjectName(QStringLiteral("commonWebPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(16);

    auto* bar = new QHBoxLayout;
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("webPageBack"));
    back->setText(QStringLiteral("‹"));
    back->setAutoRaise(true);
    back->setToolTip(TranslationService::tr("cancel"));
    QFont bf = back->font();
    bf.setPixelSize(24);
    back->setFont(bf);
    connect(back, &QToolButton::clicked, this, &CommonWebPage::backRequested);
    auto* heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("webPageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setBold(true);
    heading->setFont(hf);
    bar->addWidget(back);
    bar->addWidget(heading, 1);
    bar->addSpacing(back->sizeHint().width());
    column->addLayout(bar);
    column->addStretch(1);

    auto* address = new QLabel(url.toDisplayString(QUrl::RemoveUserInfo), page);
    address->setObjectName(QStringLiteral("webPageAddress"));
    address->setAlignment(Qt::AlignCenter);
    address->setWordWrap(true);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(address);

    status_ = new QLabel(page);
    status_->setObjectName(QStringLiteral("webPageStatus"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_);

    auto* open = new QPushButton(TranslationService::tr("open"), page);
    open->setObjectName(QStringLiteral("webPageOpen"));
    open->setEnabled(isAllowed(url));
    connect(open, &QPushButton::clicked, this, [this] { openInBrowser(); });
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(2);

    const QColor fg = ViewPalette::onSurface(this);
    for (QLabel* l : {heading, address, status_}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, fg);
        l->setPalette(pal);
    }
    if (!isAllowed(url)) status_->setText(QStringLiteral("✕"));

    outer->addWidget(new PersonalizedBackgroundContainer(page, true, std::nullopt, std::nullopt, this));
}

bool CommonWebPage::openInBrowser() {
    triedOnce_ = true;
    opened_ = openUrl(url_);
    status_->setText(opened_ ? QStringLiteral("✓") : QStringLiteral("✕"));
    return opened_;
}

void CommonWebPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The page loads when it is first shown, as a web view would.
    if (!triedOnce_) openInBrowser();
}
