// What the board pays to reload its four quadrant lists from a store of
// 10,000 events (again without a change, after one write, and the first
// time), and what one event list costs.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/manager/task_queries.h"
#include "data/models/current_user.h"
#include "docdb/database.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// The same instant sets the records' times and, in main, the manual clock, so every run sees the
// same today.
const QDateTime kNow(QDate(2026, 4, 15), QTime(10, 0));

// Per benchmark name, the milliseconds of each iteration; main prints their median.
std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> s;
    return s;
}

// For an even count this returns the upper of the two middle values.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Fixture {
    // The temporary folder holds the database file and is removed with the fixture.
    QTemporaryDir dir;
    std::shared_ptr<docdb::Database> db;
    std::unique_ptr<TaskQueries> queries;

    explicit Fixture(int count) {
        db = docdb::Database::open(QDir(dir.path()).filePath("bench.db").toStdString(), {nullptr, 1});
        auto store = db->store("task");
        const qint64 base = kNow.toMSecsSinceEpoch();
        // Eight rules in turn: three of every eight events repeat (daily, weekly, monthly).
        const char* rules[] = {"",
                               "",
                               "",
                               "FREQ=DAILY;INTERVAL=1",
                               "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=1",
                               "",
                               "FREQ=MONTHLY;BYMONTHDAY=15;INTERVAL=1",
                               ""};
        db->transaction([&] {
            for (int i = 0; i < count; ++i) {
                // Starts lie from 100 hours before kNow to 99 hours after it; i = 150 starts 50
                // hours after.
                const qint64 start = base + (qint64(i % 200) - 100) * 3600 * 1000;
                json::array done;
                // Every fifth event has one completed date string, its last digit chosen by i % 6.
                if (i % 5 == 0) done.emplace_back("2026-04-1" + std::to_string(i % 6));
                store.add(json::object{{"objectId", "local_bench_" + std::to_string(i)},
                                       {"name", "Event number " + std::to_string(i)},
                                       {"picture", ""},
                                       {"note", "a short note"},
                                       {"createdTime", base - i * 1000},
                                       {"updateTime", base - (i * 7919 % 10007) * 1000},
                                       {"actionDate", base},
                                       {"reminder", 0},
                                       {"completedDates", done},
                                       {"sortIndex", i % 97},
                                       {"level", i % 4},
                                       {"startTime", start},
                                       {"endTime", start + 3600 * 1000},
                                       {"isAllDay", false},
                                       {"repeatRule", rules[i % 8]},
                                       {"tags", json::array{i % 3 ? "work" : "live"}},
                                       {"tomatoes", json::array{}},
                                       {"test", false},
                                       {"deleted", i % 50 == 0},
                                       {"pinned", i % 40 == 0}});
            }
        });
        // The queries are built on the store after the transaction has committed the records.
        queries = std::make_unique<TaskQueries>(store);
    }
};

Fixture& fixture() {
    // A function-local static: the first call builds the 10,000 records, and main makes that call
    // before any benchmark runs, so the build is never timed.
    static Fixture f(10'000);
    return f;
}

// Times `body` alone; `before` runs untimed ahead of each iteration.
void timed(benchmark::State& state, const std::string& name, const auto& body, const auto& before) {
    auto& out = samples()[name];
    for (auto _ : state) {
        // before runs outside the two clock reads, so only body counts.
        before();
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        out.push_back(ms);
        // UseManualTime takes seconds, hence ms / 1000.
        state.SetIterationTime(ms / 1000.0);
    }
}

// The overload without setup passes a no-op as before.
void timed(benchmark::State& state, const std::string& name, const auto& body) {
    timed(state, name, body, [] {});
}

// What the board does for one quadrant: the list, and the events of the
// rows it builds at first.
void boardQuadrant(const TaskQueries& q, TaskLevel level, const QuadrantConfig& config) {
    const EventList list = q.readFourQuadrantEventsFromLocal(TaskQueries::markOfLevel(level), config);
    // Only the first 50 names are read; DoNotOptimize keeps the read from being dropped.
    for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), 50); ++i) benchmark::DoNotOptimize(list[i].name());
}

void reloadBoard(benchmark::State& state, ShowTimeScope scope) {
    auto& q = *fixture().queries;
    QuadrantConfig config;
    config.showTimeScope = scope;
    // ALL and TODAY are stored under separate names, and only board_reload_10000 is set against
    // the target in main.
    const std::string name = scope == ShowTimeScope::ALL ? "board_reload_10000" : "board_reload_today_10000";
    timed(state, name, [&] {
        for (TaskLevel level :
             {TaskLevel::IMP_UGT, TaskLevel::IMP_NO_UGT, TaskLevel::UGT_NO_IMP, TaskLevel::NO_IMP_NO_UGT})
            boardQuadrant(q, level, config);
    });
}
BENCHMARK_CAPTURE(reloadBoard, all, ShowTimeScope::ALL)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reloadBoard, today, ShowTimeScope::TODAY)->UseManualTime()->Unit(benchmark::kMillisecond);

