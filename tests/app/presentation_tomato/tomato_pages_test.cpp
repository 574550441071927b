/*
 * Drives the timer page, the settings page and the focus list page through their own methods and
 * buttons. The fixture's clock is moved by hand, so counting is checked without real waiting. Each
 * slot runs between init, which sets a 25/5 minute cycle and then wires the timer, and cleanup,
 * which drops the navigator before the fixture tears down. Timer pages sit in a Navigator the test
 * owns, so pages pushed from them, such as the quadrant board, land on the stack the test
 * inspects. Records come either from the controller or straight from TomatoManager, and are read
 * back through the fixture's string helpers.
 */
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindowStateChangeEvent>

#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/tomato/number_picker.h"
#include "presentation/pages/tomato/tomato_dial.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/pages/tomato/tomato_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "support/file_faults.h"
#include "tomato_fixture.h"

using tomatotest::local;
using tomatotest::TomatoFixture;

// The timer screen, its settings and the focus list as a user meets them.
class TomatoPagesTest : public QObject {
    Q_OBJECT
    TomatoFixture f_;
    // Holds the timer page as the navigator's root; cleanup resets it before the fixture clears
    // the registry.
    std::unique_ptr<Navigator> nav_;

    // The page becomes the navigator's root. Null is returned when the window is never exposed, so
    // callers that check it fail early.
    TomatoPage* showTimer() {
        auto* page = new TomatoPage(false);
        nav_ = std::make_unique<Navigator>(TomatoPage::kNavigatorId, page);
        nav_->resize(900, 700);
        nav_->show();
        if (!QTest::qWaitForWindowExposed(nav_.get())) return nullptr;
        return page;
    }

    // Stores a finished period directly through the manager, bypassing the controller. count and
    // which are fixed at 1, and workDuration is the span in milliseconds: 08:00-08:25 gives
    // 1,500,000.
    void addFinished(const char* start, const char* end, TomatoType type, std::optional<Task> event) {
        TomatoInit args;
        args.startDate = local(start);
        args.endDate = local(end);
        args.type = type;
        args.status = TomatoState::FINISH;
        args.count = 1;
        args.which = 1;
        args.task = event;
        args.workDuration = args.endDate.toMSecsSinceEpoch() - args.startDate.toMSecsSinceEpoch();
        // A failed QVERIFY here marks the test failed but returns only from this helper.
        QVERIFY(TomatoManager::instance().create(Tomato::init(args)).ok());
    }

private slots:
    void init() {
        f_.setUp();
        // Set before timer() so the controller is wired over a 1500 s work and 300 s rest profile.
        f_.lengths(1500, 300);
        f_.timer();
    }
    void cleanup() {
        // The navigator and its pages go first, while the fixture's registry and stores still
        // exist.
        nav_.reset();
        f_.tearDown();
    }

    void signedOutStartOnlyAsksToSignIn() {
        TomatoPage* page = showTimer();
        QVERIFY(page);
        // No CurrentUser is set, so the start attempt shows only the sign-in bar: no dialog opens
        // and no record is stored.
        page->startOrStop();
        QVERIFY(!page->openDialog());
        QVERIFY(nav_->findChild<LoginMessageBar*>());
        QVERIFY(f_.records().isEmpty());
    }

    void stoppingNeedsNoAccount() {
        TomatoPage* page = showTimer();
        // Started on the controller itself rather than through the page, so the stop path is
        // reached while signed out.
        QVERIFY(f_.timer().startTomato());
        // Moving past the start delay makes the cycle count before the page is asked to stop.
        f_.clock->advance(TomatoController::kStartDelayMs);
        page->startOrStop();
        QPointer<AppDialog> dialog = page->openDialog();
        QVERIFY(dialog);
        QVERIFY(!nav_->findChild<LoginMessageBar*>());
        // "NO" keeps the cycle.
        dialog->confirmButton()->click();
        QVERIFY(f_.timer().isCounting());
        page->startOrStop();
        // On the second stop the dialog's cancel button reads STOP. It ends the cycle and marks
        // both stored periods CANCEL, and the label and needle return to zero.
        QCOMPARE(page->openDialog()->cancelButton()->text(), QStringLiteral("STOP"));
        page->openDialog()->cancelButton()->click();
        QVERIFY(!f_.timer().isCounting());
        QCOMPARE(f_.statuses(), (QStringList{"CANCEL", "CANCEL"}));
        QCOMPARE(page->timeLabel()->text(), QStringLiteral("00:00"));
        QCOMPARE(page->dial()->needleTarget(), 0.0);
    }

