/*
 * Checks the page that lists pending notification requests. Each test schedules requests through
 * NotificationUtils, opens the page in a Window, and compares each tab's requests and
 * SwipeActionRow rows by id. A request's tab is chosen from its id alone, and rows within a tab
 * follow the requested time. Swiping a row's end side cancels its request and, for the morning or
 * evening reminder, also switches that reminder off in the stored profile. The page counts how
 * often it queries the pending list, which pins down when it reads it.
 */
#include <QTabBar>

#include "notify/notification_scheduler.h"
#include "presentation/pages/notification_list/notification_list_page.h"
#include "presentation/pages/reminder/reminder_item.h"
#include "presentation/pages/reminder/reminder_page.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/toggle_switch.h"
#include "reminder_fixture.h"

using namespace reminderfixture;
using Page = NotificationListPage;

namespace {

// The body carries the id, e.g. id 1001 gives "body 1001", so each request can be told apart.
void plan(qint64 id, const QDateTime& at, const QString& title = QStringLiteral("Reminder")) {
    NotificationUtils::schedule(id, title, QStringLiteral("body %1").arg(id), at);
}

// Keeps the page's order, so a comparison checks sorting as well as membership.
QList<qint64> ids(const Page::Requests& list) {
    QList<qint64> out;
    for (const auto& r : list) out << r.id;
    return out;
}

// Reads each row's id back from its object name by dropping the prefix, e.g. "notificationRow1002"
// gives 1002; a suffix that is not a number yields 0 and fails the comparison.
QList<qint64> rowIds(const Page& page, Page::Tab tab) {
    QList<qint64> out;
    for (SwipeActionRow* row : page.rows(tab))
        out << row->objectName().mid(QStringLiteral("notificationRow").size()).toLongLong();
    return out;
}

}  // namespace

class NotificationListPageTest : public QObject {
    Q_OBJECT
    testsupport::AppFixture app_;

private Q_SLOTS:
    void init() { setUp(app_); }
    void cleanup() { tearDown(app_); }

    // clang-format off
    void tabs_data() {
        // Each row pins one range boundary: 599 and 602 sit beside the two reminder ids but land
        // in the event tab, 10000 and 19999 open and close the schedule tab, and 20000 falls back
        // to the event tab.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("tab");
        QTest::newRow("100 focus timer") << qint64(100) << int(Page::kEventTab);
        QTest::newRow("210 focus timer") << qint64(210) << int(Page::kEventTab);
        QTest::newRow("599") << qint64(599) << int(Page::kEventTab);
        QTest::newRow("600 morning") << qint64(600) << int(Page::kReminderTab);
        QTest::newRow("601 evening") << qint64(601) << int(Page::kReminderTab);
        QTest::newRow("602") << qint64(602) << int(Page::kEventTab);
        QTest::newRow("9999") << qint64(9999) << int(Page::kEventTab);
        QTest::newRow("10000 first schedule item") << qint64(10000) << int(Page::kScheduleTab);
        QTest::newRow("19999 last schedule item") << qint64(19999) << int(Page::kScheduleTab);
        QTest::newRow("20000") << qint64(20000) << int(Page::kEventTab);
        QTest::newRow("event reminder") << qint64(1772528400) << int(Page::kEventTab);
    }
    // clang-format on
    void tabs() {
        QFETCH(qint64, id);
        QFETCH(int, tab);
        // An hour past the fixture clock, so the request is still pending when the page reads the
        // list.
        plan(id, now().addSecs(3600));
        Window w;
        auto* page = w.open<Page>();
        // Every tab but the expected one must be empty, both in the page's data and in the rows
        // built from it.
        for (int t = 0; t < Page::kTabCount; ++t) {
            const QList<qint64> expected = t == tab ? QList<qint64>{id} : QList<qint64>{};
            QCOMPARE(ids(page->requests(Page::Tab(t))), expected);
            QCOMPARE(rowIds(*page, Page::Tab(t)), expected);
        }
        QCOMPARE(page->tabBar()->count(), Page::kTabCount);
        QCOMPARE(page->tabBar()->tabText(tab), (QStringList{"事项提醒", "早晚提醒", "日程表"}.at(tab)));
    }

    // Within a tab the rows follow the requested time; a request without a
    // readable time comes first, whenever it fires.
    void rowsFollowTheRequestedTime() {
        plan(1001, now().addSecs(3 * 3600));
        plan(1002, now().addSecs(1 * 3600));
        plan(1003, now().addSecs(2 * 3600));
        // Scheduled straight on the scheduler, so it lacks the payload plan() builds; though it
        // fires last, it is expected first.
        notify::NotificationRequest bare;
        bare.id = 1004;
        bare.title = QStringLiteral("no payload");
        bare.fireAtMs = now().addSecs(4 * 3600).toMSecsSinceEpoch();
        NotificationUtils::scheduler()->schedule(bare);
        Window w;
        auto* page = w.open<Page>();
        // 1002, 1003 and 1001 fire after one, two and three hours, so they follow the bare request
        // in that order.
        QCOMPARE(ids(page->requests(Page::kEventTab)), (QList<qint64>{1004, 1002, 1003, 1001}));
        QCOMPARE(rowIds(*page, Page::kEventTab), (QList<qint64>{1004, 1002, 1003, 1001}));
    }

