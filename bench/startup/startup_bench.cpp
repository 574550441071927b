// The whole program's start-up, offscreen: from starting the host binary to
// its first shown frame of the desktop layout (the board with its rows
// painted), with an empty profile and with databases of 10,000 and 100,000
// events; the resident memory after 5 s of idling; and the quit (from the
// quit to the process being gone). Each start of the program is paired with
// a start of a bare Qt Widgets window built in the same tree, as a reference
// line for a loaded machine. The program reports itself
// (MORVIK_EXIT_AFTER_FIRST_FRAME); the times are taken here, from the
// process start to that report.
//
// To weigh one build against another, name their programs:
//   MORVIK_BENCH_HOSTS=before=/a/bin/morvik,after=/b/bin/morvik startup_bench
// Each iteration then starts every one of them, in turn, on the same home,
// and each is reported with its paired difference to the one named before
// it. MORVIK_BENCH_RUNS (default 5) and MORVIK_BENCH_IDLE_MS (default 5000)
// set the iterations per size and the idle time before the memory is read.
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

// The goals per size: first frame and idle memory.
struct Goal {
    const char* size;
    double firstFrameMs;
    double idleMb;
};
constexpr Goal kGoals[] = {{"empty", 100, 60}, {"10k", 200, 110}, {"100k", 600, 310}};

struct Host {
    std::string label;
    QString path;
};

std::vector<Host>& hosts() {
    static std::vector<Host> h;
    return h;
}

int idleMs() {
    return qEnvironmentVariableIsSet("MORVIK_BENCH_IDLE_MS") ? qEnvironmentVariableIntValue("MORVIK_BENCH_IDLE_MS")
                                                             : 5000;
}

struct Sample {
    double firstFrameMs = 0;
    double rssMb = 0;
    double quitMs = 0;
    double referenceMs = 0;
};

// Per size, per host, one sample an iteration.
std::map<std::string, std::vector<std::vector<Sample>>>& samples() {
    static std::map<std::string, std::vector<std::vector<Sample>>> s;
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

// One start of the program `host` in `home`; false when it did not report.
bool runOnce(const QString& host, const QTemporaryDir& home, Sample& out) {
    QProcess p;
    QProcessEnvironment env = offscreen();
    env.insert("XDG_DATA_HOME", QDir(home.path()).filePath("data"));
    env.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath("config"));
    env.insert("XDG_CACHE_HOME", QDir(home.path()).filePath("cache"));
    env.insert("MORVIK_EXIT_AFTER_FIRST_FRAME", "1");
    env.insert("MORVIK_IDLE_MS", QString::number(idleMs()));
    env.remove("MORVIK_BACKEND_URL");
    // No desktop session (see offscreen()): the program must not wait for one.
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(host, {});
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
    int iteration = 0;
    for (auto _ : state) {
        std::vector<Sample> round(hosts().size());
        // Each host starts first as often as it starts last.
        for (size_t k = 0; k < hosts().size(); ++k) {
            const size_t i = (k + iteration) % hosts().size();
            // An empty profile is a fresh installation every time.
            std::unique_ptr<QTemporaryDir> fresh;
            if (!events) fresh = std::make_unique<QTemporaryDir>();
            round[i].referenceMs = referenceOnce();
            if (!runOnce(hosts()[i].path, events ? *large : *fresh, round[i])) {
                state.SkipWithError("the program gave no report");
                return;
            }
        }
        ++iteration;
        samples()[name].push_back(round);
        state.SetIterationTime(round.front().firstFrameMs / 1000.0);
    }
}

void report(const char* name, double ours, double reference, const char* unit) {
    std::printf("bench %s: ours %.1f %s, reference %.0f %s, ratio %.2f\n", name, ours, unit, reference, unit,
                reference > 0 ? ours / reference : 0.0);
}

// The median of `field` over the iterations of `size` for host `h`.
double figure(const std::string& size, size_t h, double Sample::*field) {
    std::vector<double> v;
    for (const auto& round : samples()[size]) v.push_back(round[h].*field);
    return median(v);
}

// The median of the paired differences host `a` minus host `b`.
double pairedDifference(const std::string& size, size_t a, size_t b, double Sample::*field) {
    std::vector<double> v;
    for (const auto& round : samples()[size]) v.push_back(round[a].*field - round[b].*field);
    return median(v);
}

void printFigures() {
    const bool several = hosts().size() > 1;
    for (size_t h = 0; h < hosts().size(); ++h) {
        const std::string suffix = several ? "_" + hosts()[h].label : "";
        for (const Goal& goal : kGoals) {
            if (samples()[goal.size].empty()) continue;
            const double ours = figure(goal.size, h, &Sample::firstFrameMs);
            // The bare window: a reference line, not a goal.
            const double reference = figure(goal.size, h, &Sample::referenceMs);
            std::printf("bench startup_first_frame_%s%s: ours %.0f ms, reference %.0f ms, ratio %.2f\n", goal.size,
                        suffix.c_str(), ours, reference, reference > 0 ? ours / reference : 0.0);
        }
        for (const Goal& goal : kGoals) {
            if (samples()[goal.size].empty()) continue;
            report(("startup_first_frame_" + std::string(goal.size) + suffix + "_goal").c_str(),
                   figure(goal.size, h, &Sample::firstFrameMs), goal.firstFrameMs, "ms");
            report(("startup_idle_rss_" + std::string(goal.size) + suffix + "_goal").c_str(),
                   figure(goal.size, h, &Sample::rssMb), goal.idleMb, "MB");
        }
        if (!samples()["100k"].empty())
            std::printf("bench quit_100k%s: %.0f ms\n", suffix.c_str(), figure("100k", h, &Sample::quitMs));
    }
    // Each against the one before it, and the last against the first.
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t h = 1; h < hosts().size(); ++h) pairs.push_back({h, h - 1});
    if (hosts().size() > 2) pairs.push_back({hosts().size() - 1, 0});
    for (const auto& [a, b] : pairs) {
        for (const Goal& goal : kGoals) {
            const auto& rounds = samples()[goal.size];
            if (rounds.empty()) continue;
            std::printf(
                "bench startup_%s_%s_minus_%s: first frame %+.1f ms, idle memory %+.1f MB (median of %zu pairs)\n",
                goal.size, hosts()[a].label.c_str(), hosts()[b].label.c_str(),
                pairedDifference(goal.size, a, b, &Sample::firstFrameMs),
                pairedDifference(goal.size, a, b, &Sample::rssMb), rounds.size());
        }
    }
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
    for (const QString& entry : qEnvironmentVariable("MORVIK_BENCH_HOSTS").split(',', Qt::SkipEmptyParts)) {
        const qsizetype at = entry.indexOf('=');
        if (at <= 0) {
            std::fprintf(stderr, "startup_bench: MORVIK_BENCH_HOSTS takes label=path,...; not %s\n", qPrintable(entry));
            return 2;
        }
        hosts().push_back({entry.left(at).toStdString(), entry.mid(at + 1)});
    }
    if (hosts().empty()) hosts().push_back({"ours", QStringLiteral(MORVIK_HOST_BIN)});
    const int runs = qEnvironmentVariableIsSet("MORVIK_BENCH_RUNS") ? qEnvironmentVariableIntValue("MORVIK_BENCH_RUNS")
                                                                    : 5;
    for (const auto& [name, events] :
         {std::pair{"empty", 0}, std::pair{"events_10k", 10'000}, std::pair{"events_100k", 100'000}})
        benchmark::RegisterBenchmark((std::string("startUp/") + name).c_str(), startUp, events)
            ->Iterations(runs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
