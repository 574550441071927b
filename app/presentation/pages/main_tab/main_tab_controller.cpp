/*
 * Keeps the selected main-page index, the page switchers that layouts attach, and the two phone
 * features mirrored from the stored profile. jumpToTab resolves the layout in use through inUse,
 * which prefers the latest attached switcher that has not been explicitly hidden. Feature setters
 * write both features back to the profile, and profile changes from elsewhere flow in through
 * followProfile; featuresChanged fires only when a value actually differs. showPersonalPage
 * unwinds the root navigator before choosing the layout, then clears the personal page's
 * navigator.
 */
#include "presentation/pages/main_tab/main_tab_controller.h"

#include "core/get/get.h"
#include "core/log/log.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/main_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/flush_bar_utils.h"

const std::vector<MainTabController::TabEntry>& MainTabController::desktopPages() {
    // The navigator ids are not in rail order: the task list, sixth in the rail, has 99908, while
    // "me" has 99907, the id the login page opens on.
    static const std::vector<TabEntry> pages = {
        {"task_four_quadrant", "now_widgets", &MainPages::fourQuadrantPage, 99901},
        {"tomato_clock", "alarm", &MainPages::tomatoPage, 99902},
        {"calendar", "today", &MainPages::calendarPage, 99903},
        {"schedule", "calendar_view_day", &MainPages::schedulePage, 99904},
        {"note", "menu_book", &MainPages::notePage, 99905},
        {"task_list", "format_list_bulleted", &MainPages::taskListPage, 99908},
        {"data", "data_exploration", &MainPages::dataPage, 99906},
        {"me", "person", &MainPages::mePage, 99907},
    };
    return pages;
}

// Feature tabs carry no navigator id (0). The notebook feature builds noteListPage rather than the
// desktop's notePage.
MainTabController::TabEntry MainTabController::featureTab(FeatureOption option) {
    switch (option) {
    case FeatureOption::Tomato: return {"tomato_clock", "alarm", &MainPages::tomatoPage};
    case FeatureOption::FourQuadrant: return {"task_four_quadrant", "now_widgets", &MainPages::fourQuadrantPage};
    case FeatureOption::TaskList: return {"task_list", "format_list_bulleted", &MainPages::taskListPage};
    case FeatureOption::Calendar: return {"calendar", "today", &MainPages::calendarPage};
    case FeatureOption::MyDay: return {"schedule", "calendar_view_day", &MainPages::schedulePage};
    case FeatureOption::Notebook: return {"note", "menu_book", &MainPages::noteListPage};
    }
    // This is reached only for a value outside the enumerators, which then falls back to the
    // tomato tab.
    return {"tomato_clock", "alarm", &MainPages::tomatoPage};
}

MainTabController::MainTabController(QObject* parent) : QObject(parent) {
    StorageController& storage = StorageController::self();
    followProfile(storage.profile());
    // Another screen may store other features; the phone tabs follow.
    connect(&storage, &StorageController::profileChanged, this,
            [this](std::shared_ptr<ProfileModel> profile) { followProfile(profile); });
}

MainTabController& MainTabController::self() { return Get::require<MainTabController>(); }

void MainTabController::jumpToTab(int index) {
    QStackedWidget* switcher = pageSwitcher();
    // Without an attached switcher the desktop count, 8, bounds the index. With a five-page phone
    // switcher, index 7 is refused and logged.
    const int count = switcher ? switcher->count() : kDesktopPageCount;
    if (index < 0 || index >= count) {
        Log::w(QStringLiteral("main tabs: there is no page %1").arg(index));
        return;
    }
    setSelected(index);
    if (switcher) switcher->setCurrentIndex(index);
}

void MainTabController::setSelected(int index) {
    if (selectedIndex_ == index) return;
    selectedIndex_ = index;
    Q_EMIT selectedIndexChanged(index);
}

void MainTabController::setFeature1(FeatureOption option) {
    // Storing happens even when nothing changed. If storing comes back through profileChanged,
    // followProfile finds equal values and emits nothing more.
    const bool changed = feature1_ != option;
    feature1_ = option;
    storeFeatures();
    if (changed) Q_EMIT featuresChanged();
}

void MainTabController::setFeature2(FeatureOption option) {
    const bool changed = feature2_ != option;
    feature2_ = option;
    storeFeatures();
    if (changed) Q_EMIT featuresChanged();
}

