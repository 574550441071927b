#pragma once
// One focus cycle: `count` rounds of work then rest, each phase starting
// exactly where the one before ends, all from one base time.

#include <QList>
#include <QtGlobal>

class FocusCycle {
public:
    struct Phase {
        qint64 startMs = 0;
        qint64 endMs = 0;
        bool working = true;
        // The round, from 1.
        int which = 1;
        bool operator==(const Phase&) const = default;
    };

    FocusCycle() = default;
    // A cycle planned from `baseMs` on (count at least 1).
    FocusCycle(qint64 baseMs, qint64 workMs, qint64 restMs, int count);

    // The cycle that the phase on record from `startMs` to `endMs` (work or
    // rest of round `which` of `count`) belongs to, with those lengths of
    // work and rest. The last rest's own end holds: the cycle ends there.
    static FocusCycle around(qint64 startMs, qint64 endMs, bool working, int which, int count, qint64 workMs,
                             qint64 restMs);

    // Every phase in order: work and rest of round 1, then of round 2, ...
    QList<Phase> phases() const;
    // Seconds since the start, within the cycle's length.
    double elapsedSeconds(qint64 nowMs) const;
    double lengthSeconds() const { return (endMs_ - baseMs_) / 1000.0; }
    bool isOverAt(qint64 nowMs) const { return nowMs >= endMs_; }

    qint64 baseMs() const { return baseMs_; }
    qint64 endMs() const { return endMs_; }
    qint64 workMs() const { return workMs_; }
    qint64 restMs() const { return restMs_; }
    int count() const { return count_; }

private:
    qint64 baseMs_ = 0;
    qint64 workMs_ = 0;
    qint64 restMs_ = 0;
    int count_ = 1;
    qint64 endMs_ = 0;
};