void reloadAll(const TaskQueries& q) {
    const QuadrantConfig config;
    for (TaskLevel level : {TaskLevel::IMP_UGT, TaskLevel::IMP_NO_UGT, TaskLevel::UGT_NO_IMP, TaskLevel::NO_IMP_NO_UGT})
        boardQuadrant(q, level, config);
}

// What the board pays in use: every write of an event is followed by a
// reload. Each iteration changes one event's sort index, then reloads.
void reloadAfterWrite(benchmark::State& state) {
    auto& q = *fixture().queries;
    auto store = fixture().db->store("task");
    // Keys cycle from 1 to 10,000 and back: key 10,000 gives 10,000 % 10,000 + 1 = 1. Each write
    // sets that record's sortIndex to key % 97.
    std::int64_t key = 1;
    timed(
        state, "board_reload_after_write_10000", [&] { reloadAll(q); },
        [&] {
            store.update(docdb::RecordKey(key), json::object{{"sortIndex", key % 97}});
            key = key % 10'000 + 1;
        });
}
BENCHMARK(reloadAfterWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first reload after start-up or a change of user reads every record.
void reloadCold(benchmark::State& state) {
    auto& q = *fixture().queries;
    int user = 0;
    timed(
        state, "board_reload_first_10000", [&] { reloadAll(q); },
        [&] { CurrentUser::set(QStringLiteral("bench_user_%1").arg(++user)); });
    // The user is cleared after the loop, so benchmarks that run later see no bench user.
    CurrentUser::clear();
}
BENCHMARK(reloadCold)->UseManualTime()->Unit(benchmark::kMillisecond);

// The store's share of a reload, without building events: the filters alone
// over the whole store (argument 0), and with the found records copied (1).
void findBoardRecords(benchmark::State& state) {
    auto store = fixture().db->store("task");
    const QuadrantConfig config;
    // Argument 1 runs find and records board_find_only; argument 0 only counts and records
    // board_count_only.
    timed(state, state.range(0) ? "board_find_only_10000" : "board_count_only_10000", [&] {
        for (TaskLevel level :
             {TaskLevel::IMP_UGT, TaskLevel::IMP_NO_UGT, TaskLevel::UGT_NO_IMP, TaskLevel::NO_IMP_NO_UGT}) {
            docdb::Finder finder;
            finder.filter = TaskQueries::boardFilter(TaskQueries::markOfLevel(level), config);
            if (state.range(0))
                benchmark::DoNotOptimize(store.find(finder));
            else
                benchmark::DoNotOptimize(store.count(finder.filter));
        }
    });
}
BENCHMARK(findBoardRecords)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void todayList(benchmark::State& state) {
    auto& q = *fixture().queries;
    const TaskConfig config;
    timed(state, "list_today_10000",
          [&] { benchmark::DoNotOptimize(q.readListTasksFromLocal(TaskQueries::kToday, config)); });
}
BENCHMARK(todayList)->UseManualTime()->Unit(benchmark::kMillisecond);

void tagList(benchmark::State& state) {
    auto& q = *fixture().queries;
    const TaskConfig config;
    timed(state, "list_tag_10000",
          [&] { benchmark::DoNotOptimize(q.readListTasksFromLocal(QStringLiteral("TaskTagswork"), config)); });
}
BENCHMARK(tagList)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The manual clock is installed before fixture() builds anything, and removed at the end of
    // main.
    timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(kNow));
    // The first reload reads every record; board_reload_first measures it.
    reloadAll(*fixture().queries);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The board reload against its target of 5 ms; the rest as plain figures.
    constexpr double kTargetMs = 5.0;
    // The map yields names in sorted order, so the printed lines come in a fixed order.
    for (const auto& [name, values] : samples()) {
        const double ms = median(values);
        // A ratio below 1 means the median is within the 5 ms target; 3.1 ms prints 0.620.
        if (name == "board_reload_10000")
            std::printf("bench task_queries_%s: ours %.2f ms, reference %.2f ms, ratio %.3f\n", name.c_str(), ms,
                        kTargetMs, ms / kTargetMs);
        else
            std::printf("bench task_queries_%s: %.2f ms\n", name.c_str(), ms);
    }
    timebase::Clock::setInstance(nullptr);
    return 0;
}
