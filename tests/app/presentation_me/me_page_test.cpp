/*
 * Drives the personal page inside a shown window, using the helpers in me_fixture.h. Each test
 * starts from a fresh setUp with a fixed clock, signs a user in or leaves nobody signed in, and
 * builds a Window whose navigator holds MePage. It then taps rows or clicks widgets and checks
 * what the page, the navigator, the clipboard and the toast show. Synchronisation runs through a
 * DataService built from CountedSteps: its user step counts its runs and can be held open, so the
 * busy state can be watched and a second tap checked, while every other step answers true at once.
 */
#include <QClipboard>
#include <QCoroTimer>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "data/service/data_service.h"
#include "me_fixture.h"
#include "parse/parse_client.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/about/about_app_page.h"
#include "presentation/pages/login/login_controller.h"
#include "presentation/pages/login/login_page.h"
#include "presentation/pages/me/me_header_widget.h"
#include "presentation/pages/notification_sound/notification_sound_page.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/pages/recycle_bin/recycle_bin_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/pacman_indicator.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "support/dead_server.h"
#include "support/temp_home.h"

using namespace mefixture;
namespace json = boost::json;

namespace {

// Steps of the synchronisation that count their runs and, while `hold` is
// set, wait before answering.
struct CountedSteps {
    // Incremented on entry to the user step, before any waiting, so a run that is still held
    // already counts as one.
    int runs = 0;
    // While true, the user step sleeps in 5 ms turns and does not finish, which keeps the page in
    // Busy until the test clears it.
    bool hold = false;
    // The answer the user step gives once released; false makes the whole run fail.
    bool ok = true;
};

// Only the user step is observed. The shared_ptr lets the test and the lambda stored inside
// DataService read and write the same counters.
DataService::Steps counted(std::shared_ptr<CountedSteps> c) {
    // Succeeds at once. It is given to every push and pull step, so only the user step can delay
    // or fail a run.
    auto pass = []() -> QCoro::Task<bool> { co_return true; };
    DataService::Steps s;
    // Captures c by value, which keeps the counters alive for as long as DataService holds this
    // lambda.
    s.user = [c]() -> QCoro::Task<bool> {
        ++c->runs;
        while (c->hold) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return c->ok;
    };
    // The chained assignment gives all ten remaining steps the same passing lambda.
    s.taskPush = s.taskPull = s.schedulePush = s.schedulePull = s.tomatoPush = s.tomatoPull = s.notePush = s.notePull =
        s.summaryPush = s.summaryPull = pass;
    return s;
}

// The page a route or an opener pushed, without the frame of a page to come.
QWidget* unwrapped(QWidget* page) {
    // Routes whose page is not built yet arrive inside a frame named pendingPageFrame. The
    // PlaceholderPage inside that frame is what the route itself built, so it is what must be
    // compared with AppPages::find. Any other widget, and null, is returned as given.
    if (page && page->objectName() == QLatin1String("pendingPageFrame"))
        if (auto* inner = page->findChild<PlaceholderPage*>()) return inner;
    return page;
}

// Reads one pixel from an off-screen render of w, so the result does not depend on where the
// window sits on screen.
QColor pixelAt(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

}  // namespace

// Members are constructed in declaration order, so home_ exists before app_ and is destroyed after
// it. Each slot gets a freshly set-up app_ from init and a torn-down one from cleanup.
class MePageTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;

private Q_SLOTS:
    // Pins the clock to a known day at 10:00, so the "Synced" status text checked later is
    // predictable.
    void init() { setUp(app_, QDateTime(QDate(2026, 3, 3), QTime(10, 0))); }
    // Dismisses any toast left by the test before the fixture is torn down.
    void cleanup() { tearDown(app_); }

