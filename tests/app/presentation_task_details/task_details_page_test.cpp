/*
 * Tests the task editor page through the same navigation, storage and backend paths the app uses,
 * against an app fixture clock fixed at 2024-03-05 10:00, the on-disk task store and, where
 * needed, a local fake HTTP server. Each test puts navigators into a host window, opens editors
 * through AppGetNavigation::to2 on a navigator id, drives the editor's methods or widgets, then
 * checks the stored records, the count of change publications, the toast text and which page is on
 * top. init rebuilds the shared instances in Get and clears the task store before every test.
 * cleanup tears the window down and flushes deferred deletes before the fixture goes away, so
 * pages queued for deletion do not outlive their services.
 */
#include <QApplication>
#include <QCoroTask>
#include <QGridLayout>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "core/utils/picture_cache.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/toast_utils.h"
#include "data/manager/task_list_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "parse/parse_client.h"
#include "presentation/pages/task_details/repeat_end_page.h"
#include "presentation/pages/task_details/repeat_type_page.h"
#include "presentation/pages/task_details/tags_page.h"
#include "presentation/pages/task_details/task_controller.h"
#include "presentation/pages/task_details/task_details_page.h"
#include "presentation/pages/task_details/task_reminder_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/date_time_picker.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/network_image_view.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/task/task_change_publisher.h"
#include "support/app_fixture.h"
#include "support/fake_http_server.h"
#include "support/file_faults.h"
#include "support/temp_home.h"
#include "timebase/clock.h"

// Lets QuadrantDirection be a QTest data column and be read back with QFETCH in the board layout
// test.
Q_DECLARE_METATYPE(QuadrantDirection)

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

// Gives an empty string when no toast overlay exists, so rows that expect no toast can compare
// against "".
QString toastText() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    return t ? t->message() : QString();
}

template <class T>
T* topOf(Navigator* nav) {
    // qobject_cast yields null when the top page is some other type, so a QVERIFY on the result
    // catches a picker that did not open.
    return qobject_cast<T*>(nav->top());
}

// Counts the task change signals the editor sends.
struct CountingPublisher : TaskChangePublisher {
    // Keeps a reference to the test's counter, which is a member of the test object and so
    // outlives every registered publisher.
    explicit CountingPublisher(int& count) : count(count) {}
    void updateTaskSubject() override { ++count; }
    int& count;
};

// The pickers answer with these instead of asking.
void answerPickers(DateTimePicker::DateFn date, DateTimePicker::TimeFn time = {}) {
    // The answers live in Get, so the Get::reset in the next init drops them; the time callback
    // may be left empty for tests that only pick a date.
    Get::putInstance(
        std::make_unique<DateTimePicker::Answers>(DateTimePicker::Answers{std::move(date), std::move(time)}));
}

}  // namespace

class TaskDetailsPageTest : public QObject {
    Q_OBJECT

    testsupport::TempHome home_{false};
    // setUp takes the fixed clock time, and dir is the temporary folder the picture tests write
    // into.
    testsupport::AppFixture app_;
    std::unique_ptr<QWidget> window_;
    // Reset to zero at the end of init, after wiring, so only publications made by the test itself
    // are counted.
    int published_ = 0;

    // Looked up on each call rather than cached, because init resets Get and wires a new
    // controller for every test.
    StorageController& storage() { return *Get::find<StorageController>(); }

    // A navigator `id` in the test window, with a first page under the editor.
    Navigator* addNavigator(int id) {
        // Each navigator starts with a placeholder page, so depth 1 later means the editor was
        // popped and only that page is left.
        auto* nav = new Navigator(id, new PlaceholderPage(QStringLiteral("task_list")), window_.get());
        nav->resize(500, 700);
        // Odd ids land on the right and even ids on the left: 99901 goes to x 510 and 99908 to x
        // 0, so two panes sit side by side in the 1020-wide window.
        nav->move((id % 2) * 510, 0);
        nav->show();
        return nav;
    }

    // Opens an editor as the panes do, on the navigator's id.
    TaskDetailsPage* openEditor(Navigator* nav, std::optional<Task> task = std::nullopt,
                                std::optional<TaskLevel> level = std::nullopt) {
        TaskDetailsPage* page = nullptr;
        // The factory writes the new page into the captured pointer, so the returned value stays
        // null if to2 never calls the factory.
        AppGetNavigation::to2([&]() -> QWidget* { return page = new TaskDetailsPage(task, level, std::nullopt); },
                              nav->id());
        return page;
    }

