// The data tab's pages: how a tile splits its value, the tile's shape, the
// quadrant pies' sections and the bars of a day, and the pages over a small
// store: what the tiles say and what tapping them opens.

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "core/get/get.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_item_widget.h"
#include "presentation/pages/data/data_page.h"
#include "presentation/pages/data/data_today_page.h"
#include "presentation/pages/data/data_total_page.h"
#include "presentation/pages/data/four_quadrant_pie_widget.h"
#include "presentation/pages/data/four_quadrant_trend_chart_widget.h"
#include "presentation/pages/data/task_list_by_data_page.h"
#include "presentation/pages/data/tomato_trend_chart_widget.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/charts/bar_chart_view.h"
#include "presentation/widgets/charts/pie_chart_view.h"
#include "presentation/widgets/charts/progress_ring.h"
#include "presentation/widgets/charts/rounded_progress_bar.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "support/app_fixture.h"
#include "support/file_faults.h"
#include "support/temp_home.h"

namespace {

using Parts = DataItemWidget::ValueParts;

// Times come from the shared timebase clock, which start() sets through the fixture to 2 June
// 2026, 10:00; the trend labels that begin at 6/2 rely on that date.
QDateTime now() { return timebase::Clock::instance().now(); }

// Stores an event that starts one minute after now and lasts an hour, so it falls on the test's
// day and is still open; the quadrant defaults to important and urgent.
Task addEvent(const QString& name, TaskLevel level = TaskLevel::IMP_UGT) {
    TaskInit opts;
    opts.name = name;
    opts.startTime = now().addSecs(60);
    opts.endTime = opts.startTime->addSecs(3600);
    return *TaskListManager::instance().createTask(Task::init(level, opts), true);
}

// Records a finished work period of `minutes` from `start`, tied to `task` when one is given;
// workDuration is in milliseconds, so 25 minutes gives 1,500,000. A failed create marks the test
// failed but only returns from this helper, and the caller goes on.
void workPeriod(const QDateTime& start, int minutes, std::optional<Task> task) {
    QVERIFY(TomatoManager::instance()
                .create(Tomato::init({.endDate = start.addSecs(minutes * 60),
                                      .startDate = start,
                                      .status = TomatoState::FINISH,
                                      .task = task,
                                      .type = TomatoType::WORKING,
                                      .workDuration = qint64(minutes) * 60 * 1000}))
                .ok());
}

// The data pane as the desktop layout holds it: the data page on its navigator.
struct Pane {
    // The window parents the layout, the navigator and the page, so all of them go away with the
    // Pane.
    QWidget window;
    Navigator* navigator;
    DataPage* page;
    Pane() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new DataPage;
        // The page is the navigator's root, so screens opened by tapping tiles are pushed onto
        // this navigator and read back through top().
        navigator = new Navigator(DataPage::kNavigatorId, page, &window);
        layout->addWidget(navigator);
        // At 1024 wide the window is past the 1000 threshold, so the tiles take the
        // three-times-wide shape.
        window.resize(1024, 750);
        window.show();
        // Exposure failing only warns, so the test still runs where the window cannot be shown.
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
};

// The events behind the today page's tile `tile`, opened by tapping it.
TaskListByDataPage* openList(Pane& pane, const char* tile) {
    pane.page->todayPage()->tile(tile)->tap();
    // Null when the top screen is not a TaskListByDataPage; callers check the result with QVERIFY.
    return qobject_cast<TaskListByDataPage*>(pane.navigator->top());
}

}  // namespace

// Tests of pure functions run with no store; the tests over a store call start() first, and
// cleanup tears down only those.
class DataPagesTest : public QObject {
    Q_OBJECT
    std::optional<testsupport::TempHome> home_;
    testsupport::AppFixture fixture_;
    // Set by start() so that cleanup knows whether there is anything to tear down.
    bool started_ = false;

    // A fresh store at Tuesday 2 June 2026, 10:00, the target `target`.
    void start(int target = 5) {
        started_ = true;
        home_.emplace(false);
        fixture_.setUp(QDateTime(QDate(2026, 6, 2), QTime(10, 0)));
        Get::reset();
        fixture_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        // Clearing after the managers are wired means each test begins with empty task, tomato and
        // schedule stores, whatever an earlier test left behind.
        for (const char* store :
             {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore})
            TarnvelManager::store(store).clear();
        fixture_.startNotifications();
        CurrentUser::clear();
        // English, so the captions and titles compared later match their literals.
        TranslationService::setLanguage(QStringLiteral("en"));
        auto profile = StorageController::self().profile();
        // The daily target is written into the profile before the data and task-list wiring runs;
        // todayTilesOverAStore then expects "7/5" for a target of 5.
        profile->pomodoroConfig.dailyTargetCount = target;
        StorageController::self().setProfile(profile);
        Wiring::data();
        Wiring::taskLists();
    }

private slots:
    // English for the tests that never call start(), such as the legend names and tooltips.
    void initTestCase() { TranslationService::setLanguage(QStringLiteral("en")); }

