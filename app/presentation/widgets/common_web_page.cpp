/*
 * Shows a page with a title bar that either displays a bundled HTML document inside the app or
 * hands a web address to the system browser and shows whether that worked. The constructor picks
 * the mode: a document name with an empty URL loads the document into a QTextBrowser; otherwise it
 * builds an address label, a status mark and an open button. The browser is tried on the first
 * show and again on each click, and every launch goes through openUrl and its isAllowed check.
 */
#include "presentation/widgets/common_web_page.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/log/log.h"
#include "core/utils/app_pictures.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

bool CommonWebPage::isAllowed(const QUrl& url) {
    // Only https with a host and no user info is accepted; an http address, or an https one with a
    // user name, is refused.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool CommonWebPage::openUrl(const QUrl& url) {
    if (!isAllowed(url)) {
        Log::e(
            QStringLiteral("web page refused (only https addresses open): %1").arg(url.toString(QUrl::RemoveUserInfo)));
        return false;
    }
    // QDesktopServices returns false when no handler could open the URL.
    if (!QDesktopServices::openUrl(url)) {
        Log::e(QStringLiteral("the browser could not open %1").arg(url.toString()));
        return false;
    }
    return true;
}

QUrl CommonWebPage::siteUrl(const QString& path) {
    QUrl url = AppConfig::current().webSiteUrl;
    // Returns an empty URL when no valid site is configured.
    if (!url.isValid() || url.isEmpty()) return QUrl();
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + path);
    // The configured address's query and fragment are not carried over.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString CommonWebPage::documentHtml(const QString& name, const QString& language) {
    // This runs before the file open below, which reads a Qt resource path.
    AppPictures::registerResources();
    // Any language other than "en" reads the zh document, e.g. "fr" opens name_zh.html.
    const QString lang = language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh");
    QFile file(QStringLiteral(":/assets/documents/%1_%2.html").arg(name, lang));
    // An empty name is refused, whatever files exist.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("document missing: %1 (%2)").arg(name, lang));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Empty in browser mode, where no text view is created.
QString CommonWebPage::documentText() const { return text_ ? text_->toPlainText() : QString(); }

CommonWebPage::CommonWebPage(const QString& title, const QUrl& url, const QString& document, QWidget* parent)
    : QWidget(parent), title_(title), url_(url) {
    setObjectName(QStringLiteral("commonWebPage"));
    const PageFrame frame = buildPageFrame(this, title, PageFrameLook().withMargins(16, 8, 16, 24).withSpacing(16));
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    frame.bar->backButton()->setObjectName(QStringLiteral("webPageBack"));
    // The title bar's back button is forwarded as this page's backRequested signal.
    connect(frame.bar, &PageTitleBar::backClicked, this, &CommonWebPage::backRequested);
    QLabel* heading = frame.bar->titleLabel();
    heading->setObjectName(QStringLiteral("webPageTitle"));
    const QColor fg = ViewPalette::onSurface(this);
    // The title's text colour is set through its palette to the same foreground used for the rest
    // of the page.
    heading->setPalette([&] {
        QPalette pal = heading->palette();
        pal.setColor(QPalette::WindowText, fg);
        return pal;
    }());

    // No web site to open: our own document, read in the app.
    const QString html = url.isEmpty() && !document.isEmpty() ? documentHtml(document, TranslationService::language())
                                                              : QString();
    if (!html.isEmpty()) {
        shownDocument_ = document;
        text_ = new QTextBrowser(page);
        text_->setObjectName(QStringLiteral("webPageDocument"));
        // Clicked links do not navigate the view.
        text_->setOpenLinks(false);
        text_->setFrameShape(QFrame::NoFrame);
        text_->document()->setDocumentMargin(20);
        QFont tf = text_->font();
        tf.setPixelSize(14);
        text_->setFont(tf);
        const QColor card = ViewPalette::card(this);
        // The view uses the card colour, alpha included, with the page's foreground colour and
        // rounded corners.
        text_->setStyleSheet(QStringLiteral("QTextBrowser { background: rgba(%1, %2, %3, %4); color: %5;"
                                            " border-radius: 16px; }")
                                 .arg(card.red())
                                 .arg(card.green())
                                 .arg(card.blue())
                                 .arg(card.alpha())
                                 .arg(fg.name()));
        text_->setHtml(html);
        column->addWidget(text_, 1);
        // Document mode stops here and leaves status_ null; openInBrowser returns before it would
        // use it.
        return;
    }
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
    // A refused address disables the button and shows ✕ from the start.
    open->setEnabled(isAllowed(url));
    connect(open, &QPushButton::clicked, this, [this] { openInBrowser(); });
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(2);

    for (QLabel* l : {address, status_}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, fg);
        l->setPalette(pal);
    }
    if (!isAllowed(url)) status_->setText(QStringLiteral("✕"));
}

bool CommonWebPage::openInBrowser() {
    // Set before anything else, so after any attempt, including one from a click, showEvent does
    // not try again.
    triedOnce_ = true;
    // Document mode never launches the browser.
    if (!shownDocument_.isEmpty()) return false;
    opened_ = openUrl(url_);
    status_->setText(opened_ ? QStringLiteral("✓") : QStringLiteral("✕"));
    return opened_;
}

void CommonWebPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The page loads when it is first shown, as a web view would; a bundled
    // document is already there.
    if (!triedOnce_ && shownDocument_.isEmpty()) openInBrowser();
}