    void showEverySection() {
        auto profile = storage().profile();
        TaskConfig& c = profile->taskConfig;
        // The changed profile has to be written back with setProfile for editors opened afterwards
        // to build every section.
        c.hideFourQuadrant = c.hidePinned = c.hideTime = c.hideRepeat = c.hideRemind = c.hideTags = c.hideMark = false;
        storage().setProfile(profile);
    }

    void signIn(const QStringList& tags, const QString& backendUrl) {
        parse::ParseClientSettings s;
        s.serverUrl = backendUrl;
        s.requestTimeoutMs = 5000;
        // Points the shared client at the fake server with a 5 second timeout; the tag tests start
        // from the tags given to the user here.
        ParseManager::setClient(parse::ParseClient::create(s));
        User user;
        user.setObjectId(QStringLiteral("u1"));
        user.setTags(tags);
        UserController::self().setUser(user);
    }

    std::vector<boost::json::object> storedRecords() const {
        std::vector<boost::json::object> out;
        // Reads every record in the task store as a JSON object, giving a fresh vector on each
        // call, so tests call it again after every save.
        for (const auto& r : TarnvelManager::store(TarnvelManager::kTaskStore).find())
            out.push_back(r.value.as_object());
        return out;
    }

private slots:
    void initTestCase() {
        // Runs once; the English language here is what the expected toast and label texts are
        // written in.
        AppConfig::setCurrent(AppConfig());
        TranslationService::setLanguage(QStringLiteral("en"));
    }

