/*
 * Builds the page that chooses which feature fills each of two tab slots: a header row, then one
 * row per feature with two check buttons, one for each slot. The choices live in
 * MainTabController; tapping a check sets feature1 or feature2 there, and its featuresChanged,
 * like a language or theme change, rebuilds the whole list so every check shows the stored choice.
 * Buttons are kept row by row in buttons_, two per row, and checkButton finds one at row * 2 +
 * column.
 */
#include "presentation/pages/personalized_feature/personalized_feature_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "domain/user_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Pixel sizes: slot column width, header height, feature row height and icon size.
constexpr int kColumnWidth = 50;
constexpr int kHeaderHeight = 50;
constexpr int kRowHeight = 56;
constexpr int kIconSize = 22;

// The colour comes from the palette at creation time; a theme change is picked up by rebuilding.
QLabel* text(const QString& value, int pixelSize, QWidget* parent, Qt::Alignment align = Qt::AlignVCenter) {
    auto* label = new QLabel(value, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setAlignment(align);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ViewPalette::onSurface(parent));
    label->setPalette(p);
    return label;
}

QLabel* icon(const QString& identifier, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(kIconSize, kIconSize);
    // One icon colour for the dark theme and another for the light one, chosen when the label is
    // made.
    const QColor c = ViewPalette::isDark(parent) ? QColor(0xFFF5F5F5) : QColor(0xFF616161);
    label->setPixmap(IconUtils::icon(identifier, c, kIconSize).pixmap(kIconSize, kIconSize));
    return label;
}

}  // namespace

// The order here is the row order, and tapCheck uses the row to find the option; titles are
// translated on each call so a rebuild follows the language.
QList<PersonalizedFeaturePage::Feature> PersonalizedFeaturePage::features() {
    return {
        {TranslationService::tr("tomato_clock"), QStringLiteral("alarm"), FeatureOption::Tomato},
        {TranslationService::tr("task_list"), QStringLiteral("format_list_bulleted"), FeatureOption::TaskList},
        {TranslationService::tr("calendar"), QStringLiteral("today"), FeatureOption::Calendar},
        {TranslationService::tr("schedule"), QStringLiteral("calendar_view_day"), FeatureOption::MyDay},
        {TranslationService::tr("note"), QStringLiteral("menu_book"), FeatureOption::Notebook},
    };
}

PersonalizedFeaturePage::PersonalizedFeaturePage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("personalizedFeaturePage"));
    frame_ = new SettingsPageFrame(this);
    PageTitleBar* bar = frame_->titleBar();
    bar->backButton()->setObjectName(QStringLiteral("featureBack"));
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    // Extra bottom margin below the last row.
    frame_->content()->setContentsMargins(8, 8, 8, 24);

    // Rebuilds on any slot change, including one made by this page's own checks.
    connect(&MainTabController::self(), &MainTabController::featuresChanged, this, [this] { rebuild(); });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void PersonalizedFeaturePage::rebuild() {
    // buttons_ is emptied together with the frame, so the index of a button starts again at 0 and
    // matches its row.
    frame_->clear();
    buttons_.clear();
    frame_->titleBar()->setTitle(TranslationService::tr("default_launcher"));
    QWidget* body = frame_->body();
    QVBoxLayout* content = frame_->content();
    // Refreshed on each rebuild, so tapCheck's row always refers to the rows on screen.
    features_ = features();
    const MainTabController& tabs = MainTabController::self();

    auto* header = new QWidget(body);
    header->setObjectName(QStringLiteral("featureHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(icon(QStringLiteral("star"), header));
    headerRow->addWidget(text(TranslationService::tr("func_list"), 16, header), 1);
    // The column headings are not translated; the checks below are named featureCheck2 and
    // featureCheck3 to match them.
    for (const char* label : {"Tab2", "Tab3"}) {
        auto* l = text(QString::fromLatin1(label), 14, header, Qt::AlignCenter);
        l->setFixedWidth(kColumnWidth);
        headerRow->addWidget(l);
    }
    content->addWidget(header);

    for (int i = 0; i < features_.size(); ++i) {
        const Feature& f = features_[i];
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("featureRow"));
        row->setFixedHeight(kRowHeight);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(icon(f.icon, row));
        line->addWidget(text(f.title, 16, row), 1);
        // A check starts checked when its slot currently holds this row's option.
        const FeatureOption chosen[2] = {tabs.feature1(), tabs.feature2()};
        for (int c = 0; c < 2; ++c) {
            auto* box = new SelectIconButton(chosen[c] == f.option, row);
            box->setObjectName(QStringLiteral("featureCheck%1").arg(c + 2));
            box->setAccessibleName(QStringLiteral("%1 Tab%2").arg(f.title).arg(c + 2));
            // Captures the row and column, not the option, so the option is looked up again in
            // features_ when tapped.
            connect(box, &QAbstractButton::clicked, this, [this, i, c] { tapCheck(i, c); });
            auto* cell = new QWidget(row);
            cell->setFixedWidth(kColumnWidth);
            auto* centre = new QHBoxLayout(cell);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(box, 0, Qt::AlignCenter);
            line->addWidget(cell);
            buttons_ << box;
        }
        content->addWidget(row);
    }
    content->addStretch(1);
}

SelectIconButton* PersonalizedFeaturePage::checkButton(int row, int column) const {
    // Example: row 3, column 1 is button 7; with 5 features there are 10 buttons, so row 5 gives
    // 10 and returns null.
    const int at = row * 2 + column;
    if (row < 0 || column < 0 || column > 1 || at >= buttons_.size()) return nullptr;
    return buttons_.at(at);
}

void PersonalizedFeaturePage::tapCheck(int row, int column) {
    // Out-of-range rows and columns are ignored.
    if (row < 0 || row >= features_.size() || column < 0 || column > 1) return;
    // Without a signed-in user the login bar shows and no slot changes.
    if (!UserController::self().user()) {
        MainTabController::showLoginBar(this);
        return;
    }
    MainTabController& tabs = MainTabController::self();
    // Column 0 is the first slot (Tab2), column 1 the second (Tab3).
    if (column == 0)
        tabs.setFeature1(features_[row].option);
    else
        tabs.setFeature2(features_[row].option);
}
