/*
 * Checks the pages of the personal area. It covers route lookup, the choice of features for two
 * tabs, the language list and how a switch redraws open pages, the discover list, and the pages
 * that show and save the maker's codes. init runs the shared fixture set-up and then registers the
 * main-tab, locale and theme controllers, so the pages can reach them through Get. cleanup resets
 * the static save folder of MakerCodePage before tearing the fixture down. Most pages are opened
 * as the first page of a Window, and results are read from widgets, the stored profile and the
 * toast.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"
#include "core/utils/picture_saver.h"
#include "me_fixture.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/discover/discover_page.h"
#include "presentation/pages/feedback/feedback_page.h"
#include "presentation/pages/follow_douyin/follow_douyin_page.h"
#include "presentation/pages/language/language_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/make_friend/make_friend_page.h"
#include "presentation/pages/personalized_background/personalized_background_page.h"
#include "presentation/pages/personalized_feature/personalized_feature_page.h"
#include "presentation/pages/theme_settings/theme_settings_page.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/qr_code_view.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "support/temp_home.h"

using namespace mefixture;

// The feature tabs, language, discover, feedback and the maker's code pages.
class PersonalPagesTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;

    // SHA-256 of the file's bytes, or an empty array when the file cannot be opened, so a missing
    // file never matches a real 32-byte hash.
    static QByteArray hashOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }
    // Signs in with an e-mail record carrying a session token.
    static void signInAnn() { signIn(user({{"email", "ann@example.com"}, {"sessionToken", "r:s"}}), LoginType::email); }
    // Reads the feature choices from the saved profile, so checks see what was stored rather than
    // what the page shows.
    static QList<FeatureOption> storedFeatures() {
        return StorageController::self().profile()->settingConfig.featureOptions;
    }

private Q_SLOTS:
    void init() {
        // setUp resets Get, so the registrations below have to follow it.
        setUp(app_);
        Wiring::mainTab();
        Wiring::locale();
        Get::putInstance(std::make_unique<ThemeController>(ThemeController::storageAccess(), nullptr));
    }
    void cleanup() {
        // The folder is static, and savedPictureNeverOverwrites points it at a temporary folder
        // that is deleted when that test ends.
        MakerCodePage::setSaveFolder({});
        tearDown(app_);
    }

    // The pages replace every stand-in of the personal area's routes.
    void routesOpenTheirPages() {
        // Parallel to classes: routes[i] must build a page whose class is classes[i].
        const QStringList routes = {"/me/theme_settings_page",
                                    "/me/personalized_background_page",
                                    "/me/personalized_feature_page",
                                    "/me/language_page",
                                    "/discover_page",
                                    "/me/feedback_page",
                                    "/me/make_friend_page"};
        const QStringList classes = {"ThemeSettingsPage",
                                     "PersonalizedBackgroundPage",
                                     "PersonalizedFeaturePage",
                                     "LanguagePage",
                                     "DiscoverPage",
                                     "FeedbackPage",
                                     "MakeFriendPage"};
        for (int i = 0; i < routes.size(); ++i) {
            const PageBuilder build = AppPages::find(routes[i]);
            QVERIFY2(build, qPrintable(routes[i]));
            std::unique_ptr<QWidget> page(build());
            // A PlaceholderPage would mean the route still builds no real page.
            QVERIFY(!qobject_cast<PlaceholderPage*>(page.get()));
            QCOMPARE(page->metaObject()->className(), classes[i].toLatin1());
        }
    }

    // A fresh profile marks Pomodoro for Tab2 and Calendar for Tab3; signed
    // out nothing changes; signed in each column sets its tab, the same
    // feature in both allowed.
    void featureTabs() {
        // A first page is given, so Window creates no MePage and w.page stays null.
        Window w(new PersonalizedFeaturePage);
        auto* page = qobject_cast<PersonalizedFeaturePage*>(w.navigator->top());
        QCOMPARE(page->rowCount(), 5);
        // Lists the rows whose check button is selected in one column: column 0 is the first tab's
        // choice, column 1 the second's.
        auto marks = [page](int column) {
            QList<int> on;
            for (int r = 0; r < page->rowCount(); ++r)
                if (page->checkButton(r, column)->isSelected()) on << r;
            return on;
        };
        QCOMPARE(marks(0), QList<int>{0});  // tomato_clock
        QCOMPARE(marks(1), QList<int>{2});  // calendar

        // Signed out, the tap shows the login bar and changes neither the controller nor the
        // marks.
        QTest::mouseClick(page->checkButton(4, 0), Qt::LeftButton);
        QVERIFY(w.window.findChild<LoginMessageBar*>());
        QCOMPARE(MainTabController::self().feature1(), FeatureOption::Tomato);
        QCOMPARE(marks(0), QList<int>{0});

        signInAnn();
        // Signed in, row 4 in column 0 makes the first tab Notebook, and both choices are stored
        // as a pair.
        QTest::mouseClick(page->checkButton(4, 0), Qt::LeftButton);
        QCOMPARE(MainTabController::self().feature1(), FeatureOption::Notebook);
        QCOMPARE(storedFeatures(), (QList<FeatureOption>{FeatureOption::Notebook, FeatureOption::Calendar}));
        // The marks update later, hence QTRY.
        QTRY_COMPARE(marks(0), QList<int>{4});
        // tapCheck does the same without a mouse event. Choosing Notebook for the second tab too
        // is accepted, so both stored entries are Notebook.
        page->tapCheck(4, 1);
        QCOMPARE(storedFeatures(), (QList<FeatureOption>{FeatureOption::Notebook, FeatureOption::Notebook}));
        QTRY_COMPARE(marks(1), QList<int>{4});
    }

    // A fresh profile marks 中文; choosing English switches at once and
    // stores it; choosing it again stores nothing.
    void languageRows() {
        // Set to Chinese before the page is built, so the first row is marked and the title is
        // Chinese.
        TranslationService::setLanguage(QStringLiteral("zh"));
        Window w(new LanguagePage);
        auto* page = qobject_cast<LanguagePage*>(w.navigator->top());
        QCOMPARE(page->rows().size(), 2);
        QCOMPARE(page->rows()[0]->item().title, QStringLiteral("中文"));
        QCOMPARE(page->rows()[1]->item().title, QStringLiteral("English (Beta)"));
        QVERIFY(page->rows()[0]->item().onOff);
        QVERIFY(!page->rows()[1]->item().onOff);
        QCOMPARE(page->title(), QStringLiteral("语言"));

        // Counts profile saves, to show that a switch stores once and a repeat stores nothing.
        QSignalSpy saved(&StorageController::self(), &StorageController::profileChanged);
        QTest::mouseClick(page->rows()[1], Qt::LeftButton);
        // The locale has already changed when the click returns.
        QCOMPARE(LocaleController::self().locale(), QStringLiteral("en"));
        QCOMPARE(saved.count(), 1);
        // The title follows on a later event, so it is polled.
        QTRY_COMPARE(page->title(), QStringLiteral("Language"));
        QVERIFY(page->rows()[1]->item().onOff);
        // Tapping the language already chosen leaves the save count at one.
        page->tapLanguage(1);
        QCOMPARE(saved.count(), 1);
    }

    // Switching the language redraws every page of this area that is open.
    void languageSwitchRedrawsEveryOpenPage() {
        TranslationService::setLanguage(QStringLiteral("en"));
        auto profile = StorageController::self().profile();
        profile->locale = QStringLiteral("en");
        // English in both the service and the profile, so tapping row 0 is a real switch to
        // Chinese.
        StorageController::self().setProfile(profile);
        AppConfig config;
        config.wechatUrl = QUrl(QStringLiteral("https://maker.example.org/wechat"));
        config.douyinUrl = QUrl(QStringLiteral("https://maker.example.org/douyin"));
        // Gives the pages that draw codes an address each.
        AppConfig::setCurrent(config);

        Window w(new LanguagePage);
        auto* language = qobject_cast<LanguagePage*>(w.navigator->top());
        // MakerCodePage subclasses report their own title. Other pages carry it in a PageTitleBar,
        // and a page with neither yields an empty string.
        auto titleOf = [](QWidget* page) {
            if (auto* maker = qobject_cast<MakerCodePage*>(page)) return maker->title();
            PageTitleBar* bar = page->findChild<PageTitleBar*>();
            return bar ? bar->titleLabel()->text() : QString();
        };
        struct Open {
            QWidget* page;
            QString english;
            QString chinese;
        };
        const QList<Open> pages = {
            {new ThemeSettingsPage, "Theme Style", "主题风格"},
            {new PersonalizedBackgroundPage, "Personalized Skin", "个性化皮肤"},
            {new PersonalizedFeaturePage, "Default Common Item", "默认常用项"},
            {new DiscoverPage, "Discover", "发现"},
            {new MakeFriendPage, "Make Friends", "加个好友"},
            {new FollowDouyinPage, "Follow Me", "关注我"},
            {new FeedbackPage, "Suggest", "吐个槽"},
        };
        // All open at once, one over another.
        for (const Open& o : pages) {
            w.navigator->push(o.page);
            QCOMPARE(titleOf(o.page), o.english);
        }
        // Row 0 is Chinese, as languageRows shows.
        language->tapLanguage(0);
        for (const Open& o : pages) QTRY_COMPARE(titleOf(o.page), o.chinese);
        // pages[4] is the MakeFriendPage; its hint is translated along with its title.
        QCOMPARE(qobject_cast<MakerCodePage*>(pages[4].page)->hint(),
                 QStringLiteral("加我微信聊聊您的想法，一起把墨岚清单做得更好！"));
        QCOMPARE(language->title(), QStringLiteral("语言"));
    }

    // Each entry builds its page, and opens it over the whole window.
    void discoverEntriesOpenOnTheRoot() {
        const QList<SettingModel> groups = DiscoverPage::groups();
        // Three groups whose item ids, in order, must be exactly the list below.
        QCOMPARE(groups.size(), 3);
        QList<int> ids;
        for (const SettingModel& g : groups)
            for (const SettingItemModel& it : g.items) ids << it.id;
        QCOMPARE(ids, (QList<int>{21001, 20001, 20002, 20003, 20004, 20005, 20006, 10007}));
        // buildPage returns null for an id it does not know.
        QVERIFY(!DiscoverPage::buildPage(12345));

        // Notifications are started before the remind list is opened.
        app_.startNotifications();
        Window w;
        // A separate root navigator with a blank first page, registered as the root. The discover
        // entries open there, not on the personal navigator.
        Navigator root(std::nullopt, new QWidget);
        AppGetNavigation::setRootNavigator(&root);
        // The remind list needs nothing else registered; it stands for all.
        auto* discover = new DiscoverPage;
        w.navigator->push(discover);
        discover->onTap(DiscoverPage::kRemindList);
        QTRY_COMPARE(root.top()->metaObject()->className(), "NotificationListPage");
        // The personal navigator still has the discover page on top.
        QCOMPARE(w.navigator->top(), static_cast<QWidget*>(discover));
        // An unknown id opens nothing, so the root's top is unchanged.
        discover->onTap(99999);
        QCOMPARE(root.top()->metaObject()->className(), "NotificationListPage");
    }

    // The maker's codes are drawn from the configured addresses; without
    // one the page has no code and nothing to save, and the personal page
    // hides the item.
    void makerCodesFollowTheConfiguration() {
        {
            // Under the default configuration, no addresses are set.
            MakeFriendPage page;
            QVERIFY(!page.code());
            QVERIFY(page.saveBar()->isHidden());
            QCOMPARE(page.save(), QString());
            QList<int> ids;
            // Items of the personal page for the version string v1. Without addresses, both the
            // make-friends and the feedback items are left out.
            for (const SettingModel& g : MeController::groups(QStringLiteral("v1")))
                for (const SettingItemModel& it : g.items) ids << it.id;
            QVERIFY(!ids.contains(MeController::kMakeFriends));
            QVERIFY(!ids.contains(MeController::kFeedback));
        }
        AppConfig config;
        config.wechatUrl = QUrl(QStringLiteral("https://maker.example.org/wechat"));
        config.feedbackUrl = QUrl(QStringLiteral("https://forum.example.org/morvik"));
        AppConfig::setCurrent(config);
        MakeFriendPage page;
        QVERIFY(page.code());
        // The code's text is the configured address itself.
        QCOMPARE(page.code()->text(), QStringLiteral("https://maker.example.org/wechat"));
        QList<int> ids;
        for (const SettingModel& g : MeController::groups(QStringLiteral("v1")))
            for (const SettingItemModel& it : g.items) ids << it.id;
        QVERIFY(ids.contains(MeController::kMakeFriends));
        QVERIFY(ids.contains(MeController::kFeedback));
        // Not shown: a shown page would open the browser.
        FeedbackPage feedback;
        // url() returns the configured feedback address unchanged.
        QCOMPARE(feedback.url(), QUrl(QStringLiteral("https://forum.example.org/morvik")));
    }

    // A kept code never replaces a file: the next free name is taken.
    void savedPictureNeverOverwrites() {
        QTemporaryDir pictures;
        // Saves go into a temporary folder of this test; cleanup clears the setting.
        MakerCodePage::setSaveFolder(pictures.path());
        AppConfig config;
        config.douyinUrl = QUrl(QStringLiteral("https://maker.example.org/douyin"));
        AppConfig::setCurrent(config);
        const QString existing = pictures.filePath(QStringLiteral("douyin.png"));
        {
            // A file already named douyin.png, closed at the end of this scope before it is
            // hashed.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a picture of the user's own");
        }
        const QByteArray before = hashOf(existing);
        Window w(new FollowDouyinPage);
        auto* page = qobject_cast<FollowDouyinPage*>(w.navigator->top());
        // The click saves once, taking douyin-1.png; save() then takes douyin-2.png, and the
        // original keeps its hash.
        QTest::mouseClick(page->saveBar(), Qt::LeftButton);
        QCOMPARE(toast(), QStringLiteral("Saved！"));
        const QString second = page->save();
        QCOMPARE(hashOf(existing), before);
        // Sorted by name: the two new files and the untouched original.
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"douyin-1.png", "douyin-2.png", "douyin.png"}));
        QCOMPARE(second, pictures.filePath(QStringLiteral("douyin-2.png")));
        // What is kept is the code itself, readable as a picture.
        const QImage kept(second);
        // The saved picture must equal QrCodeView::image for the same address with the argument
        // 12.
        QCOMPARE(kept, QrCodeView::image(QStringLiteral("https://maker.example.org/douyin"), 12));

        // A folder that cannot be written: the failure toast, nothing claimed.
        QVERIFY(!PictureSaver::save(kept, QStringLiteral("x.png"), QStringLiteral("/proc/self/none")).has_value());
        MakerCodePage::setSaveFolder(QStringLiteral("/proc/self/none"));
        // With that folder, save() returns an empty path and the failure toast is shown.
        QCOMPARE(page->save(), QString());
        QCOMPARE(toast(), QStringLiteral("Save failed"));
    }
};

QTEST_MAIN(PersonalPagesTest)
#include "personal_pages_test.moc"