    void cleanup() {
        // Only the tests over a store set the application up.
        if (!std::exchange(started_, false)) return;
        Get::reset();
        fixture_.tearDown();
        home_.reset();
    }

    void tileSplitsItsValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("large");
        QTest::addColumn<QString>("small");
        // clang-format off
        QTest::newRow("count over count") << "3/5" << "3" << "/5";
        QTest::newRow("only the first slash splits") << "a/b/c" << "a" << "/b/c";
        QTest::newRow("nothing before the slash") << "0/0" << "0" << "/0";
        // Numbers are kept whole even when they run past three characters.
        QTest::newRow("a number stays whole") << "12.5" << "12.5" << "";
        QTest::newRow("a long number stays whole") << "123456" << "123456" << "";
        // A value with no slash that is not a number keeps its first three characters, and the
        // small part is empty.
        QTest::newRow("a name shows three characters") << "Write report" << "Wri" << "";
        QTest::newRow("three characters show whole") << "Run" << "Run" << "";
        // Characters are counted as whole characters, not UTF-16 units: each of these emoji takes
        // two units, yet all three are kept.
        QTest::newRow("emoji are whole characters") << "😀🎉🚀 party" << "😀🎉🚀" << "";
        QTest::newRow("Chinese") << "无事项啊" << "无事项" << "";
        // An empty value gives two empty parts.
        QTest::newRow("empty") << "" << "" << "";
        // clang-format on
    }
    void tileSplitsItsValue() {
        QFETCH(QString, value);
        QFETCH(QString, large);
        QFETCH(QString, small);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(DataItemWidget::splitValue(value), (Parts{large, small}));
    }

    void tileShapeFollowsTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<double>("ratio");
        // The thresholds are: below 650 the tile is square, from 650 to 999 it is twice as wide,
        // and from 1000 it is three times as wide.
        QTest::newRow("640: square") << 640 << 1.0;
        QTest::newRow("649") << 649 << 1.0;
        QTest::newRow("650") << 650 << 2.0;
        QTest::newRow("800: twice as wide") << 800 << 2.0;
        QTest::newRow("999") << 999 << 2.0;
        QTest::newRow("1000") << 1000 << 3.0;
        QTest::newRow("1200: three times") << 1200 << 3.0;
    }
    void tileShapeFollowsTheWindow() {
        QFETCH(int, windowWidth);
        QFETCH(double, ratio);
        // The ratio depends only on the window width.
        QCOMPARE(DataItemWidget::aspectRatioFor(windowWidth), ratio);
        // A tile in a window of that width keeps the shape in the room it gets.
        QWidget window;
        window.resize(windowWidth, 400);
        auto* tile = new DataItemWidget(QStringLiteral("TODO"), QStringLiteral("3"), {}, 1, nullptr, &window);
        // The tile gets a 300 by 300 square, so tileRect must fit the ratio inside it; at ratio 3
        // that is 300 by 100.
        tile->setGeometry(0, 0, 300, 300);
        const QRectF box = tile->tileRect();
        // The ratio is compared in hundredths after qRound, so floating-point error does not fail
        // an exact comparison.
        QCOMPARE(qRound(box.width() / box.height() * 100), qRound(ratio * 100));
        QVERIFY(box.width() <= 300 && box.height() <= 300);
    }

    void pieSections_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QStringList>("titles");
        // clang-format off
        QTest::newRow("four counts") << QList<double>{3, 1, 0, 2} << false << QStringList{"3", "1", "0", "2"};
        QTest::newRow("one quadrant") << QList<double>{0, 0, 5, 0} << false << QStringList{"0", "0", "5", "0"};
        QTest::newRow("fractions show as integers") << QList<double>{2.0, 1.0, 0, 0} << false << QStringList{"2", "1", "0", "0"};
        // When every value is zero, the pies show a placeholder: four equal sections of value 1 in
        // the surface colour, with empty titles.
        QTest::newRow("all zero") << QList<double>{0, 0, 0, 0} << true << QStringList{"", "", "", ""};
        // An empty list is treated the same way and still yields four sections.
        QTest::newRow("empty list") << QList<double>{} << true << QStringList{"", "", "", ""};
        // clang-format on
    }
    void pieSections() {
        QFETCH(QList<double>, values);
        QFETCH(bool, placeholder);
        QFETCH(QStringList, titles);
        for (bool dark : {false, true}) {
            // The flag starts as the opposite of the expected answer, so the comparison proves
            // that showingSections wrote it.
            bool marked = !placeholder;
            // An unusual, semi-transparent colour makes the placeholder recognisable as the
            // surface colour that was passed in.
            const QColor surface(1, 2, 3, 100);
            const QList<Charts::PieSection> s = FourQuadrantPieWidget::showingSections(values, dark, surface, &marked);
            QCOMPARE(marked, placeholder);
            QCOMPARE(s.size(), 4);
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(s[i].title, titles[i]);
                QCOMPARE(s[i].ringWidth, 30.0);
                QCOMPARE(s[i].value, placeholder ? 1.0 : values[i]);
                // Real sections take the quadrant's colour by index from AppColors::levelColor,
                // and that colour differs between dark and light.
                QCOMPARE(s[i].color, placeholder ? surface : AppColors::levelColor(i, dark));
            }
        }
        // The legends name the quadrants in the same colours.
        const QList<Legend> legends = FourQuadrantPieWidget::quadrantLegends(true);
        QCOMPARE(legends.size(), 4);
        QCOMPARE(legends[0].name, QStringLiteral("Imp. Ugt."));
        QCOMPARE(legends[3].color, QColor::fromRgba(0xFF7A7A85));
    }

    void daysOfTheTrends() {
        // A day of nothing keeps a thin grey bar; other days stack by quadrant.
        const Charts::BarGroup empty = FourQuadrantTrendChartWidget::generateGroupData(13, {0, 0, 0, 0}, false,
                                                                                       Qt::gray);
        QCOMPARE(empty.x, 13);
        QCOMPARE(empty.segments.size(), 1);
        QCOMPARE(empty.segments[0].toY, 0.1);
        // Segments stack: each starts where the one before it ends, and a quadrant with zero still
        // gets its own segment. For 1, 0, 2, 1 they span 0–1, 1–1, 1–3 and 3–4.
        const Charts::BarGroup day = FourQuadrantTrendChartWidget::generateGroupData(0, {1, 0, 2, 1}, true, Qt::gray);
        QCOMPARE(day.segments.size(), 4);
        QCOMPARE(day.segments[2].fromY, 1.0);
        QCOMPARE(day.segments[2].toY, 3.0);
        QCOMPARE(day.segments[3].color, AppColors::levelColor(3, true));
        // The tooltip gives the date, then one line per quadrant in level order.
        QCOMPARE(FourQuadrantTrendChartWidget::tooltipText("6/2", {1, 0, 2, 1}),
                 QStringLiteral("6/2\nImp. Ugt.: 1\nImp. NOT Ugt.: 0\nUgt. NOT Imp.: 2\nNOT Imp. NOT Ugt.: 1"));

        // A target of 4 and 9 periods: a full bar of 4, and the tooltip says 9.
        const Charts::BarGroup capped = TomatoTrendChartWidget::barFor(2, 9, 4, Qt::red, Qt::gray);
        QCOMPARE(capped.segments.size(), 1);
        QCOMPARE(capped.segments[0].toY, 4.0);
        QCOMPARE(capped.backgroundY, 4.0);
        // With no periods there are no segments, but the background still reaches the target's
        // height.
        const Charts::BarGroup idle = TomatoTrendChartWidget::barFor(3, 0, 4, Qt::red, Qt::gray);
        QVERIFY(idle.segments.isEmpty());
        QCOMPARE(idle.backgroundY, 4.0);
        // The count sits between markup delimiters in the tooltip.
        QVERIFY(TomatoTrendChartWidget::tooltipText(9).contains(QStringLiteral(">9<")));
        TranslationService::setLanguage(QStringLiteral("zh"));
        QVERIFY(TomatoTrendChartWidget::tooltipText(9).contains(QStringLiteral("> 个<")));
        // English is set back so that later tests see English texts.
        TranslationService::setLanguage(QStringLiteral("en"));
    }

    void todayTilesOverAStore() {
        start(5);
        const Task report = addEvent(QStringLiteral("Write report"));
        addEvent(QStringLiteral("Call Mia"), TaskLevel::UGT_NO_IMP);
        // Seven periods of 25 minutes start at 02:00, 02:30, and so on up to 05:00, all earlier
        // the same day and all for the report: 175 minutes in total.
        for (int i = 0; i < 7; ++i) workPeriod(now().addSecs(-3600 * 8 + i * 1800), 25, report);
        Pane pane;
        DataTodayPage* today = pane.page->todayPage();
        // A missing tile yields "missing", so the comparison fails with a readable value instead
        // of dereferencing null.
        auto parts = [&](const char* key) {
            DataItemWidget* t = today->tile(key);
            return t ? t->parts() : Parts{QStringLiteral("missing"), {}};
        };
        QCOMPARE(parts("todo_list"), (Parts{"2", ""}));
        QCOMPARE(parts("all_tasks"), (Parts{"2", ""}));
        QCOMPARE(parts("discipline_days"), (Parts{"0", ""}));
        // The top item is the report, shown by its first three characters.
        QCOMPARE(parts("top1_items"), (Parts{"Wri", ""}));
        QCOMPARE(parts("top1_tomato_count"), (Parts{"7", ""}));
        // 175 minutes is 2.9166… hours; the tile shows one decimal place.
        QCOMPARE(parts("today_focus_duration"), (Parts{"2.9", ""}));
        QCOMPARE(parts("today_schedule"), (Parts{"0", "/0"}));
        QCOMPARE(parts("daily"), (Parts{"0", "/0"}));
        // 7 of 5: the text says so and the bar is full.
        QCOMPARE(today->targetText(), QStringLiteral("7/5"));
        QCOMPARE(today->targetBar()->value(), 1.0);
        // The ring prints the full double with an H, unlike the tile's single decimal.
        QCOMPARE(today->ring()->text(), QStringLiteral("2.9166666666666665H"));
        // The ring's value is the focus hours divided by 10000.
        QCOMPARE(today->ring()->value(), 175.0 / 60 / 10000);
        // The pie of open events: two quadrants with one each.
        auto* pie = today->findChild<FourQuadrantPieWidget*>();
        QVERIFY(pie);
        // The left pie counts the open events: Write report in quadrant 0 and Call Mia, urgent but
        // not important, in quadrant 2.
        QCOMPARE(pie->leftPie()->sections()[0].title, QStringLiteral("1"));
        QCOMPARE(pie->leftPie()->sections()[2].title, QStringLiteral("1"));
        // The right pie has nothing to show, so it gets the placeholder's empty title.
        QCOMPARE(pie->rightPie()->sections()[0].title, QString());

        // Tiles of events open their lists on the data pane's navigator.
        today->tile("todo_list")->tap();
        auto* list = qobject_cast<TaskListByDataPage*>(pane.navigator->top());
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("TODO"));
        QCOMPARE(list->tasks().size(), 2);
        // The rows built in the view match the list's two events.
        QCOMPARE(list->listView()->count(), 2);
        // Popping back to the data page comes before the next tap, so that top() is the newly
        // opened screen.
        pane.navigator->pop();
        // An empty list opens with its title and no rows.
        today->tile("weekly")->tap();
        list = qobject_cast<TaskListByDataPage*>(pane.navigator->top());
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("Weekly"));
        QCOMPARE(list->listView()->count(), 0);
        pane.navigator->pop();
        // The schedule opens as a screen of its own; the days of use open nothing.
        today->tile("current_item")->tap();
        QVERIFY(qobject_cast<SchedulePage*>(pane.navigator->top()));
        pane.navigator->pop();
        // A tile that is not tappable opens nothing when tapped.
        QVERIFY(!today->tile("discipline_days")->tappable());
        QVERIFY(!today->tile("top1_items")->tappable());
    }

    void emptyStoreSaysSo_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("top");
        QTest::newRow("English") << "en"
                                 << "No ";
        QTest::newRow("Chinese") << "zh"
                                 << "无事项";
    }
    void emptyStoreSaysSo() {
        QFETCH(QString, language);
        QFETCH(QString, top);
        start(5);
        // The language is set after start(), which chooses English, and before the Pane, so the
        // page is built in the language under test.
        TranslationService::setLanguage(language);
        Pane pane;
        DataTodayPage* today = pane.page->todayPage();
        QCOMPARE(today->tile("top1_items")->parts().large, top);
        // With no focus time the ring shows one decimal place: "0.0H".
        QCOMPARE(today->ring()->text(), QStringLiteral("0.0H"));
        QCOMPARE(today->targetText(), QStringLiteral("0/5"));
        QCOMPARE(today->targetBar()->value(), 0.0);
        auto* pie = today->findChild<FourQuadrantPieWidget*>();
        // The empty pie takes the surface colour from the pie widget's own palette.
        QCOMPARE(pie->leftPie()->sections()[0].color, ViewPalette::surface(pie));
        // The all-time charts: 14 thin bars, 14 empty focus days.
        DataTotalPage* total = pane.page->totalPage();
        auto* trend = total->findChild<FourQuadrantTrendChartWidget*>();
        QVERIFY(trend);
        QCOMPARE(trend->chart()->groups().size(), 14);
        // Every one of the 14 days is empty, so each group's top segment stops at 0.1.
        for (const Charts::BarGroup& g : trend->chart()->groups()) QCOMPARE(g.segments.last().toY, 0.1);
        QCOMPARE(trend->chart()->bottomLabels().first(), QStringLiteral("6/2"));
        // Labels run from today, 6/2, back to 5/20: fourteen days counting both ends.
        QCOMPARE(trend->chart()->bottomLabels().last(), QStringLiteral("5/20"));
        auto* focus = total->findChild<TomatoTrendChartWidget*>();
        QVERIFY(focus);
        QCOMPARE(focus->chart()->groups().size(), 14);
        // Reset so that the "zh" row's language does not outlast it.
        TranslationService::setLanguage(QStringLiteral("en"));
    }

    void pagesFollowARefresh() {
        start(5);
        Pane pane;
        DataTodayPage* today = pane.page->todayPage();
        QCOMPARE(today->tile("todo_list")->parts().large, QStringLiteral("0"));
        addEvent(QStringLiteral("Late idea"));
        // Figures are as fresh as the last refresh.
        QCOMPARE(today->tile("todo_list")->parts().large, QStringLiteral("0"));
        DataController::self().refreshData();
        QCOMPARE(today->tile("todo_list")->parts().large, QStringLiteral("1"));
        // The same refresh updates the total page, whose pie now counts the new event.
        QCOMPARE(pane.page->totalPage()->findChild<FourQuadrantPieWidget*>()->leftPie()->sections()[0].title,
                 QStringLiteral("1"));
    }

    void aTickedRowStaysTickedOnRedraw() {
        start(5);
        addEvent(QStringLiteral("Water the plants"));
        addEvent(QStringLiteral("Pay rent"));
        DataController::self().refreshData();
        Pane pane;
        auto* list = openList(pane, "all_backlog");
        QVERIFY(list);
        // Rows appear only once the event loop has run, so QTRY polls until row 1 exists.
        QTRY_VERIFY(list->row(1));
        // The name is kept so the test can check that the redrawn row is the same event.
        const QString name = list->tasks()[1].name();
        list->row(1)->toggleDone();
        // The list keeps the changed event, and the redrawn row shows it.
        QVERIFY(list->tasks()[1].isCompleted());
        QTRY_VERIFY(list->row(1) && list->row(1)->task().isCompleted());
        QCOMPARE(list->row(1)->task().name(), name);
        // Only the toggled event changes.
        QVERIFY(!list->tasks()[0].isCompleted());
        // It is stored; the data tab's counts follow at the next refresh.
        QCOMPARE(pane.page->todayPage()->tile("all_backlog")->parts().large, QStringLiteral("2"));
        DataController::self().refreshData();
        QCOMPARE(pane.page->todayPage()->tile("all_backlog")->parts().large, QStringLiteral("1"));
    }

    // Back from a figure's list, the page shows what was changed there, and
    // the list opened again is taken from the store as it is now.
    void backFromAListShowsItsChanges() {
        start(5);
        addEvent(QStringLiteral("Water the plants"));
        DataController::self().refreshData();
        Pane pane;
        auto* list = openList(pane, "all_tasks");
        QVERIFY(list);
        QTRY_VERIFY(list->row(0));
        list->row(0)->toggleDone();
        QVERIFY(pane.navigator->pop());
        // After the pop the page's figures update by themselves without a refreshData call; QTRY
        // waits for it.
        QTRY_COMPARE(pane.page->todayPage()->tile("all_backlog")->parts().large, QStringLiteral("0"));
        QCOMPARE(pane.page->todayPage()->tile("today_done")->parts().large, QStringLiteral("1"));
        auto* again = openList(pane, "all_tasks");
        QVERIFY(again);
        // The reopened list reads the store, so it sees the event as done.
        QCOMPARE(again->tasks().size(), 1);
        QVERIFY(again->tasks()[0].isCompleted());
    }

    // A tick the disk refuses is told, and the row shows what is stored.
    void aRefusedTickIsTold() {
        start(5);
        addEvent(QStringLiteral("Pay rent"));
        DataController::self().refreshData();
        Pane pane;
        auto* list = openList(pane, "all_backlog");
        QVERIFY(list);
        QTRY_VERIFY(list->row(0));
        TaskListItem* row = list->row(0);
        // The tick runs with a file size limit equal to the database's current size, so a save
        // that grows the file is refused.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] { row->toggleDone(); });
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        // The row goes back to the stored state, in both its task and its check button.
        QVERIFY(!row->task().isCompleted());
        QVERIFY(!row->checkButton()->isSelected());
        // The store is read directly, which confirms that nothing was written.
        const auto stored = TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore))
                                .readTaskWithId(list->tasks()[0].objectId());
        QVERIFY(stored && !stored->isCompleted());
        // The toast is dismissed so it does not carry over into the next test.
        ToastUtils::dismiss();
    }

    // The list was taken before the event changed elsewhere (its editor):
    // the row shows the change and its tick acts on the stored event.
    void aRowActsOnTheStoredEvent_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("renamed") << "rename";
        QTest::newRow("moved to the recycle bin") << "delete";
        QTest::newRow("removed for good") << "remove";
    }
    void aRowActsOnTheStoredEvent() {
        QFETCH(QString, change);
        start(5);
        const Task event = addEvent(QStringLiteral("Water the plants"));
        DataController::self().refreshData();
        Pane pane;
        auto* list = openList(pane, "all_tasks");
        QVERIFY(list);
        QTRY_VERIFY(list->row(0));
        const auto read = [&] {
            return TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(event.objectId());
        };
        // The event to edit is read from the store, not taken from the list's copy, and the change
        // goes through the manager.
        Task edited = *read();
        if (change == "rename") {
            edited.setName(QStringLiteral("Water the garden"));
            QVERIFY(TaskListManager::instance().updateTask(edited));
        } else if (change == "delete") {
            // Going by the test rows, deleteTask moves the event to the recycle bin, while
            // deleteTask2 below removes it for good.
            QVERIFY(TaskListManager::instance().deleteTask(edited));
        } else {
            QVERIFY(TaskListManager::instance().deleteTask2(edited));
        }
        TaskListItem* row = list->row(0);
        QVERIFY(row);
        // A removal tells no list (the recycle bin keeps its own): the row
        // finds out when it is used.
        QCOMPARE(row->isStruckOut(), change == "delete");
        if (change == "rename") QCOMPARE(row->nameLabel()->text(), QStringLiteral("Water the garden"));

        // The tick works on the stored event rather than on the list's stale copy.
        row->toggleDone();
        const auto stored = read();
        if (change == "remove") {
            // Nothing brings it back.
            QVERIFY(!stored);
            // A removed event is not brought back: the row is marked gone and struck out.
            QVERIFY(row->isGone());
            QVERIFY(row->isStruckOut());
            return;
        }
        QVERIFY(stored);
        QVERIFY(stored->isCompleted());
        QCOMPARE(stored->name(), edited.name());
        // Completing an event in the recycle bin leaves it there.
        QCOMPARE(stored->deleted(), change == "delete");
        // The page's list took the stored event back: rows built from it
        // again show it.
        QCOMPARE(list->tasks()[0].name(), edited.name());
        QTRY_VERIFY(list->row(0));
        QCOMPARE(list->row(0)->nameLabel()->text(), edited.name());
    }

    void focusTilesOpenTheFocusList() {
        start(5);
        // The tomato wiring and its controller are set up before the pane is built; the focus
        // tiles open the TomatoListPage.
        Wiring::tomato();
        TomatoController::self();
        Pane pane;
        pane.page->todayPage()->tile("today_focus_duration")->tap();
        QVERIFY(qobject_cast<TomatoListPage*>(pane.navigator->top()));
        pane.navigator->pop();
        // On the total tab, each of the four tiles opens the focus list.
        pane.page->showTab(DataPage::kTotal);
        const QList<DataItemWidget*> tiles = pane.page->totalPage()->tiles();
        QCOMPARE(tiles.size(), 4);
        for (DataItemWidget* tile : tiles) {
            tile->tap();
            QVERIFY(qobject_cast<TomatoListPage*>(pane.navigator->top()));
            pane.navigator->pop();
        }
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DataPagesTest)
#include "data_pages_test.moc"
