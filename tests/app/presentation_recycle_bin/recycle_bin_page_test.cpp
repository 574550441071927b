#include <QTest>

#include "../presentation_task_list/list_fixture.h"
#include "data/manager/task_queries.h"
#include "presentation/pages/recycle_bin/recycle_bin_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/toast_utils.h"

using listtest::ListFixture;

class RecycleBinPageTest : public QObject {
    Q_OBJECT
    ListFixture f_;
    std::unique_ptr<Navigator> nav_;
    RecycleBinPage* page_ = nullptr;

    RecycleBinPage& open() {
        page_ = new RecycleBinPage;
        nav_ = std::make_unique<Navigator>(4344, page_);
        nav_->resize(600, 800);
        nav_->show();
        QCoreApplication::processEvents();
        return *page_;
    }
    // Stores an event and moves it into the bin.
    Task binned(const QString& name) {
        Task task = f_.add(name);
        if (!TaskListManager::instance().deleteTask(task)) QTest::qFail("the event was not binned", __FILE__, __LINE__);
        f_.clock->advance(1000);
        return TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(task.objectId()).value();
    }
    int rowOf(const QString& name) const {
        for (int i = 0; i < page_->shownEvents().size(); ++i)
            if (page_->shownEvents()[i].name() == name) return i;
        return -1;
    }
    // Swipes the row of `name` open and presses the uncovered action.
    void swipe(const QString& name, SwipeActionRow::Side side) {
        const int index = rowOf(name);
        QVERIFY(index >= 0);
        SwipeActionRow* row = qobject_cast<SwipeActionRow*>(page_->listView()->ensureVisible(index));
        QVERIFY(row);
        row->trigger(side);
        QCoreApplication::processEvents();
    }
    QString bin(int count) const { return RecycleBinPage::titleFor(count); }
    static QStringList names(const EventList& list) { return ListFixture::names(list); }

private slots:
    void init() { f_.setUp(); }
    void cleanup() {
        nav_.reset();
        page_ = nullptr;
        ToastUtils::dismiss();
        f_.tearDown();
    }

    // The title counts what is left once an event has left; a failed restore
    // changes neither the count nor the list, says so and never leaves the
    // loading overlay up.
    void titleWhileRestoringThreeOneFailing() {
        binned("first");
        const Task second = binned("second");
        binned("third");
        f_.add("open");
        open();
        QCOMPARE(page_->title(), QStringLiteral("Recycle Bin"));
        QCOMPARE(names(page_->shownEvents()), (QStringList{"third", "second", "first"}));

        swipe("first", SwipeActionRow::Side::Start);
        QCOMPARE(page_->title(), QStringLiteral("Recycle Bin(2)"));
        QVERIFY(!ToastUtils::loadingOverlay());
        const auto restored =
            TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTasksMatchName("first");
        QCOMPARE(restored.size(), qsizetype(1));
        QVERIFY(!restored[0].deleted());

        // Removed for good elsewhere meanwhile: the restore cannot succeed.
        QVERIFY(TaskListManager::instance().deleteTask2(second));
        swipe("second", SwipeActionRow::Side::Start);
        QCOMPARE(page_->title(), QStringLiteral("Recycle Bin(2)"));
        QVERIFY(!ToastUtils::loadingOverlay());
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Restore failed, please try again later"));
        QCOMPARE(names(page_->shownEvents()), (QStringList{"third", "second"}));

        swipe("third", SwipeActionRow::Side::Start);
        QCOMPARE(page_->title(), QStringLiteral("Recycle Bin"));
        QVERIFY(!ToastUtils::loadingOverlay());
        QCOMPARE(page_->listView()->count(), 0);
        const auto third = TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTasksMatchName("third");
        QCOMPARE(third.size(), qsizetype(1));
        QVERIFY(!third[0].deleted());
    }

    // Deleting for good leaves the store; a failure says so and keeps the
    // count; ticking an event in the bin keeps it there.
    void deleteForGoodAndTick() {
        const Task a = binned("a");
        binned("b");
        binned("c");
        open();
        swipe("a", SwipeActionRow::Side::End);
        QCOMPARE(page_->title(), bin(2));
        QVERIFY(!TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(a.objectId()));

        const Task b = page_->shownEvents()[rowOf("b")];
        QVERIFY(TaskListManager::instance().deleteTask2(b));
        swipe("b", SwipeActionRow::Side::End);
        QCOMPARE(page_->title(), bin(2));
        QVERIFY(!ToastUtils::loadingOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Unknown error, please try again later"));

        auto* item = qobject_cast<TaskListItem*>(
            qobject_cast<SwipeActionRow*>(page_->listView()->ensureVisible(rowOf("c")))->content());
        item->toggleDone();
        QCoreApplication::processEvents();
        QCOMPARE(names(page_->shownEvents()), QStringList{"c"});
        QVERIFY(page_->shownEvents()[0].isCompleted());
        QCOMPARE(page_->title(), bin(1));
    }

    // A row outlives the reloads of the bin (another event restored, its
    // own tick): its restore takes the event as it is now, so the tick is
    // not undone by writing the event as the row first met it.
    void keptRowRestoresTheEventAsItIsNow() {
        binned("a");
        binned("b");
        open();
        auto* row = qobject_cast<SwipeActionRow*>(page_->listView()->ensureVisible(rowOf("b")));
        QVERIFY(row);
        swipe("a", SwipeActionRow::Side::Start);
        QCOMPARE(names(page_->shownEvents()), QStringList{"b"});
        QCOMPARE(page_->listView()->rowWidget(0), row);

        qobject_cast<TaskListItem*>(row->content())->toggleDone();
        QCoreApplication::processEvents();
        swipe("b", SwipeActionRow::Side::Start);
        const auto b = TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTasksMatchName("b");
        QCOMPARE(b.size(), qsizetype(1));
        QVERIFY(!b[0].deleted());
        QVERIFY(b[0].isCompleted());
    }
};

QTEST_MAIN(RecycleBinPageTest)
#include "recycle_bin_page_test.moc"