    // clang-format off
    void displayName_data() {
        // The record is the server JSON, the type is LoginType passed as int, and shown is the
        // expected name in capitals.
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        // Across the rows, the naming rule is traced step by step. An e-mail sign-in uses the
        // e-mail and otherwise falls back to the nickname. The apple type prefers the nickname,
        // then the user name, then the e-mail, then the object id.
        QTest::newRow("e-mail sign-in shows the e-mail")
            << R"({"email":"ann@example.com","nickname":"annie","username":"ann"})" << int(LoginType::email)
            << "ANN@EXAMPLE.COM";
        QTest::newRow("e-mail sign-in without e-mail") << R"({"nickname":"annie","username":"ann"})"
                                                       << int(LoginType::email) << "ANNIE";
        QTest::newRow("apple: nickname first") << R"({"email":"a@x.org","nickname":"quietriver","username":"xyz"})"
                                               << int(LoginType::apple) << "QUIETRIVER";
        QTest::newRow("apple: user name") << R"({"email":"a@x.org","username":"xyz"})" << int(LoginType::apple)
                                          << "XYZ";
        QTest::newRow("apple: e-mail") << R"({"email":"a@x.org"})" << int(LoginType::apple) << "A@X.ORG";
        // Only objectId is given, so user() keeps it instead of adding u1, and the name falls
        // through every other field to it.
        QTest::newRow("apple: object id") << R"({"objectId":"kZ3qa9"})" << int(LoginType::apple) << "KZ3QA9";
        QTest::newRow("wechat: nickname") << R"({"nickname":"Lan"})" << int(LoginType::wechat) << "LAN";
    }
    // clang-format on
    void displayName() {
        QFETCH(QString, record);
        QFETCH(int, type);
        QFETCH(QString, shown);
        // boost::json's as_object throws if the record is not a JSON object, which fails the row.
        const User u = user(jsonutil::parse(record.toUtf8())->as_object());
        // The static naming rule is checked first, on its own. The header built from the signed-in
        // user must then agree with it.
        QCOMPARE(MeHeaderWidget::displayName(u, LoginType(type)), shown);
        // The header shows the same.
        signIn(u, LoginType(type));
        // The header is given no user, so its name and slogan can only come from the user signed
        // in through UserController.
        MeHeaderWidget header;
        QCOMPARE(header.nameLabel()->text(), shown);
        QCOMPARE(header.sloganLabel()->text(), QStringLiteral("Passion Changes Life"));
    }

    // clang-format off
    void badge_data() {
        // Expected badge for each login type: whether it exists, its icon size and its background
        // colour. With no sign-in, the size is 0 and the colour transparent.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("color");
        QTest::newRow("none") << int(LoginType::none) << false << 0 << QColor(Qt::transparent);
        QTest::newRow("email") << int(LoginType::email) << true << 12 << QColor(0x21, 0x96, 0xF3);
        QTest::newRow("wechat") << int(LoginType::wechat) << true << 15 << QColor(0x4C, 0xAF, 0x50);
        QTest::newRow("apple") << int(LoginType::apple) << true << 15 << QColor(0x30, 0x30, 0x30);
    }
    // clang-format on
    void badge() {
        QFETCH(int, type);
        QFETCH(bool, shown);
        QFETCH(int, size);
        QFETCH(QColor, color);
        const auto t = LoginType(type);
        // The static lookups are checked before any user is signed in.
        QCOMPARE(MeController::loginTypeIconsSize(t), size);
        QCOMPARE(MeController::loginTypeIconsBackgroundColor(t), color);
        QCOMPARE(MeController::loginTypeIcon(t).has_value(), shown);
        // Only the e-mail icon's code point is pinned; the other types are only required to have,
        // or lack, an icon.
        if (t == LoginType::email) QCOMPARE(*MeController::loginTypeIcon(t), char32_t(0xEAE5));

        // The same e-mail record is used for every type, so only the login type decides the badge.
        signIn(user({{"email", "ann@example.com"}}), t);
        // The instance overload must agree with the static lookup for the signed-in type.
        QCOMPARE(MeController::self().loginTypeIconsSize(), size);
        MeHeaderWidget header;
        // Sized and shown so the badge is laid out and grab() renders real pixels.
        header.resize(600, MeHeaderWidget::kHeight);
        header.show();
        QCOMPARE(header.badge() != nullptr, shown);
        if (shown) {
            // A circle of the badge colour (its rim, away from the mark).
            const QColor rim = pixelAt(header.badge(), QPoint(10, 2));
            // rgb() reports the colour as opaque, so the comparison ignores alpha.
            QCOMPARE(rim.rgb(), color.rgb());
        }
    }

    // Signed out, the header shows the sign-up prompt and a chevron and has no badge. A click on
    // it pushes LoginPage onto the personal navigator.
    void signedOutHeaderLeadsToTheLogin() {
        Window w;
        MeHeaderWidget* header = w.page->header();
        QCOMPARE(header->nameLabel()->text(), QStringLiteral("Login/Sign Up"));
        QVERIFY(!header->badge());
        QVERIFY(header->findChild<QLabel*>(QStringLiteral("meChevron")));
        // Anywhere on the header, not only the avatar.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 5, 5));
        // Polled, because the login page may be pushed on a later turn of the event loop.
        QTRY_VERIFY(qobject_cast<LoginPage*>(w.navigator->top()));
    }

