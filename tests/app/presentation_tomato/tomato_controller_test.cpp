#include <QSignalSpy>
#include <QTest>

#include "core/host/motion_sensors.h"
#include "support/fake_notifiers.h"
#include "presentation/app/wiring.h"
#include "tomato_fixture.h"

using tomatotest::local;
using tomatotest::TomatoFixture;

// The focus timer's state machine on a manual clock: the records and
// notifications of a cycle, the look-up of the running phase after a restart,
// the natural end, stops, refusals and strict mode.
class TomatoControllerTest : public QObject {
    Q_OBJECT
    TomatoFixture f_;

    // A cycle of `pairs` pairs of 25 + 5 minutes started at 10:00 and looked
    // up 250 ms later.
    void startAt10(int pairs, std::optional<Task> event = std::nullopt) {
        f_.lengths(1500, 300);
        TomatoController& timer = f_.timer();
        timer.setGroupCountOfTask(pairs);
        QVERIFY(timer.startTomato(event));
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(timer.isCounting());
    }

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    void twoPairCycleAt10() {
        f_.lengths(1500, 300);
        const Task event = f_.event("Write the report");
        TomatoController& timer = f_.timer();
        timer.toggleGroupCountOfTask();
        QCOMPARE(timer.groupCountOfTask(), 2);
        QVERIFY(timer.startTomato(event));

        QCOMPARE(f_.describe(), (QStringList{"W1 10:00-10:25 INIT", "R1 10:25-10:30 INIT", "W2 10:30-10:55 INIT",
                                             "R2 10:55-11:00 INIT"}));
        QSet<qint64> created;
        for (const Tomato& t : f_.records()) {
            QCOMPARE(t.count().value_or(0), qint64(2));
            QCOMPARE(t.taskObjectId().value_or(QString()), event.objectId());
            QCOMPARE(t.workDuration().value_or(0),
                     t.endDate()->toMSecsSinceEpoch() - t.startDate()->toMSecsSinceEpoch());
            QCOMPARE(t.mode(), TomatoMode::NORMAL);
            created.insert(t.createdTime()->toMSecsSinceEpoch());
        }
        QCOMPARE(created.size(), 4);
        QCOMPARE(f_.pendingPhases(), (QStringList{"100@10:25:00", "200@10:30:00", "101@10:55:00", "201@11:00:00"}));
        // Nothing counts until the look-up, and nothing else may start.
        QVERIFY(!timer.isCounting());
        QVERIFY(TomatoBridge::isCounting());

        f_.clock->advance(TomatoController::kStartDelayMs);
        QCOMPARE(f_.statuses(), (QStringList{"START", "INIT", "INIT", "INIT"}));
        QVERIFY(timer.isCounting());
        QCOMPARE(f_.elapsed(), 0.25);
        QCOMPARE(timer.task()->objectId(), event.objectId());
        QCOMPARE(timer.totalCycleDuration(), 3600.0);
    }

