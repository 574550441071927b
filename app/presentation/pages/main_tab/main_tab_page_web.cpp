/*
 * Builds the desktop home view: the rail on the left and a stack of page slots on the right, both
 * inside a personalized background container. It creates one unbuilt slot per desktop page and
 * always starts on the board. Rail activations and the Ctrl+digit shortcuts go through
 * selectEntry, which asks the controller to jump. The stack's currentChanged signal moves the
 * rail's selection and reports the page to the controller.
 */
#include "presentation/pages/main_tab/main_tab_page_web.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_page_slot.h"
#include "presentation/pages/main_tab/main_tab_rail.h"
#include "presentation/pages/main_tab/main_tab_rail_entry.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/view_updates.h"

MainTabPageWeb::MainTabPageWeb(QWidget* parent)
    : QWidget(parent),
      controller_(&MainTabController::self()),
      rail_(new MainTabRail(this)),
      switcher_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("mainTabPageWeb"));
    // The layout draws the user's background picture under every page; the
    // wrapper redraws it whenever a profile is saved.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PersonalizedBackgroundContainer(content, true, std::nullopt, std::nullopt, this));
    // rail_ and switcher_ were created as children of this widget; they are moved into content so
    // they sit inside the background container.
    rail_->setParent(content);
    switcher_->setParent(content);
    row->addWidget(rail_);
    row->addWidget(switcher_, 1);
    switcher_->setObjectName(QStringLiteral("mainTabPages"));

    // Slots build their page on first show; a stack shows only its current widget, so at start
    // only the board's page is built.
    for (const MainTabController::TabEntry& entry : MainTabController::desktopPages()) {
        auto* slot = new MainTabPageSlot(entry, switcher_);
        switcher_->addWidget(slot);
        slots_.append(slot);
    }
    // Every start shows the board; the selected page is not stored.
    switcher_->setCurrentIndex(MainTabController::kBoard);
    rail_->setSelectedIndex(MainTabController::kBoard);
    controller_->attachPageSwitcher(switcher_, MainTabController::kMe);

    connect(rail_, &MainTabRail::entryActivated, this, &MainTabPageWeb::selectEntry);
    connect(switcher_, &QStackedWidget::currentChanged, this, &MainTabPageWeb::onPageChanged);

    for (int i = 0; i < slots_.size(); ++i) {
        // Key_1 + i maps index 0 to Ctrl+1 and index 2 to Ctrl+3, matching the tooltips of the
        // rail entries.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        // The shortcut works wherever the focus is within this window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectEntry(i); });
    }

    followLanguage(this, [this] { rail_->retranslate(); });
    followTheme(this, [this] { update(); });
    // The minimum width is the rail's width plus 200 for the page area.
    setMinimumSize(rail_->minimumSizeHint().width() + 200, 0);
}

// The stack dies with this widget, so the controller must drop its pointer first.
MainTabPageWeb::~MainTabPageWeb() { controller_->detachPageSwitcher(switcher_); }

void MainTabPageWeb::selectEntry(int index) {
    // Ignores indices outside the slots and the page already shown; the rail's keyboard moves rely
    // on this when they stay on the same entry.
    if (index < 0 || index >= slots_.size() || index == switcher_->currentIndex()) return;
    controller_->jumpToTab(index);
    // Not the layout shown (the phone layout lies over it): switch anyway.
    if (controller_->pageSwitcher() != switcher_) switcher_->setCurrentIndex(index);
}

// Rail selection follows every change of page, whether it came from the rail, a shortcut or the
// controller.
void MainTabPageWeb::onPageChanged(int index) {
    rail_->setSelectedIndex(index);
    controller_->pageChanged(index, MainTabController::kData);
}