    // Deleting a row cancels its notification; for the morning or evening
    // reminder it also switches that reminder off, so the reminder page shows
    // it off. An event reminder changes nothing stored.
    // clang-format off
    void deleteCancels_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("morningOn");
        QTest::addColumn<bool>("eveningOn");
        QTest::newRow("morning") << qint64(600) << false << true;
        QTest::newRow("evening") << qint64(601) << true << false;
        QTest::newRow("event reminder") << qint64(1772528400) << true << true;
    }
    // clang-format on
    void deleteCancels() {
        QFETCH(qint64, id);
        QFETCH(bool, morningOn);
        QFETCH(bool, eveningOn);
        // Plans both reminders from the stored profile, so that their rows exist before the
        // delete.
        ReminderPage::saveReminder();
        plan(1772528400, now().addSecs(3600));
        const ProfileModel before = storedProfile(app_);
        Window w;
        auto* page = w.open<Page>();
        const Page::Tab tab = Page::tabOf(id);
        const int rows = page->rows(tab).size();
        // Picks the row at the id's position among the requests, which works only while rows and
        // requests share one order.
        SwipeActionRow* row = page->rows(tab).at(ids(page->requests(tab)).indexOf(id));
        row->trigger(SwipeActionRow::Side::End);
        QVERIFY(!pending(id));
        QCOMPARE(page->rows(tab).size(), rows - 1);
        QVERIFY(!ids(page->requests(tab)).contains(id));
        const ProfileModel after = storedProfile(app_);
        QCOMPARE(after.reminds.first().status, morningOn);
        QCOMPARE(after.reminds.last().status, eveningOn);
        // Deleting an event reminder must leave the whole stored profile as it was, not just the
        // two switches.
        if (morningOn && eveningOn) QCOMPARE(after, before);

        auto* reminders = w.open<ReminderPage>();
        QCOMPARE(reminders->morningCard()->statusSwitch()->isChecked(), morningOn);
        QCOMPARE(reminders->eveningCard()->statusSwitch()->isChecked(), eveningOn);
        // Leaving the reminders keeps the deleted one away.
        QVERIFY(w.navigator->pop());
        // Popping the reminder page replans from the stored profile, so the switched-off reminder
        // stays unscheduled while the other one is pending again.
        QCOMPARE(bool(pending(NotificationUtils::kMorningReminderId)), morningOn);
        QCOMPARE(bool(pending(NotificationUtils::kEveningReminderId)), eveningOn);
    }

    // The list is asked for when the page is shown and after a delete, not
    // when it paints; with nothing pending every tab is empty.
    void pendingListIsAskedForOnShowAndDelete() {
        Window w;
        auto* page = w.open<Page>();
        QCOMPARE(page->queries(), 1);
        for (int t = 0; t < Page::kTabCount; ++t) QVERIFY(page->requests(Page::Tab(t)).isEmpty());

        plan(1001, now().addSecs(3600));
        plan(1002, now().addSecs(7200));
        // These requests were planned after the page opened; they stay unseen through repaints,
        // grabs and tab switches, because none of these reread the list.
        for (int i = 0; i < 5; ++i) {
            page->repaint();
            page->grab();
            QApplication::processEvents();
        }
        page->tabBar()->setCurrentIndex(Page::kScheduleTab);
        page->tabBar()->setCurrentIndex(Page::kEventTab);
        QCOMPARE(page->queries(), 1);
        QVERIFY(page->requests(Page::kEventTab).isEmpty());

        // Shown again after a page on top of it closes.
        w.open<QWidget>();
        // Showing the page again reads the list a second time, and this read finds both requests.
        QVERIFY(w.navigator->pop());
        QCOMPARE(page->queries(), 2);
        QCOMPARE(ids(page->requests(Page::kEventTab)), (QList<qint64>{1001, 1002}));

        // A delete rereads the list, which makes the third query and leaves only 1002.
        page->rows(Page::kEventTab).first()->trigger(SwipeActionRow::Side::End);
        QCOMPARE(page->queries(), 3);
        QCOMPARE(ids(page->requests(Page::kEventTab)), (QList<qint64>{1002}));
    }
};

QTEST_MAIN(NotificationListPageTest)
#include "notification_list_page_test.moc"