    void reopening_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QStringList>("pending");
        // clang-format off
        QTest::newRow("10:40, in the second work") << "2026-06-01T10:40:00"
            << QStringList{"FINISH", "FINISH", "START", "INIT"} << true << 2400.0
            << QStringList{"101@10:55:00", "201@11:00:00"};
        // The end of one phase is the start of the next: never a gap.
        QTest::newRow("10:25 sharp, rest begins") << "2026-06-01T10:25:00"
            << QStringList{"FINISH", "START", "INIT", "INIT"} << true << 1500.0
            << QStringList{"100@10:25:00", "200@10:30:00", "101@10:55:00", "201@11:00:00"};
        QTest::newRow("10:30 sharp, second work") << "2026-06-01T10:30:00"
            << QStringList{"FINISH", "FINISH", "START", "INIT"} << true << 1800.0
            << QStringList{"200@10:30:00", "101@10:55:00", "201@11:00:00"};
        QTest::newRow("10:55 sharp, last rest") << "2026-06-01T10:55:00"
            << QStringList{"FINISH", "FINISH", "FINISH", "START"} << true << 3300.0
            << QStringList{"101@10:55:00", "201@11:00:00"};
        // The end itself: everything finished, the last notification still due.
        QTest::newRow("11:00 sharp, the end") << "2026-06-01T11:00:00"
            << QStringList{"FINISH", "FINISH", "FINISH", "FINISH"} << false << 0.0
            << QStringList{"201@11:00:00"};
        QTest::newRow("long after the end") << "2026-06-01T13:00:00"
            << QStringList{"FINISH", "FINISH", "FINISH", "FINISH"} << false << 0.0
            << QStringList{};
        // clang-format on
    }

    void reopening() {
        QFETCH(QString, at);
        QFETCH(QStringList, statuses);
        QFETCH(bool, counting);
        QFETCH(double, elapsed);
        QFETCH(QStringList, pending);
        f_.lengths(1500, 300);
        f_.timer().setGroupCountOfTask(2);
        QVERIFY(f_.timer().startTomato());
        // The notifications past by then have fired.
        f_.clock->advance(local(at).toMSecsSinceEpoch() - f_.clock->nowMs() - 1000);
        // A settings change while the program was closed does not move the cycle.
        f_.lengths(3600, 900);
        TomatoController& timer = f_.restartAt(at.toLatin1());
        QCOMPARE(f_.statuses(), statuses);
        QCOMPARE(timer.isCounting(), counting);
        QCOMPARE(f_.elapsed(), elapsed);
        if (counting) {
            QCOMPARE(timer.groupCountOfTask(), 2);
            QCOMPARE(timer.totalCycleDuration(), 3600.0);
        }
        QCOMPARE(f_.pendingPhases(), pending);
    }

    // A cycle that ended while the program was closed shows none of its
    // phase notifications at the next start, whether the focus timer's
    // look-up or the notification service comes first.
    void cycleOverWhileClosed_data() {
        QTest::addColumn<bool>("serviceFirst");
        QTest::newRow("look-up first, as at start-up") << false;
        QTest::newRow("service first") << true;
    }

    void cycleOverWhileClosed() {
        QFETCH(bool, serviceFirst);
        startAt10(2);
        f_.clock->advance(10 * 60 * 1000);
        // The program ends at 10:10 and starts again at 13:00.
        Get::remove<TomatoController>();
        Get::remove<TomatoBridge::Timer>();
        NotificationUtils::stop();
        f_.clock->setNow(local("2026-06-01T13:00:00"));
        const QString path = f_.dir->filePath("pending.json");
        auto notifier = std::make_shared<testsupport::RecordingNotifier>();
        if (serviceFirst) NotificationUtils::start(path, notifier);
        Wiring::tomato();
        TomatoController::self();
        if (!serviceFirst) NotificationUtils::start(path, notifier);
        f_.clock->advance(0);
        QCOMPARE(notifier->shown.size(), 0);
        QCOMPARE(f_.pendingPhases(), QStringList());
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH", "FINISH", "FINISH"}));
        QVERIFY(!f_.timer().isCounting());
    }

    void naturalEndKeepsTheLastNotification() {
        startAt10(1);
        f_.clock->advance(29 * 60 * 1000);
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("29:00"));
        // The first tick at or after 10:30 ends the cycle; the notification
        // for that moment fires a second after it and is not taken back.
        f_.clock->advance(60 * 1000);
        QVERIFY(!f_.timer().isCounting());
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH"}));
        QCOMPARE(f_.pendingPhases(), QStringList{"200@10:30:00"});
        QCOMPARE(f_.elapsed(), 0.0);
        f_.clock->advance(1000);
        QCOMPARE(f_.pendingPhases(), QStringList());
        f_.timer().loadTomatoes();
        QCOMPARE(f_.timer().finishedTomatoes().size(), 2);
    }

    void stopInMidCycle() {
        const Task event = f_.event("Read");
        startAt10(2, event);
        f_.clock->advance(12 * 60 * 1000);
        f_.timer().stop();
        QCOMPARE(f_.statuses(), (QStringList{"CANCEL", "CANCEL", "CANCEL", "CANCEL"}));
        QVERIFY(!f_.timer().isCounting());
        QVERIFY(!f_.timer().task());
        QCOMPARE(f_.elapsed(), 0.0);
        QCOMPARE(f_.pendingPhases(), QStringList());
        // No tick goes on after the stop.
        f_.clock->advance(3 * 60 * 1000);
        QCOMPARE(f_.elapsed(), 0.0);
        QVERIFY(!TomatoBridge::isCounting());
    }

    void oneRefusalWhileACycleIsOn_data() {
        QTest::addColumn<QString>("state");
        // clang-format off
        QTest::newRow("counting") << "counting";
        QTest::newRow("start in flight") << "starting";
        QTest::newRow("a stored cycle not looked up yet") << "stored";
        // clang-format on
    }

    void oneRefusalWhileACycleIsOn() {
        QFETCH(QString, state);
        f_.lengths(1500, 300);
        TomatoController& timer = f_.timer();
        if (state == "stored") {
            // Records of a running cycle arrive behind the controller's back
            // (as a pull after a restart brings them).
            TomatoInit args;
            args.startDate = local("2026-06-01T09:50:00");
            args.endDate = local("2026-06-01T10:15:00");
            args.type = TomatoType::WORKING;
            args.count = 1;
            args.which = 1;
            QVERIFY(TomatoManager::instance().create(Tomato::init(args)).ok());
        } else {
            QVERIFY(timer.startTomato());
            if (state == "counting") f_.clock->advance(TomatoController::kStartDelayMs);
        }
        const int before = int(f_.records().size());
        QSignalSpy toasts(&timer, &TomatoController::toastShown);
        QVERIFY(TomatoBridge::isCounting());
        QVERIFY(!timer.startTomato(f_.event("Another")));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("tomato_clock_starting"));
        QCOMPARE(int(f_.records().size()), before);
    }

    void settingsChangeAppliesToTheNextCycle() {
        startAt10(1);
        f_.clock->advance(10 * 60 * 1000);
        f_.lengths(3600, 900);
        f_.clock->advance(1000);
        QCOMPARE(f_.timer().totalCycleDuration(), 1800.0);
        QCOMPARE(f_.timer().workDuration(), 1500.0);
        QCOMPARE(f_.elapsed(), 601.25);
        f_.clock->setNow(local("2026-06-01T10:30:00"));
        f_.clock->advance(1000);
        QVERIFY(!f_.timer().isCounting());
        QCOMPARE(f_.timer().totalCycleDuration(), 4500.0);
        QVERIFY(f_.timer().startTomato());
        QCOMPARE(f_.describe().mid(2), (QStringList{"W1 10:30-11:30 INIT", "R1 11:30-11:45 INIT"}));
    }

    void shownTimeFollowsTheWallClock() {
        f_.countdown(true);
        startAt10(1);
        // The machine sleeps 20 minutes: no tick meanwhile.
        f_.clock->setNow(local("2026-06-01T10:20:00.250"));
        f_.clock->advance(1000);
        // From the cycle's start at 10:00:00.000.
        QCOMPARE(f_.elapsed(), 1201.25);
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("09:58"));
        // It sleeps past the end: finished, and the count-down never shows
        // less than nothing.
        f_.clock->setNow(local("2026-06-01T11:10:00"));
        f_.clock->advance(1000);
        QVERIFY(!f_.timer().isCounting());
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH"}));
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("30:00"));
    }

    void timeText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("90 s") << 90.0 << "01:30";
        QTest::newRow("59.9 s") << 59.9 << "00:59";
        QTest::newRow("eight hours") << 28800.0 << "480:00";
        QTest::newRow("nothing") << 0.0 << "00:00";
        QTest::newRow("below nothing") << -3.5 << "00:00";
        // clang-format on
    }

    void timeText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TomatoController::timeText(seconds), text);
    }

    void shownTimeUpAndDown() {
        startAt10(1);
        // 90 s after the start, as the window shown again looks it up.
        f_.clock->setNow(local("2026-06-01T10:01:30"));
        f_.timer().exeTomato();
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("01:30"));
        f_.countdown(true);
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("28:30"));
        f_.timer().stop();
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("30:00"));
        f_.countdown(false);
        QCOMPARE(f_.timer().shownTimeText(), QStringLiteral("00:00"));
    }

    void groupCountWraps() {
        TomatoController& timer = f_.timer();
        QList<int> seen;
        for (int i = 0; i < 5; ++i) {
            timer.toggleGroupCountOfTask();
            seen << timer.groupCountOfTask();
        }
        QCOMPARE(seen, (QList<int>{2, 3, 4, 1, 2}));
    }

    void strictModeWarnsThenStops() {
        f_.timer().setMode(TomatoMode::STRICT);
        startAt10(1);
        TomatoController& timer = f_.timer();
        MotionSensors& sensors = MotionSensors::instance();
        QSignalSpy toasts(&timer, &TomatoController::toastShown);
        QCOMPARE(timer.shakeState(), 1);
        QCOMPARE(sensors.watchCount(), 1);
        QCOMPARE(f_.records().first().mode(), TomatoMode::STRICT);

        sensors.deliver(5.0, 5.0, -5.0);  // exactly the threshold: no shake
        QCOMPARE(toasts.size(), 0);
        sensors.deliver(0.2, -6.0, 0.1);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("play_phone_alert"));
        QVERIFY(timer.isCounting());
        // Ten seconds of grace.
        QCOMPARE(sensors.watchCount(), 0);
        sensors.deliver(9, 9, 9);
        f_.clock->advance(TomatoController::kStrictPauseMs - 1);
        sensors.deliver(9, 9, 9);
        QCOMPARE(toasts.size(), 1);
        f_.clock->advance(1);
        QCOMPARE(timer.shakeState(), 2);
        sensors.deliver(0, 0, 7.5);
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("play_phone_over"));
        QVERIFY(!timer.isCounting());
        QCOMPARE(f_.statuses(), (QStringList{"CANCEL", "CANCEL"}));
        QCOMPARE(sensors.watchCount(), 0);
    }

    void stopDuringTheStrictPause() {
        f_.timer().setMode(TomatoMode::STRICT);
        startAt10(1);
        TomatoController& timer = f_.timer();
        MotionSensors::instance().deliver(8, 0, 0);
        QVERIFY(timer.isStrictPauseRunning());
        timer.stop();
        QVERIFY(!timer.isStrictPauseRunning());
        // A new cycle begun within the old pause is not armed by it.
        f_.clock->advance(3000);
        QVERIFY(timer.startTomato());
        f_.clock->advance(TomatoController::kStartDelayMs);
        QCOMPARE(timer.shakeState(), 1);
        f_.clock->advance(TomatoController::kStrictPauseMs);
        QCOMPARE(timer.shakeState(), 1);
        timer.stop();
        f_.clock->advance(TomatoController::kStrictPauseMs);
        QCOMPARE(timer.shakeState(), 0);
        QCOMPARE(MotionSensors::instance().watchCount(), 0);
    }

    void noSensorOnThisSystem() {
        // Strict mode can be chosen; with no source nothing ever shakes.
        QVERIFY(!MotionSensors::isAvailable());
        f_.timer().setMode(TomatoMode::STRICT);
        startAt10(1);
        f_.clock->advance(29 * 60 * 1000);
        QVERIFY(f_.timer().isCounting());
    }

    void resumedClosesThePhasesThatEnded() {
        startAt10(2);
        TomatoController& timer = f_.timer();
        timer.onAppPaused();
        // Hidden for a while; the machine slept, no tick came.
        f_.clock->setNow(local("2026-06-01T10:33:00"));
        timer.onAppResumed();
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH", "START", "INIT"}));
        QCOMPARE(f_.elapsed(), 1980.0);
        // Showing a window that was not hidden changes nothing.
        f_.clock->setNow(local("2026-06-01T10:56:00"));
        timer.onAppResumed();
        QCOMPARE(f_.statuses(), (QStringList{"FINISH", "FINISH", "START", "INIT"}));
    }
};

QTEST_MAIN(TomatoControllerTest)
#include "tomato_controller_test.moc"
