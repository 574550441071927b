/*
 * Drives TaskListPage inside a Navigator of its own and checks, with Qt Test, what its tabs show
 * and how often it queries. Events are seeded through ListFixture and TaskListManager, with the
 * fixture clock moved between writes. open() builds and shows the page, settle() runs queued calls
 * and deferred deletions, and shown(), row() and item() reach into a tab's lazy list. Before each
 * test the fixture is set up and an editor factory is registered that records the opened event's
 * name and returns a blank widget, so opening an editor only pushes a page. After each test the
 * navigator is destroyed before the fixture is torn down.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "core/theme/app_colors.h"
#include "core/get/get.h"
#include "data/manager/task_queries.h"
#include "data/providers/storage_controller.h"
#include "list_fixture.h"
#include "presentation/pages/task_list/task_filter_page.h"
#include "presentation/pages/task_list/task_list_page.h"
#include "presentation/pages/task_list/task_list_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/toast_utils.h"
#include "support/file_faults.h"

using listtest::ListFixture;
using listtest::local;

namespace {

// Fixed id handed to every Navigator that open() builds.
constexpr int kNavigatorId = 4242;

// A light page in place of the editor, named after the event it opens.
struct OpenedEditors {
    // One entry per editor opened, in order: the event's name, or "(new)" when no event was given.
    // Tests compare the whole list.
    QStringList names;
    // The factory captures this, so the object must outlive the registration. init() assigns {} to
    // the member rather than replacing it, which keeps the captured address valid.
    void install() {
        Get::putInstance(std::make_unique<TaskDetailsOpener::Editor>(
            TaskDetailsOpener::Editor{[this](std::optional<Task> task, auto, auto) -> QWidget* {
                names << (task ? task->name() : QStringLiteral("(new)"));
                // A plain widget is enough for the navigator to push, so depth checks work without
                // building a real editor.
                return new QWidget;
            }}));
    }
};

}  // namespace

// Each test slot gets a fresh fixture state from init() and a fresh page from open(). Tests that
// never call open() leave nav_ and page_ empty.
class TaskListPageTest : public QObject {
    Q_OBJECT
    ListFixture f_;
    OpenedEditors editors_;
    // Owns the navigator, and with it the page, until cleanup() resets it.
    std::unique_ptr<Navigator> nav_;
    // Non-owning pointer to the page under test. It is nulled right after nav_ is reset, so no
    // test sees a stale pointer.
    TaskListPage* page_ = nullptr;

    // The page on a navigator of its own, shown and queried.
    TaskListPage& open() {
        page_ = new TaskListPage(false);
        nav_ = std::make_unique<Navigator>(kNavigatorId, page_);
        nav_->resize(700, 900);
        // The page is shown and settled before returning, so the first query has already run.
        // tabSwitch expects queryCount() to be 1 right after open().
        nav_->show();
        settle();
        return *page_;
    }
    // What the event loop does next: queued calls and closed pages.
    static void settle() {
        // Runs queued calls and timers that are already due.
        QCoreApplication::processEvents();
        // Outside a running event loop, processEvents() does not carry out deleteLater(). Sending
        // DeferredDelete explicitly destroys closed pages, so navigator depth and row widgets
        // reflect them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Handles whatever the deletions themselves posted.
        QCoreApplication::processEvents();
    }
    QStringList shown(int tab) const {
        QStringList out = ListFixture::names(page_->shownEvents(tab));
        // Sorted so comparisons don't depend on display order, which puts the newest event first.
        out.sort();
        return out;
    }
    SwipeActionRow* row(int tab, int index) const {
        // The row widget may be null, for example for an index with no built row. qobject_cast
        // then yields null, and item() checks for that.
        return qobject_cast<SwipeActionRow*>(page_->listView(tab)->rowWidget(index));
    }
    TaskListItem* item(int tab, int index) const {
        SwipeActionRow* r = row(tab, index);
        return r ? qobject_cast<TaskListItem*>(r->content()) : nullptr;
    }
    void addSampleEvents() {
        f_.add("Today", TaskLevel::IMP_UGT);
        TaskInit later;
        later.name = QStringLiteral("Tomorrow");
        later.startTime = local("2026-06-02T09:00:00");
        later.endTime = local("2026-06-02T10:00:00");
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_NO_UGT, later), true));
        // Each write is followed by a one-second clock step, so creation times differ and
        // newest-first order is fixed.
        f_.clock->advance(1000);
        TaskInit daily;
        daily.name = QStringLiteral("Daily");
        daily.startTime = local("2026-05-20T08:00:00");
        daily.endTime = local("2026-05-20T08:30:00");
        // An iCalendar recurrence rule that repeats every day, one day apart.
        daily.repeatRule = QStringLiteral("FREQ=DAILY;INTERVAL=1");
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::UGT_NO_IMP, daily), true));
        f_.clock->advance(1000);
        TaskInit old;
        old.name = QStringLiteral("Old");
        old.startTime = local("2026-05-25T08:00:00");
        old.endTime = local("2026-05-25T09:00:00");
        QVERIFY(TaskListManager::instance().createTask(Task::init(TaskLevel::NO_IMP_NO_UGT, old), true));
        f_.clock->advance(1000);
    }

private slots:
    void init() {
        f_.setUp();
        // Clears the names recorded by the previous test. install() then registers the factory
        // again on the freshly set-up fixture.
        editors_ = {};
        editors_.install();
    }
    void cleanup() {
        // The page goes first, while the state it reads from still exists.
        nav_.reset();
        page_ = nullptr;
        f_.tearDown();
    }

    // Each default tab lists its mark's events; a tab is queried when it is
    // chosen, once, and not again while nothing changed or when it is painted.
    // clang-format off
    void tabSwitch_data() {
        // Each row gives a tab index, its expected title and the sorted event names it lists.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("events") << 0 << "Events" << QStringList{"Daily", "Old", "Today", "Tomorrow"};
        QTest::newRow("todo") << 1 << "TODO" << QStringList{"Daily", "Today"};
        QTest::newRow("plan") << 2 << "PLAN" << QStringList{"Tomorrow"};
        QTest::newRow("important and urgent") << 3 << "Imp. Ugt." << QStringList{"Today"};
        QTest::newRow("daily") << 4 << "Daily" << QStringList{"Daily"};
    }
    // clang-format on
    void tabSwitch() {
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        addSampleEvents();
        TaskListPage& page = open();
        // There are five default tabs. Opening ran exactly one query, for tab 0.
        QCOMPARE(page.tabBar()->count(), 5);
        QCOMPARE(page.queryCount(), 1);
        page.tabBar()->setCurrentIndex(tab);
        settle();
        QCOMPARE(page.tabBar()->tabText(tab), title);
        QCOMPARE(shown(tab), names);
        QCOMPARE(page.listView(tab)->count(), int(names.size()));
        QCOMPARE(TaskListController::self().tabController()->index(), tab);
        const int queries = page.queryCount();
        // Tab 0 was already queried at open, so choosing it adds nothing. Any other tab adds its
        // first query: for tab 2, 1 + 1 = 2.
        QCOMPARE(queries, tab == 0 ? 1 : 2);
        // Repainting the page or the list viewport must not query.
        page.repaint();
        page.listView(tab)->viewport()->repaint();
        // Switching away and back: from tab 0 the step lands on tab 1 for the first time and costs
        // one query. From any other tab the step goes to tab 0 and back, both already queried, so
        // the count stays the same.
        page.tabBar()->setCurrentIndex(tab == 0 ? 1 : 0);
        page.tabBar()->setCurrentIndex(tab);
        settle();
        QCOMPARE(page.queryCount(), queries + (tab == 0 ? 1 : 0));
    }

    // A profile change, a row change and the board's reload query the shown
    // tab again, once per burst; a hidden page queries when shown.
    void queriedAgainAfterChanges() {
        addSampleEvents();
        TaskListPage& page = open();
        int queries = page.queryCount();
        // Setting the same profile again still counts as a change and queries the shown tab once.
        StorageController::self().setProfile(StorageController::self().profile());
        settle();
        QCOMPARE(page.queryCount(), ++queries);

        // The check button saves the event (the board reloads) and runs the
        // row's callback: one query.
        TaskListItem* first = item(0, 0);
        QVERIFY(first);
        const QString id = first->task().objectId();
        // Completing saves the event and reloads the board, yet the test expects a single query
        // for both.
        first->checkButton()->click();
        settle();
        QCOMPARE(page.queryCount(), ++queries);
        // The event is found again by object id rather than assumed to stay at index 0 once
        // completed.
        const qsizetype at = page.shownEvents(0).indexOf(id);
        QVERIFY(at >= 0);
        QVERIFY(page.shownEvents(0).isCompleted(at));
        QVERIFY(item(0, int(at))->checkButton()->isSelected());

        // A board reload alone also queries once.
        FourQuadrantController::self().loadFourQuadrantList();
        settle();
        QCOMPARE(page.queryCount(), ++queries);

        // While hidden, a new event triggers no query. Showing the page again queries once and
        // lists it.
        nav_->hide();
        f_.add("While hidden");
        settle();
        QCOMPARE(page.queryCount(), queries);
        nav_->show();
        settle();
        QCOMPARE(page.queryCount(), ++queries);
        QVERIFY(ListFixture::names(page.shownEvents(0)).contains("While hidden"));
    }

    // Shown again with nothing changed the page keeps its rows and queries
    // nothing; whatever the list was read from changing while it was hidden
    // (the events, the day, the list settings changed in place) queries it.
    // clang-format off
    void shownAgainQueriesOnlyWhatChanged_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("queries");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("an event written") << 1 << 1;
        QTest::newRow("the next day") << 2 << 1;
        QTest::newRow("list settings changed in place") << 3 << 1;
    }
    // clang-format on
    void shownAgainQueriesOnlyWhatChanged() {
        QFETCH(int, change);
        QFETCH(int, queries);
        addSampleEvents();
        // Done today: open again on the next day.
        Task daily = TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTasksMatchName("Daily").value(0);
        // Completion is stamped at the current clock time. After the one-day step in case 2, the
        // event no longer reads as completed, which is why the last check expects isCompleted only
        // when change != 2.
        daily.setCompletedAt(f_.clock->now(), true);
        QVERIFY(TaskListManager::instance().updateTask(daily));
        TaskListPage& page = open();
        const QStringList before = shown(0);
        QWidget* firstRow = row(0, 0);
        QVERIFY(firstRow);
        // Baseline taken after open(), so only queries caused by the hide/show cycle are counted.
        const int was = page.queryCount();
        nav_->hide();
        if (change == 1) f_.add("While hidden", TaskLevel::IMP_UGT);
        // 24 × 3600 × 1000 = 86,400,000 ms, one day on the fixture clock.
        if (change == 2) f_.clock->advance(24LL * 3600 * 1000);
        // Flipped in place on the stored profile, without setProfile(), so only a re-read when the
        // page is shown again can notice it.
        if (change == 3) StorageController::self().profile()->taskConfig.sinkDoneTasks ^= true;
        settle();
        nav_->show();
        settle();
        QCOMPARE(page.queryCount(), was + queries);
        // With no query, the very same row widget survives, so the rows were not rebuilt.
        if (queries == 0) {
            QCOMPARE(row(0, 0), firstRow);
            QCOMPARE(shown(0), before);
        }
        if (change == 1) QVERIFY(shown(0).contains("While hidden"));
        const qsizetype at = page.shownEvents(0).indexOf(daily.objectId());
        QVERIFY(at >= 0);
        QCOMPARE(page.shownEvents(0).isCompleted(at), change != 2);
    }

    // The show-done button follows the stored profile, shows its caption on
    // two lines and hides the done events when tapped.
    void showDoneButton() {
        f_.add("Open");
        Task done = f_.add("Finished");
        done.setCompleted(true);
        QVERIFY(TaskListManager::instance().updateTask(done));
        auto profile = StorageController::self().profile();
        // The profile is stored with done events hidden before the page opens, so the page starts
        // from that setting.
        profile->taskConfig.hideDoneTasks = true;
        StorageController::self().setProfile(profile);
        TaskListPage& page = open();
        QCOMPARE(page.showDoneCaption()->text(), QStringLiteral("Hide\nDone"));
        // The red caption colour is checked both in the palette and as an ARGB hex name inside the
        // style sheet.
        QCOMPARE(page.showDoneCaption()->palette().color(QPalette::WindowText), QColor::fromRgba(AppColors::colorRed));
        QVERIFY(
            page.showDoneCaption()->styleSheet().contains(QColor::fromRgba(AppColors::colorRed).name(QColor::HexArgb)));
        // Only the open event is listed while done events are hidden.
        QCOMPARE(shown(0), QStringList{"Open"});

        // Clicking switches to showing all events, and it also sets sinkDoneTasks.
        page.showDoneButton()->click();
        settle();
        QCOMPARE(page.showDoneCaption()->text(), QStringLiteral("Show\nAll"));
        QCOMPARE(shown(0), (QStringList{"Finished", "Open"}));
        QVERIFY(StorageController::self().profile()->taskConfig.sinkDoneTasks);

        // The new language takes effect once the profile is set again, which re-reads the caption.
        TranslationService::setLanguage(QStringLiteral("zh"));
        StorageController::self().setProfile(StorageController::self().profile());
        settle();
        QCOMPARE(page.showDoneCaption()->text(), QStringLiteral("显示\n全部"));
    }

    // Swiping to the end action, the context menu and the Delete key all move
    // the event to the recycle bin.
    // clang-format off
    void deleteFromARow_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("swipe and press") << "swipe";
        QTest::newRow("context menu") << "menu";
        QTest::newRow("Delete key") << "key";
    }
    // clang-format on
    void deleteFromARow() {
        QFETCH(QString, way);
        f_.add("Keep");
        f_.add("Bin me");
        open();
        // Each successful delete emits taskSubject exactly once. The refused delete below expects
        // none.
        QSignalSpy subject(&TaskListController::self(), &TaskListController::taskSubject);
        // Newest first.
        SwipeActionRow* r = row(0, 0);
        QVERIFY(r);
        QCOMPARE(qobject_cast<TaskListItem*>(r->content())->task().name(), QStringLiteral("Bin me"));
        if (way == "swipe") {
            // The drag starts on the name label and moves left in 30 px steps to 400 px past the
            // start. It is released far to the left, which opens the end-side pane.
            QWidget* face = r->content()->findChild<QLabel*>("taskListItemName");
            QTest::mousePress(face, Qt::LeftButton, {}, QPoint(40, 10));
            for (int x = 30; x >= -400; x -= 30) QTest::mouseMove(face, QPoint(40 + x, 12));
            QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(-360, 12));
            QCOMPARE(r->openSide(), SwipeActionRow::Side::End);
            r->paneButton(SwipeActionRow::Side::End)->click();
        } else if (way == "menu") {
            QMenu* menu = r->showContextMenu(r->mapToGlobal(QPoint(20, 20)));
            QVERIFY(menu);
            // The context menu holds two actions, and the last one deletes.
            QCOMPARE(menu->actions().size(), 2);
            menu->actions().last()->trigger();
        } else {
            // The key press only reaches the row's content once it has focus.
            r->content()->setFocus();
            QTest::keyClick(r->content(), Qt::Key_Delete);
        }
        settle();
        QCOMPARE(shown(0), QStringList{"Keep"});
        // The deleted event is found by the "TaskListDeleted" filter, i.e. in the recycle bin.
        QCOMPARE(ListFixture::names(TaskListController::self().getListByFilter("TaskListDeleted")),
                 QStringList{"Bin me"});
        QCOMPARE(subject.count(), 1);
    }

    // A deletion the disk refuses is told; the row stays, nothing is binned
    // and the calendar is not told of a change.
    void refusedDeleteIsTold() {
        f_.add("Keep");
        open();
        QSignalSpy subject(&TaskListController::self(), &TaskListController::taskSubject);
        SwipeActionRow* r = row(0, 0);
        QVERIFY(r);
        r->content()->setFocus();
        // The limit is the database's present size, so the Delete press runs while the file may
        // not grow past what it already holds.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(),
                          [&] { QTest::keyClick(r->content(), Qt::Key_Delete); });
        settle();
        QVERIFY(ToastUtils::toastOverlay());
        // The failure appears as a "Save failed" toast, the list stays as it was, and no signal is
        // sent.
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        QCOMPARE(shown(0), QStringList{"Keep"});
        QVERIFY(TaskListController::self().getListByFilter("TaskListDeleted").isEmpty());
        QCOMPARE(subject.count(), 0);
    }

    // A tap opens the editor on the page's own navigator; while the focus
    // timer picks an event, a tap starts it for that event instead.
    void tapOpensTheEditorOrStartsTheTimer() {
        f_.add("Write");
        TaskListPage& page = open();
        // A blank page is pushed and the navigator is switched back to the list at index 0.
        nav_->push(new QWidget);  // something to go back from
        nav_->setCurrentIndex(0);
        QList<Task> started;
        // The timer entry records each task it is asked to start instead of running a timer.
        Get::putInstance(
            std::make_unique<TomatoBridge::Timer>(TomatoBridge::Timer{.start = [&](const Task& t) { started << t; }}));
        TomatoBridge::setSelectingTomatoTask(true);
        item(0, 0)->tap();
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().name(), QStringLiteral("Write"));
        // One pick clears the selecting flag, so the next tap opens the editor again.
        QVERIFY(!TomatoBridge::isSelectingTomatoTask());
        // A tap while selecting neither opens an editor nor pushes a page.
        QVERIFY(editors_.names.isEmpty());
        QCOMPARE(nav_->depth(), 1);

        settle();
        // Return on an item opens the editor for that event, pushing it onto the navigator.
        QTest::keyClick(item(0, 0), Qt::Key_Return);
        QCOMPARE(editors_.names, QStringList{"Write"});
        QCOMPARE(nav_->depth(), 2);
        nav_->pop();
        // The add button opens the editor with no event, recorded as "(new)".
        page.addButton()->click();
        QCOMPARE(editors_.names, (QStringList{"Write", "(new)"}));
        QCOMPARE(nav_->depth(), 2);

        // The start-side action: the timer page over the list.
        nav_->pop();
        settle();
        // The start-side action starts the timer and pushes the timer page, so depth is 2 again.
        row(0, 0)->trigger(SwipeActionRow::Side::Start);
        QCOMPARE(started.size(), 2);
        QCOMPARE(nav_->depth(), 2);
    }

    // The filter editor: marks of the default layout, a tap, and the layout
    // stored when the page is left.
    void filterEditor() {
        TaskListPage& page = open();
        page.filterButton()->click();
        QCOMPARE(nav_->depth(), 2);
        // The filter button pushes a TaskFilterPage as the navigator's top page.
        auto* editor = qobject_cast<TaskFilterPage*>(nav_->top());
        QVERIFY(editor);
        struct Mark {
            const char* group;
            const char* entry;
            const char* mark;
            bool visible;
        };
        // Entry "202" shows " - " in group 0 but a hidden " + " in group 2. Once it is tapped out
        // of group 0 (below), its group 2 mark becomes visible.
        for (const Mark& m :
             {Mark{"0", "000", "", false}, Mark{"0", "202", " - ", true}, Mark{"2", "200", " + ", true},
              Mark{"2", "202", " + ", false}, Mark{"2", "206", " + ", false}, Mark{"5", "500", " + ", true}}) {
            TaskFilterCell* c = editor->cell(m.group, m.entry);
            QVERIFY2(c, m.entry);
            QCOMPARE(c->mark(), QString::fromLatin1(m.mark));
            QCOMPARE(c->markVisible(), m.visible);
        }
        editor->cell("0", "202")->click();
        settle();
        QVERIFY(!editor->cell("0", "202"));
        QVERIFY(editor->cell("2", "202")->markVisible());
        // The tab bar drops to 4 tabs at once, while the stored layout keeps 5 items until the
        // editor page is left.
        QCOMPARE(page.tabBar()->count(), 4);
        // Not stored until the page is left.
        QVERIFY(TaskFilterModel::listFromJsonText(*StorageController::self().taskFilter())->first().items.size() == 5);
        nav_->pop();
        settle();
        QCOMPARE(TaskFilterModel::listFromJsonText(*StorageController::self().taskFilter())->first().items.size(), 4);
        QCOMPARE(page.tabBar()->count(), 4);
        QCOMPARE(page.tabBar()->tabText(1), QStringLiteral("PLAN"));
    }

    // The list settings: taps in order and the check marks they leave.
    // clang-format off
    void listSettings_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<int>>("checked");
        using L = QList<int>;
        // Ids come from TaskListSettingPage. 30000 toggles, so two taps end unchecked. Tapping
        // 20200 or 20201 clears the default 20202, so those ids act as one exclusive group.
        QTest::newRow("defaults") << L{} << L{20202};
        QTest::newRow("hide done") << L{30000} << L{30000, 20202};
        QTest::newRow("hide done twice") << L{30000, 30000} << L{20202};
        QTest::newRow("sink done") << L{30001} << L{30001, 20202};
        QTest::newRow("start time") << L{20201} << L{20201};
        QTest::newRow("default, then start time") << L{20200, 20201} << L{20201};
        QTest::newRow("default sort") << L{20200} << L{20200};
    }
    // clang-format on
    void listSettings() {
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, checked);
        TaskListSettingPage page;
        QSignalSpy stored(&StorageController::self(), &StorageController::profileChanged);
        // Each tap stores the profile once, so profileChanged fires exactly as many times as there
        // are taps.
        for (int id : taps) page.onItemTap(id);
        QCOMPARE(stored.count(), taps.size());
        QList<int> on;
        // Collects checked ids in row order, which is the order the expected lists use.
        for (SettingListItemWidget* r : page.rows())
            if (r->item().onOff) on << r->item().id;
        QCOMPARE(on, checked);
        QCOMPARE(page.rows().size(), 5);
    }
};

QTEST_MAIN(TaskListPageTest)
#include "task_list_page_test.moc"
