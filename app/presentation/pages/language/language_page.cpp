#include "presentation/pages/language/language_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/view_updates.h"

namespace {

LocaleController& localeController() {
    // Start-up registers it; a page built without it still works.
    if (!Get::isRegistered<LocaleController>()) {
        Log::e(QStringLiteral("LocaleController looked up before it was registered; registering it now"));
        LocaleController::registerLazily();
    }
    return LocaleController::self();
}

}  // namespace

LanguagePage::LanguagePage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("languagePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 0);

    bar_ = new PageTitleBar(QString(), page);
    bar_->backButton()->setObjectName(QStringLiteral("languageBack"));
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    column->addWidget(bar_);
    column->addSpacing(16);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 24);
    content_->setSpacing(0);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    outer->addWidget(new PersonalizedBackgroundContainer(page, true));

    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

QString LanguagePage::title() const { return bar_->titleLabel()->text(); }

void LanguagePage::rebuild() {
    clearLayout(content_);
    rows_.clear();
    bar_->setTitle(TranslationService::tr("language"));
    LocaleController& locale = localeController();
    const QList<AppLanguageType>& languages = locale.languages();
    for (int i = 0; i < languages.size(); ++i) {
        SettingItemModel item;
        item.type = SettingItemType::SELECTABLE;
        // Each language is named in its own language, whatever is shown.
        item.title = languages[i].title;
        item.onOff = languages[i].code == locale.locale();
        auto* row = new SettingListItemWidget(
            i, item, [this, i](const SettingItemModel&) { tapLanguage(i); }, SettingLayoutType::LIST, {}, nullptr,
            body_);
        row->setFixedHeight(SettingListItemWidget::kRowHeight);
        rows_ << row;
        content_->addWidget(row);
    }
    content_->addStretch(1);
}

void LanguagePage::tapLanguage(int row) {
    LocaleController& locale = localeController();
    const QList<AppLanguageType>& languages = locale.languages();
    if (row < 0 || row >= languages.size()) return;
    // The switch itself redraws every open page, this one included.
    locale.setLocale(languages[row].code);
}