    void init() {
        app_.setUp(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Clears instances left by the previous test, including picker answers, before anything
        // new is registered.
        Get::reset();
        // Registered before the wiring runs, so every editor created later publishes into the
        // counting publisher.
        Get::putInstance<TaskChangePublisher>(std::make_unique<CountingPublisher>(published_));
        app_.openSettings();
        Wiring::user();
        Wiring::tomato();
        // The store manager is initialised before the managers are wired and before the task store
        // is cleared, so each test starts with no records.
        TarnvelManager::init();
        Wiring::managers();
        TarnvelManager::store(TarnvelManager::kTaskStore).clear();
        window_ = std::make_unique<QWidget>();
        window_->resize(1020, 700);
        window_->show();
        published_ = 0;
    }

    void cleanup() {
        // The toast is dismissed before the window goes, so no overlay from one test shows up in
        // the next one's toastText.
        ToastUtils::dismiss();
        window_.reset();
        // Runs the deleteLater calls of popped pages now, while the services they use are still
        // set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app_.tearDown();
    }

    // clang-format off
    void aBlankNameIsNotSaved_data() {
        QTest::addColumn<QString>("name");
        // Three kinds of blank name: empty, spaces only, and line breaks with tabs.
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("line breaks and tabs") << "\n\t \n";
    }
    // clang-format on
    void aBlankNameIsNotSaved() {
        QFETCH(QString, name);
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        page->nameEdit()->setPlainText(name);
        // done reports false and the editor stays on top: no record is written and nothing is
        // published.
        QVERIFY(!page->done());
        QCOMPARE(toastText(), QString("Please enter a event name"));
        QCOMPARE(nav->top(), page);
        QVERIFY(storedRecords().empty());
        QCOMPARE(published_, 0);
    }

    void doneCreatesAndUpdates() {
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav, std::nullopt, TaskLevel::UGT_NO_IMP);
        QVERIFY(page->isNew());
        QCOMPARE(page->controller()->level(), TaskLevel::UGT_NO_IMP);
        // A new event starts five minutes after the fixture clock's 10:00.
        QCOMPARE(page->controller()->startTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 5)));
        page->nameEdit()->setPlainText("Write the report");
        page->noteEdit()->setPlainText("two pages");
        QVERIFY(page->done());
        // The editor pops itself after a successful save, leaving only the placeholder.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(published_, 1);
        QCOMPARE(storedRecords().size(), size_t(1));
        // Turns the stored JSON back into a Task so its fields can be read.
        const Task stored = TaskStoreConversion::convertTarnvelToParseObject(storedRecords().front());
        QCOMPARE(stored.name(), QString("Write the report"));
        QCOMPARE(stored.note(), QString("two pages"));

        // Reopening with the stored task makes an edit of that record, so saving again keeps one
        // record and replaces its level.
        TaskDetailsPage* again = openEditor(nav, stored);
        QVERIFY(!again->isNew());
        QCOMPARE(again->nameEdit()->toPlainText(), QString("Write the report"));
        again->controller()->setLevel(TaskLevel::IMP_UGT);
        QVERIFY(again->done());
        QCOMPARE(storedRecords().size(), size_t(1));
        // The level field is stored as the index of the level.
        QCOMPARE(boost::json::value_to<int>(storedRecords().front().at("level")), toIndex(TaskLevel::IMP_UGT));
        QCOMPARE(published_, 2);
    }

    // Escape leaves the editor as its back button does: nothing is saved.
    void escapeCancels() {
        Navigator* nav = addNavigator(99901);
        // The window must be active for the typed keys and Escape to reach the focused name field.
        window_->activateWindow();
        TaskDetailsPage* page = openEditor(nav);
        page->nameEdit()->setFocus();
        QTest::keyClicks(page->nameEdit(), QStringLiteral("Call Ann"));
        QTest::keyClick(page->nameEdit(), Qt::Key_Escape);
        QCOMPARE(nav->depth(), 1);
        QVERIFY(storedRecords().empty());
        QCOMPARE(published_, 0);
    }

    // A disk that takes no write: the editor stays open with what was typed
    // and says so; once the disk takes writes again, the same editor saves.
    void aRefusedWriteKeepsTheEditorOpen_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("a new event") << "create";
        QTest::newRow("a changed event") << "update";
        QTest::newRow("a deleted event") << "delete";
    }
    void aRefusedWriteKeepsTheEditorOpen() {
        QFETCH(QString, action);
        Navigator* nav = addNavigator(99901);
        std::optional<Task> existing;
        if (action != "create") {
            TaskInit opts;
            opts.name = QStringLiteral("Old name");
            existing = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, opts), true);
        }
        TaskDetailsPage* page = openEditor(nav, existing);
        page->nameEdit()->setPlainText("Write the report");
        // The database file's present size becomes the size limit for the write that follows.
        const qint64 size = QFileInfo(TarnvelManager::databasePath()).size();
        const auto act = [&] {
            // remove returns nothing, so the delete path reports true and only done's result is
            // checked below.
            if (action == "delete") {
                page->remove();
                return true;
            }
            return page->done();
        };
        bool closed = true;
        // Runs the save or delete under the limit; the limit ends when the callback returns.
        withFileSizeLimit(size, [&] { closed = act(); });
        if (action != "delete") QVERIFY(!closed);
        QCOMPARE(nav->top(), page);
        QCOMPARE(toastText(), QString("Save failed"));
        QCOMPARE(published_, 0);
        // An existing event keeps its old name and is not marked deleted, and a new one leaves no
        // record at all.
        QCOMPARE(storedRecords().size(), size_t(existing ? 1 : 0));
        if (existing) {
            const Task stored = TaskStoreConversion::convertTarnvelToParseObject(storedRecords().front());
            QCOMPARE(stored.name(), QString("Old name"));
            QVERIFY(!stored.deleted());
        }

        // The same editor, now with no limit, saves what was typed and pops.
        QVERIFY(act());
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(published_, 1);
        const Task stored = TaskStoreConversion::convertTarnvelToParseObject(storedRecords().front());
        QCOMPARE(stored.name(), QString("Write the report"));
        // A delete keeps the record and sets its deleted flag rather than dropping it.
        QCOMPARE(stored.deleted(), action == "delete");
    }

    // clang-format off
    void levelGridFollowsTheBoard_data() {
        QTest::addColumn<QuadrantDirection>("direction");
        QTest::addColumn<QList<int>>("levels");
        // Levels are listed row by row across the 2x2 grid; rightTop swaps the two columns, giving
        // 1, 0, 3, 2.
        QTest::newRow("leftTop") << QuadrantDirection::leftTop << QList<int>{0, 1, 2, 3};
        QTest::newRow("rightTop") << QuadrantDirection::rightTop << QList<int>{1, 0, 3, 2};
        QTest::newRow("leftBottom") << QuadrantDirection::leftBottom << QList<int>{2, 3, 0, 1};
        QTest::newRow("rightBottom") << QuadrantDirection::rightBottom << QList<int>{3, 2, 1, 0};
    }
    // clang-format on
    void levelGridFollowsTheBoard() {
        QFETCH(QuadrantDirection, direction);
        QFETCH(QList<int>, levels);
        auto profile = storage().profile();
        profile->quadrantConfig.quadrantDirection = direction;
        profile->taskConfig.hideFourQuadrant = false;
        storage().setProfile(profile);
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav, std::nullopt, TaskLevel::UGT_NO_IMP);
        auto* grid = page->findChild<QWidget*>("level_grid");
        QVERIFY(grid);
        // Assumes the grid widget's layout is a QGridLayout.
        auto* layout = static_cast<QGridLayout*>(grid->layout());
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            // i / 2 is the row and i % 2 the column, so i = 2 is row 1, column 0.
            auto* b = qobject_cast<NormalButton*>(layout->itemAtPosition(i / 2, i % 2)->widget());
            // The level index is read from the button's objectName after its first six characters.
            shown << b->objectName().mid(6).toInt();
            const bool selected = shown.last() == toIndex(TaskLevel::UGT_NO_IMP);
            // Only the button of the editor's current level is filled with that level's background
            // colour.
            QCOMPARE(b->fillColor() == AppStyle::getBackgroundColor(TaskLevel::UGT_NO_IMP), selected);
        }
        QCOMPARE(shown, levels);
    }

    // Toggling a switch rebuilds the rows; the toggled one stays where it
    // was on the screen, so the next click lands where the user aims.
    // clang-format off
    void aToggleKeepsItsRowInPlace_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("all day") << "all_day_switch";
        QTest::newRow("pinned") << "pinned_switch";
    }
    // clang-format on
    void aToggleKeepsItsRowInPlace() {
        QFETCH(QString, name);
        showEverySection();
        Navigator* nav = addNavigator(99901);
        // A shorter pane makes the content taller than the viewport, so there is at least 60
        // pixels to scroll.
        nav->resize(500, 420);  // short enough to scroll
        TaskDetailsPage* page = openEditor(nav);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTest::qWait(600);  // the page has slid in
        auto* scroll = page->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() >= 60);
        // Checked once unscrolled and once scrolled by 60 pixels, so the position is kept both
        // ways.
        for (int scrolled : {0, 60}) {
            scroll->verticalScrollBar()->setValue(scrolled);
            QCoreApplication::processEvents();
            auto* before = page->findChild<QAbstractButton*>(name);
            QVERIFY(before);
            // The switch's place in window coordinates before the click is what the rebuilt switch
            // must match.
            const QPoint at = before->mapTo(window_.get(), QPoint(0, 0));
            const bool was = before->isChecked();
            QTest::mouseClick(before, Qt::LeftButton);
            // The old rows are removed with deleteLater; flushing them makes findChild return the
            // rebuilt switch and not the old one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            auto* after = page->findChild<QAbstractButton*>(name);
            QVERIFY(after);
            QCOMPARE(after->isChecked(), !was);
            // The new switch has the opposite state and the same place in the window.
            QCOMPARE(after->mapTo(window_.get(), QPoint(0, 0)), at);
        }
    }

    // Dates and weekdays follow the chosen language.
    // clang-format off
    void datesFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("start");
        QTest::newRow("en") << "en" << "Tue 3/5/2024 10:05";
        QTest::newRow("zh") << "zh" << QString::fromUtf8("周二 2024/3/5 10:05");
    }
    // clang-format on
    void datesFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, start);
        showEverySection();
        // A US English default locale keeps the en row's month/day/year order the same on any
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TranslationService::setLanguage(language);
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        auto* row = page->findChild<QWidget*>(QStringLiteral("start_row"));
        QVERIFY(row);
        QStringList texts;
        for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
        // Language and locale are put back before the check, since a failing QVERIFY2 returns and
        // would leave them changed for later tests.
        TranslationService::setLanguage(QStringLiteral("en"));
        QLocale::setDefault(QLocale::system());
        // On failure the message lists every label text in the start row.
        QVERIFY2(texts.contains(start), qPrintable(texts.join(" | ")));
    }

    // A section switched off stays off in later editors until switched on.
    void sectionSwitchesLastBeyondTheEditor() {
        auto profile = storage().profile();
        profile->taskConfig.hideTags = false;
        storage().setProfile(profile);
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* first = openEditor(nav);
        QVERIFY(first->isSectionShown(TaskDetailsPage::Section::Tags));
        QVERIFY(first->findChild<QWidget*>("tags_row"));
        // Hiding a section writes its hide flag into the stored profile at once.
        first->setSectionHidden(TaskDetailsPage::Section::Tags, true);
        QVERIFY(storage().profile()->taskConfig.hideTags);
        // The row is removed with deleteLater, so deferred deletes are flushed before checking it
        // is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first->findChild<QWidget*>("tags_row"));

        TaskDetailsPage* later = openEditor(nav);
        QVERIFY(!later->findChild<QWidget*>("tags_row"));
        auto* icon = later->findChild<QToolButton*>(
            QStringLiteral("ignored_%1").arg(int(TaskDetailsPage::Section::Tags)));
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), QString("Tags/Group, DEFAULT: none."));
        icon->click();
        QVERIFY(!storage().profile()->taskConfig.hideTags);
        QVERIFY(later->findChild<QWidget*>("tags_row"));
    }

    void dragsTheNameArea() {
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        page->controller()->setTaskNameZoneHeight(200);
        // The drags are clamped: 200 - 80 = 120 comes out as 150, and 150 + 400 = 550 comes out as
        // 500, which the controller then keeps.
        page->dragNameHandle(-80);
        QCOMPARE(page->nameBox()->height(), 150);
        page->dragNameHandle(400);
        QCOMPARE(page->nameBox()->height(), 500);
        QCOMPARE(page->controller()->taskNameZoneHeight(), 500.0);
    }

    // Pickers open over their editor and change only its copy.
    void twoEditorsEditTheirOwnCopies() {
        Navigator* board = addNavigator(99901);
        Navigator* list = addNavigator(99908);
        TaskDetailsPage* a = openEditor(board);
        TaskDetailsPage* b = openEditor(list);
        // Each editor owns its own controller, so a picker over one cannot touch the other's task.
        QVERIFY(a->controller() != b->controller());
        a->nameEdit()->setPlainText("Board event");
        b->nameEdit()->setPlainText("List event");

        a->openRepeatType();
        auto* picker = topOf<RepeatTypePage>(board);
        QVERIFY(picker);
        QCOMPARE(list->top(), b);
        picker->choose(picker->shownRows().at(1));  // daily
        // Choosing a row pops the picker and returns to the board editor.
        QCOMPARE(board->top(), a);
        QCOMPARE(a->controller()->task()->repeatRule(), QString("FREQ=DAILY;INTERVAL=1"));
        // The list editor's repeat rule stays empty.
        QCOMPARE(b->controller()->task()->repeatRule(), QString());

        // The named route finds the editor of the pane pages were last
        // opened on, and the one the user is in before that.
        QVERIFY(!AppGetNavigation::to2(AppPages::find("/task/repeat_end_page"), 99908).failed());
        auto* endPicker = topOf<RepeatEndPage>(list);
        QVERIFY(endPicker);
        // Opened on 99908, the end picker binds to the list editor's controller.
        QCOMPARE(endPicker->controller(), b->controller().get());
        AppGetNavigation::back2(endPicker);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Focus in the board editor's name field makes that editor the one the user is in when the
        // next route is opened.
        a->nameEdit()->setFocus();
        QCOMPARE(QApplication::focusWidget(), a->nameEdit());
        QVERIFY(!AppGetNavigation::to2(AppPages::find("/task/repeat_type_page"), 99901).failed());
        auto* typePicker = topOf<RepeatTypePage>(board);
        QVERIFY(typePicker);
        QCOMPARE(typePicker->controller(), a->controller().get());
        AppGetNavigation::back2(typePicker);

        // The controller is shared; the weak pointer shows it is freed once the saved editor is
        // deleted.
        std::weak_ptr<TaskController> aController = a->controller();
        QVERIFY(a->done());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletes have run, so the board editor and its controller are gone.
        QVERIFY(aController.expired());
        QCOMPARE(list->top(), b);
        b->controller()->setupReminder(10203);
        QVERIFY(b->done());
        // Both editors saved their own copies, giving two records.
        QCOMPARE(storedRecords().size(), size_t(2));
        QStringList names;
        for (const auto& r : storedRecords()) names << QString::fromStdString(std::string(r.at("name").as_string()));
        // Sorted because the order in which the store returns records is not relied on.
        names.sort();
        QCOMPARE(names, (QStringList{"Board event", "List event"}));
    }

    void theRepeatPickerRoutesNeedAnEditor() {
        addNavigator(99901);
        // A tomato page, not an editor, is now on top of the pane.
        AppGetNavigation::to2(AppPages::find("/task/tomato_page"), 99901);
        for (const char* route : {"/task/repeat_type_page", "/task/repeat_end_page"}) {
            // With no editor to bind to, the route factories return null; the unique_ptr frees any
            // widget built by mistake.
            std::unique_ptr<QWidget> built(AppPages::find(route)());
            QVERIFY2(!built, route);
        }
    }

    void theReminderPickerSetsAndReturns() {
        auto profile = storage().profile();
        profile->taskConfig.hideRemind = false;
        storage().setProfile(profile);
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        page->openReminder();
        auto* picker = topOf<TaskReminderPage>(nav);
        QVERIFY(picker);
        // The reminder picker lists 11 choices.
        QCOMPARE(picker->shownRows().size(), 11);
        picker->choose(picker->shownRows().at(8));
        // Choosing pops the picker, sets the reminder and updates the editor's reminder row label.
        QCOMPARE(nav->top(), page);
        QCOMPARE(page->controller()->task()->reminder(), TaskReminder::BEFORE_DAY1);
        auto* row = page->findChild<QWidget*>("reminder_row");
        QVERIFY(row);
        QCOMPARE(row->findChild<QLabel*>("value")->text(), QString("1 Day Before"));
    }

    // Dismissing the end's date picker keeps the end that was set.
    void theRepeatEndPickerKeepsTheEndWhenDismissed() {
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        TaskController* c = page->controller().get();
        // An end date can only be set on a rule that repeats, so a daily rule comes first.
        c->setRepeatRule(TaskController::kRepeatDaily);
        QDate offeredFirst;
        std::optional<QDate> answer = QDate(2024, 3, 31);
        answerPickers([&](QWidget*, QDate, QDate first, QDate) {
            offeredFirst = first;
            return answer;
        });
        page->openRepeatEnd();
        auto* picker = topOf<RepeatEndPage>(nav);
        picker->choose(picker->shownRows().at(1));
        // The date picker is offered the event's start date as its first allowed day.
        QCOMPARE(offeredFirst, c->startTimeLocal().date());
        const QString withEnd = c->task()->repeatRule();
        QCOMPARE(withEnd, QString("FREQ=DAILY;INTERVAL=1;UNTIL=20240331T215959Z"));

        // An empty answer stands for the date picker being dismissed.
        answer = std::nullopt;
        page->openRepeatEnd();
        picker = topOf<RepeatEndPage>(nav);
        // The end row still shows the end that was set, and choosing it with no answer leaves the
        // rule as it was.
        QCOMPARE(picker->shownRows().at(1).desc, QString("Sun 3/31/2024"));
        picker->choose(picker->shownRows().at(1));
        QCOMPARE(nav->top(), page);
        QCOMPARE(c->task()->repeatRule(), withEnd);

        page->openRepeatEnd();
        picker = topOf<RepeatEndPage>(nav);
        // Row 0 removes the end, leaving the daily rule without UNTIL.
        picker->choose(picker->shownRows().at(0));
        QCOMPARE(c->task()->repeatRule(), QString("FREQ=DAILY;INTERVAL=1"));
    }

    void aStartPastTheRepeatEndIsToldAbout() {
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        TaskController* c = page->controller().get();
        c->setRepeatRule(TaskController::kRepeatWeekly);
        // Weekly repeat ending on 20 March, before the start picked below.
        c->repeatEndRule(QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59)));
        answerPickers([](QWidget*, QDate, QDate, QDate) { return std::optional<QDate>(QDate(2024, 4, 2)); },
                      [](QWidget*, QTime) { return std::optional<QTime>(QTime(9, 0)); });
        page->pickStart();
        // The start of 2 April 09:00 is taken, and because it is past the repeat end the rule is
        // cleared and the user is told.
        QCOMPARE(c->startTime(), QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        QCOMPARE(c->task()->repeatRule(), QString());
        QCOMPARE(toastText(), TranslationService::tr("no_repeat"));
    }

    void anEndBeforeTheStartIsRefused() {
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        TaskController* c = page->controller().get();
        // The end before picking; it must be unchanged when the pick is refused.
        const QDateTime end = c->endTime();
        answerPickers([](QWidget*, QDate, QDate, QDate) { return std::optional<QDate>(QDate(2024, 3, 5)); },
                      [](QWidget*, QTime) { return std::optional<QTime>(QTime(9, 55)); });
        // 09:55 on the start day is before the 10:05 start, so the end is refused.
        page->pickEnd();
        QCOMPARE(toastText(), QString("Ensure that the end time > start time."));
        QCOMPARE(c->endTime(), end);
    }

    void aPictureThatIsNotAnImageIsNotSent() {
        // The server would accept any upload; the request count of zero shows the file is turned
        // down before anything is sent.
        FakeHttpServer backend(HttpAnswer::json(201, "{\"name\":\"x.png\",\"url\":\"http://127.0.0.1/x.png\"}"));
        signIn({}, backend.url());
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav);
        page->nameEdit()->setPlainText("Receipt");
        // A file named like a PNG that holds plain text.
        const QString file = app_.dir->filePath("notes.png");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, not a picture");
        f.close();
        QSignalSpy attached(page, &TaskDetailsPage::pictureAttached);
        page->pickPicture(file);
        // The count check covers the signal being sent during pickPicture, before wait starts
        // listening.
        QVERIFY(attached.wait(5000) || attached.count() == 1);
        QCOMPARE(attached.first().first().toBool(), false);
        QCOMPARE(backend.requestCount(), 0);
        QCOMPARE(toastText(), QString("Upload failed, please try again later"));
        QVERIFY(!page->controller()->picture());
        // A failed attach sets no picture and leaves the typed name alone.
        QCOMPARE(page->controller()->name(), QString("Receipt"));
    }

    // clang-format off
    void showsOnlyWebPictures_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        // Only http and https addresses are shown; file, relative and empty ones leave the view
        // hidden and its url empty.
        QTest::newRow("https") << "https://127.0.0.1:1/p.png" << true;
        QTest::newRow("http") << "http://127.0.0.1:1/p.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "p.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    // clang-format on
    void showsOnlyWebPictures() {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        filecache::FileCache::Options o;
        o.directory = app_.dir->filePath("pictures");
        // Pictures are cached under the fixture's temporary folder; the shared cache is cleared at
        // the end of the test.
        PictureCache::setShared(std::make_unique<filecache::FileCache>(o));
        TaskInit opts;
        opts.name = "With a picture";
        opts.picture = parse::ParseFile{"p.png", url};
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* page = openEditor(nav, Task::init(TaskLevel::IMP_UGT, opts));
        QCOMPARE(page->pictureView()->isVisibleTo(page), shown);
        QCOMPARE(page->pictureView()->url(), shown ? url : QString());
        PictureCache::setShared(nullptr);
    }

    // clang-format off
    void tagsAreAddedAndRemoved_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("loginBar");
        const QStringList base{"Study", "Work", "Live"};
        // Blank input is ignored, a duplicate is matched after trimming, a signed-out user gets
        // the login bar, and a new tag is trimmed and appended.
        QTest::newRow("blank input") << true << "   " << base << "" << false;
        QTest::newRow("existing after trimming") << true << "  Work " << base << "Tag existed!" << false;
        QTest::newRow("signed out") << false << "Home" << base << "" << true;
        QTest::newRow("new tag") << true << " Home " << QStringList{"Study", "Work", "Live", "Home"} << "" << false;
    }
    // clang-format on
    void tagsAreAddedAndRemoved() {
        QFETCH(bool, signedIn);
        QFETCH(QString, input);
        QFETCH(QStringList, tags);
        QFETCH(QString, toast);
        QFETCH(bool, loginBar);
        // The backend accepts any save with 200.
        FakeHttpServer backend(HttpAnswer::json(200, "{\"updatedAt\":\"2024-03-05T02:00:00.000Z\"}"));
        if (signedIn) signIn({"Study", "Work", "Live"}, backend.url());
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* editor = openEditor(nav);
        editor->openTags();
        auto* tagsPage = topOf<TagsPage>(nav);
        QVERIFY(tagsPage);
        QSignalSpy saved(tagsPage, &TagsPage::saved);
        tagsPage->input()->setText(input);
        // Return submits what is in the input.
        QTest::keyClick(tagsPage->input(), Qt::Key_Return);
        QCOMPARE(tagsPage->tags(), tags);
        // The editor's tag list follows the tags page.
        QCOMPARE(editor->controller()->tagItems(), tags);
        QCOMPARE(toastText(), toast);
        QCOMPARE(window_->findChild<LoginMessageBar*>() != nullptr, loginBar);
        // The input is cleared after each submit except for blank input.
        QVERIFY(tagsPage->input()->text().isEmpty() || input.trimmed().isEmpty());
        // Only the new-tag row reaches the backend: one request, after which the user's tags
        // match.
        if (tags.size() == 4) {
            QVERIFY(saved.wait(5000));
            QCOMPARE(saved.first().first().toBool(), true);
            QCOMPARE(UserController::self().user()->tags(), tags);
            QCOMPARE(backend.requestCount(), 1);
        } else {
            QCOMPARE(backend.requestCount(), 0);
        }
    }

    void atMostTenTags() {
        FakeHttpServer backend(HttpAnswer::json(200, "{\"updatedAt\":\"2024-03-05T02:00:00.000Z\"}"));
        QStringList nine;
        for (int i = 1; i <= 9; ++i) nine << QStringLiteral("t%1").arg(i);
        signIn(nine, backend.url());
        Navigator* nav = addNavigator(99907);
        // A tags page pushed on its own, with no editor under it.
        nav->push(new TagsPage());
        auto* page = topOf<TagsPage>(nav);
        QSignalSpy saved(page, &TagsPage::saved);
        QCOMPARE(page->tags(), nine);
        QVERIFY(page->inputShown());
        page->submit("t10");
        QCOMPARE(page->tags().size(), 10);
        // At ten tags the input is hidden, and an eleventh submit is turned down.
        QVERIFY(!page->inputShown());
        page->submit("t11");
        QCOMPARE(page->tags().size(), 10);
        page->removeAt(0);
        QCOMPARE(page->tags().first(), QString("t2"));
        // Removing a tag shows the input again and shifts the list up.
        QVERIFY(page->inputShown());
        // One save for the added tag and one for the removal, each one request.
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(backend.requestCount(), 2);
    }

    // A save the backend refuses is shown and taken back everywhere.
    void aRefusedTagSaveIsTakenBack() {
        // The backend refuses every request with a 500 error.
        FakeHttpServer backend(HttpAnswer::json(500, "{\"code\":1,\"error\":\"internal\"}"));
        signIn({"Study", "Work"}, backend.url());
        Navigator* nav = addNavigator(99901);
        TaskDetailsPage* editor = openEditor(nav);
        editor->openTags();
        auto* page = topOf<TagsPage>(nav);
        QSignalSpy saved(page, &TagsPage::saved);
        page->submit("Home");
        // The new tag reaches the editor before the backend answers.
        QCOMPARE(editor->controller()->tagItems(), (QStringList{"Study", "Work", "Home"}));
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().first().toBool(), false);
        QCOMPARE(toastText(), QString("Save failed"));
        // After the refusal the tag is taken back from the page, the editor and the signed-in
        // user.
        QCOMPARE(page->tags(), (QStringList{"Study", "Work"}));
        QCOMPARE(editor->controller()->tagItems(), (QStringList{"Study", "Work"}));
        QCOMPARE(UserController::self().user()->tags(), (QStringList{"Study", "Work"}));
    }
};

// Builds the application object and runs every private slot as a test; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TaskDetailsPageTest)
#include "task_details_page_test.moc"