    void choosingAnEventFromTheBoard() {
        const Task event = f_.event("Plan the trip");
        FourQuadrantController::self().loadFourQuadrantList();
        // Being signed in makes startOrStop ask how to pick the event, where a signed-out start
        // shows the sign-in bar.
        CurrentUser::set(QStringLiteral("someone"));
        TomatoPage* page = showTimer();
        page->startOrStop();
        QCOMPARE(page->openDialog()->confirmButton()->text(), QStringLiteral("Quadrant"));
        page->openDialog()->confirmButton()->click();
        QVERIFY(TomatoBridge::isSelectingTomatoTask());
        // The board opens over the timer, on the timer's own navigator.
        auto* board = qobject_cast<FourQuadrantPage*>(nav_->top());
        QVERIFY(board);
        QVERIFY(board->showAppBar());
        // Tapping a row while selecting closes the board, returns to the timer and starts a cycle
        // linked to that task.
        board->onRowTapped(event);
        QVERIFY(!TomatoBridge::isSelectingTomatoTask());
        QCOMPARE(nav_->top(), page);
        // The cycle counts only once the start delay has passed.
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(f_.timer().isCounting());
        QCOMPARE(f_.records().first().taskObjectId().value_or(QString()), event.objectId());
        QCOMPARE(page->dial()->centerText(), QStringLiteral("Plan the trip"));
    }

    void startingWithoutAnEvent() {
        CurrentUser::set(QStringLiteral("someone"));
        TomatoPage* page = showTimer();
        // With no event chosen, the centre shows the default caption before the start and a
        // reminder once counting.
        QCOMPARE(page->dial()->centerText(), QStringLiteral("Tomato clock Event"));
        page->startOrStop();
        QCOMPARE(page->openDialog()->cancelButton()->text(), QStringLiteral("NO"));
        page->openDialog()->cancelButton()->click();
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(f_.timer().isCounting());
        QVERIFY(!f_.records().first().taskObjectId());
        QCOMPARE(page->dial()->centerText(),
                 QStringLiteral("Remember to choose your event after the Pomodoro is over."));
        // After 90 s of counting the label reads 01:30. The needle target is compared exactly with
        // 90.25 / 60 minutes.
        f_.clock->advance(90 * 1000);
        QCOMPARE(page->timeLabel()->text(), QStringLiteral("01:30"));
        QCOMPARE(page->dial()->needleTarget(), 90.25 / 60);
    }

    // A start the disk refuses is told and does not count: no period of the
    // cycle is stored, no phase is announced and the dial stays at rest.
    // With room again the same start counts.
    void refusedStartIsTold_data() {
        // The same refusal is checked on both ways of starting: the dialog's NO button and a row
        // tapped on the board.
        QTest::addColumn<bool>("withEvent");
        QTest::newRow("without an event") << false;
        QTest::newRow("an event from the board") << true;
    }
    void refusedStartIsTold() {
        QFETCH(bool, withEvent);
        std::optional<Task> event;
        if (withEvent) {
            event = f_.event("Plan the trip");
            FourQuadrantController::self().loadFourQuadrantList();
        }
        CurrentUser::set(QStringLiteral("someone"));
        TomatoPage* page = showTimer();
        QVERIFY(page);
        // Up to the last step, which starts the cycle.
        const auto prepare = [&] {
            page->startOrStop();
            QVERIFY(page->openDialog());
            if (withEvent) {
                page->openDialog()->confirmButton()->click();
                QVERIFY(qobject_cast<FourQuadrantPage*>(nav_->top()));
            }
        };
        const auto start = [&] {
            if (withEvent)
                qobject_cast<FourQuadrantPage*>(nav_->top())->onRowTapped(*event);
            else
                page->openDialog()->cancelButton()->click();
        };
        prepare();
        // The limit is set to the database file's size at this moment, which leaves the start's
        // write no room to grow the file.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), start);
        QCOMPARE(nav_->top(), page);
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        // Moving past the start delay shows that no delayed start was left pending after the
        // refusal.
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(!f_.timer().isCounting());
        QVERIFY(!TomatoBridge::isCounting());
        QVERIFY(f_.records().isEmpty());
        QVERIFY(f_.pendingPhases().isEmpty());
        QCOMPARE(f_.elapsed(), 0.0);
        QCOMPARE(page->timeLabel()->text(), QStringLiteral("00:00"));
        QCOMPARE(page->dial()->centerText(), QStringLiteral("Tomato clock Event"));
        // Dismissed so that the retry below can check that no new toast appears.
        ToastUtils::toastOverlay()->dismiss();

        // The same steps with no limit. This time one work and one rest period are stored, two
        // phase notifications are planned, and the first record's link matches the chosen event,
        // or is empty without one.
        prepare();
        start();
        QVERIFY(!ToastUtils::toastOverlay());
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(f_.timer().isCounting());
        QCOMPARE(f_.describe(), (QStringList{"W1 10:00-10:25 START", "R1 10:25-10:30 INIT"}));
        QCOMPARE(f_.pendingPhases().size(), 2);
        QCOMPARE(f_.records().first().taskObjectId().value_or(QString()), event ? event->objectId() : QString());
    }

