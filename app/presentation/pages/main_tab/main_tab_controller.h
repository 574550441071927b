#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/constants/app_enums.h"

class LoginMessageBar;
class ProfileModel;

// The selected main page and the page switcher of the layout shown, and the
// two features of the phone layout's middle tabs.
//
// Registration: start-up's wiring (Wiring::mainTab); it is built at its
// first look-up.
class MainTabController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
public:
    // The desktop pages, in rail order.
    enum DesktopPage { kBoard = 0, kTomato, kCalendar, kSchedule, kNote, kTaskList, kData, kMe };
    static constexpr int kDesktopPageCount = 8;
    // The phone layout's data and personal pages.
    static constexpr int kPhoneDataPage = 3;
    static constexpr int kPhoneMePage = 4;

    // One page of a layout: its label (a translation key), its icon and how
    // it is built; `navigatorId` is its navigator on the desktop.
    struct TabEntry {
        const char* titleKey;
        const char* icon;
        std::function<QWidget*(QWidget* parent)> build;
        int navigatorId = 0;
    };
    // The eight desktop pages, in rail order.
    static const std::vector<TabEntry>& desktopPages();
    // The phone tab of a feature.
    static TabEntry featureTab(FeatureOption option);

    explicit MainTabController(QObject* parent = nullptr);

    // The registered instance, built now if needed.
    static MainTabController& self();

    int selectedIndex() const { return selectedIndex_; }
    // Selects the page `index` of the layout shown and switches to it at
    // once. An index outside that layout's pages is refused.
    void jumpToTab(int index);

    FeatureOption feature1() const { return feature1_; }
    FeatureOption feature2() const { return feature2_; }
    // Sets the feature and stores both in the profile.
    void setFeature1(FeatureOption option);
    void setFeature2(FeatureOption option);

    // The phone layout's five tabs: the board, the two features, data, me.
    std::vector<TabEntry> phoneTabs() const;
    // The phone layout's pages, built fresh on each call.
    QList<QWidget*> buildPages() const;

    // A layout puts its page switcher in charge while it exists, with the
    // index of its personal page. jumpToTab switches the layout in use: the
    // latest attached one that is not hidden away (taken off its navigator
    // or covered by another page there), else the latest attached.
    void attachPageSwitcher(QStackedWidget* switcher, int personalPageIndex = kMe);
    void detachPageSwitcher(QStackedWidget* switcher);
    QStackedWidget* pageSwitcher() const;

    // The personal page's index in the layout in use (the desktop's when
    // none is attached).
    int personalPageIndex() const;
    // Where the login bar leads: closes every page above the root
    // navigator's first one, then shows the personal page of the layout in
    // use by then.
    void showPersonalPage();
    // The login bar over `context`'s page, whose tap leads there: back to
    // the root navigator's first page, then the personal page of the layout
    // in use, where the user signs in.
    static LoginMessageBar* showLoginBar(QWidget* context);

    // Called by a layout when its page switcher shows another page:
    // `dataIndex` is that layout's data page.
    void pageChanged(int index, int dataIndex);

Q_SIGNALS:
    void selectedIndexChanged(int index);
    void featuresChanged();
    // The data page came into view: its statistics are to be refreshed.
    void dataPageShown();

private:
    void storeFeatures();
    void followProfile(const std::shared_ptr<ProfileModel>& profile);
    void setSelected(int index);

    int selectedIndex_ = 0;
    FeatureOption feature1_ = FeatureOption::Tomato;
    FeatureOption feature2_ = FeatureOption::Calendar;
    struct Attached {
        QPointer<QStackedWidget> switcher;
        int personalPageIndex = kMe;
    };
    const Attached* inUse() const;

    std::vector<Attached> switchers_;
};
