// The real pages of the desktop layout, offscreen, on generated homes of
// 10,000 and 100,000 events (5,000 focus periods, 365 daily summaries, 500
// notes): every rail page on its first and on a later open, the statistics
// page, the focus-period list, the calendar's views and steps, the theme
// switch, and the resident memory at start and after every page was shown.
//
// Each home is measured in child processes of this program (the
// application's state is process-wide), started as the host starts the
// library: the window, the start-up, the root. An action's time runs from
// the call that a click would make to the window being settled: every event
// it caused handled and the frame painted. Beside each figure stands a
// reference from the same run: a bare Qt Widgets page of 60 labels switched
// into view and painted in the same window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/theme/theme_applier.h"
#include "core/theme/theme_controller.h"
#include "core/utils/process_memory.h"
#include "hostabi/local_zone.h"
#include "presentation/app/app.h"
#include "presentation/app/app_startup.h"
#include "presentation/pages/calendar/calendar_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/statistics/statistics_page.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "support/generated_home.h"
#include "support/offscreen_run.h"
#include "support/settled_loop.h"

namespace {

using benchsupport::figure;
using benchsupport::idle;
using benchsupport::median;

constexpr int kDataNavigator = 99906;

const char* const kPageNames[] = {"board", "tomato", "calendar", "schedule", "notes", "task_list", "data", "me"};

testsupport::SettledLoop* settled = nullptr;

// Runs `action`, then every event it caused and what the end of its
// animations caused; the milliseconds from the start of the action to the
// end of its last event. Timers due later (a clock's tick) are not waited for.
double timed(const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    return double(settled->rest(t, t.nsecsElapsed())) / 1e6;
}

// One run in this process, in the home XDG_DATA_HOME points at.
int runChild(int argc, char** argv) {
    // As the host does before anything else.
    hostabi::pinLocalZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvik"));
    testsupport::SettledLoop settledLoop;
    settled = &settledLoop;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ThemeApplier::applyFont();
    QWidget window;
    window.resize(1024, 750);
    HostServices::install(&window, nullptr);
    AppStartup* startup = AppStartup::begin(&window);
    // Never quit on the start-up's behalf.
    startup->setQuitHandler([](int) {});
    window.show();
    QElapsedTimer started;
    started.start();
    while (startup->phase() != AppStartup::Phase::Running && started.elapsed() < 600'000) {
        if (startup->phase() == AppStartup::Phase::Failed) {
            std::fprintf(stderr, "pages_bench: the start-up failed\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (startup->phase() != AppStartup::Phase::Running) return 1;
    idle(2000);
    figure("rss_start", double(processmemory::residentKb()) / 1024.0);

    // The reference: a bare page switched into view in the same window.
    {
        auto* stack = startup->app() ? qobject_cast<QStackedWidget*>(startup->app()->parentWidget()) : nullptr;
        if (!stack) {
            std::fprintf(stderr, "pages_bench: no page stack under the root\n");
            return 1;
        }
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        for (int i = 0; i < 60; ++i) column->addWidget(new QLabel(QStringLiteral("Reference row %1").arg(i)));
        stack->addWidget(page);
        QWidget* before = stack->currentWidget();
        std::vector<double> v;
        for (int i = 0; i < 5; ++i) {
            v.push_back(timed([&] { stack->setCurrentWidget(page); }));
            timed([&] { stack->setCurrentWidget(before); });
        }
        std::sort(v.begin(), v.end());
        figure("reference", v[v.size() / 2]);
        stack->removeWidget(page);
        delete page;
    }

    MainTabController& tabs = MainTabController::self();
    const int order[] = {MainTabController::kTomato, MainTabController::kCalendar, MainTabController::kSchedule,
                         MainTabController::kNote,   MainTabController::kTaskList, MainTabController::kData,
                         MainTabController::kMe,     MainTabController::kBoard};
    for (int page : order) figure(std::string("first_") + kPageNames[page], timed([&] { tabs.jumpToTab(page); }));
    for (int page : order) figure(std::string("again_") + kPageNames[page], timed([&] { tabs.jumpToTab(page); }));

    // The statistics page and the focus list, each opened from the data tab.
    timed([&] { tabs.jumpToTab(MainTabController::kData); });
    figure("statistics", timed([] { AppGetNavigation::to2([] { return new StatisticsPage; }, kDataNavigator); }));
    timed([] { AppGetNavigation::back2(); });
    figure("focus_list", timed([] { AppGetNavigation::to2([] { return new TomatoListPage; }, kDataNavigator); }));
    timed([] { AppGetNavigation::back2(); });

    // The calendar: each view, then steps forward and back.
    timed([&] { tabs.jumpToTab(MainTabController::kCalendar); });
    auto* calendar = window.findChild<CalendarPage*>();
    if (calendar) {
        auto steps = [&](const char* name) {
            std::vector<double> v;
            for (int step : {1, 1, -1, -1}) v.push_back(timed([&] { calendar->step(step); }));
            std::sort(v.begin(), v.end());
            figure(name, (v[1] + v[2]) / 2);
        };
        figure("calendar_week_view", timed([&] { calendar->setView(CalendarPage::View::Week); }));
        steps("calendar_week_step");
        figure("calendar_month_view", timed([&] { calendar->setView(CalendarPage::View::Month); }));
        steps("calendar_month_step");
    }

    // The theme, on the board.
    timed([&] { tabs.jumpToTab(MainTabController::kBoard); });
    if (ThemeController* theme = Get::find<ThemeController>()) {
        figure("theme_dark", timed([&] { theme->setThemeMode(ThemeController::Mode::dark); }));
        figure("theme_light", timed([&] { theme->setThemeMode(ThemeController::Mode::light); }));
    }
    idle(1000);
    figure("rss_after_pages", double(processmemory::residentKb()) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    // For profiling by hand: --make-home <dir> <events> fills <dir> (run the
    // program with XDG_DATA_HOME=<dir>/data) and ends.
    if (argc > 3 && std::string(argv[1]) == "--make-home") {
        benchsupport::makeHome(QString::fromLocal8Bit(argv[2]), benchsupport::standardMix(std::atoi(argv[3])));
        return 0;
    }
    // MORVIK_BENCH_PAGES_SIZES (default "10000,100000") and
    // MORVIK_BENCH_PAGES_RUNS (default 3) narrow a run by hand.
    QList<int> sizes{10'000, 100'000};
    if (qEnvironmentVariableIsSet("MORVIK_BENCH_PAGES_SIZES")) {
        sizes.clear();
        for (const QString& s : qEnvironmentVariable("MORVIK_BENCH_PAGES_SIZES").split(','))
            if (s.toInt() > 0) sizes << s.toInt();
    }
    const int runs = qEnvironmentVariableIsSet("MORVIK_BENCH_PAGES_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("MORVIK_BENCH_PAGES_RUNS"))
                         : 3;
    for (int events : sizes) {
        const std::string size = events % 1000 == 0 ? std::to_string(events / 1000) + "k" : std::to_string(events);
        std::map<std::string, std::vector<double>> all;
        for (int r = 0; r < runs; ++r) {
            // A fresh home each run: a run writes its settings and records.
            QTemporaryDir home;
            benchsupport::makeHome(home.path(), benchsupport::standardMix(events));
            std::map<std::string, double> figures;
            if (!benchsupport::runChild(home.path(), figures)) {
                std::printf("bench pages_%s: the program gave no figures\n", size.c_str());
                break;
            }
            for (const auto& [name, value] : figures) all[name].push_back(value);
        }
        const double reference = median(all["reference"]);
        for (const auto& [name, values] : all) {
            if (name == "reference") continue;
            if (name.rfind("rss_", 0) == 0) {
                std::printf("bench pages_%s_%s: ours %.1f MB\n", name.c_str(), size.c_str(), median(values));
                continue;
            }
            const double ours = median(values);
            std::printf("bench pages_%s_%s: ours %.1f ms, reference %.1f ms, ratio %.1f\n", name.c_str(), size.c_str(),
                        ours, reference, reference > 0 ? ours / reference : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
