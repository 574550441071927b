/*
 * Checks two ordering functions on lists built by scheduleAt: currentScheduleEntry, driven row by
 * row from currentEntry_data, and scheduleItemsInTimeOrder. Each data row gives a list, a time of
 * day and the expected index. currentEntry turns an absent result into -1 through value_or, so
 * each row can state its answer as a plain int.
 */
#include <QTest>

#include "domain/schedule_order.h"
#include "support/schedule_items.h"

using testsupport::contentsOf;
using testsupport::scheduleAt;

Q_DECLARE_METATYPE(QList<ScheduleItem>)

class ScheduleOrderTest : public QObject {
    Q_OBJECT

private slots:
    // The entry in progress, in time-of-day order; equal times keep their
    // stored order.
    // clang-format off
    void currentEntry_data() {
        QTest::addColumn<QList<ScheduleItem>>("items");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("expected");  // -1: none has begun
        // Already in time order, so stored and time-order indexes agree here: at 06:30 the entry
        // begun last is b (06:20), index 1.
        const QList<ScheduleItem> defaults{scheduleAt(5, 20, "a"), scheduleAt(6, 20, "b"), scheduleAt(7, 0, "c"),
                                           scheduleAt(20, 0, "d")};
        const QList<ScheduleItem> shuffled{scheduleAt(20, 0, "d"), scheduleAt(6, 20, "b"), scheduleAt(5, 20, "a"),
                                           scheduleAt(7, 0, "c")};
        // Indexes count positions in time order, not stored order: sorted, this list is first,
        // second, later, so at 06:30 the entry begun last is second, index 1. Stored index 1 would
        // be later, at 07:00.
        const QList<ScheduleItem> tie{scheduleAt(6, 0, "first"), scheduleAt(7, 0, "later"), scheduleAt(6, 0, "second")};
        QTest::newRow("05:00 before all") << defaults << QTime(5, 0) << -1;
        QTest::newRow("06:20 exactly") << defaults << QTime(6, 20) << 1;
        QTest::newRow("06:30") << defaults << QTime(6, 30) << 1;
        // 06:19 is still before b at 06:20, so a (index 0) stays current.
        QTest::newRow("06:19:59, seconds ignored") << defaults << QTime(6, 19, 59) << 0;
        QTest::newRow("20:00 exactly") << defaults << QTime(20, 0) << 3;
        QTest::newRow("23:59") << defaults << QTime(23, 59) << 3;
        QTest::newRow("stored out of order") << shuffled << QTime(6, 30) << 1;
        QTest::newRow("two at one time: the later stored") << tie << QTime(6, 30) << 1;
        // An empty list has nothing begun at any time, so the result is absent.
        QTest::newRow("empty") << QList<ScheduleItem>{} << QTime(12, 0) << -1;
    }
    // clang-format on
    void currentEntry() {
        QFETCH(QList<ScheduleItem>, items);
        QFETCH(QTime, now);
        QFETCH(int, expected);
        // value_or(-1) makes "no entry" comparable with the int column.
        QCOMPARE(currentScheduleEntry(items, now).value_or(-1), expected);
    }

    void timeOrderKeepsTiesInStoredOrder() {
        const QList<ScheduleItem> items{scheduleAt(7, 0, "b1"), scheduleAt(6, 0, "a"), scheduleAt(7, 0, "b2"),
                                        scheduleAt(6, 59, "a2"), scheduleAt(7, 0, "b3")};
        // The sort is stable: the three 07:00 items keep their stored order b1, b2, b3, and a2 at
        // 06:59 falls between a and them.
        QCOMPARE(contentsOf(scheduleItemsInTimeOrder(items)), (QStringList{"a", "a2", "b1", "b2", "b3"}));
    }
};

QTEST_GUILESS_MAIN(ScheduleOrderTest)
#include "schedule_order_test.moc"
