/*
 * Lays out a cycle's phases by arithmetic from one base time: round i's work starts at base + i ×
 * (work + rest).
 */
#include "domain/focus_cycle.h"

#include <algorithm>

FocusCycle::FocusCycle(qint64 baseMs, qint64 workMs, qint64 restMs, int count)
    : baseMs_(baseMs), workMs_(workMs), restMs_(restMs), count_(std::max(count, 1)) {
    endMs_ = baseMs_ + count_ * (workMs_ + restMs_);
}

FocusCycle FocusCycle::around(qint64 startMs, qint64 endMs, bool working, int which, int count, qint64 workMs,
                              qint64 restMs) {
    count = std::max(count, 1);
    which = std::clamp(which, 1, count);
    // Steps back from a recorded phase to the base, e.g. rest of round 2 starting at 100000, with
    // work 25000 and rest 5000: 100000 − 30000 − 25000 = 45000.
    FocusCycle c(startMs - (which - 1) * (workMs + restMs) - (working ? 0 : workMs), workMs, restMs, count);
    if (which == count && !working) c.endMs_ = endMs;
    return c;
}

QList<FocusCycle::Phase> FocusCycle::phases() const {
    QList<Phase> out;
    out.reserve(2 * count_);
    for (int i = 0; i < count_; ++i) {
        const qint64 workStart = baseMs_ + i * (workMs_ + restMs_);
        const qint64 workEnd = workStart + workMs_;
        out.append({workStart, workEnd, true, i + 1});
        out.append({workEnd, baseMs_ + (i + 1) * (workMs_ + restMs_), false, i + 1});
    }
    return out;
}

double FocusCycle::elapsedSeconds(qint64 nowMs) const {
    return std::clamp((nowMs - baseMs_) / 1000.0, 0.0, lengthSeconds());
}
