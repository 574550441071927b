#include <QTest>

#include "domain/statistics_tally.h"

class StatisticsTallyTest : public QObject {
    Q_OBJECT
private slots:
    // Each level counts where it belongs: urgent and important both for the
    // first quadrant, neither for the last; done ones among the finished.
    void eventsByLevel() {
        EventTally t;
        t.add(TaskLevel::IMP_UGT, true);
        t.add(TaskLevel::IMP_NO_UGT, false);
        t.add(TaskLevel::UGT_NO_IMP, true);
        t.add(TaskLevel::NO_IMP_NO_UGT, true);
        t.add(TaskLevel::NO_IMP_NO_UGT, false);
        QCOMPARE(t.all, 5);
        QCOMPARE(t.finished, 3);
        QCOMPARE(t.urgent, 2);
        QCOMPARE(t.finishedUrgent, 2);
        QCOMPARE(t.important, 2);
        QCOMPARE(t.finishedImportant, 1);
    }

    // Every period counts once; only work periods add work time; today's
    // figures take the periods that start today, a given-up one whatever
    // its kind.
    void focusPeriods() {
        constexpr qint64 kFrom = 1'000'000, kTo = 2'000'000;
        const auto period = [](qint64 start, TomatoType type, TomatoState status, std::optional<qint64> work) {
            TomatoManager::Facts f;
            f.startMs = start;
            f.type = type;
            f.status = status;
            f.workDuration = work;
            return f;
        };
        FocusTally t(kFrom, kTo);
        t.add(period(kFrom - 1, TomatoType::WORKING, TomatoState::FINISH, 100));      // yesterday
        t.add(period(kFrom, TomatoType::WORKING, TomatoState::FINISH, 200));          // today's first moment
        t.add(period(kFrom + 10, TomatoType::RESTING, TomatoState::FINISH, 300));     // rest: no work time
        t.add(period(kFrom + 20, TomatoType::WORKING, TomatoState::CANCEL, 50));      // given up today
        t.add(period(kFrom + 30, TomatoType::RESTING, TomatoState::CANCEL, std::nullopt));
        t.add(period(kTo, TomatoType::WORKING, TomatoState::FINISH, 400));            // tomorrow
        QCOMPARE(t.all, 6);
        QCOMPARE(t.allWorkMs, qint64(100 + 200 + 50 + 400));
        QCOMPARE(t.todayWork, 2);
        QCOMPARE(t.todayWorkMs, qint64(200 + 50));
        QCOMPARE(t.todayCancelled, 2);
    }
};

QTEST_GUILESS_MAIN(StatisticsTallyTest)
#include "statistics_tally_test.moc"