void MainTabController::storeFeatures() {
    StorageController& storage = StorageController::self();
    std::shared_ptr<ProfileModel> profile = storage.profile();
    profile->settingConfig.featureOptions = {feature1_, feature2_};
    storage.setProfile(profile);
}

void MainTabController::followProfile(const std::shared_ptr<ProfileModel>& profile) {
    if (!profile) return;
    const QList<FeatureOption>& options = profile->settingConfig.featureOptions;
    // The stored list is repaired to two entries when read; a shorter one
    // keeps what is shown.
    if (options.size() < 2) return;
    if (options[0] == feature1_ && options[1] == feature2_) return;
    feature1_ = options[0];
    feature2_ = options[1];
    Q_EMIT featuresChanged();
}

std::vector<MainTabController::TabEntry> MainTabController::phoneTabs() const {
    const std::vector<TabEntry>& desktop = desktopPages();
    // The order here is what makes data and me land at indices 3 and 4, the kPhoneDataPage and
    // kPhoneMePage constants.
    return {desktop[kBoard], featureTab(feature1_), featureTab(feature2_), desktop[kData], desktop[kMe]};
}

QList<QWidget*> MainTabController::buildPages() const {
    QList<QWidget*> pages;
    // The pages are built with no parent, so whoever receives the list must insert or delete them.
    for (const TabEntry& tab : phoneTabs()) pages.append(tab.build(nullptr));
    return pages;
}

void MainTabController::attachPageSwitcher(QStackedWidget* switcher, int personalPageIndex) {
    // Detaching first moves a switcher that is attached again to the end instead of listing it
    // twice.
    detachPageSwitcher(switcher);
    switchers_.push_back({switcher, personalPageIndex});
    setSelected(switcher->currentIndex());
}

void MainTabController::detachPageSwitcher(QStackedWidget* switcher) {
    // Entries whose switcher was destroyed are pruned here too; afterwards the selection follows
    // the switcher now in use.
    std::erase_if(switchers_, [switcher](const Attached& a) { return !a.switcher || a.switcher == switcher; });
    if (QStackedWidget* shown = pageSwitcher()) setSelected(shown->currentIndex());
}

namespace {

// Hidden on purpose, it or a widget around it: a navigator shows only its
// top page and hides a page it lets go.
bool hiddenAway(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return true;
    return false;
}

}  // namespace

const MainTabController::Attached* MainTabController::inUse() const {
    const Attached* latest = nullptr;
    // The walk goes from the latest entry back, skipping destroyed switchers. With the desktop
    // attached first and the phone second, a hidden phone switcher gives the desktop one; if both
    // are hidden, the phone one is returned as the latest.
    for (auto it = switchers_.rbegin(); it != switchers_.rend(); ++it) {
        if (!it->switcher) continue;
        if (!latest) latest = &*it;
        if (!hiddenAway(it->switcher)) return &*it;
    }
    return latest;
}

QStackedWidget* MainTabController::pageSwitcher() const {
    const Attached* a = inUse();
    return a ? a->switcher.data() : nullptr;
}

int MainTabController::personalPageIndex() const {
    const Attached* a = inUse();
    return a ? a->personalPageIndex : kMe;
}

void MainTabController::showPersonalPage() {
    if (Navigator* root = AppGetNavigation::navigator(std::nullopt))
        while (root->pop()) {
        }
    // Asked only now: closing the pages above may have taken away the
    // layout that was shown (the phone layout opened over the desktop).
    jumpToTab(personalPageIndex());
    // A page opened over the personal page would hide its header, where
    // the user signs in.
    if (Navigator* personal = AppGetNavigation::navigator(desktopPages()[kMe].navigatorId))
        while (personal->pop()) {
        }
}

LoginMessageBar* MainTabController::showLoginBar(QWidget* context) {
    return FlushBarUtils::showLoginBar(context, [] { self().showPersonalPage(); });
}

void MainTabController::pageChanged(int index, int dataIndex) {
    // Every page change is logged; only the data page triggers a refresh.
    Log::i(QStringLiteral("Page Changes to index %1").arg(index));
    if (index != dataIndex) return;
    // Figures are as fresh as the last refresh: the data page refreshes
    // each time it comes into view.
    DataController::self().refreshData();
    Q_EMIT dataPageShown();
}
