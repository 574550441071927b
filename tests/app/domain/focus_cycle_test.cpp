#include <QTest>

#include "domain/focus_cycle.h"

namespace {
constexpr qint64 kMinute = 60'000;
constexpr qint64 kBase = 1'800'000'000'000;
}  // namespace

class FocusCycleTest : public QObject {
    Q_OBJECT
private slots:
    // Each phase starts where the one before ends; work and rest alternate
    // round by round, and the last rest ends the cycle.
    void phasesFollowEachOther() {
        const FocusCycle cycle(kBase, 25 * kMinute, 5 * kMinute, 3);
        const QList<FocusCycle::Phase> phases = cycle.phases();
        QCOMPARE(phases.size(), 6);
        qint64 at = kBase;
        for (int i = 0; i < phases.size(); ++i) {
            const FocusCycle::Phase& p = phases[i];
            QCOMPARE(p.startMs, at);
            QCOMPARE(p.working, i % 2 == 0);
            QCOMPARE(p.which, i / 2 + 1);
            QCOMPARE(p.endMs - p.startMs, p.working ? 25 * kMinute : 5 * kMinute);
            at = p.endMs;
        }
        QCOMPARE(cycle.endMs(), at);
        QCOMPARE(cycle.lengthSeconds(), 90 * 60.0);
    }

    // Any one of its phases on record gives the whole cycle back; a last
    // rest that ran longer on record still ends it.
    void anyPhaseGivesTheCycle() {
        const FocusCycle planned(kBase, 25 * kMinute, 5 * kMinute, 3);
        for (const FocusCycle::Phase& p : planned.phases()) {
            const FocusCycle found = FocusCycle::around(p.startMs, p.endMs, p.working, p.which, 3, 25 * kMinute, 5 * kMinute);
            QCOMPARE(found.baseMs(), kBase);
            QCOMPARE(found.endMs(), planned.endMs());
            QCOMPARE(found.phases(), planned.phases());
        }
        const FocusCycle::Phase last = planned.phases().last();
        const FocusCycle stretched =
            FocusCycle::around(last.startMs, last.endMs + kMinute, false, 3, 3, 25 * kMinute, 5 * kMinute);
        QCOMPARE(stretched.baseMs(), kBase);
        QCOMPARE(stretched.endMs(), planned.endMs() + kMinute);
    }

    // The time counted stays within the cycle, whatever the clock says.
    void elapsedStaysWithinTheCycle() {
        const FocusCycle cycle(kBase, 25 * kMinute, 5 * kMinute, 1);
        QCOMPARE(cycle.elapsedSeconds(kBase - kMinute), 0.0);
        QCOMPARE(cycle.elapsedSeconds(kBase + 10 * kMinute), 600.0);
        QCOMPARE(cycle.elapsedSeconds(kBase + 99 * kMinute), 1800.0);
        QVERIFY(!cycle.isOverAt(kBase + 30 * kMinute - 1));
        QVERIFY(cycle.isOverAt(kBase + 30 * kMinute));
    }
};

QTEST_GUILESS_MAIN(FocusCycleTest)
#include "focus_cycle_test.moc"
