// What the calendar pays per repeating event and month shown, and what the
// list queries pay to read a stored rule.
#include <benchmark/benchmark.h>

#include <QDateTime>

#include "recurrence/rule_expansion.h"
#include "recurrence/rule_reader.h"

using namespace recurrence;

namespace {

const QDateTime kStart(QDate(2020, 1, 6), QTime(9, 0), Qt::LocalTime);
const QDateTime kFrom(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime);
const QDateTime kTo(QDate(2026, 4, 12), QTime(0, 0), Qt::LocalTime);

void readStoredRule(benchmark::State& state) {
    const QString text = QStringLiteral("FREQ=WEEKLY;BYDAY=SU,MO,WE;INTERVAL=1;UNTIL=20300131T155959Z");
    for (auto _ : state) benchmark::DoNotOptimize(readRule(text));
}
BENCHMARK(readStoredRule);

// Six weeks of a month view, six years after the event's start.
void expandMonthView(benchmark::State& state, const char* text) {
    const RecurrenceRule rule = *readRule(QString::fromLatin1(text)).rule;
    for (auto _ : state) benchmark::DoNotOptimize(expand(rule, kStart, kFrom, kTo));
}
BENCHMARK_CAPTURE(expandMonthView, daily, "FREQ=DAILY;INTERVAL=1");
BENCHMARK_CAPTURE(expandMonthView, weekly, "FREQ=WEEKLY;BYDAY=MO,WE,FR;INTERVAL=1");
BENCHMARK_CAPTURE(expandMonthView, monthly, "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=1");
BENCHMARK_CAPTURE(expandMonthView, yearly, "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2;INTERVAL=1");
// A count forces a walk from the start: the slow case.
BENCHMARK_CAPTURE(expandMonthView, dailyWithCount, "FREQ=DAILY;INTERVAL=1;COUNT=100000");

void occursOnADay(benchmark::State& state) {
    const RecurrenceRule rule = *readRule(QStringLiteral("FREQ=WEEKLY;BYDAY=TU;INTERVAL=1")).rule;
    const QDate day(2026, 3, 17);
    for (auto _ : state) benchmark::DoNotOptimize(occursOn(rule, kStart, day));
}
BENCHMARK(occursOnADay);

}  // namespace

BENCHMARK_MAIN();
