// The statistics page over a small store: the texts of both segments, the
// bars' fills, switching, and its opening from the personal page's item.

#include <QtTest>

#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/pages/statistics/statistics_controller.h"
#include "presentation/pages/statistics/statistics_page.h"
#include "presentation/routes/app_pages.h"
#include "presentation/widgets/segmented_switch.h"
#include <QToolButton>
#include "support/app_fixture.h"
#include "support/temp_home.h"

namespace {

using Figure = StatisticsPage::Figure;
using Row = StatisticsPage::Row;

// Times come from the shared clock, which start() sets to 2 June 2026, 10:00.
QDateTime now() { return timebase::Clock::instance().now(); }

// Stores an hour-long event that begins at `start` in quadrant `level`.
Task addEvent(const QString& name, TaskLevel level, const QDateTime& start) {
    TaskInit opts;
    opts.name = name;
    opts.startTime = start;
    opts.endTime = start.addSecs(3600);
    return *TaskListManager::instance().createTask(Task::init(level, opts), true);
}

// `task` is taken by value, so the caller's copy stays unchanged; updateTask stores the
// completion.
void done(Task task, const QDateTime& day) {
    task.setCompletedAt(day, true);
    QVERIFY(TaskListManager::instance().updateTask(task));
}

// Records a period of the given type and status; workDuration is in milliseconds.
void period(const QDateTime& start, int minutes, TomatoType type, TomatoState status) {
    QVERIFY(TomatoManager::instance()
                .create(Tomato::init({.endDate = start.addSecs(minutes * 60),
                                      .startDate = start,
                                      .status = status,
                                      .type = type,
                                      .workDuration = qint64(minutes) * 60 * 1000}))
                .ok());
}

// Each figure becomes caption=value, joined with " ; ", so a whole segment compares as one string.
QString figuresText(const QList<Figure>& figures) {
    QStringList out;
    for (const Figure& f : figures) out << f.caption + "=" + f.value;
    return out.join(" ; ");
}

QString rowsText(const QList<Row>& rows) {
    QStringList out;
    // The fill is printed by QString::arg's default double format, so two thirds prints as
    // 0.666667.
    for (const Row& r : rows) out << QStringLiteral("%1=%2@%3").arg(r.label, r.text).arg(r.fill);
    return out.join(" ; ");
}

}  // namespace

class StatisticsPageTest : public QObject {
    Q_OBJECT
    std::optional<testsupport::TempHome> home_;
    testsupport::AppFixture fixture_;
    bool started_ = false;

    // With fill false the store stays empty apart from the first-launch time.
    void start(bool fill) {
        started_ = true;
        home_.emplace(false);
        fixture_.setUp(QDateTime(QDate(2026, 6, 2), QTime(10, 0)));
        Get::reset();
        fixture_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        for (const char* store : {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore})
            TarnvelManager::store(store).clear();
        fixture_.startNotifications();
        CurrentUser::clear();
        TranslationService::setLanguage(QStringLiteral("en"));
        // First launched three days ago, early in the morning.
        StorageController::self().setFirstLaunchTime(now().addDays(-3).addSecs(-3 * 3600).toMSecsSinceEpoch());
        if (!fill) return;
        const QDateTime today = now();
        // Today: one finished pair, then a cycle of two pairs stopped in its
        // second pair; yesterday one work period of 50 minutes.
        period(today.addSecs(-5 * 3600), 25, TomatoType::WORKING, TomatoState::FINISH);
        period(today.addSecs(-5 * 3600 + 1500), 5, TomatoType::RESTING, TomatoState::FINISH);
        period(today.addSecs(-3 * 3600), 25, TomatoType::WORKING, TomatoState::CANCEL);
        period(today.addSecs(-3 * 3600 + 1500), 5, TomatoType::RESTING, TomatoState::CANCEL);
        period(today.addDays(-1), 50, TomatoType::WORKING, TomatoState::FINISH);
        // Events: an important and urgent one done today, an urgent one open
        // today, an important one done last week, and one in the recycle bin.
        done(addEvent("Quarterly report", TaskLevel::IMP_UGT, today.addSecs(3600)), today);
        addEvent("Reply to Mia", TaskLevel::UGT_NO_IMP, today.addSecs(7200));
        done(addEvent("Plan the trip", TaskLevel::IMP_NO_UGT, today.addDays(-7)), today.addDays(-6));
        QVERIFY(TaskListManager::instance().deleteTask(addEvent("Old draft", TaskLevel::IMP_UGT, today.addSecs(60))));
    }

private slots:
    void cleanup() {
        // Only the tests over a store set the application up.
        if (!std::exchange(started_, false)) return;
        Get::reset();
        fixture_.tearDown();
        home_.reset();
    }

