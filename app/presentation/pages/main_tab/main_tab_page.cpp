/*
 * Builds the phone layout: a stack of pages over a bottom bar of checkable buttons, one pair per
 * tab that the controller lists. A bar click only asks the controller to jump to that tab. The
 * stack's currentChanged signal then checks the matching button, restyles the bar and reports the
 * page to the controller. A change of features rebuilds pages and buttons but keeps the shown
 * index where it can. Language and theme changes restyle the bar, and application state changes
 * are logged and refresh the badge.
 */
#include "presentation/pages/main_tab/main_tab_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Maps each application state to the lifecycle word used in the log; a value outside the four
// cases yields "unknown".
QString stateName(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive: return QStringLiteral("resumed");
    case Qt::ApplicationInactive: return QStringLiteral("inactive");
    case Qt::ApplicationHidden: return QStringLiteral("hidden");
    case Qt::ApplicationSuspended: return QStringLiteral("paused");
    }
    return QStringLiteral("unknown");
}

// The badge counts today's open events.
void updateBadge() {
    // Until a database exists the badge is left as it is.
    if (!TarnvelManager::database()) return;
    NotificationUtils::updateBadge(TaskListManager::instance().openTodayCount());
}

}  // namespace

MainTabPage::MainTabPage(QWidget* parent)
    : QWidget(parent),
      controller_(&MainTabController::self()),
      switcher_(new QStackedWidget(this)),
      bar_(new QWidget(this)),
      group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("mainTabPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(switcher_, 1);
    column->addWidget(bar_);
    bar_->setObjectName(QStringLiteral("mainTabBar"));
    bar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    group_->setExclusive(true);
    // The id is the one given to addButton, which equals the page index. Clicking the tab already
    // shown does nothing; otherwise the controller switches, and the stack's currentChanged checks
    // the button.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (index != switcher_->currentIndex()) controller_->jumpToTab(index);
    });
    connect(switcher_, &QStackedWidget::currentChanged, this, &MainTabPage::onPageChanged);
    connect(controller_, &MainTabController::featuresChanged, this, &MainTabPage::rebuild);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        Log::v(QStringLiteral("AppLifecycleState = %1").arg(stateName(state)));
        if (state == Qt::ApplicationActive) Log::i(QStringLiteral("MainTabPage AppLifecycleState = resumed"));
        // Every change except to hidden refreshes the badge, resuming included.
        if (state != Qt::ApplicationHidden) updateBadge();
    });
    followLanguage(this, [this] { restyle(); });
    followTheme(this, [this] { restyle(); });
    // Fills the stack before it is handed to the controller, so the controller gets a stack that
    // already holds its pages.
    rebuild();
    controller_->attachPageSwitcher(switcher_, MainTabController::kPhoneMePage);
}

// The stack is a child of this widget and is deleted with it, so the controller must drop its
// pointer first.
MainTabPage::~MainTabPage() { controller_->detachPageSwitcher(switcher_); }

void MainTabPage::rebuild() {
    // currentIndex is -1 on an empty stack (the first build); clamping to 0 makes that case show
    // the first page.
    const int shown = std::max(0, switcher_->currentIndex());
    // Blocks currentChanged for the whole rebuild, including the setCurrentIndex below, so neither
    // onPageChanged nor the controller sees the half-built indices. This is why the button is
    // checked and restyle is called by hand at the end.
    const QSignalBlocker block(switcher_);
    // widget(0) is null once the stack is empty, which ends the loop; pages are deleted only when
    // control returns to the event loop.
    while (QWidget* page = switcher_->widget(0)) {
        switcher_->removeWidget(page);
        page->deleteLater();
    }
    for (QToolButton* item : items_) item->deleteLater();
    items_.clear();
    const std::vector<MainTabController::TabEntry> tabs = controller_->phoneTabs();
    const QList<QWidget*> pages = controller_->buildPages();
    // Loops over the tabs and indexes pages[i], so buildPages must return at least as many pages
    // as phoneTabs has entries.
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        switcher_->addWidget(pages[i]);
        auto* item = new QToolButton(bar_);
        item->setObjectName(QStringLiteral("barItem_") + QString::fromLatin1(tabs[i].titleKey));
        // Title key and icon name are kept on the button so restyle can build text and icon again
        // after a language or theme change.
        item->setProperty("titleKey", QString::fromLatin1(tabs[i].titleKey));
        item->setProperty("iconName", QString::fromLatin1(tabs[i].icon));
        item->setCheckable(true);
        item->setAutoRaise(true);
        item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The id i ties the button to page i of the stack, which idClicked passes back.
        group_->addButton(item, i);
        bar_->layout()->addWidget(item);
        items_.append(item);
    }
    // Keeps the old page if it still exists, else the last one: with page 3 shown and three tabs
    // left, index 2 is shown.
    switcher_->setCurrentIndex(std::min(shown, switcher_->count() - 1));
    // Signals are still blocked here, so the button is checked directly instead of through
    // onPageChanged.
    items_[switcher_->currentIndex()]->setChecked(true);
    restyle();
}

// Colours each button by its checked state, so it must run after the checked button changes; it
// also reads the translated titles again.
void MainTabPage::restyle() {
    const AppTheme& theme = AppTheme::current();
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, theme.bottomNavBackground);
    bar_->setPalette(pal);
    for (QToolButton* item : items_) {
        const bool selected = item->isChecked();
        const QColor colour = selected ? theme.bottomNavSelected : theme.bottomNavUnselected;
        item->setText(TranslationService::tr(item->property("titleKey").toString()));
        // The icon is tinted with the same colour as the label.
        item->setIcon(IconUtils::icon(item->property("iconName").toString(), colour, 24));
        item->setIconSize(QSize(24, 24));
        // HexArgb keeps the alpha of the theme colour in the style sheet.
        item->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: %2pt; border: none; }")
                                .arg(colour.name(QColor::HexArgb))
                                .arg(theme.bottomNavLabelPointSize));
    }
}

// Runs on every switch, whichever way it came about; the bounds check skips the -1 of an empty
// stack.
void MainTabPage::onPageChanged(int index) {
    if (index >= 0 && index < items_.size()) items_[index]->setChecked(true);
    restyle();
    controller_->pageChanged(index, MainTabController::kPhoneDataPage);
}
