/*
 * Drives the program in-process for offscreen benchmarks. The constructor sets up the application,
 * shows the window and begins the start-up; start() then pumps events until the start-up reports
 * Running, and timed() measures an action until the settled loop reports rest. The free functions
 * let a parent start this same binary with --child in a generated home and collect the figure
 * lines the child prints.
 */
#include "support/offscreen_run.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStyleFactory>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "core/host/host_services.h"
#include "core/theme/theme_applier.h"
#include "presentation/app/app_startup.h"
#include "support/generated_home.h"
#include "support/settled_loop.h"

namespace benchsupport {

struct OffscreenRun::Watch {
    testsupport::SettledLoop loop;
};

OffscreenRun::OffscreenRun(QApplication& app) : watch_(std::make_unique<Watch>()) {
    // The application the run needs before any widget; set up here.
    app.setApplicationName(QStringLiteral("morvik"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ThemeApplier::applyFont();
    window_ = std::make_unique<QWidget>();
    window_->resize(1024, 750);
    HostServices::install(window_.get(), nullptr);
    startup_ = AppStartup::begin(window_.get());
    // Never quit on the start-up's behalf.
    startup_->setQuitHandler([](int) {});
    window_->show();
}

OffscreenRun::~OffscreenRun() = default;

QWidget& OffscreenRun::window() { return *window_; }

bool OffscreenRun::start() {
    QElapsedTimer started;
    started.start();
    // Polls in 50 ms passes for up to 600,000 ms; Failed returns false at once.
    while (startup_->phase() != AppStartup::Phase::Running && started.elapsed() < 600'000) {
        if (startup_->phase() == AppStartup::Phase::Failed) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (startup_->phase() != AppStartup::Phase::Running) return false;
    // Two seconds of event handling after Running let the start-up's deferred work finish before
    // any measurement.
    idle(2000);
    return true;
}

double OffscreenRun::timed(const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    // rest receives the timer and the action's own nanoseconds; its nanosecond result is divided
    // by 1e6 to give milliseconds.
    return double(watch_->loop.rest(t, t.nsecsElapsed())) / 1e6;
}

void idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The 1 ms sleep between passes keeps the wait from spinning.
        QThread::usleep(1000);
    }
}

void figure(const std::string& name, double value) {
    std::printf("figure %s %.3f\n", name.c_str(), value);
    // stdout into a pipe is block-buffered, so each figure is flushed as soon as it is printed.
    std::fflush(stdout);
}

bool runChild(const QString& home, std::map<std::string, double>& figures) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/morvik-bench-bus");
    env.insert("XDG_DATA_HOME", dataHome(home));
    env.insert("XDG_CONFIG_HOME", QDir(home).filePath("config"));
    env.insert("XDG_CACHE_HOME", QDir(home).filePath("cache"));
    env.remove("MORVIK_BACKEND_URL");
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    // Waits up to an hour for the child; on a timeout it kills the child and reports failure.
    if (!p.waitForStarted(10'000) || !p.waitForFinished(3'600'000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // Only lines of exactly three space-separated parts that begin with figure count; a
        // repeated name keeps its last value.
        if (parts.size() == 3 && parts[0] == "figure") figures[parts[1].toStdString()] = parts[2].toDouble();
    }
    return p.exitCode() == 0 && !figures.empty();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

}  // namespace benchsupport