    // Runs the dialog once for each of its two buttons.
    void signOutDialogSignsOutOnlyByItsFirstButton_data() {
        QTest::addColumn<bool>("first");
        QTest::newRow("logout") << true;
        QTest::newRow("no") << false;
    }
    // The buttons are checked by their labels: the cancel button reads Logout and the confirm
    // button reads NO. Only the cancel button ends the session.
    void signOutDialogSignsOutOnlyByItsFirstButton() {
        QFETCH(bool, first);
        signIn(user({{"email", "ann@example.com"}}), LoginType::email);
        Window w;
        MeHeaderWidget* header = w.page->header();
        QCOMPARE(header->nameLabel()->text(), QStringLiteral("ANN@EXAMPLE.COM"));
        // mouseClick is sent to the header, so the avatar's centre is mapped into header
        // coordinates.
        const QPoint avatar = header->avatar()->mapTo(header, header->avatar()->rect().center());
        QTest::mouseClick(header, Qt::LeftButton, {}, avatar);
        AppDialog* dialog = w.window.findChild<AppDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Logout"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("NO"));
        QTest::mouseClick(first ? dialog->cancelButton() : dialog->confirmButton(), Qt::LeftButton);
        // Waits for the dialog to close before checking the session, so the button's handler has
        // run.
        QTRY_VERIFY(!w.window.findChild<AppDialog*>());
        QCOMPARE(UserController::self().user().has_value(), !first);
        // After a sign-out, the header returns to the prompt, possibly on a later event, hence
        // QTRY.
        if (first) QTRY_COMPARE(w.page->header()->nameLabel()->text(), QStringLiteral("Login/Sign Up"));
    }

    // Signed out, the sync item asks for a sign-in and never reaches the
    // backend.
    void syncSignedOutShowsTheLoginBar() {
        auto steps = std::make_shared<CountedSteps>();
        // Replaces the data service with the counting one, so any run that reached the backend
        // would show in steps->runs.
        Get::putInstance(std::make_unique<DataService>(counted(steps)));
        Window w;
        // onTap runs the row's handler directly, without a mouse event.
        w.page->onTap(MeController::kSync);
        QTRY_VERIFY(w.window.findChild<LoginMessageBar*>());
        // Gives a run 30 ms in which it could start before checking that none did.
        QTest::qWait(30);
        QCOMPARE(steps->runs, 0);
        QCOMPARE(w.page->syncState(), MePage::SyncState::Empty);
    }

    // The server cannot be reached: no "Synced", the error toast instead.
    void syncWithTheServerDownShowsNoSynced() {
        parse::ParseClientSettings settings;
        // Points the client at testsupport::deadServerUrl, so the real synchronisation fails on
        // the network.
        settings.serverUrl = testsupport::deadServerUrl();
        ParseManager::setClient(parse::ParseClient::create(settings));
        // The record carries a session token, as a restored session would.
        signIn(user({{"email", "ann@example.com"}, {"sessionToken", "r:session"}}), LoginType::email);
        Window w;
        // Records every change of sync state, so the test can check that it went into Busy and
        // back.
        QSignalSpy states(w.page, &MePage::syncStateChanged);
        QTest::mouseClick(w.page->item(MeController::kSync), Qt::LeftButton);
        // Two changes: the first into Busy, the second out of it once the request fails.
        QTRY_COMPARE(states.count(), 2);
        QCOMPARE(states.first().first().value<MePage::SyncState>(), MePage::SyncState::Busy);
        // The failure ends in Empty, not Done, so the status line stays blank and the indicator is
        // gone.
        QCOMPARE(w.page->syncState(), MePage::SyncState::Empty);
        QVERIFY(w.page->syncStatus()->text().isEmpty());
        QVERIFY(!w.page->syncStatus()->findChild<PacmanIndicator*>());
        QCOMPARE(toast(), QStringLiteral("Unknown error, please try again later"));
        // Still signed in: a network fault is no reason to sign out.
        QVERIFY(UserController::self().user());
    }

