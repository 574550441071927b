/*
 * Lists the languages that the locale controller offers as selectable rows, with the current
 * locale checked. It rebuilds the whole list from scratch whenever the language or the theme
 * changes. A row's tap passes its index to tapLanguage, which looks the language up again and asks
 * the controller to switch. rows_ keeps the row widgets of the latest build for callers of rows().
 */
#include "presentation/pages/language/language_page.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_updates.h"

namespace {

LocaleController& localeController() { return LocaleController::self(); }

}  // namespace

LanguagePage::LanguagePage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("languagePage"));
    frame_ = new SettingsPageFrame(this);
    PageTitleBar* bar = frame_->titleBar();
    bar->backButton()->setObjectName(QStringLiteral("languageBack"));
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    // Adds 16 pixels right after the title bar in the frame's column; this is done once here
    // rather than in rebuild.
    frame_->column()->insertSpacing(frame_->column()->indexOf(bar) + 1, 16);

    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

QString LanguagePage::title() const { return frame_->titleBar()->titleLabel()->text(); }

void LanguagePage::rebuild() {
    frame_->clear();
    // rows_ is emptied together with the frame, so it lists only the rows added below.
    rows_.clear();
    frame_->titleBar()->setTitle(TranslationService::tr("language"));
    LocaleController& locale = localeController();
    const QList<AppLanguageType>& languages = locale.languages();
    for (int i = 0; i < languages.size(); ++i) {
        SettingItemModel item;
        item.type = SettingItemType::SELECTABLE;
        // Each language is named in its own language, whatever is shown.
        item.title = languages[i].title;
        // Each language's check follows whether its code equals the current locale, so exactly the
        // matching rows are on.
        item.onOff = languages[i].code == locale.locale();
        // The index is captured, not the language; tapLanguage reads the list again and ignores an
        // index outside it.
        rows_ << frame_->addRow(i, item, [this, i](const SettingItemModel&) { tapLanguage(i); });
    }
    frame_->content()->addStretch(1);
}

void LanguagePage::tapLanguage(int row) {
    LocaleController& locale = localeController();
    const QList<AppLanguageType>& languages = locale.languages();
    // Returns without effect for an out-of-range row, for example a row left over from an earlier
    // build.
    if (row < 0 || row >= languages.size()) return;
    // The switch itself redraws every open page, this one included; one
    // that was not stored (told by a toast) leaves the stored language shown.
    if (!locale.setLocale(languages[row].code)) rebuild();
}
