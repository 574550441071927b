/*
 * Shows the configured feedback address in the shared web page under a translated title. Back pops
 * this page. On each language change the title label, found by its object name, is translated
 * again.
 */
#include "presentation/pages/feedback/feedback_page.h"

#include <QLabel>

#include "core/config/app_config.h"
#include "core/translations/translation_service.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/view_updates.h"

FeedbackPage::FeedbackPage(QWidget* parent)
    : CommonWebPage(TranslationService::tr("tu_ge_cao"), AppConfig::current().feedbackUrl, QString(), parent) {
    setObjectName(QStringLiteral("feedbackPage"));
    connect(this, &CommonWebPage::backRequested, this, [this] { AppGetNavigation::back2(this); });
    followLanguage(this, [this] {
        if (auto* title = findChild<QLabel*>(QStringLiteral("webPageTitle")))
            title->setText(TranslationService::tr("tu_ge_cao"));
    });
}