    void textsOfTheSegments_data() {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QString>("todayFigures");
        QTest::addColumn<QString>("todayRows");
        QTest::addColumn<QString>("allFigures");
        QTest::addColumn<QString>("allRows");
        // clang-format off
        QTest::newRow("empty store") << false
            << "Focus Duration=0h0m ; Pomodoro Count=0/5 ; Interrupt Count=0"
            << "Today Events=0/0@0 ; Today UGT. Events=0/0@0 ; Today IMP. Events=0/0@0"
            << "Focus Duration=0h0m ; Pomodoro Count=0 ; Accompany Days=4"
            << "All Events=0/0@0 ; All UGT. Events=0/0@0 ; All IMP. Events=0/0@0";
        QTest::newRow("fixture") << true
            << "Focus Duration=0h50m ; Pomodoro Count=2/5 ; Interrupt Count=2"
            << "Today Events=1/2@0.5 ; Today UGT. Events=1/2@0.5 ; Today IMP. Events=1/1@1"
            << "Focus Duration=1h40m ; Pomodoro Count=5 ; Accompany Days=4"
            << "All Events=2/3@0.666667 ; All UGT. Events=1/2@0.5 ; All IMP. Events=2/2@1";
        // clang-format on
    }
    void textsOfTheSegments() {
        QFETCH(bool, fill);
        QFETCH(QString, todayFigures);
        QFETCH(QString, todayRows);
        QFETCH(QString, allFigures);
        QFETCH(QString, allRows);
        start(fill);
        StatisticsPage page;
        // The page opens on the Today segment, with that button in bold.
        QCOMPARE(page.segment(), StatisticsPage::Segment::Today);
        QCOMPARE(page.segmentSwitch()->button(0)->text(), QStringLiteral("Today Data"));
        QVERIFY(page.segmentSwitch()->button(0)->font().bold());
        QVERIFY(!page.segmentSwitch()->button(1)->font().bold());
        QCOMPARE(figuresText(page.shownFigures()), todayFigures);
        QCOMPARE(rowsText(page.shownRows()), todayRows);
        // Switching by the switch redraws the body for the other segment.
        page.segmentSwitch()->button(1)->click();
        QCOMPARE(page.segment(), StatisticsPage::Segment::All);
        QVERIFY(page.segmentSwitch()->button(1)->font().bold());
        QCOMPARE(figuresText(page.shownFigures()), allFigures);
        QCOMPARE(rowsText(page.shownRows()), allRows);
    }

    void eachOpeningCountsAnew() {
        start(false);
        StatisticsPage first;
        // Each page's controller counts when it is built.
        QCOMPARE(first.controller().tomatoAllCount(), 0);
        period(now().addSecs(-3600), 25, TomatoType::WORKING, TomatoState::FINISH);
        StatisticsPage second;
        QCOMPARE(second.controller().tomatoAllCount(), 1);
        QCOMPARE(figuresText(second.shownFigures()).section(" ; ", 1, 1), QStringLiteral("Pomodoro Count=1/5"));
        // The first page, its controller replaced, reads the current one and
        // still draws.
        first.setSegment(StatisticsPage::Segment::All);
        // After setSegment the first page reads the current controller, so it shows 1, not its own
        // stale 0.
        QCOMPARE(figuresText(first.shownFigures()).section(" ; ", 1, 1), QStringLiteral("Pomodoro Count=1"));
    }

    void thePersonalPageOffersIt() {
        start(false);
        Wiring::me();
        bool offered = false;
        for (const SettingModel& group : MeController::self().list())
            for (const SettingItemModel& item : group.items) offered = offered || item.id == MeController::kStatistics;
        QVERIFY(offered);
        // The route builds the page (the personal page opens it by the route).
        std::unique_ptr<QWidget> routed(AppPages::find(QStringLiteral("/data_page"))());
        QVERIFY(qobject_cast<StatisticsPage*>(routed.get()));
    }
};

// QTEST_MAIN creates the application and runs the slots.
QTEST_MAIN(StatisticsPageTest)
#include "statistics_page_test.moc"
