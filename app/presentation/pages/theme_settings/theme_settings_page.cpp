/*
 * Lets the user pick the theme mode and theme colour as two groups of selectable rows, backed by
 * the ThemeController found through Get. Taps go straight to the controller; the page never marks
 * rows itself but rebuilds them all whenever the controller reports a new mode, colour or custom
 * flag, and on language or theme changes. The last colour row opens a single colour picker whose
 * every change is pushed to the controller.
 */
#include "presentation/pages/theme_settings/theme_settings_page.h"

#include <QColorDialog>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_updates.h"

namespace {

using Mode = ThemeController::Mode;

// The swatches of the picker: the primary colours of the usual design
// palette, then a lighter and a darker shade of each.
void setPickerSwatches() {
    // A static initialised by a lambda runs the fill only on the first call, however many pickers
    // are opened.
    static const bool once = [] {
        const QRgb primaries[] = {0xFFF44336, 0xFFE91E63, 0xFF9C27B0, 0xFF673AB7, 0xFF3F51B5, 0xFF2196F3,
                                  0xFF03A9F4, 0xFF00BCD4, 0xFF009688, 0xFF4CAF50, 0xFF8BC34A, 0xFFCDDC39,
                                  0xFFFFEB3B, 0xFFFFC107, 0xFFFF9800, 0xFFFF5722};
        constexpr int n = int(std::size(primaries));
        // The picker's grid holds 48 standard swatches.
        for (int i = 0; i < 48; ++i) {
            const QColor base = QColor::fromRgba(primaries[i % n]);
            // Indexes 0–15 take the listed colours as they are, 16–31 a lighter shade, 32–47 a
            // darker one; index 20, for example, is entry 4 lightened.
            const QColor shade = i < n ? base : (i < 2 * n ? base.lighter(135) : base.darker(135));
            QColorDialog::setStandardColor(i, shade);
        }
        return true;
    }();
    (void)once;
}

// Null when no ThemeController is registered; every caller here checks it and falls back or does
// nothing.
ThemeController* theme() { return Get::find<ThemeController>(); }

}  // namespace

QList<AppThemeMode> ThemeSettingsPage::themeModes() {
    return {
        {Mode::system, TranslationService::tr("auto")},
        {Mode::light, TranslationService::tr("light")},
        {Mode::dark, TranslationService::tr("dark")},
    };
}

QList<AppThemeColor> ThemeSettingsPage::themeColors() {
    return {
        {AppColors::colorRed, TranslationService::tr("red")},
        {AppColors::colorOrange, TranslationService::tr("orange")},
        {AppColors::colorYellow, TranslationService::tr("yellow")},
        {AppColors::colorGreen, TranslationService::tr("green")},
        {AppColors::colorCyan, TranslationService::tr("cyan")},
        {AppColors::colorBlue, TranslationService::tr("blue")},
        {AppColors::colorPurple, TranslationService::tr("purple")},
        {AppColors::colorCustom, TranslationService::tr("custom")},
    };
}

bool ThemeSettingsPage::modeChecked(Mode row, Mode current) { return row == current; }

bool ThemeSettingsPage::colorChecked(int row, int rowCount, QRgb rowValue, bool isCustom, QRgb current) {
    // The custom row is known by its place, not by its value.
    if (row == rowCount - 1) return isCustom;
    return !isCustom && rowValue == current;
}

