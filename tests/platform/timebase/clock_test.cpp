/*
 * Tests the manual clock and the global clock instance. Timers fire in time order as the manual
 * clock advances, a stopped or deleted timer stays silent, and the global instance can be swapped
 * for a manual clock and back to the system clock.
 */
#include <QSignalSpy>
#include <QTest>

#include "timebase/clock.h"

using namespace timebase;

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void manualTimersFireInTimeOrder() {
        ManualClock clock(1000);
        QStringList fired;
        ClockTimer* every300 = clock.createTimer(this);
        ClockTimer* once500 = clock.createTimer(this);
        once500->setSingleShot(true);
        connect(every300, &ClockTimer::timeout, this, [&] { fired << QString("r%1").arg(clock.nowMs()); });
        connect(once500, &ClockTimer::timeout, this, [&] { fired << QString("s%1").arg(clock.nowMs()); });
        every300->start(300);
        once500->start(500);
        // From 1000, the 300 ms timer is due at 1300, 1600 and 1900 and the single shot at 1500;
        // its next firing, 2200, lies past 2000, so there are four firings in all.
        clock.advance(1000);
        QCOMPARE(fired, QStringList({"r1300", "s1500", "r1600", "r1900"}));
        QCOMPARE(clock.nowMs(), qint64(2000));
        QVERIFY(!once500->isActive());
        QVERIFY(every300->isActive());
        delete every300;
        delete once500;
    }

    void stoppedTimerStaysQuietAndDeletedTimerIsForgotten() {
        ManualClock clock;
        ClockTimer* t = clock.createTimer();
        QSignalSpy spy(t, &ClockTimer::timeout);
        t->start(10);
        t->stop();
        clock.advance(100);
        QCOMPARE(spy.count(), 0);
        delete t;
        clock.advance(100);  // must not touch the deleted timer
    }

    void instanceIsReplaceable() {
        auto manual = std::make_shared<ManualClock>(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        Clock::setInstance(manual);
        QCOMPARE(Clock::instance().now(), QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        Clock::setInstance(nullptr);
        // After a null instance the clock reads system time again, checked to within 5 s.
        QVERIFY(qAbs(Clock::instance().nowMs() - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "clock_test.moc"