    void controlsFollowTheTimer() {
        TomatoPage* page = showTimer();
        // Three clicks from one pair reach four pairs: eight ranges on a 120-minute dial, four
        // times 25 + 5.
        for (int i = 0; i < 3; ++i) page->pairsButton()->click();
        QCOMPARE(page->pairsIconName(), QStringLiteral("four_k"));
        QCOMPARE(page->dial()->ranges().size(), 8);
        QCOMPARE(page->dial()->maxMinutes(), 120.0);
        // A fourth click wraps back to one pair, with the rest range running from minute 25 to
        // minute 30.
        page->pairsButton()->click();
        QCOMPARE(page->pairsIconName(), QStringLiteral("one_k"));
        QCOMPARE(page->dial()->ranges().size(), 2);
        QCOMPARE(page->dial()->ranges()[1].from, 25.0);
        QCOMPARE(page->dial()->ranges()[1].to, 30.0);

        // The strict icon takes the palette's primary colour only once strict mode is on.
        const QString primary = ViewPalette::primary(page).name();
        QVERIFY(page->strictIconColorName() != primary);
        page->strictButton()->click();
        QCOMPARE(f_.timer().mode(), TomatoMode::STRICT);
        QCOMPARE(page->strictIconColorName(), primary);

        // While counting the mode and the pairs stay as they are.
        QVERIFY(f_.timer().startTomato());
        f_.clock->advance(TomatoController::kStartDelayMs);
        // The toggles are called directly while counting; both are ignored, so the mode stays
        // STRICT and the group count stays 1.
        page->toggleStrict();
        page->togglePairs();
        QCOMPARE(f_.timer().mode(), TomatoMode::STRICT);
        QCOMPARE(f_.timer().groupCountOfTask(), 1);
    }

