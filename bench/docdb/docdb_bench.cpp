// Opening, committing and compacting the encrypted database file with
// realistic event records, against the floor of the same lines through
// Base64 decoding, XXTEA decryption and JSON parsing alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

namespace json = boost::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kPassword = "kbwQT4816";

// The codec is built on the first call and then shared, so every open, encode and decode in this
// program uses one instance keyed by the same password.
std::shared_ptr<const docdb::LineCodec> codec() {
    static auto c = std::make_shared<docdb::XxteaCodec>(std::string_view(kPassword));
    return c;
}

fs::path benchDir() {
    // The directory is created once per process and named after the process id, so two runs at the
    // same time do not share files; main removes it at the end.
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("morvik-docdb-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// An event record as the event manager stores it (about 600 bytes of JSON).
json::value eventRecord(int i) {
    // Each record is 3,600,000 ms after the one before it: record 2 has createdTime equal to the
    // base plus 7,200,000, and updateTime 120,000 later.
    const std::int64_t t = 1767225600000LL + static_cast<std::int64_t>(i) * 3'600'000LL;
    char id[64];
    // The hex part grows with i and the two-digit suffix is i % 100, so record 5 gets 5e7a0005
    // with suffix 05.
    std::snprintf(id, sizeof id, "local_%08x-1d2e-11f1-9a3b-0242ac1200%02d", 0x5e7a0000u + unsigned(i), i % 100);
    return json::object{
        {"objectId", id},
        {"createdAt", nullptr},
        {"updatedAt", nullptr},
        {"name", "Prepare the quarterly review slides 准备季度汇报 #" + std::to_string(i)},
        {"picture", ""},
        {"note",
         "Collect the figures from the team, check last quarter's open points, book the meeting room "
         "and send the agenda the day before. 记得带上投影转接头。"},
        {"createdTime", t},
        {"updateTime", t + 120'000},
        {"actionDate", i % 3 == 0 ? json::value(t + 90'000) : json::value(nullptr)},
        {"reminder", i % 11},
        {"completedDates", i % 4 == 0 ? json::array{"2026-01-02", "2026-01-03"} : json::array{}},
        {"sortIndex", i % 37},
        {"level", i % 4},
        {"startTime", t + 300'000},
        {"endTime", t + 3'900'000},
        {"isAllDay", i % 9 == 0},
        {"repeatRule", i % 5 == 0 ? "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE" : ""},
        {"tags", json::array{"工作", "study"}},
        {"tomatoes", json::array{}},
        {"test", false},
        {"deleted", false},
        {"pinned", i % 13 == 0},
    };
}

std::string databaseFile(int records) {
    // Each record count gets its own subdirectory. The file is built only if it is absent, so
    // BM_Open, BM_Floor and BM_Compact reuse it, and main builds both files before any benchmark
    // times anything.
    const fs::path path = benchDir() / ("events-" + std::to_string(records)) / "parse_tarnvel.db";
    if (!fs::exists(path)) {
        auto db = docdb::Database::open(path.string(), {codec(), 1});
        docdb::Store tasks = db->store("task");
        // All records go into one transaction.
        db->transaction([&] {
            for (int i = 0; i < records; ++i) tasks.add(eventRecord(i));
        });
    }
    return path.string();
}

std::vector<std::string> fileLines(const std::string& path) {
    // Binary mode leaves any carriage return on the line, and getline splits only on newlines.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(std::move(line));
    return lines;
}

// Each benchmark adds one hand-measured time per iteration under its own name, and main prints the
// medians once all benchmarks have run.
std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> s;
    return s;
}

// The vector is taken by value, so sorting does not reorder the stored samples. With an even count
// the upper middle is used: 4 samples give index 2.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Open(benchmark::State& state) {
    const std::string path = databaseFile(static_cast<int>(state.range(0)));
    auto& out = samples()["open_" + std::to_string(state.range(0))];
    for (auto _ : state) {
        const auto start = Clock::now();
        auto db = docdb::Database::open(path, {codec(), 1});
        // The sample ends before the pause, so closing the database is counted neither in the
        // sample nor in the framework's time.
        benchmark::DoNotOptimize(db.get());
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

// The floor: decoding and parsing every record line, nothing else.
void BM_Floor(benchmark::State& state) {
    const std::vector<std::string> lines = fileLines(databaseFile(static_cast<int>(state.range(0))));
    auto& out = samples()["floor_" + std::to_string(state.range(0))];
    std::string plain;
    json::parser parser;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<json::value> values;
        values.reserve(lines.size());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Any line that fails to decode aborts the run rather than producing a floor that is
            // too low.
            if (!codec()->decode(lines[i], plain)) std::abort();
            // One parser is reused for every line. Reset clears the previous document, and release
            // hands the value over.
            parser.reset();
            parser.write(plain.data(), plain.size());
            values.push_back(parser.release());
        }
        benchmark::DoNotOptimize(values.data());
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Freeing the parsed values is paused, so each iteration starts with an empty, unreserved
        // vector.
        state.PauseTiming();
        values.clear();
        values.shrink_to_fit();
        state.ResumeTiming();
    }
}

void BM_CommitUpdate(benchmark::State& state) {
    const fs::path path = benchDir() / "commit" / "parse_tarnvel.db";
    auto db = docdb::Database::open(path.string(), {codec(), 1});
    docdb::Store tasks = db->store("task");
    // The commit database lives in its own directory. It is filled with 10,000 records only when
    // empty, so a second open in the same run adds nothing.
    if (tasks.count() == 0) {
        db->transaction([&] {
            for (int i = 0; i < 10'000; ++i) tasks.add(eventRecord(i));
        });
    }
    auto& out = samples()["commit_update"];
    auto& ref = samples()["write_sync"];
    // The reference: the same number of bytes appended and synced by hand.
    const int rawFd = ::open((path.parent_path() / "raw.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The reference line is as long as one encoded record plus one byte for the newline, so both
    // sides append about the same number of bytes.
    const std::string rawLine(codec()->encode(json::serialize(eventRecord(0))).size() + 1, 'x');
    int round = 0;
    for (auto _ : state) {
        json::value v = eventRecord(round % 10'000);
        // Setting sortIndex to the round number makes every put store a different record.
        v.get_object()["sortIndex"] = round;
        const auto start = Clock::now();
        // Keys cycle through 1 to 10,000: round 0 writes key 1, round 9,999 writes key 10,000, and
        // round 10,000 writes key 1 again.
        tasks.put(docdb::RecordKey(std::int64_t(1 + round % 10'000)), std::move(v));
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        const auto rawStart = Clock::now();
        // The raw write and sync run while the framework's timing is paused, but their time is
        // recorded as the reference sample.
        if (::write(rawFd, rawLine.data(), rawLine.size()) < 0 || ::fdatasync(rawFd) != 0) std::abort();
        ref.push_back(std::chrono::duration<double, std::milli>(Clock::now() - rawStart).count());
        state.ResumeTiming();
        ++round;
    }
    ::close(rawFd);
}

void BM_Compact(benchmark::State& state) {
    auto db = docdb::Database::open(databaseFile(static_cast<int>(state.range(0))), {codec(), 1});
    auto& out = samples()["compact_" + std::to_string(state.range(0))];
    for (auto _ : state) {
        const auto start = Clock::now();
        // Compaction runs again and again on the same open database, and a false result aborts the
        // run.
        if (!db->compact()) std::abort();
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}

// Fixed iteration counts fix how many samples each median is taken over: 7 for open and floor, 500
// for commits, 5 for compaction.
BENCHMARK(BM_Open)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Floor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CommitUpdate)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_Compact)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // Only a line that begins with the field matters. For "VmRSS:\t 12345 kB", the text after
        // the colon is "\t 12345 kB", and stol skips the whitespace and stops at the space, giving
        // 12345. A missing field gives 0.
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
    }
    return 0;
}

// Run in a fresh process: resident memory of the open database.
int measureMemory(const std::string& path) {
    const long before = statusKb("VmRSS:");
    auto db = docdb::Database::open(path, {codec(), 1});
    // The difference counts only what the open added. VmHWM is the high-water mark for the whole
    // process, start-up included.
    const long after = statusKb("VmRSS:");
    const long peak = statusKb("VmHWM:");
    std::printf("%ld %ld\n", after - before, peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The memory mode returns before the benchmark library is initialised, so the child process
    // only opens the file.
    if (argc == 3 && std::string(argv[1]) == "--memory") return measureMemory(argv[2]);
    const std::string path100k = databaseFile(100'000);
    databaseFile(10'000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // When the reference median is 0, the ratio is printed as 0 instead of dividing.
    auto compare = [](const std::string& name, const std::string& ours, const std::string& ref) {
        const double o = median(samples()[ours]);
        const double r = median(samples()[ref]);
        std::printf("bench %s: ours %.1f ms, reference %.1f ms, ratio %.2f\n", name.c_str(), o, r, r > 0 ? o / r : 0);
    };
    compare("docdb_open_10000", "open_10000", "floor_10000");
    compare("docdb_open_100000", "open_100000", "floor_100000");

    const double fileMb = static_cast<double>(fs::file_size(path100k)) / (1024.0 * 1024.0);
    // The program runs itself in a fresh process, so the resident memory measured there does not
    // include what the benchmarks allocated in this one.
    std::string command = std::string(argv[0]) + " --memory " + path100k;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        long rssKb = 0, peakKb = 0;
        if (std::fscanf(p, "%ld %ld", &rssKb, &peakKb) == 2) {
            std::printf("bench docdb_open_100000_resident: ours %.1f MB, reference %.1f MB, ratio %.2f\n",
                        rssKb / 1024.0, fileMb, rssKb / 1024.0 / fileMb);
            std::printf("bench docdb_open_100000_peak_resident: %.1f MB\n", peakKb / 1024.0);
        }
        ::pclose(p);
    }
    std::printf("bench docdb_file_100000: %.1f MB\n", fileMb);
    {
        const double o = median(samples()["commit_update"]);
        const double r = median(samples()["write_sync"]);
        std::printf("bench docdb_commit_update_median: ours %.3f ms, reference %.3f ms, ratio %.2f\n", o, r,
                    r > 0 ? o / r : 0);
    }
    std::printf("bench docdb_compact_100000: %.1f ms\n", median(samples()["compact_100000"]));
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing at exit.
    fs::remove_all(benchDir(), ec);
    return 0;
}
