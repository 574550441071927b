/*
 * Shows the privacy consent dialog and opens the agreement pages from its links. The dialog body
 * is a rich-text label whose two anchors carry link keys. A click on one calls openPage, which
 * pushes a web page view on the navigator, hides the dialog and reopens it when the navigation
 * future completes. Agreeing stores the consent through the storage controller before running the
 * caller's callback.
 */
#include "presentation/widgets/protocol_utils.h"

#include <QLabel>
#include <QPointer>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/common_web_page.h"

namespace {

constexpr const char* kUserProtocolLink = "user_protocol";
constexpr const char* kPrivacyPolicyLink = "privacy_policy";

QString linkHtml(const char* key) {
    // The href is the bare key, which the link handler compares to pick the page. The visible text
    // is that key translated and escaped.
    return QStringLiteral("<a href=\"%1\" style=\"color:#2196F3; text-decoration:none;\">%2</a>")
        .arg(QLatin1String(key), TranslationService::tr(key).toHtmlEscaped());
}

}  // namespace

QUrl ProtocolUtils::pageUrl(const char* path) { return CommonWebPage::siteUrl(QString::fromLatin1(path)); }

void ProtocolUtils::openPage(const char* titleKey, const char* path, const char* document, AppDialog* over) {
    const QString title = TranslationService::tr(titleKey);
    // Without a web site the texts ship with the program and show in-app.
    const QUrl url = pageUrl(path);
    const QString documentName = QString::fromLatin1(document);
    // A guarded pointer, so a dialog destroyed while the page is open is neither hidden nor
    // reopened.
    QPointer<AppDialog> dialog(over);
    const NavigationFuture future = AppGetNavigation::to2([title, url, documentName]() -> QWidget* {
        auto* page = new CommonWebPage(title, url, documentName);
        QObject::connect(page, &CommonWebPage::backRequested, page, [page] { AppGetNavigation::back2(page); });
        return page;
    });
    // Hiding comes after this check, so on a failed navigation the dialog stays on screen as it
    // was.
    if (future.failed()) {
        Log::e(QStringLiteral("the agreement page did not open: %1").arg(future.error()));
        return;
    }
    // The page lies above the dialog: the dialog waits hidden until the page
    // is closed, then comes back as it was.
    if (dialog) dialog->hide();
    future.then(dialog, [dialog](const QVariant&) {
        if (dialog) dialog->open();
    });
}

AppDialog* ProtocolUtils::showPrivacyDialog(std::function<void()> onAgree, QWidget* context) {
    auto* body = new QLabel;
    body->setObjectName(QStringLiteral("privacyDialogBody"));
    body->setWordWrap(true);
    body->setTextFormat(Qt::RichText);
    body->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Links are not passed to the system browser; linkActivated hands them to the handler
    // connected below instead.
    body->setOpenExternalLinks(false);
    QFont f = body->font();
    f.setPixelSize(12);
    body->setFont(f);
    // Only the translated sentences are escaped; the anchors from linkHtml stay as markup.
    body->setText(TranslationService::tr("protocol_content").toHtmlEscaped() + linkHtml(kUserProtocolLink) +
                  TranslationService::tr("and").toHtmlEscaped() + linkHtml(kPrivacyPolicyLink));
    body->setCursor(Qt::PointingHandCursor);

    AppDialog::Options options;
    options.barrierDismissible = false;
    options.content = body;
    options.onConfirm = [onAgree = std::move(onAgree)] {
        auto* storage = Get::find<StorageController>();
        // Without a storage controller the consent is not kept and onAgree is not run.
        if (!storage) {
            Log::e(QStringLiteral("consent given, but there is no settings store to keep it"));
            return;
        }
        storage->setAgreePrivacyProtocol();
        if (onAgree) onAgree();
    };
    // "disagree" closes the dialog and nothing else: asked again next start.
    options.onCancel = [] { Log::i(QStringLiteral("privacy protocol declined")); };
    AppDialog* dialog = AppWidgets::showAppDialog(TranslationService::tr("disagree"), TranslationService::tr("agree"),
                                                  TranslationService::tr("protocol_title"), std::move(options),
                                                  context);
    // When no dialog was shown the link hook is skipped and the caller gets null.
    if (!dialog) return nullptr;
    QPointer<AppDialog> guard(dialog);
    // The dialog as context object ends the connection with the dialog, and the guard checks it
    // again when a link is clicked.
    QObject::connect(body, &QLabel::linkActivated, dialog, [guard](const QString& link) {
        if (link == QLatin1String(kUserProtocolLink))
            openPage(kUserProtocolLink, kUserProtocolPath, kUserProtocolDocument, guard);
        else if (link == QLatin1String(kPrivacyPolicyLink))
            openPage(kPrivacyPolicyLink, kPrivacyPolicyPath, kPrivacyPolicyDocument, guard);
    });
    return dialog;
}
