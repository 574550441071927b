#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "../presentation_task_list/list_fixture.h"
#include "data/manager/task_queries.h"
#include "presentation/pages/task_search/task_search_controller.h"
#include "presentation/pages/task_search/task_search_history_widget.h"
#include "presentation/pages/task_search/task_search_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/task/task_list_item.h"

using listtest::ListFixture;

class TaskSearchTest : public QObject {
    Q_OBJECT
    ListFixture f_;
    std::unique_ptr<Navigator> nav_;
    TaskSearchPage* page_ = nullptr;

    TaskSearchPage& open() {
        page_ = new TaskSearchPage;
        nav_ = std::make_unique<Navigator>(4343, page_);
        nav_->resize(600, 800);
        nav_->show();
        QCoreApplication::processEvents();
        return *page_;
    }
    void submit(const QString& text) {
        page_->field()->setText(text);
        QTest::keyClick(page_->field(), Qt::Key_Return);
    }
    template <class Events>
    static QStringList names(const Events& tasks) {
        QStringList out;
        for (const Task& t : tasks) out << t.name();
        return out;
    }

private slots:
    void init() { f_.setUp(); }
    void cleanup() {
        nav_.reset();
        page_ = nullptr;
        f_.tearDown();
    }

    // Each step either submits a text ("+text") or removes an entry ("-index");
    // the history is what a new screen reads back from the settings store.
    // clang-format off
    void historyOperations_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("empty text stores nothing") << QStringList{"+"} << QStringList{};
        QTest::newRow("immediate repeat stored once") << QStringList{"+a", "+a"} << QStringList{"a"};
        QTest::newRow("a b a keeps both a") << QStringList{"+a", "+b", "+a"} << QStringList{"a", "b", "a"};
        QTest::newRow("remove the older of two equal") << QStringList{"+a", "+b", "+a", "-2"} << QStringList{"a", "b"};
        QTest::newRow("remove the newer of two equal") << QStringList{"+a", "+b", "+a", "-0"} << QStringList{"b", "a"};
        QTest::newRow("out of range ignored") << QStringList{"+a", "-1", "--1"} << QStringList{"a"};
    }
    // clang-format on
    void historyOperations() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, history);
        open();
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1Char('+'))) {
                submit(step.mid(1));
            } else {
                page_->controller()->removeHistory(step.mid(1).toInt());
            }
        }
        QCOMPARE(page_->controller()->items(), history);
        QCOMPARE(StorageController::self().searchHistories(), history);
        TaskSearchController fresh;
        fresh.onInit();
        QCOMPARE(fresh.items(), history);
        // The chips follow the history, in its order.
        QCOMPARE(page_->historyView()->chips().size(), history.size());
        for (int i = 0; i < history.size(); ++i)
            QCOMPARE(page_->historyView()->chips()[i]->accessibleName(), history[i]);
    }

    // The results were found before the event was edited or deleted in its
    // editor: ticking a row keeps the edit and leaves the event in the bin.
    void aResultActsOnTheStoredEvent_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("renamed") << false;
        QTest::newRow("moved to the recycle bin") << true;
    }
    void aResultActsOnTheStoredEvent() {
        QFETCH(bool, deleted);
        const Task event = f_.add("water the plants");
        open();
        submit("water");
        QCOMPARE(page_->resultList()->count(), 1);
        Task edited = event;
        edited.setName("water the garden");
        if (deleted)
            QVERIFY(TaskListManager::instance().deleteTask(edited));
        else
            QVERIFY(TaskListManager::instance().updateTask(edited));
        auto* row = qobject_cast<TaskListItem*>(page_->resultList()->rowWidget(0));
        QVERIFY(row);
        QCOMPARE(row->isStruckOut(), deleted);
        row->toggleDone();
        const auto stored =
            TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(event.objectId());
        QVERIFY(stored);
        QCOMPARE(stored->name(), QStringLiteral("water the garden"));
        QCOMPARE(stored->deleted(), deleted);
        QVERIFY(stored->isCompleted());
    }

    // The user resubmits without leaving the field: the search runs again
    // and finds what was added meanwhile; the history holds the text once.
    void resubmittingSearchesAgain() {
        f_.add("call (mum)");
        open();
        submit("(");
        QCOMPARE(page_->shownBody(), page_->resultList());
        QCOMPARE(names(page_->shownResults()), QStringList{"call (mum)"});
        const int searches = page_->searchCount();
        f_.add("(draft) plan");
        submit("(");
        QCOMPARE(page_->searchCount(), searches + 1);
        QCOMPARE(names(page_->shownResults()), (QStringList{"call (mum)", "(draft) plan"}));
        QCOMPARE(page_->resultList()->count(), 2);
        QCOMPARE(page_->controller()->items(), QStringList{"("});

        // A text without events shows the empty row; an empty one the history.
        submit("nothing like it");
        QCOMPARE(page_->shownBody(), page_->nothingView());
        submit(QString());
        QCOMPARE(page_->shownBody(), page_->historyView());
        QCOMPARE(page_->controller()->items(), (QStringList{"nothing like it", "("}));
    }

    // Tapping the field brings the history back; a chip shows its results
    // (searched again each time) and leaves the history as it is.
    void fieldAndChips() {
        f_.add("alpha");
        f_.add("beta");
        open();
        submit("beta");
        submit("alpha");
        QCOMPARE(names(page_->shownResults()), QStringList{"alpha"});
        QTest::mouseClick(page_->field(), Qt::LeftButton);
        QCOMPARE(page_->shownBody(), page_->historyView());
        QCOMPARE(page_->historyView()->chips().size(), 2);
        page_->historyView()->chips()[1]->click();
        QCOMPARE(page_->field()->text(), QStringLiteral("beta"));
        QCOMPARE(page_->shownBody(), page_->resultList());
        QCOMPARE(names(page_->shownResults()), QStringList{"beta"});
        page_->historyView()->chips()[0]->click();
        QCOMPARE(names(page_->shownResults()), QStringList{"alpha"});
        QCOMPARE(page_->controller()->items(), (QStringList{"alpha", "beta"}));
        // The remove button of a chip removes exactly its entry.
        page_->historyView()->removeButtons()[0]->click();
        QCOMPARE(page_->controller()->items(), QStringList{"beta"});
    }

    // Search texts are taken literally: characters that mean something to
    // SQL, regular expressions or wildcards find themselves only.
    // clang-format off
    void literalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("parenthesis") << "(" << QStringList{"call (mum)"};
        QTest::newRow("star") << "*" << QStringList{"x*y"};
        QTest::newRow("percent") << "%" << QStringList{"100% done"};
        QTest::newRow("backslash") << "\\" << QStringList{"a\\b"};
        QTest::newRow("underscore") << "_" << QStringList{"snake_case"};
        QTest::newRow("dot star") << ".*" << QStringList{};
        QTest::newRow("quote") << "' OR '1'='1" << QStringList{};
        QTest::newRow("binned event found") << "binned" << QStringList{"binned"};
    }
    // clang-format on
    void literalText() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        for (const char* name : {"call (mum)", "x*y", "100% done", "a\\b", "snake_case", "plain"}) f_.add(name);
        QVERIFY(TaskListManager::instance().deleteTask(f_.add("binned")));
        QCOMPARE(names(TaskSearchController::searchTask(text)), found);
    }
};

QTEST_MAIN(TaskSearchTest)
#include "task_search_test.moc"