    void minimisedIsPausedLosingFocusIsNot() {
        f_.lengths(1500, 300);
        TomatoPage* page = showTimer();
        QVERIFY(f_.timer().startTomato());
        f_.clock->advance(TomatoController::kStartDelayMs);
        QWidget* window = page->window();
        // Focus leaves and comes back: nothing is looked up again.
        f_.clock->setNow(local("2026-06-01T10:26:00"));
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(window, &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        QCOMPARE(f_.statuses(), (QStringList{"START", "INIT"}));
        // Minimised, then shown again: the ended work phase is closed.
        window->setWindowState(Qt::WindowMinimized);
        // The event's argument is the old state: NoState when minimising, Minimized when
        // restoring.
        QWindowStateChangeEvent minimised(Qt::WindowNoState);
        QApplication::sendEvent(window, &minimised);
        window->setWindowState(Qt::WindowNoState);
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QApplication::sendEvent(window, &restored);
        // Restoring closes the work period and starts the rest. The label shows 26:00 counted from
        // the 10:00 start.
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "START"}));
        QCOMPARE(page->timeLabel()->text(), QStringLiteral("26:00"));
        // Hidden and shown.
        f_.clock->setNow(local("2026-06-01T10:31:00"));
        window->hide();
        window->show();
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH"}));
        QVERIFY(!f_.timer().isCounting());
    }

    void settingRows() {
        auto profile = StorageController::self().profile();
        profile->pomodoroConfig.dailyTargetCount = 6;
        profile->pomodoroConfig.isCountdown = true;
        StorageController::self().setProfile(profile);
        TomatoSettingPage page;
        auto desc = [&](int id) { return page.row(id)->descLabel()->text(); };
        // The 1500/300 stored by init appear as 25 min and 5 min; in the default language the
        // daily target is a bare number.
        QCOMPARE(desc(TomatoSettingPage::kDailyTarget), QStringLiteral("6"));
        QCOMPARE(desc(TomatoSettingPage::kWorkLength), QStringLiteral("25 min"));
        QCOMPARE(desc(TomatoSettingPage::kRestLength), QStringLiteral("5 min"));
        QVERIFY(page.row(TomatoSettingPage::kCountdown)->item().onOff);
        QVERIFY(!page.row(TomatoSettingPage::kPauseMusic)->item().onOff);
        TranslationService::setLanguage(QStringLiteral("zh"));
        // valueText is static and follows the language set at call time; the row built earlier is
        // not checked again.
        QCOMPARE(TomatoSettingPage::valueText(TomatoSettingPage::kDailyTarget, 6), QStringLiteral("6 个"));

        // onSwitch writes the switch to the stored profile and updates the row's on/off state as
        // well.
        page.onSwitch(TomatoSettingPage::kPauseMusic, true);
        QVERIFY(StorageController::self().profile()->pomodoroConfig.isPauseInBackgroundFocusMusic);
        QVERIFY(page.row(TomatoSettingPage::kPauseMusic)->item().onOff);
        page.onSwitch(TomatoSettingPage::kCountdown, false);
        QVERIFY(!StorageController::self().profile()->pomodoroConfig.isCountdown);
    }

    void pickers_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("daily target") << int(TomatoSettingPage::kDailyTarget) << 5 << 2 << 8 << 7 << 5 << "5";
        QTest::newRow("work 1500 s") << int(TomatoSettingPage::kWorkLength) << 1500 << 1200 << 3600 << 9 << 1500 << "25 min";
        QTest::newRow("work 1000 s, off the grid") << int(TomatoSettingPage::kWorkLength) << 1000 << 1200 << 3600 << 9 << 1200 << "20 min";
        QTest::newRow("work 9999 s, past the end") << int(TomatoSettingPage::kWorkLength) << 9999 << 1200 << 3600 << 9 << 3600 << "60 min";
        QTest::newRow("rest 1000 s, off the grid") << int(TomatoSettingPage::kRestLength) << 1000 << 300 << 3600 << 12 << 900 << "15 min";
        QTest::newRow("rest 450 s, a tie") << int(TomatoSettingPage::kRestLength) << 450 << 300 << 3600 << 12 << 300 << "5 min";
        // clang-format on
    }

    void pickers() {
        QFETCH(int, id);
        QFETCH(int, stored);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, count);
        QFETCH(int, preselected);
        QFETCH(QString, shown);
        auto profile = StorageController::self().profile();
        auto& c = profile->pomodoroConfig;
        (id == TomatoSettingPage::kDailyTarget  ? c.dailyTargetCount
         : id == TomatoSettingPage::kWorkLength ? c.workDuring
                                                : c.restDuring) = stored;
        StorageController::self().setProfile(profile);
        TomatoSettingPage page;
        page.resize(600, 500);
        page.show();
        page.onItemTap(id);
        QPointer<AppDialog> picker = page.picker();
        QVERIFY(picker);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("numberPickerList"));
        QVERIFY(list);
        QCOMPARE(list->count(), count);
        QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), first);
        QCOMPARE(list->item(count - 1)->data(Qt::UserRole).toInt(), last);
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toInt(), preselected);
        QCOMPARE(list->currentItem()->text(), shown);
        // Cancel keeps the stored value; confirm stores the choice.
        picker->cancelButton()->click();
        // Section 1 of settingModels() begins at kDailyTarget, so id minus kDailyTarget indexes
        // the row. After cancel, that row's description still shows the stored value.
        QCOMPARE(TomatoSettingPage::settingModels()[1].items[id - TomatoSettingPage::kDailyTarget].desc,
                 TomatoSettingPage::valueText(id, stored));
        page.onItemTap(id);
        list = page.picker()->findChild<QListWidget*>(QStringLiteral("numberPickerList"));
        // Choosing the last row and confirming stores `last` in the profile and updates the row's
        // text.
        list->setCurrentRow(count - 1);
        page.picker()->confirmButton()->click();
        const auto after = StorageController::self().profile()->pomodoroConfig;
        QCOMPARE(id == TomatoSettingPage::kDailyTarget  ? after.dailyTargetCount
                 : id == TomatoSettingPage::kWorkLength ? after.workDuring
                                                        : after.restDuring,
                 last);
        QCOMPARE(page.row(id)->descLabel()->text(), TomatoSettingPage::valueText(id, last));
    }

    void tutorialOnTheSameNavigator_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("document");
        // clang-format off
        QTest::newRow("no web site: our own page") << ""
                                                   << ""
                                                   << "tomato_help";
        QTest::newRow("a web site") << "https://morvik.example"
                                    << "https://morvik.example/mvlist-docs/tomato.html"
                                    << "";
        // clang-format on
    }

    void tutorialOnTheSameNavigator() {
        QFETCH(QString, site);
        QFETCH(QString, url);
        QFETCH(QString, document);
        AppConfig config;
        config.webSiteUrl = QUrl(site);
        AppConfig::setCurrent(config);
        auto* settings = new TomatoSettingPage;
        // The board's navigator, as when the timer was opened from a row.
        Navigator nav(FourQuadrantPage::kNavigatorId, new QWidget);
        nav.push(settings);
        settings->onItemTap(TomatoSettingPage::kTutorial);
        auto* web = qobject_cast<CommonWebPage*>(nav.top());
        QVERIFY(web);
        QCOMPARE(web->url().toString(), url);
        QCOMPARE(web->document(), document);
        QCOMPARE(web->title(), QStringLiteral("Pomodoro Tutorial"));
    }

    void focusListGroupedByDay() {
        const Task kept = f_.event("Write");
        Task gone = f_.event("Old plan");
        // The list holds the newest start first, as the manager reads it.
        addFinished("2026-05-30T23:50:00", "2026-05-31T00:15:00", TomatoType::WORKING, gone);
        addFinished("2026-06-01T08:00:00", "2026-06-01T08:25:00", TomatoType::WORKING, kept);
        addFinished("2026-06-01T08:25:00", "2026-06-01T08:30:00", TomatoType::RESTING, kept);
        addFinished("2026-06-01T08:30:00", "2026-06-01T08:55:00", TomatoType::WORKING, kept);
        addFinished("2026-06-01T08:55:00", "2026-06-01T09:00:00", TomatoType::RESTING, std::nullopt);
        QVERIFY(TaskListManager::instance().deleteTask2(gone));
        TomatoListPage page;
        QStringList lines;
        for (const auto& e : page.shown())
            lines << (e.heading
                          ? "# " + e.text
                          : QStringLiteral("%1 %2 %3 %4").arg(e.working ? "work" : "rest", e.text, e.times, e.minutes));
        // The minutes column is end minus start, so 23:50 to 00:15 gives 25.
        QCOMPARE(lines, (QStringList{"# 2026-06-01 Mon", "rest 临时事项 08:55 - 09:00 5", "work Write 08:30 - 08:55 25",
                                     "rest Write 08:25 - 08:30 5", "work Write 08:00 - 08:25 25", "# 2026-05-31 Sun",
                                     "work 临时事项 23:50 - 00:15 25"}));
        // A cycle that ends while the page is open shows next time.
        addFinished("2026-06-01T09:30:00", "2026-06-01T09:55:00", TomatoType::WORKING, kept);
        QCOMPARE(page.shown().size(), 7);
    }
};

QTEST_MAIN(TomatoPagesTest)
#include "tomato_pages_test.moc"
