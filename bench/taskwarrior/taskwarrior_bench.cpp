// The whole-process comparison with Taskwarrior: 10,000 events made from one
// seed, stored once in our encrypted database file and once imported into
// Taskwarrior, then the same three questions asked of both as a fresh
// process, each answered as JSON: the events tagged work, those due before
// tomorrow, and those tagged work and due before tomorrow. Ours is
// list_events (an event is due at its start); Taskwarrior's is
// `task +work export`, `task due.before:tomorrow export` and
// `task +work due.before:tomorrow export`. Only the query runs are timed;
// both answers to each question are checked to list the same events first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/config/app_config.h"
#include "data/models/task.h"
#include "data/models/task_store_conversion.h"
#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

// The calling process's environment, copied by run after the extra entries so each child also sees
// everything this process has.
extern char** environ;

namespace json = boost::json;

namespace {

// Fixed at 10,000 to match the _10000 in the result lines main prints.
constexpr int kEvents = 10'000;
// One seed, so every run draws the same values in the same order and both data sets come out equal
// from run to run.
constexpr unsigned kSeed = 20260415;

// Shared by data creation, the checks, the timed runs and the summary; ready turns true only after
// Taskwarrior's import succeeded.
struct Setup {
    QTemporaryDir dir;
    std::string database;
    std::string taskrc;
    std::string taskdata;
    bool ready = false;
};

// One instance for the process, so the temporary directory lasts until exit and is removed then
// unless kept.
Setup& setup() {
    static Setup s;
    return s;
}

// Absolute path of `name` inside the temporary directory.
std::string path(const QString& name) { return QDir(setup().dir.path()).filePath(name).toStdString(); }

// Runs `args` with `extraEnv` added, its output to `out` (a file path).
// The wall time in milliseconds, or a negative number when it failed.
double run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output is truncated into `out`, and its input comes from /dev/null so
    // no prompt can block the run.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Taken before the spawn, so the time covers process start, the query and the exit.
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // The p variant searches PATH, so "task" is found like a shell would find it.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    // A signal death or any non-zero exit counts as failure, which callers see as a negative time.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Points Taskwarrior at the generated configuration and data directory rather than the user's own.
std::vector<std::string> taskEnv() { return {"TASKRC=" + setup().taskrc, "TASKDATA=" + setup().taskdata}; }

// One question, asked of both.
struct Question {
    const char* name;
    std::vector<std::string> ourArgs;
    std::vector<std::string> taskFilter;
};

// A question's index here is the number passed to query and samples; the order must match the
// BENCHMARK_CAPTURE indices 0 to 2 and samples' three rows.
const std::vector<Question>& questions() {
    static const std::vector<Question> q{
        {"tag", {"--tag", "work"}, {"+work"}},
        {"due", {"--due-before-tomorrow"}, {"due.before:tomorrow"}},
        {"tag_due", {"--tag", "work", "--due-before-tomorrow"}, {"+work", "due.before:tomorrow"}},
    };
    return q;
}

// For tag_due this gives the program path, the database file, --tag, work and
// --due-before-tomorrow.
std::vector<std::string> ourCommand(const Question& q) {
    std::vector<std::string> args{MORVIK_LIST_EVENTS, setup().database};
    args.insert(args.end(), q.ourArgs.begin(), q.ourArgs.end());
    return args;
}

// For tag_due this gives task +work due.before:tomorrow export.
std::vector<std::string> taskCommand(const Question& q) {
    std::vector<std::string> args{"task"};
    args.insert(args.end(), q.taskFilter.begin(), q.taskFilter.end());
    args.emplace_back("export");
    return args;
}

// UTC time with no separators: year, month, day, a T, hour, minute, second and a trailing Z.
std::string twTime(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMddTHHmmssZ")).toStdString(); }

// Takes two draws and formats them as a version-4 UUID. The third group starts with 4 and the
// fourth gets its top bits from 0x8000. The result is 36 characters plus the terminator. Every
// call moves the generator on by two draws.
std::string uuidOf(std::mt19937_64& rng) {
    char text[37];
    const std::uint64_t a = rng(), b = rng();
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32), unsigned(a >> 16) & 0xffff,
                  unsigned(a) & 0xfff, unsigned(0x8000 | (b >> 48 & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

// Both data sets from one seed: the same names, tags and due moments.
void makeData() {
    auto& s = setup();
    // MORVIK_BENCH_KEEP=1 keeps the data sets for a look afterwards.
    if (qEnvironmentVariableIsSet("MORVIK_BENCH_KEEP")) {
        s.dir.setAutoRemove(false);
        std::fprintf(stderr, "taskwarrior_bench: data kept in %s\n", qPrintable(s.dir.path()));
    }
    // Names set once here and read by every later step through setup().
    s.database = path("parse_tarnvel.db");
    s.taskdata = path("task");
    s.taskrc = path("taskrc");
    QDir().mkpath(QString::fromStdString(s.taskdata));
    {
        std::ofstream rc(s.taskrc);
        // Non-interactive and read-only runs: no garbage collection rewriting
        // the data files, no hooks, no recurrence pass, no colour or notes.
        rc << "data.location=" << s.taskdata << "\n"
           << "confirmation=off\ngc=off\nhooks=off\nrecurrence=off\nverbose=nothing\ncolor=off\n"
           << "detection=off\njson.array=on\nnews.version=2.6.2\n";
    }

    // One generator feeds both data sets; each event takes its draws in a fixed order: due, three
    // tags, id, level, then the Taskwarrior uuid.
    std::mt19937_64 rng(kSeed);
    const QDateTime now = QDateTime::currentDateTime();
    // Created and modified times are this moment plus the event's index in seconds, the same on
    // both sides.
    const QDateTime entry = now.addDays(-200);
    // Each tag is kept independently when a draw is divisible by 3, so an event may carry none,
    // some or all.
    const char* tagNames[] = {"work", "live", "study"};
    docdb::Database::Options options;
    // The same codec and default password list_events opens the file with.
    options.codec = std::make_shared<docdb::XxteaCodec>(AppConfig().databasePassword);
    json::array imports;
    {
        // The database lives only in this block, so it is destroyed before any list_events run
        // opens the file.
        auto db = docdb::Database::open(s.database, std::move(options));
        auto store = db->store("task");
        db->transaction([&] {
            for (int i = 0; i < kEvents; ++i) {
                // The draw modulo 288,000 gives minutes, times 60 gives seconds, minus 8,640,000
                // shifts the range to 100 days either side of now; a draw of 144,000 gives now
                // itself.
                const QDateTime due = now.addSecs(qint64(rng() % (200 * 24 * 60)) * 60 - 100 * 24 * 3600);
                QStringList tags;
                json::array twTags;
                for (const char* tag : tagNames) {
                    if (rng() % 3 == 0) {
                        tags << QString::fromLatin1(tag);
                        twTags.emplace_back(tag);
                    }
                }
                // Unique per event, because the comparison matches events by name on our side and
                // by description on Taskwarrior's.
                const QString name = QStringLiteral("Event %1 of the benchmark").arg(i);
                TaskInit init;
                init.objectId = QString::fromStdString("local_" + uuidOf(rng));
                init.name = name;
                init.createdTime = entry.addSecs(i);
                init.updatedTime = entry.addSecs(i);
                // The start time is used as the due moment, since list_events filters on start.
                init.startTime = due;
                init.tags = tags;
                const Task task = Task::init(static_cast<TaskLevel>(rng() % 4), init);
                store.add(TaskStoreConversion::convertParseObjectToTarnvel(task));

                json::object t{{"uuid", uuidOf(rng)},
                               {"description", name.toStdString()},
                               {"status", "pending"},
                               {"entry", twTime(entry.addSecs(i))},
                               {"modified", twTime(entry.addSecs(i))},
                               {"due", twTime(due)}};
                if (!twTags.empty()) t["tags"] = std::move(twTags);
                imports.push_back(std::move(t));
            }
        });
    }
    {
        std::ofstream out(path("import.json"));
        out << json::serialize(imports);
    }
    // A failed import leaves ready false, so the checks are skipped, the timed runs report an
    // error and main prints skipped lines.
    if (run({"task", "import", path("import.json")}, taskEnv(), path("import.out")) < 0) {
        std::fprintf(stderr, "taskwarrior_bench: `task import` failed (is taskwarrior installed?)\n");
        return;
    }
    s.ready = true;
}

// Returns an empty set when the file does not parse or is not an array. Entries without a string
// at `key` are skipped, and equal names collapse into one.
std::set<std::string> listed(const std::string& file, const char* key) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> names;
    boost::system::error_code ec;
    const json::value v = json::parse(text.str(), ec);
    if (ec || !v.is_array()) return names;
    for (const auto& e : v.get_array()) {
        if (const auto* o = e.if_object(); o && o->contains(key) && o->at(key).is_string())
            names.insert(std::string(o->at(key).get_string()));
    }
    return names;
}

// The two answers to `q` name the same events, and some.
bool sameAnswers(const Question& q) {
    // Our run adds no environment entries; Taskwarrior's gets its configuration and data paths.
    if (run(ourCommand(q), {}, path("ours.json")) < 0 || run(taskCommand(q), taskEnv(), path("theirs.json")) < 0)
        return false;
    const auto ours = listed(path("ours.json"), "name");
    const auto theirs = listed(path("theirs.json"), "description");
    std::fprintf(stderr, "taskwarrior_bench %s: ours lists %zu events, Taskwarrior %zu\n", q.name, ours.size(),
                 theirs.size());
    // An empty answer on our side fails, so a question matching nothing cannot pass as equal.
    return !ours.empty() && ours == theirs;
}

// Per question, ours and Taskwarrior's.
std::vector<double>& samples(std::size_t question, bool ours) {
    // Three questions by two sides, with index 1 ours and 0 Taskwarrior's; static, so main reads
    // the times after the benchmarks end.
    static std::vector<double> s[3][2];
    return s[question][ours ? 1 : 0];
}

void query(benchmark::State& state, std::size_t question, bool ours) {
    if (!setup().ready) {
        state.SkipWithError("no data");
        return;
    }
    const Question& q = questions()[question];
    for (auto _ : state) {
        // The answer goes to /dev/null, so only the child's own run is timed and nothing is
        // parsed.
        const double ms = ours ? run(ourCommand(q), {}, "/dev/null") : run(taskCommand(q), taskEnv(), "/dev/null");
        if (ms < 0) {
            state.SkipWithError("the query failed");
            return;
        }
        samples(question, ours).push_back(ms);
        // Given in seconds under UseManualTime, so the library reports the child's wall time
        // rather than the loop's.
        state.SetIterationTime(ms / 1000.0);
    }
}
// Arguments after the name are the question index and whether the run is ours; each runs exactly
// 15 times.
BENCHMARK_CAPTURE(query, tag_ours, 0, true)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, tag_taskwarrior, 0, false)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, due_ours, 1, true)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, due_taskwarrior, 1, false)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, tag_due_ours, 2, true)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, tag_due_taskwarrior, 2, false)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The upper middle for an even count; with 15 samples this is index 7, the eighth smallest.
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before the library reads its flags, so every invocation builds the data and runs the
    // import.
    makeData();
    for (const Question& q : questions()) {
        // A difference on any question stops the program with status 1 before anything is timed.
        if (setup().ready && !sameAnswers(q)) {
            std::fprintf(stderr, "taskwarrior_bench %s: the two answers differ; no comparison\n", q.name);
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (std::size_t i = 0; i < questions().size(); ++i) {
        const char* name = questions()[i].name;
        if (!setup().ready) {
            std::printf("bench taskwarrior_%s_10000: skipped (taskwarrior is not installed)\n", name);
            continue;
        }
        const double ours = median(samples(i, true));
        const double theirs = median(samples(i, false));
        // A ratio below 1 means ours was faster; it prints 0.0 when Taskwarrior has no times, such
        // as when its benchmarks were filtered out.
        std::printf("bench taskwarrior_%s_10000: ours %.1f ms, reference %.1f ms, ratio %.3f\n", name, ours, theirs,
                    theirs > 0 ? ours / theirs : 0.0);
    }
    return 0;
}
