// The whole program's start-up, offscreen: from starting the host binary to
// its first shown frame of the desktop layout (the board with its rows
// painted), with an empty profile and with databases of 10,000 and 100,000
// events; the resident memory after 5 s of idling; and the quit (from the
// quit to the process being gone). Each start of the program is paired with
// a start of a bare Qt Widgets window built in the same tree, so the ratio
// holds on a loaded machine. The program reports itself
// (MORVIK_EXIT_AFTER_FIRST_FRAME); the times are taken here, from the
// process start to that report.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"
#include "kvstore/container.h"

namespace json = boost::json;

namespace {

constexpr int kRuns = 5;
constexpr int kIdleMs = 5000;
constexpr double kEmptyTargetMs = 300;
constexpr double kLargeTargetMs = 1200;
constexpr double kIdleTargetMb = 80;

struct Sample {
    double firstFrameMs = 0;
    double rssMb = 0;
    double quitMs = 0;
    double referenceMs = 0;
};

std::map<std::string, std::vector<Sample>>& samples() {
    static std::map<std::string, std::vector<Sample>> s;
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString dataDir(const QTemporaryDir& home) { return QDir(home.path()).filePath("data/morvik"); }

// A returning user's installation with `count` events in the database file.
void fillHome(const QTemporaryDir& home, int count) {
    const QString data = dataDir(home);
    QDir().mkpath(QDir(data).filePath("parse"));
    {
        auto settings = kvstore::Container::open(data, "settings");
        for (const char* key : {"agree_privacy_protocol", "created_task_sample", "created_morning_evening_reminder"})
            settings->write(key, true);
    }
    docdb::Database::Options options;
    options.codec = std::make_shared<docdb::XxteaCodec>(QStringLiteral("kbwQT4816"));
    auto db = docdb::Database::open(QDir(data).filePath("parse/parse_tarnvel.db").toStdString(), options);
    auto store = db->store("task");
    const qint64 base = 1'776'240'000'000;  // April 2026
    const char* rules[] = {"", "", "", "FREQ=DAILY;INTERVAL=1", "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=1", "", "", ""};
    db->transaction([&] {
        for (int i = 0; i < count; ++i) {
            const qint64 start = base + (qint64(i % 200) - 100) * 3600 * 1000;
            store.add(json::object{{"objectId", "local_bench_" + std::to_string(i)},
                                   {"name", "Event number " + std::to_string(i)},
                                   {"picture", ""},
                                   {"note", "a short note about the event"},
                                   {"createdTime", base - i * 1000},
                                   {"updateTime", base - (i * 7919 % 10007) * 1000},
                                   {"actionDate", base},
                                   {"reminder", 0},
                                   {"completedDates", json::array{}},
                                   {"sortIndex", i % 97},
                                   {"level", i % 4},
                                   {"startTime", start},
                                   {"endTime", start + 3600 * 1000},
                                   {"isAllDay", false},
                                   {"repeatRule", rules[i % 8]},
                                   {"tags", json::array{i % 3 ? "work" : "live"}},
                                   {"tomatoes", json::array{}},
                                   {"test", false},
                                   {"deleted", false},
                                   {"pinned", i % 40 == 0}});
        }
    });
}

QProcessEnvironment offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/morvik-bench-bus");
    return env;
}

// One start of the bare window: the time to its first frame, 0 on failure.
double referenceOnce() {
    QProcess p;
    p.setProcessEnvironment(offscreen());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(MORVIK_REFERENCE_BIN), {});
    if (!p.waitForStarted(10000)) return 0;
    QByteArray seen;
    double ms = 0;
    while (!ms && p.state() != QProcess::NotRunning && t.elapsed() < 30000) {
        p.waitForReadyRead(100);
        seen += p.readAllStandardOutput();
        if (seen.contains("reference first frame:")) ms = double(t.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return ms;
}

// One start of the program in `home`; false when it did not report.
bool runOnce(const QTemporaryDir& home, Sample& out) {
    QProcess p;
    QProcessEnvironment env = offscreen();
    env.insert("XDG_DATA_HOME", QDir(home.path()).filePath("data"));
    env.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath("config"));
    env.insert("XDG_CACHE_HOME", QDir(home.path()).filePath("cache"));
    env.insert("MORVIK_EXIT_AFTER_FIRST_FRAME", "1");
    env.insert("MORVIK_IDLE_MS", QString::number(kIdleMs));
    env.remove("MORVIK_BACKEND_URL");
    // No desktop session (see offscreen()): the program must not wait for one.
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(MORVIK_HOST_BIN), {});
    if (!p.waitForStarted(10000)) return false;
    QByteArray seen;
    bool frame = false;
    while (!frame && p.state() != QProcess::NotRunning && t.elapsed() < 60000) {
        p.waitForReadyRead(100);
        seen += p.readAllStandardOutput();
        if (seen.contains("morvik first frame:")) {
            out.firstFrameMs = double(t.nsecsElapsed()) / 1e6;
            frame = true;
        }
    }
    // The program reports its memory right before it quits.
    QElapsedTimer quit;
    while (frame && !seen.contains("morvik idle rss:") && p.state() != QProcess::NotRunning && t.elapsed() < 90000) {
        p.waitForReadyRead(20);
        seen += p.readAllStandardOutput();
    }
    quit.start();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    out.quitMs = double(quit.nsecsElapsed()) / 1e6;
    seen += p.readAllStandardOutput();
    const int at = seen.indexOf("morvik idle rss:");
    if (!frame || at < 0) {
        std::fprintf(stderr, "startup_bench: no report from the program: %s\n", seen.constData());
        return false;
    }
    out.rssMb = seen.mid(at + 16).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return true;
}