ThemeSettingsPage::ThemeSettingsPage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("themeSettingsPage"));
    frame_ = new SettingsPageFrame(this);
    PageTitleBar* bar = frame_->titleBar();
    bar->backButton()->setObjectName(QStringLiteral("themeSettingsBack"));
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    if (ThemeController* t = theme()) {
        connect(t, &ThemeController::themeModeChanged, this, [this] { rebuild(); });
        connect(t, &ThemeController::themeColorValueChanged, this, [this] { rebuild(); });
        connect(t, &ThemeController::isCustomColorChanged, this, [this] { rebuild(); });
    }
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void ThemeSettingsPage::rebuild() {
    frame_->clear();
    modeRows_.clear();
    colorRows_.clear();
    frame_->titleBar()->setTitle(TranslationService::tr("theme_style"));
    modes_ = themeModes();
    colors_ = themeColors();
    const ThemeController* t = theme();
    // Without a controller the page shows system mode and the first colour, not custom.
    const Mode mode = t ? t->themeMode() : Mode::system;
    const bool custom = t && t->isCustomColor();
    const QRgb current = t ? t->themeColorValue() : AppColors::colorRed;

    frame_->addHeading(TranslationService::tr("theme_mode"), SettingsPageFrame::HeadingColour::OnSurface);
    for (int i = 0; i < modes_.size(); ++i) {
        SettingItemModel item;
        item.type = SettingItemType::SELECTABLE;
        item.title = modes_[i].title;
        item.onOff = modeChecked(modes_[i].mode, mode);
        // Rows are rebuilt from scratch, so each lambda's index matches modes_ as filled in this
        // same pass.
        modeRows_ << frame_->addRow(i, item, [this, i](const SettingItemModel&) { tapMode(i); });
    }

    frame_->addHeading(TranslationService::tr("theme_color"), SettingsPageFrame::HeadingColour::OnSurface);
    for (int i = 0; i < colors_.size(); ++i) {
        SettingItemModel item;
        item.type = SettingItemType::SELECTABLE;
        item.title = colors_[i].title;
        item.onOff = colorChecked(i, int(colors_.size()), colors_[i].value, custom, current);
        SettingListItemWidget* row = frame_->addRow(i, item, [this, i](const SettingItemModel&) { tapColor(i); });
        // The colour itself before its name; the custom row shows the colour in use.
        const QColor swatch = QColor::fromRgba(i == colors_.size() - 1 ? current : colors_[i].value);
        row->titleLabel()->setTextFormat(Qt::RichText);
        // Rich text lets a coloured dot precede the title; the title is HTML-escaped so a
        // translation holding < or & shows literally.
        row->titleLabel()->setText(QStringLiteral("<span style=\"color:%1\">\u25CF</span>&nbsp;&nbsp;%2")
                                       .arg(swatch.name(), colors_[i].title.toHtmlEscaped()));
        colorRows_ << row;
    }
    frame_->content()->addStretch(1);
}

void ThemeSettingsPage::tapMode(int row) {
    ThemeController* t = theme();
    if (!t || row < 0 || row >= modes_.size()) return;
    // The row is not marked here: the controller's themeModeChanged signal rebuilds the page with
    // the new mark.
    t->setThemeMode(modes_[row].mode);
}

void ThemeSettingsPage::tapColor(int row) {
    ThemeController* t = theme();
    if (!t || row < 0 || row >= colors_.size()) return;
    if (row == colors_.size() - 1) {
        // The flag is set before the picker opens, so the custom row is marked even if the user
        // closes the picker without choosing; the colour in use stays until a change arrives.
        t->setIsCustomColor(true);
        openColorPicker();
        return;
    }
    t->setIsCustomColor(false);
    t->setThemeColorValue(colors_[row].value);
}

void ThemeSettingsPage::openColorPicker() {
    ThemeController* t = theme();
    if (!t) return;
    // Only one picker at a time: a second tap brings the open one forward.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    setPickerSwatches();
    auto* dialog = new QColorDialog(QColor::fromRgba(t->themeColorValue()), this);
    dialog->setObjectName(QStringLiteral("themeColorPicker"));
    dialog->setWindowTitle(TranslationService::tr("select_color"));
    // Our own dialog everywhere: the swatches and the wheel, no alpha.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // Deleted on close; dialog_ is a QPointer and so turns null, letting the next tap open a fresh
    // picker.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Every change recolours the application at once; closing undoes nothing.
    connect(dialog, &QColorDialog::currentColorChanged, this, [](const QColor& color) {
        if (!color.isValid()) return;
        // The alpha byte is forced to full, so the theme colour stays opaque whatever the picker
        // returns.
        if (ThemeController* controller = theme()) controller->setThemeColorValue(color.rgba() | 0xFF000000u);
    });
    dialog_ = dialog;
    // open() shows the dialog window-modal and returns at once; nothing waits for its result.
    dialog->open();
}