    // A second tap while the synchronisation runs starts nothing; the busy
    // indicator shows during each run, then today's day with "Synced", which
    // stays through a rebuild of the page.
    void secondTapWhileSyncingIsIgnored() {
        auto steps = std::make_shared<CountedSteps>();
        steps->hold = true;
        // Held from the start, so the first run stays in Busy until the test releases it.
        Get::putInstance(std::make_unique<DataService>(counted(steps)));
        signIn(user({{"email", "ann@example.com"}}), LoginType::email);
        Window w;
        SettingListItemWidget* row = w.page->item(MeController::kSync);
        QTest::mouseClick(row, Qt::LeftButton);
        // runs reaches 1 as soon as the coroutine enters the user step.
        QTRY_COMPARE(steps->runs, 1);
        QCOMPARE(w.page->syncState(), MePage::SyncState::Busy);
        auto* busy = w.page->syncStatus()->findChild<PacmanIndicator*>();
        QVERIFY(busy);
        // The indicator exists before its animation starts, so the animation is polled for.
        QTRY_VERIFY(busy->isAnimating());
        QTest::mouseClick(row, Qt::LeftButton);
        // After 50 ms the counter must still be 1, showing the second click started no run.
        QTest::qWait(50);
        QCOMPARE(steps->runs, 1);
        steps->hold = false;
        // Releasing the step lets the run finish with ok true, which gives Done.
        QTRY_COMPARE(w.page->syncState(), MePage::SyncState::Done);
        // The text is the day of the clock set in init, followed by "Synced".
        QCOMPARE(w.page->syncStatus()->text(), QStringLiteral("2026-03-03 Synced"));

        // A saved profile rebuilds the rows; the status stays.
        StorageController& storage = StorageController::self();
        // Saving the unchanged profile is enough to rebuild the rows. The sync row becomes a new
        // widget, yet the status read through the page is unchanged.
        storage.setProfile(storage.profile());
        QTRY_VERIFY(w.page->item(MeController::kSync) != row);
        QCOMPARE(w.page->syncStatus()->text(), QStringLiteral("2026-03-03 Synced"));

        // The next run shows the indicator again; a failed one keeps the day.
        steps->hold = true;
        // The next run will answer false.
        steps->ok = false;
        w.page->onTap(MeController::kSync);
        // The indicator returns as soon as the second run starts, while it is held.
        QTRY_VERIFY(w.page->syncStatus()->findChild<PacmanIndicator*>());
        steps->hold = false;
        // After an earlier success, a failed run still ends in Done with the earlier day, and runs
        // is 2.
        QTRY_COMPARE(w.page->syncState(), MePage::SyncState::Done);
        QCOMPARE(steps->runs, 2);
        // The failure is reported by the generic error toast.
        QCOMPARE(toast(), QStringLiteral("Unknown error, please try again later"));
    }

    // clang-format off
    void itemsOpenTheirPages_data() {
        // id is a MeController item; route is the AppPages path the tap must open.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("route");
        QTest::newRow("theme") << int(MeController::kThemeStyle) << "/me/theme_settings_page";
        QTest::newRow("language") << int(MeController::kLanguage) << "/me/language_page";
        QTest::newRow("remind list") << int(MeController::kRemindList) << "/me/notification_list_page";
        QTest::newRow("reminders") << int(MeController::kMorningEveningReminder) << "/me/reminder_page";
        QTest::newRow("background") << int(MeController::kPersonalizedSkin) << "/me/personalized_background_page";
        QTest::newRow("feedback") << int(MeController::kFeedback) << "/me/feedback_page";
        QTest::newRow("make friends") << int(MeController::kMakeFriends) << "/me/make_friend_page";
        QTest::newRow("about") << int(MeController::kAbout) << "/me/about_app_page";
        // Statistics is the only route here outside /me.
        QTest::newRow("statistics") << int(MeController::kStatistics) << "/data_page";
        QTest::newRow("board settings") << int(MeController::kQuadrantSetting) << "/me/four_quadrant_setting_page";
        QTest::newRow("event list settings") << int(MeController::kTaskListSetting) << "/me/task_list_setting_page";
        QTest::newRow("tags") << int(MeController::kTagsManager) << "/me/tags_page";
    }
    // clang-format on
    void itemsOpenTheirPages() {
        QFETCH(int, id);
        QFETCH(QString, route);
        // The language page works through the language controller start-up
        // registers.
        Wiring::locale();
        Window w;
        // Builds the route's page separately, owned here and destroyed at the end of the test, to
        // learn the class and object name the tap must produce.
        std::unique_ptr<QWidget> expected(AppPages::find(route)());
        QVERIFY(expected);
        w.page->onTap(id);
        QWidget* top = w.navigator->top();
        // Something must have been pushed over the personal page.
        QVERIFY(top != w.page);
        QWidget* page = unwrapped(top);
        QCOMPARE(page->metaObject()->className(), expected->metaObject()->className());
        QCOMPARE(page->objectName(), expected->objectName());
        // Every page opened here leads back.
        if (top->objectName() == QLatin1String("pendingPageFrame")) {
            QTest::mouseClick(top->findChild<QToolButton*>(QStringLiteral("pendingPageBack")), Qt::LeftButton);
            QTRY_COMPARE(w.navigator->top(), static_cast<QWidget*>(w.page));
        }
    }