void startUp(benchmark::State& state, int events) {
    const std::string name = events >= 100'000 ? "100k" : events ? "10k" : "empty";
    std::unique_ptr<QTemporaryDir> large;
    if (events) {
        large = std::make_unique<QTemporaryDir>();
        fillHome(*large, events);
    }
    for (auto _ : state) {
        // An empty profile is a fresh installation every time.
        std::unique_ptr<QTemporaryDir> fresh;
        if (!events) fresh = std::make_unique<QTemporaryDir>();
        Sample s;
        s.referenceMs = referenceOnce();
        if (!runOnce(events ? *large : *fresh, s)) {
            state.SkipWithError("the program gave no report");
            return;
        }
        samples()[name].push_back(s);
        state.SetIterationTime(s.firstFrameMs / 1000.0);
    }
}
BENCHMARK_CAPTURE(startUp, empty, 0)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUp, events_10k, 10'000)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUp, events_100k, 100'000)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void report(const char* name, double ours, double reference, const char* unit) {
    std::printf("bench %s: ours %.1f %s, reference %.0f %s, ratio %.2f\n", name, ours, unit, reference, unit,
                reference > 0 ? ours / reference : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // For profiling a start by hand: MORVIK_BENCH_MAKE_HOME=<dir> <events> fills
    // <dir> as the runs' home (XDG_DATA_HOME=<dir>/data) and ends.
    if (qEnvironmentVariableIsSet("MORVIK_BENCH_MAKE_HOME") && argc > 1) {
        QTemporaryDir home(qEnvironmentVariable("MORVIK_BENCH_MAKE_HOME") + QStringLiteral("/XXXXXX"));
        home.setAutoRemove(false);
        fillHome(home, std::atoi(argv[1]));
        std::printf("%s\n", qPrintable(home.path()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto figure = [](const std::string& name, double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : samples()[name]) v.push_back(s.*field);
        return median(v);
    };
    for (const char* name : {"empty", "10k", "100k"}) {
        if (samples()[name].empty()) continue;
        const double ours = figure(name, &Sample::firstFrameMs);
        const double reference = figure(name, &Sample::referenceMs);
        std::printf("bench startup_first_frame_%s: ours %.0f ms, reference %.0f ms, ratio %.2f\n", name, ours,
                    reference, reference > 0 ? ours / reference : 0.0);
    }
    for (const char* name : {"empty", "10k", "100k"}) {
        if (!samples()[name].empty())
            std::printf("bench startup_idle_rss_%s: %.1f MB\n", name, figure(name, &Sample::rssMb));
    }
    if (!samples()["100k"].empty()) std::printf("bench quit_100k: %.0f ms\n", figure("100k", &Sample::quitMs));
    // The earlier figures, against their fixed targets.
    if (!samples()["empty"].empty()) {
        report("startup_first_frame_empty_target", figure("empty", &Sample::firstFrameMs), kEmptyTargetMs, "ms");
        report("startup_idle_rss_empty_target", figure("empty", &Sample::rssMb), kIdleTargetMb, "MB");
    }
    if (!samples()["100k"].empty()) {
        report("startup_first_frame_100k_events", figure("100k", &Sample::firstFrameMs), kLargeTargetMs, "ms");
        std::printf("bench startup_idle_rss_100k_events: %.1f MB\n", figure("100k", &Sample::rssMb));
    }
    return 0;
}
