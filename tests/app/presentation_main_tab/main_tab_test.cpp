/*
 * Tests the desktop layout (MainTabPageWeb, an eight-entry rail over a stacked page switcher whose
 * slots build their pages lazily), the phone layout (MainTabPage) and the MainTabController
 * singleton that both follow for the selected index, the feature options and the dataPageShown
 * signal. Each slot's page lives in a navigator registered with AppGetNavigation under an id once
 * the slot is built. init wires storage into the fixture's temporary directory and every page's
 * controllers, then sets Chinese; cleanup tears the fixture down. The login bar is checked both
 * leading to the personal page and closing without signing in.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/flush_bar_utils.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_page.h"
#include "presentation/pages/main_tab/main_tab_page_slot.h"
#include "presentation/pages/main_tab/main_tab_page_web.h"
#include "presentation/pages/main_tab/main_tab_rail.h"
#include "presentation/pages/main_tab/main_tab_rail_entry.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/login_message_bar.h"
#include "support/app_fixture.h"
#include "support/capture_stderr.h"

namespace {

// Navigator ids by slot index: slot i uses kNavigatorIds[i], so the board is 99901 and the
// personal page 99907, while slot 5 uses 99908 and slot 6 uses 99906, out of numeric order.
const QList<int> kNavigatorIds = {99901, 99902, 99903, 99904, 99905, 99908, 99906, 99907};

// Scans all eight slots and returns the built ones in index order, e.g. {0} right after the window
// is first shown.
QList<int> builtPages(const MainTabPageWeb& web) {
    QList<int> built;
    for (int i = 0; i < 8; ++i)
        if (web.slotAt(i)->isBuilt()) built << i;
    return built;
}

}  // namespace

class MainTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Must come first: storage is wired into app_.dir, which only exists after setUp.
        app_.setUp();
        Wiring::storageIn(app_.dir->path());
        Wiring::locale();
        Wiring::mainTab();
        Wiring::board();
        Wiring::taskLists();
        // Every page is built: what start-up registers besides.
        Wiring::user();
        Wiring::schedule();
        Wiring::tomato();
        Wiring::data();
        Wiring::me();
        Wiring::notes();
        // Set last so every test starts from Chinese labels; railEntries checks the Chinese text
        // before switching.
        TranslationService::setLanguage(QStringLiteral("zh"));
    }
    void cleanup() { app_.tearDown(); }

    // Eight entries in order with their labels, in both languages.
    void railEntries() {
        MainTabPageWeb web;
        const QList<MainTabRailEntry*>& entries = web.rail()->entries();
        QStringList keys;
        for (MainTabRailEntry* e : entries) keys << e->titleKey();
        QCOMPARE(keys, (QStringList{"task_four_quadrant", "tomato_clock", "calendar", "schedule", "note", "task_list",
                                    "data", "me"}));
        QCOMPARE(entries[0]->label(), QStringLiteral("四象限"));
        // Labels and accessible names of the entries already built follow the locale change
        // without rebuilding the page.
        LocaleController::self().setLocale(QStringLiteral("en"));
        QCOMPARE(entries[0]->label(), QStringLiteral("Quadrant"));
        QCOMPARE(entries[0]->accessibleName(), QStringLiteral("Quadrant"));
        QCOMPARE(entries[7]->accessibleName(), QStringLiteral("Me"));
        // The feature options never change the desktop rail.
        MainTabController::self().setFeature1(FeatureOption::Notebook);
        QCOMPARE(web.rail()->entries().size(), 8);
        QCOMPARE(web.rail()->entries()[4]->titleKey(), QStringLiteral("note"));
    }

    // The board first; a page is built the first time it is shown, in the
    // navigator of its id, which exists from then on.
    void pagesBuiltWhenShown() {
        MainTabPageWeb web;
        // Constructing the page builds no slot; only showing it does.
        QCOMPARE(builtPages(web), QList<int>());
        web.resize(1024, 718);
        web.show();
        QVERIFY(QTest::qWaitForWindowExposed(&web));
        QCOMPARE(builtPages(web), QList<int>{0});
        QVERIFY(web.rail()->entries()[0]->isSelected());
        QCOMPARE(AppGetNavigation::navigator(99901), web.slotAt(0)->navigator());
        // The note page (slot 4, id 99905) has not been shown yet, so no navigator is registered
        // for it.
        QCOMPARE(AppGetNavigation::navigator(99905), nullptr);

        QTest::mouseClick(web.rail()->entries()[4], Qt::LeftButton);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 4);
        QCOMPARE(MainTabController::self().selectedIndex(), 4);
        QVERIFY(web.rail()->entries()[4]->isSelected());
        QVERIFY(!web.rail()->entries()[0]->isSelected());
        QCOMPARE(builtPages(web), (QList<int>{0, 4}));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(AppGetNavigation::navigator(kNavigatorIds[i]) != nullptr, i == 0 || i == 4);
        QVERIFY(qobject_cast<NotePage*>(web.slotAt(4)->navigator()->top()));

        // Pages keep their state while others are shown.
        AppGetNavigation::to2([] { return new QWidget; }, 99901);
        MainTabController::self().jumpToTab(0);
        QCOMPARE(web.slotAt(0)->navigator()->depth(), 2);
    }

    // Arrow keys, Home and End on the rail, and Ctrl+digit anywhere in the
    // window.
    void keyboard() {
        MainTabPageWeb web;
        web.resize(1024, 718);
        web.show();
        QVERIFY(QTest::qWaitForWindowActive(&web));
        const QList<MainTabRailEntry*>& entries = web.rail()->entries();
        entries[0]->setFocus(Qt::TabFocusReason);
        // Down moves both the selection and the focus one entry; at the last entry (7) Down stays
        // put, so the rail does not wrap.
        QTest::keyClick(entries[0], Qt::Key_Down);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 1);
        QVERIFY(entries[1]->hasFocus());
        QTest::keyClick(entries[1], Qt::Key_End);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 7);
        QTest::keyClick(entries[7], Qt::Key_Down);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 7);
        QTest::keyClick(entries[7], Qt::Key_Up);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 6);
        QTest::keyClick(entries[6], Qt::Key_Home);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 0);
        // Sent to the window, not the rail: Ctrl+3 selects index 2, the digits counting from one.
        QTest::keyClick(&web, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 2);
        QVERIFY(entries[2]->isSelected());
        // A click does not move the focus to the rail.
        QTest::mouseClick(entries[5], Qt::LeftButton);
        QVERIFY(!entries[5]->hasFocus());
    }

    // Page changes log and refresh the data page only when it comes into
    // view; the entry shown and −1 do nothing.
    void pageChangeReactions() {
        MainTabPageWeb web;
        MainTabController& tabs = MainTabController::self();
        QSignalSpy refreshed(&tabs, &MainTabController::dataPageShown);
        // First selection of the data page (6): logged to stderr and dataPageShown emitted once.
        QByteArray log = captureStderr([&] { web.selectEntry(6); });
        QVERIFY2(log.contains("Page Changes to index 6"), log.constData());
        QCOMPARE(refreshed.count(), 1);
        log = captureStderr([&] {
            // Reselecting the current entry and selecting −1 neither log nor move the switcher.
            web.selectEntry(6);
            web.selectEntry(-1);
        });
        QVERIFY2(!log.contains("Page Changes"), log.constData());
        QCOMPARE(web.pageSwitcher()->currentIndex(), 6);
        // Leaving the data page does not emit again; the count stays at 1.
        web.selectEntry(5);
        QCOMPARE(refreshed.count(), 1);
        // The personal page, as the login bar's action asks for it.
        tabs.jumpToTab(MainTabController::kMe);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 7);
        QVERIFY(web.rail()->entries()[7]->isSelected());
        // Index 8 is past the last entry, so the switcher stays on 7.
        tabs.jumpToTab(8);
        QCOMPARE(web.pageSwitcher()->currentIndex(), 7);
    }

    // The login bar's tap closes what lies over the home view and shows the
    // personal page of the layout in use then: the desktop's eighth page or
    // the phone layout's fifth, with its header (where the user signs in)
    // uncovered.
    void loginBarLeadsToThePersonalPage_data() {
        QTest::addColumn<bool>("phoneHome");
        QTest::addColumn<QString>("over");  // what is opened on the root first
        QTest::addColumn<int>("index");
        // Expected index is the desktop's kMe unless the phone layout is the home; the "phone" row
        // expects kMe because dismissing closes that layout again.
        QTest::newRow("desktop") << false << "" << int(MainTabController::kMe);
        QTest::newRow("desktop, a page over it") << false << "page" << int(MainTabController::kMe);
        QTest::newRow("desktop, a page over the personal page")
            << false << "personal" << int(MainTabController::kMe);
        QTest::newRow("phone layout as home") << true << "" << int(MainTabController::kPhoneMePage);
        QTest::newRow("phone layout opened over the desktop") << false << "phone" << int(MainTabController::kMe);
        QTest::newRow("phone layout as home, a page over it") << true << "page" << int(MainTabController::kPhoneMePage);
    }
    void loginBarLeadsToThePersonalPage() {
        QFETCH(bool, phoneHome);
        QFETCH(QString, over);
        QFETCH(int, index);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Either layout serves as the root navigator's home; registering the root lets to2 calls
        // without an id push onto it.
        QWidget* home = phoneHome ? static_cast<QWidget*>(new MainTabPage) : new MainTabPageWeb;
        auto* root = new Navigator(std::nullopt, home, &window);
        layout->addWidget(root);
        AppGetNavigation::setRootNavigator(root);
        window.resize(1024, 718);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (over == "page") AppGetNavigation::to2([] { return new QWidget; });
        // Pushes the phone layout over the desktop, so personalPageIndex reports the phone's
        // kPhoneMePage until it is closed.
        if (over == "phone") AppGetNavigation::to2(AppPages::find("/main_tab_page"));
        if (over == "personal") {
            MainTabController::self().jumpToTab(MainTabController::kMe);
            // Jumping to kMe first builds the personal slot, so its navigator 99907 exists and the
            // push must not fail; root depth stays 1.
            QVERIFY(!AppGetNavigation::to2([] { return new QWidget; }, 99907).failed());
            // Back to the board, so the bar itself has to switch to the personal page.
            MainTabController::self().jumpToTab(MainTabController::kBoard);
        }
        QCOMPARE(root->depth(), over.isEmpty() || over == "personal" ? 1 : 2);
        if (over == "phone")
            QCOMPARE(MainTabController::self().personalPageIndex(), int(MainTabController::kPhoneMePage));

        LoginMessageBar* bar = MainTabController::showLoginBar(root->top());
        QVERIFY(bar);
        if (!phoneHome && over.isEmpty()) {
            // Beside the rail, never over it.
            QWidget* rail = static_cast<MainTabPageWeb*>(home)->rail();
            // The bar's left edge is the rail's right edge mapped into the window plus kMargin;
            // QTRY waits until the layout has placed it.
            QTRY_COMPARE(bar->geometry().left(), rail->mapTo(&window, QPoint(rail->width(), 0)).x() +
                                                     LoginMessageBar::kMargin);
        }
        // Dismissing with true takes the bar's action path: close what lies over home and jump to
        // the personal page.
        bar->dismiss(true);
        QCOMPARE(root->depth(), 1);
        // Only present when the personal slot was built; then its own stack must be cleared too,
        // removing the page pushed in the "personal" row.
        if (Navigator* personal = AppGetNavigation::navigator(99907)) QCOMPARE(personal->depth(), 1);
        QCOMPARE(root->top(), home);
        QCOMPARE(MainTabController::self().selectedIndex(), index);
        QStackedWidget* switcher = phoneHome ? static_cast<MainTabPage*>(home)->pageSwitcher()
                                             : static_cast<MainTabPageWeb*>(home)->pageSwitcher();
        QCOMPARE(switcher->currentIndex(), index);
        if (!phoneHome) QVERIFY(static_cast<MainTabPageWeb*>(home)->rail()->entries()[7]->isSelected());
        // Lets queued events run while the window and home still exist.
        QApplication::processEvents();
    }

    // The bar also goes away without signing in: its close control, or
    // Escape wherever the focus is; nothing else changes.
    void loginBarClosesWithoutSigningIn_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close control") << false;
        QTest::newRow("escape") << true;
    }
    void loginBarClosesWithoutSigningIn() {
        QFETCH(bool, escape);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* field = new QLineEdit(&window);
        layout->addWidget(field);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        field->setFocus();
        int ran = 0;
        // The callback counts runs; it must stay at 0 because neither way of closing is a sign-in.
        // QPointer turns null once the bar is deleted.
        QPointer<LoginMessageBar> bar = FlushBarUtils::showLoginBar(field, [&ran] { ++ran; });
        QVERIFY(bar);
        QSignalSpy dismissed(bar.data(), &LoginMessageBar::dismissed);
        // Escape goes to the line edit, not the bar, yet still closes it.
        if (escape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QCOMPARE(dismissed.count(), 1);
        // The dismissed signal's argument is false for both closing paths, unlike the true passed
        // by the sign-in action.
        QCOMPARE(dismissed.first().first().toBool(), false);
        QCOMPARE(ran, 0);
        QTRY_VERIFY(!bar);
    }

    // The rail fits a short window and grows back; the pages get the rest.
    void fitsSmallWindows_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800 x 600 window") << QSize(800, 568);
        QTest::newRow("default window") << QSize(1024, 718);
        QTest::newRow("large window") << QSize(1920, 1048);
    }
    void fitsSmallWindows() {
        QFETCH(QSize, size);
        for (const char* language : {"zh", "en"}) {
            TranslationService::setLanguage(QString::fromLatin1(language));
            MainTabPageWeb web;
            // Entries resize to the labels of the language just set.
            web.rail()->retranslate();
            web.resize(size);
            web.show();
            QVERIFY(QTest::qWaitForWindowExposed(&web));
            QCOMPARE(web.size(), size);
            int bottom = 0;
            for (MainTabRailEntry* e : web.rail()->entries()) {
                const QRect r = e->geometry();
                // Each entry starts at or below the previous one's bottom (no overlap), is at
                // least its minimum height and its full hinted width, in both languages.
                QVERIFY2(r.top() >= bottom, language);
                QVERIFY2(r.height() >= e->minimumSizeHint().height(), language);
                QVERIFY2(r.width() >= e->sizeHint().width(), language);
                bottom = r.bottom();
            }
            // The last entry ends inside the rail, so none is cut off.
            QVERIFY(bottom < web.rail()->height());
            // The pages get everything but at most 140 px, e.g. at least 660 px of an 800 px wide
            // window.
            QVERIFY(web.pageSwitcher()->width() >= size.width() - 140);
        }
    }

    // Features: stored in the profile as the two-element list, followed
    // from a profile saved elsewhere, and the phone tabs built from them.
    void featuresAndPhoneLayout() {
        MainTabController& tabs = MainTabController::self();
        // Defaults on a fresh profile.
        QCOMPARE(tabs.feature1(), FeatureOption::Tomato);
        QCOMPARE(tabs.feature2(), FeatureOption::Calendar);
        tabs.setFeature2(FeatureOption::Notebook);
        // Setting the second feature stores both as the profile's two-element list, in order.
        QCOMPARE(StorageController::self().profile()->settingConfig.featureOptions,
                 (QList<FeatureOption>{FeatureOption::Tomato, FeatureOption::Notebook}));

        MainTabPage phone;
        auto labels = [&phone] {
            QStringList keys;
            for (QToolButton* item : phone.barItems()) keys << item->property("titleKey").toString();
            return keys;
        };
        // Phone tabs: board, feature 1, feature 2, data, me; Tomato shows as tomato_clock and
        // Notebook as note, whose page at index 2 is a NoteListPage.
        QCOMPARE(labels(), (QStringList{"task_four_quadrant", "tomato_clock", "note", "data", "me"}));
        QVERIFY(qobject_cast<NoteListPage*>(phone.pageSwitcher()->widget(2)));

        auto profile = StorageController::self().profile();
        profile->settingConfig.featureOptions = {FeatureOption::MyDay, FeatureOption::TaskList};
        // A profile replaced as if saved elsewhere: the controller and the already built phone bar
        // follow it, MyDay showing as schedule.
        StorageController::self().setProfile(profile);
        QCOMPARE(tabs.feature1(), FeatureOption::MyDay);
        QCOMPARE(labels(), (QStringList{"task_four_quadrant", "schedule", "task_list", "data", "me"}));

        // The phone layout is the one shown: jumps switch it; its data page
        // is the fourth.
        QSignalSpy refreshed(&tabs, &MainTabController::dataPageShown);
        // The fourth tab is the data page in the phone layout, so selecting it emits dataPageShown
        // once.
        QTest::mouseClick(phone.barItems()[3], Qt::LeftButton);
        QCOMPARE(phone.pageSwitcher()->currentIndex(), 3);
        QCOMPARE(tabs.selectedIndex(), 3);
        QCOMPARE(refreshed.count(), 1);
        // buildPages returns one page per phone tab, five in all.
        QCOMPARE(tabs.buildPages().size(), 5);
        qDeleteAll(tabs.buildPages());
    }

private:
    // Gives each test its own application state and temporary directory.
    testsupport::AppFixture app_;
};

// Creates the QApplication the widget tests need and runs every private slot as a test.
QTEST_MAIN(MainTabTest)
#include "main_tab_test.moc"
