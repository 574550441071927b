#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "parse/parse_client.h"
#include "presentation/pages/schedule/daily_summary_list_page.h"
#include "presentation/pages/schedule/daily_summary_page.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/toast_utils.h"
#include "schedule_fixture.h"
#include "support/dead_server.h"
#include "support/file_faults.h"

using scheduletest::ScheduleFixture;
using scheduletest::wednesdayAt;

namespace {

const QStringList kDefaultContents{"Schedule - examples", "Morning exercise", "To learn English", "Read"};
const QString kStamp = QStringLiteral("2026-06-03 08:00:00 Wednesday");
const QString kBroken = QStringLiteral("[{\"insert\": \"half a document");

QStringList contentsOf(const QList<ScheduleItem>& items) {
    QStringList out;
    for (const ScheduleItem& item : items) out << item.content;
    return out;
}

// A document of `text` (lines end with "\n").
QString document(const QString& text) { return richtext::Delta().insert(text).normalized().toJsonQString(); }

// A summary stored as it stands, with the given times and text.
DailySummary storeSummary(const QDateTime& created, const QDateTime& updated, const QString& text) {
    DailySummaryInit opts;
    opts.createdTime = created;
    opts.updatedTime = updated;
    opts.summary = text;
    const DailySummary s = DailySummary::init({}, ScheduleWeekly::WED, opts);
    TarnvelManager::store(TarnvelManager::kDailySummaryStore).add(DailySummaryManager::convertParseObjectToTarnvel(s));
    return s;
}

// A window holding a navigator whose first page is a plain page, so pages
// pushed on it can go back.
struct Shown {
    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
};

Shown showNavigator(int id = SchedulePage::kNavigatorId) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(900, 700);
    s.nav = new Navigator(id, new QWidget, s.window.get());
    s.nav->resize(900, 700);
    s.window->show();
    return s;
}

template <class Page>
Page* topAs(Navigator* nav) {
    return qobject_cast<Page*>(nav->top());
}

}  // namespace

class DailySummaryTest : public QObject {
    Q_OBJECT
    ScheduleFixture f_;

private slots:
    void init() { f_.setUp(); }
    void cleanup() {
        DailySummaryManager::instance().setClient(nullptr);
        f_.tearDown();
    }

    // A day's first opening makes its summary from today's entries with an
    // empty text (not listed); a line written and done is shown when the
    // editor opens again, and done again keeps it, in the one record.
    void firstOpenDoneAndReopen() {
        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        auto* page = topAs<DailySummaryPage>(s.nav);
        QVERIFY(page);
        QTRY_VERIFY(page->isReady());
        QCOMPARE(page->titleBar()->titleLabel()->text(), QStringLiteral("Today's summary"));
        QVERIFY(page->doneButton()->isEnabled());
        QCOMPARE(page->editor()->delta().plainText(), QStringLiteral("\n"));
        // Typing goes to the editor without a click first.
        QCOMPARE(page->focusProxy(), page->editor()->textEdit());
        QCOMPARE(f_.summaries().size(), 1);
        const DailySummary made = f_.summaries().first();
        QCOMPARE(contentsOf(made.items()), kDefaultContents);
        QCOMPARE(made.summary(), QString());
        QCOMPARE(made.rating(), 3.0);
        QCoro::waitFor(f_.controller().fetchSummaries());
        QVERIFY(f_.controller().dailySummaryList().isEmpty());

        page->editor()->textEdit()->setFocus();
        QTest::keyClicks(page->editor()->textEdit(), QStringLiteral("A good day"));
        page->doneButton()->click();
        QTRY_COMPARE(s.nav->depth(), 1);
        QTRY_COMPARE(f_.summaries().first().summary(), document(QStringLiteral("A good day\n")));
        QCOMPARE(f_.controller().dailySummaryList().size(), 1);

        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        page = topAs<DailySummaryPage>(s.nav);
        QTRY_VERIFY(page->isReady());
        QCOMPARE(page->editor()->delta().plainText(), QStringLiteral("A good day\n"));
        page->doneButton()->click();
        QTRY_COMPARE(s.nav->depth(), 1);
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().summary(), document(QStringLiteral("A good day\n")));