    // The reminder-sound item opens its picker (no route of its own) on the
    // personal navigator, and it leads back.
    void reminderSoundOpensItsPicker() {
        Window w;
        w.page->onTap(MeController::kReminderSound);
        auto* sounds = qobject_cast<NotificationSoundPage*>(unwrapped(w.navigator->top()));
        QVERIFY(sounds);
        // The picker lists nine sounds.
        QCOMPARE(sounds->rows().size(), 9);
        // The notification settings are named, not a link to nowhere.
        auto* hint = sounds->findChild<QLabel*>(QStringLiteral("soundHint"));
        // The expected text is looked up through TranslationService, so the check follows the
        // language set in setUp.
        QVERIFY(hint && hint->text().contains(TranslationService::tr("sound_not_work_text2")));
        // No href means the hint is plain text, not a link.
        QVERIFY(!hint->text().contains(QLatin1String("href")));
        QTest::mouseClick(sounds->findChild<PageTitleBar*>()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(w.navigator->top(), static_cast<QWidget*>(w.page));
    }

    // Both pages are pushed onto the personal navigator itself, each on top of MePage.
    void recycleBinAndTutorialOpenOnThePersonalNavigator() {
        Window w;
        Wiring::taskLists();
        w.page->onTap(MeController::kRecycleBin);
        auto* bin = qobject_cast<RecycleBinPage*>(w.navigator->top());
        QVERIFY(bin);
        QCOMPARE(bin->title(), QStringLiteral("Recycle Bin"));
        // The recycle bin's back button is found by its object name.
        QTest::mouseClick(bin->findChild<QToolButton*>(QStringLiteral("back")), Qt::LeftButton);
        QTRY_COMPARE(w.navigator->top(), static_cast<QWidget*>(w.page));
        // No web site configured: our own tutorial, in the language shown.
        w.page->onTap(MeController::kTutorial);
        auto* web = qobject_cast<CommonWebPage*>(w.navigator->top());
        QVERIFY(web);
        QCOMPARE(web->title(), QStringLiteral("Tutorial"));
        // document() names the tutorial document; its text is checked in English, the language set
        // by setUp.
        QCOMPARE(web->document(), QStringLiteral("tutorial"));
        QVERIFY(web->documentText().contains(QStringLiteral("Getting started")));
    }

    // With a link, the link is appended after a space. An empty QString makes an empty QUrl, so
    // only the text is copied.
    void shareCopiesTheTextWithTheDownloadLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("copied");
        // The colon after the name is a full-width character and must match exactly.
        const QString text = "MORVIK LIST：Simple time management application, do one thing at a time!";
        QTest::newRow("with a link") << "https://example.org/download" << text + " https://example.org/download";
        QTest::newRow("without") << QString() << text;
    }
    void shareCopiesTheTextWithTheDownloadLink() {
        QFETCH(QString, link);
        QFETCH(QString, copied);
        AppConfig config;
        config.downloadUrl = QUrl(link);
        AppConfig::setCurrent(config);
        Window w;
        // Cleared first, so earlier clipboard content cannot make the comparison pass.
        QApplication::clipboard()->clear();
        w.page->onTap(MeController::kShare);
        QCOMPARE(QApplication::clipboard()->text(), copied);
        QCOMPARE(toast(), QStringLiteral("Copied"));
        // Sharing copies the text and shows a toast, but pushes no page.
        QCOMPARE(w.navigator->top(), static_cast<QWidget*>(w.page));
        // Store review: nothing opens.
        w.page->onTap(MeController::kEvaluate);
        // The rating id has no row, so tapping it leaves the navigator as it was.
        QCOMPARE(w.navigator->top(), static_cast<QWidget*>(w.page));
    }

    // Every row leads somewhere: the board, list and tag settings have
    // their rows (with their icons); the store rating, which this platform
    // has no handler for, has none.
    void rowsLeadSomewhere() {
        Window w;
        for (int id : {int(MeController::kQuadrantSetting), int(MeController::kTaskListSetting),
                       int(MeController::kTagsManager)}) {
            SettingListItemWidget* row = w.page->item(id);
            // QVERIFY2 prints the id of the row that failed.
            QVERIFY2(row && row->isVisible(), qPrintable(QString::number(id)));
            QVERIFY(row->iconLabel());
        }
        // item() returns null for an id without a row.
        QVERIFY(!w.page->item(MeController::kEvaluate));
        QVERIFY(w.page->item(MeController::kAbout));
    }
};

QTEST_MAIN(MePageTest)
#include "me_page_test.moc"