        // Leaving by the back button stores nothing.
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        page = topAs<DailySummaryPage>(s.nav);
        QTRY_VERIFY(page->isReady());
        QTest::keyClicks(page->editor()->textEdit(), QStringLiteral("never kept "));
        page->titleBar()->backButton()->click();
        QTRY_COMPARE(s.nav->depth(), 1);
        QCOMPARE(f_.summaries().first().summary(), document(QStringLiteral("A good day\n")));
    }

    // A Done the disk refuses is told and keeps the page open with the text
    // typed, whether today's summary is stored or has gone from the store
    // since the page read it; the next Done with room stores the text.
    void refusedDoneKeepsTheText_data() {
        QTest::addColumn<bool>("gone");
        QTest::newRow("stored") << false;
        QTest::newRow("no longer stored") << true;
    }
    void refusedDoneKeepsTheText() {
        QFETCH(bool, gone);
        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        auto* page = topAs<DailySummaryPage>(s.nav);
        QTRY_VERIFY(page->isReady());
        QCOMPARE(f_.summaries().size(), 1);
        if (gone) TarnvelManager::store(TarnvelManager::kDailySummaryStore).clear();
        const QList<DailySummary> before = f_.summaries();
        page->editor()->textEdit()->setFocus();
        QTest::keyClicks(page->editor()->textEdit(), QStringLiteral("A good day"));

        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] { page->doneButton()->click(); });
        QCoreApplication::processEvents();
        QCOMPARE(s.nav->depth(), 2);
        QCOMPARE(topAs<DailySummaryPage>(s.nav), page);
        QCOMPARE(page->editor()->delta().plainText(), QStringLiteral("A good day\n"));
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        QCOMPARE(f_.summaries().size(), before.size());
        if (!gone) QCOMPARE(f_.summaries().first().summary(), QString());

        page->doneButton()->click();
        QTRY_COMPARE(s.nav->depth(), 1);
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().summary(), document(QStringLiteral("A good day\n")));
    }

    // An empty editor's done stores the document of one line break, which
    // is listed with an empty-looking title.
    void emptyEditorIsStoredAndListed() {
        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        auto* page = topAs<DailySummaryPage>(s.nav);
        QTRY_VERIFY(page->isReady());
        page->onDone();
        QTRY_COMPARE(f_.summaries().first().summary(), QStringLiteral("[{\"insert\":\"\\n\"}]"));
        QCOMPARE(f_.controller().dailySummaryList().size(), 1);
        QCOMPARE(DailySummaryListPage::rowTitle(f_.controller().dailySummaryList().first().summary()), QString());
    }

    // The summary copies the schedule of today, whichever weekday tab is
    // shown; made again the same day it is the same record, brought up to
    // date with today's entries.
    void summaryCopiesTodayNotTheShownTab() {
        f_.signIn();
        ScheduleController& c = f_.controller();
        Schedule friday = *f_.storedFor(ScheduleWeekly::FRI);
        friday.setItems({{wednesdayAt(18, 0), QStringLiteral("Friday drinks"), 3.0}});
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(friday)).ok());
        c.setSelectedWeeklyIndex(5);
        QCoro::waitFor(c.updateCurSchedule());
        QCOMPARE(f_.shownContents(), QStringList{"Friday drinks"});

        QCoro::waitFor(c.createDailySummary());
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(contentsOf(f_.summaries().first().items()), kDefaultContents);
        QCOMPARE(f_.summaries().first().weekly(), ScheduleWeekly::WED);
        QCOMPARE(c.dailySummary()->objectId(), f_.summaries().first().objectId());

        Schedule wednesday = *f_.storedFor(ScheduleWeekly::WED);
        wednesday.setItems({{wednesdayAt(9, 0), QStringLiteral("Stand-up"), 4.0}});
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(wednesday)).ok());
        QCoro::waitFor(c.createDailySummary());
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(contentsOf(f_.summaries().first().items()), QStringList{"Stand-up"});
        QCOMPARE(f_.summaries().first().items().first().rating, 4.0);
        // The tab shown is left as it was.
        QCOMPARE(f_.shownContents(), QStringList{"Friday drinks"});
    }

    // Opened before any schedule page, while the start still waits for the
    // server: the summary page builds the controller, waits for its start,
    // and keeps done off until today's summary exists.
    void openedBeforeTheScheduleWaitsForItsStart() {
        testsupport::DeadServer dead;
        parse::ParseClientSettings offline;
        offline.serverUrl = dead.url();
        auto client = parse::ParseClient::create(offline);
        ScheduleManager::instance().setBackendClient(client);
        DailySummaryManager::instance().setClient(client);
        f_.signIn();
        QVERIFY(!Get::isRegistered<ScheduleController>() || !Get::isBuilt<ScheduleController>());

        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        auto* page = topAs<DailySummaryPage>(s.nav);
        QVERIFY(!f_.controller().isInitialized());
        QVERIFY(!page->isReady());
        QVERIFY(!page->doneButton()->isEnabled());
        page->onDone();
        QCOMPARE(s.nav->depth(), 2);
        QVERIFY(f_.summaries().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(page->isReady(), 20000);
        QVERIFY(f_.controller().isInitialized());
        QVERIFY(page->doneButton()->isEnabled());
        QCOMPARE(f_.summaries().size(), 1);
        QVERIFY(f_.summaries().first().hasLocalId());
        QCOMPARE(f_.summaries().first().weekly(), ScheduleWeekly::WED);
        QCOMPARE(contentsOf(f_.summaries().first().items()), kDefaultContents);
    }

    // The list: summaries with a text, newest update first; blank ones
    // left out; a stamp shown as U+FFFC; a text that is not a document
    // listed as it stands and opened read-only, never written over.
    void listOrderAndUnreadableText() {
        const QDateTime now = wednesdayAt(8, 0);
        richtext::Delta stamped;
        stamped.insert(QStringLiteral("\n"))
            .insertEmbed({{"timeStamp", kStamp.toStdString()}})
            .insert(QStringLiteral(" \nAfter the stamp\n"));
        storeSummary(now.addDays(-1).addSecs(-3600), now.addDays(-1).addSecs(15 * 3600),
                     document(QStringLiteral("Yesterday late")));  // updated yesterday 23:00
        storeSummary(now.addDays(-3), now.addDays(-3), kBroken);
        storeSummary(now.addDays(-2), now.addSecs(2 * 3600), stamped.toJsonQString());  // updated today 10:00
        storeSummary(now.addDays(-4), now.addSecs(3 * 3600), QString());
        storeSummary(now.addDays(-5), now.addSecs(4 * 3600), QStringLiteral("  \n "));

        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryListPage; }, SchedulePage::kNavigatorId);
        auto* list = topAs<DailySummaryListPage>(s.nav);
        QVERIFY(list);
        QTRY_COMPARE(list->list()->count(), 3);
        QCOMPARE(list->titleBar()->titleLabel()->text(), QStringLiteral("Summary List"));
        QCOMPARE(list->rowTitles(), (QStringList{QString(QChar::ObjectReplacementCharacter) + " After the stamp",
                                                 "Yesterday late", kBroken}));
        QVERIFY(list->emptyHint()->isHidden());
        auto* row = list->list()->rowWidget(0)->findChild<QAbstractButton*>();
        QVERIFY(row);
        QCOMPARE(row->accessibleDescription(), QStringLiteral("2026-06-03 10:00"));

        // The unreadable one opens as stored, read-only, without done.
        list->list()->ensureVisible(2);
        list->openRow(2);
        auto* view = topAs<DailySummaryPage>(s.nav);
        QVERIFY(view);
        QVERIFY(view->isReady());
        QVERIFY(!view->doneButton());
        QVERIFY(view->editor()->loadFailed());
        QVERIFY(view->editor()->textEdit()->isReadOnly());
        QCOMPARE(view->editor()->delta().plainText(), kBroken + "\n");
        view->titleBar()->backButton()->click();
        QTRY_COMPARE(s.nav->depth(), 2);

        // A readable one opens read-only too: nothing typed there is kept.
        list->openRow(0);
        view = topAs<DailySummaryPage>(s.nav);
        QVERIFY(!view->editor()->loadFailed());
        QVERIFY(view->editor()->textEdit()->isReadOnly());
        QVERIFY(view->editor()->toolbar()->isHidden());
        QCOMPARE(view->editor()->delta(), stamped.normalized());
    }

    // Today's summary whose stored text is not a document: shown as stored,
    // done stays off, and opening it (which brings the entries up to date)
    // keeps the text.
    void unreadableTodayIsNeverOverwritten() {
        storeSummary(wednesdayAt(7, 0), wednesdayAt(7, 0), kBroken);
        Shown s = showNavigator();
        AppGetNavigation::to2([] { return new DailySummaryPage; }, SchedulePage::kNavigatorId);
        auto* page = topAs<DailySummaryPage>(s.nav);
        QTRY_VERIFY(page->isReady());
        QVERIFY(page->editor()->loadFailed());
        QVERIFY(!page->doneButton()->isEnabled());
        page->onDone();
        QCOMPARE(s.nav->depth(), 2);
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().summary(), kBroken);
        QCOMPARE(contentsOf(f_.summaries().first().items()), kDefaultContents);
    }

    // clang-format off
    void title_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString obj(QChar::ObjectReplacementCharacter);
        richtext::Delta stamped;
        stamped.insertEmbed({{"timeStamp", kStamp.toStdString()}}).insert(QStringLiteral(" Done\n"));
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("two lines") << document(QStringLiteral("One\nTwo")) << QStringLiteral("One\nTwo\n");
        QTest::newRow("stamp") << stamped.toJsonQString() << obj + QStringLiteral(" Done\n");
        QTest::newRow("not a document") << kBroken << kBroken;
        QTest::newRow("plain words") << QStringLiteral("just words") << QStringLiteral("just words");
    }
    // clang-format on
    void title() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(ScheduleController::dailySummaryTitle(text), title);
    }

    // The schedule page leads to both pages on its own navigator, and the
    // routes build them.
    void reachedFromTheSchedulePage() {
        Shown s = showNavigator();
        auto* schedule = new SchedulePage(false);
        s.nav->push(schedule);
        schedule->summaryButton()->click();
        QVERIFY(topAs<DailySummaryPage>(s.nav));
        QVERIFY(topAs<DailySummaryPage>(s.nav)->isToday());
        AppGetNavigation::back2(s.nav->top());
        schedule->summaryListButton()->click();
        QVERIFY(topAs<DailySummaryListPage>(s.nav));

        std::unique_ptr<QWidget> today(AppPages::find(QStringLiteral("/discover/daily_summary_page"))());
        QVERIFY(qobject_cast<DailySummaryPage*>(today.get()));
        std::unique_ptr<QWidget> list(AppPages::find(QStringLiteral("/schedule_list_page"))());
        QVERIFY(qobject_cast<DailySummaryListPage*>(list.get()));
    }
};

QTEST_MAIN(DailySummaryTest)
#include "daily_summary_test.moc"
