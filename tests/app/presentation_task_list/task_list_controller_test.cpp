/*
 * Drives the event-list controller over ListFixture's temporary database and fixed clock. The
 * filter layout is covered from first start through damaged or unwritable storage, then through
 * taps in the filter editor, the tabs they produce and when the result is stored. Other tests
 * cover the two-line show-done caption and how the show-done mode follows the stored profile. The
 * rest check which raw records become calendar appointments and how list queries reflect updates,
 * deletions, restores and editor actions. init and cleanup rebuild the fixture for every test, so
 * no state carries over between them.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/constants/app_constants.h"
#include "core/theme/app_style.h"
#include "list_fixture.h"
#include "presentation/pages/task_details/task_details_page.h"
#include "support/file_faults.h"

using listtest::ListFixture;
namespace json = boost::json;

namespace {

// Keeps the entries' order, so the joined result can be compared with an expected tab order.
QStringList ids(const QList<TaskFilterItemModel>& items) {
    QStringList out;
    for (const auto& i : items) out << i.id;
    return out;
}

// "2/200" for the entry 200 of group 2.
std::optional<TaskFilterItemModel> entryOf(const QList<TaskFilterModel>& layout, const QString& where) {
    // Expects "group/entry". The first group whose id matches is searched, and the result is
    // nullopt when no entry there matches.
    const QStringList parts = where.split('/');
    for (const auto& g : layout)
        if (g.id == parts[0])
            for (const auto& i : g.items)
                if (i.id == parts[1]) return i;
    return std::nullopt;
}

// The group ids with their entry ids, "0:000,202|2:200,...".
QString shape(const QList<TaskFilterModel>& layout) {
    QStringList groups;
    // A group "5" with entries 500 and 501 gives "5:500,501", and the groups are joined by '|'.
    for (const auto& g : layout) groups << g.id + ':' + ids(g.items).join(',');
    return groups.join('|');
}

}  // namespace

class TaskListControllerTest : public QObject {
    Q_OBJECT
    ListFixture f_;

private slots:
    // Each test starts from a fresh temporary home, clock and controller wiring.
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    // On a first start nothing is stored: the built default is used and
    // stored once, with the five tabs and the built-in tags as tag entries.
    void defaultLayoutOnFirstStart() {
        StorageController& storage = StorageController::self();
        // Nothing is stored yet, so setupPageData must build the default layout.
        QVERIFY(!storage.taskFilter());
        TaskListController& lists = f_.lists();
        QSignalSpy tabs(&lists, &TaskListController::tabControllerChanged);
        lists.setupPageData();

        // Group 0 holds the five tab ids in tab order, and the same ids reappear as entries of
        // their own groups.
        QCOMPARE(shape(lists.filterList()), QStringLiteral("0:000,202,206,400,303|2:200,202,206|3:300,303,305,306,307|"
                                                           "4:400,401,402,403|5:500,501,502"));
        QStringList titles;
        for (const auto& i : lists.myList()) titles << TranslationService::tr(i.title);
        QCOMPARE(titles, (QStringList{"Events", "TODO", "PLAN", "Imp. Ugt.", "Daily"}));
        // Entries that are tabs are marked in the other groups.
        for (const char* hidden : {"2/202", "2/206", "3/303", "4/400"})
            QVERIFY(entryOf(lists.filterList(), hidden)->hidden);
        for (const char* shown : {"2/200", "3/300", "4/401", "5/500"})
            QVERIFY(!entryOf(lists.filterList(), shown)->hidden);
        // Group 5 lists the default tags in order, so entry 501 is the second tag, index 1, and
        // its mark is "TaskTags" plus the tag.
        const auto tag = entryOf(lists.filterList(), "5/501").value();
        QCOMPARE(tag.title, AppConstants::defaultTags()[1]);
        QCOMPARE(tag.mark, QStringLiteral("TaskTags") + AppConstants::defaultTags()[1]);

        // The built default is written back as the exact JSON text of the layout in memory.
        QCOMPARE(storage.taskFilter().value(), TaskFilterModel::listToJsonText(lists.filterList()));
        // Exactly one new tab controller is made, and it has one tab per My List entry.
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(lists.tabController()->length(), 5);
        // A stored layout is used as stored: tags added later do not appear.
        const QString stored = *storage.taskFilter();
        auto layout = lists.filterList();
        // Index 4 is group "5"; dropping its last entry removes tag 502 from the stored copy.
        layout[4].items.removeLast();
        storage.setTaskFilter(TaskFilterModel::listToJsonText(layout));
        lists.setupPageData();
        // Only the fifth group is compared: 502 stays gone, which shows the stored layout is not
        // merged with the current default tags.
        QCOMPARE(shape(lists.filterList()).section('|', 4), QStringLiteral("5:500,501"));
    }

    // A stored layout that cannot be used gives the default, stored in its
    // place.
    // clang-format off
    void damagedLayout_data() {
        QTest::addColumn<QString>("stored");
        // Each row breaks the layout differently: bad JSON, wrong top-level type, no groups, a
        // group with no items, an entry with no mark, or My List not in first place. Every one
        // must fall back to the default.
        QTest::newRow("not JSON") << "[{\"id\":";
        QTest::newRow("not a list") << "{\"id\":\"0\"}";
        QTest::newRow("empty list") << "[]";
        QTest::newRow("a group without its items") << "[{\"id\":\"0\",\"header\":\"my_list\"}]";
        QTest::newRow("an entry without a mark")
            << "[{\"id\":\"0\",\"header\":\"my_list\",\"items\":[{\"id\":\"000\",\"title\":\"task_list\",\"hidden\":false}]}]";
        QTest::newRow("My List not first")
            << "[{\"id\":\"2\",\"header\":\"time\",\"items\":[]},{\"id\":\"0\",\"header\":\"my_list\",\"items\":[]}]";
    }
    // clang-format on
    void damagedLayout() {
        QFETCH(QString, stored);
        StorageController& storage = StorageController::self();
        storage.setTaskFilter(stored);
        TaskListController& lists = f_.lists();
        lists.setupPageData();
        const auto expected = TaskListController::defaultLayout(AppConstants::defaultTags());
        QCOMPARE(lists.filterList(), expected);
        // The default replaces the damaged text in storage, so the next start reads a valid
        // layout.
        QCOMPARE(storage.taskFilter().value(), TaskFilterModel::listToJsonText(expected));
        QCOMPARE(lists.tabController()->length(), 5);
    }

    // A disk that takes no write: the default is used, the set-up ends, and
    // the next set-up reads the layout kept in memory.
    void defaultLayoutOnAFullDisk() {
        TaskListController& lists = f_.lists();
        QSignalSpy changed(&lists, &TaskListController::filterListChanged);
        // Writes are capped by withFileSizeLimit while the default is stored, so storing fails,
        // yet set-up must still finish and announce the layout once.
        withFileSizeLimit(64, [&] { lists.setupPageData(); });
        QCOMPARE(changed.count(), 1);
        const auto expected = TaskListController::defaultLayout(AppConstants::defaultTags());
        QCOMPARE(lists.filterList(), expected);
        // With storage still empty, the second set-up must reuse the layout kept in memory rather
        // than fail.
        lists.setupPageData();
        QCOMPARE(lists.filterList(), expected);
    }

    // Taps on the filter editor's cells, in order; the tabs and marks after.
    // clang-format off
    void filterItemSwitch_data() {
        QTest::addColumn<QStringList>("taps");  // group/entry
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QStringList>("hidden");  // entries of other groups marked as tabs
        QTest::newRow("nothing") << QStringList{} << "000,202,206,400,303"
                                 << QStringList{"2/202", "2/206", "3/303", "4/400"};
        // Tapping entry 200 in its own group appends it as the last tab and marks it hidden there.
        // A second tap from the same group leaves it as one tab.
        QTest::newRow("departed becomes the last tab") << QStringList{"2/200"} << "000,202,206,400,303,200"
                                                       << QStringList{"2/200", "2/202", "2/206", "3/303", "4/400"};
        QTest::newRow("departed twice in its group") << QStringList{"2/200", "2/200"} << "000,202,206,400,303,200"
                                                     << QStringList{"2/200", "2/202", "2/206", "3/303", "4/400"};
        // Tapping the same entry inside My List removes the tab and clears its mark in group 2.
        QTest::newRow("departed added, then removed in My List") << QStringList{"2/200", "0/200"}
                                                                 << "000,202,206,400,303"
                                                                 << QStringList{"2/202", "2/206", "3/303", "4/400"};
        // Entry 000 cannot be removed, and tapping a tab from its own group changes nothing.
        QTest::newRow("the events tab stays") << QStringList{"0/000"} << "000,202,206,400,303"
                                              << QStringList{"2/202", "2/206", "3/303", "4/400"};
        QTest::newRow("a tab already there") << QStringList{"2/202"} << "000,202,206,400,303"
                                             << QStringList{"2/202", "2/206", "3/303", "4/400"};
        // Removing 202 from My List also clears the mark on 2/202, so 2/206 is the first marked
        // entry.
        QTest::newRow("todo removed") << QStringList{"0/202"} << "000,206,400,303"
                                      << QStringList{"2/206", "3/303", "4/400"};
        QTest::newRow("a tag added") << QStringList{"5/501"} << "000,202,206,400,303,501"
                                     << QStringList{"2/202", "2/206", "3/303", "4/400", "5/501"};
        // An id found in no group is ignored.
        QTest::newRow("an unknown entry") << QStringList{"2/999"} << "000,202,206,400,303"
                                          << QStringList{"2/202", "2/206", "3/303", "4/400"};
    }
    // clang-format on
    void filterItemSwitch() {
        QFETCH(QStringList, taps);
        QFETCH(QString, tabs);
        QFETCH(QStringList, hidden);
        TaskListController& lists = f_.lists();
        lists.setupPageData();
        // Each tap is split at '/' into the group id and the entry id.
        for (const QString& tap : taps) lists.filterItemSwitch(tap.section('/', 0, 0), tap.section('/', 1));
        QCOMPARE(ids(lists.myList()).join(','), tabs);
        QStringList marked;
        for (const auto& g : lists.filterList())
            for (const auto& i : g.items)
                if (g.id != "0" && i.hidden) marked << g.id + '/' + i.id;
        QCOMPARE(marked, hidden);
        // The tab controller is rebuilt so that it has one tab per My List entry after every tap.
        QCOMPARE(lists.tabController()->length(), int(lists.myList().size()));
        // Kept in memory until the filter editor is left.
        QCOMPARE(StorageController::self().taskFilter().value(),
                 TaskFilterModel::listToJsonText(TaskListController::defaultLayout(AppConstants::defaultTags())));
        // Only saveTaskFilterState writes the edited layout, and My List in the stored text then
        // holds the tapped tabs.
        lists.saveTaskFilterState();
        QCOMPARE(
            ids(TaskFilterModel::listFromJsonText(*StorageController::self().taskFilter())->first().items).join(','),
            tabs);
        // Resetting brings back the five default tabs, even after the tapped layout was saved.
        lists.resetTaskFilterState();
        QCOMPARE(ids(lists.myList()).join(','), QStringLiteral("000,202,206,400,303"));
    }

    // A new tab controller keeps the tab that was shown while it is a tab.
    void shownTabSurvivesALayoutChange() {
        TaskListController& lists = f_.lists();
        lists.setupPageData();
        // Tabs are 000,202,206,400,303, so index 3 shows 400.
        lists.tabController()->setIndex(3);  // "400"
        // Removing 202 shifts 400 from index 3 to index 2, and it stays selected.
        lists.filterItemSwitch("0", "202");
        QCOMPARE(lists.tabController()->index(), 2);
        // Once the shown tab itself is removed, selection falls back to index 0.
        lists.filterItemSwitch("0", "400");
        QCOMPARE(lists.tabController()->index(), 0);
        // Index 7 is past the last of the three tabs, so the index stays 0.
        lists.tabController()->setIndex(7);
        QCOMPARE(lists.tabController()->index(), 0);
    }

    // clang-format off
    void showDoneCaption_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        // Blanks are trimmed, and a two-word title is split at its blank into two lines.
        QTest::newRow("English show") << "Show All" << "Show\nAll";
        QTest::newRow("English hide") << "Hide Done" << "Hide\nDone";
        QTest::newRow("blanks around") << "  Show  All " << "Show\nAll";
        // Without a blank, the first two characters go on line one and the next two on line two,
        // so "Everything" gives "Ev\ner" and the rest is dropped.
        QTest::newRow("Chinese show") << "显示全部" << "显示\n全部";
        QTest::newRow("Chinese hide") << "隐藏已完成" << "隐藏\n已完";
        QTest::newRow("a long word") << "Everything" << "Ev\ner";
        // A title of three characters or fewer is kept whole.
        QTest::newRow("three characters") << "All" << "All";
        // A surrogate pair counts as one character: "ab😀cd" splits after "ab" and keeps "😀c", and
        // "a😀b" counts as three.
        QTest::newRow("pairs") << "😀😁😂🤣" << "😀😁\n😂🤣";
        QTest::newRow("a pair across the split") << "ab😀cd" << "ab\n😀c";
        QTest::newRow("three with a pair") << "a😀b" << "a😀b";
    }
    // clang-format on
    void showDoneCaption() {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QCOMPARE(TaskListController::showDoneCaption(title), caption);
    }

    // The show-done mode follows the stored profile at start and on every
    // published profile; the button writes the pair.
    void showDoneFollowsTheProfile() {
        StorageController& storage = StorageController::self();
        auto profile = storage.profile();
        // Set before the controller is first used, so its start-up reads hide mode from the stored
        // profile.
        profile->taskConfig.hideDoneTasks = true;
        storage.setProfile(profile);
        TaskListController& lists = f_.lists();
        QCOMPARE(lists.showDoneTasks(), ShowDoneTasks::HIDE_DONE_TASKS);
        QCOMPARE(lists.titleForShowDoneTasks(), QStringLiteral("Hide Done"));

        QSignalSpy mode(&lists, &TaskListController::showDoneTasksChanged);
        profile = storage.profile();
        profile->taskConfig.hideDoneTasks = false;
        // Publishing a profile with hiding off switches the mode to NORMAL and emits the change
        // once.
        storage.setProfile(profile);
        QCOMPARE(lists.showDoneTasks(), ShowDoneTasks::NORMAL);
        QCOMPARE(mode.count(), 1);

        // Starting from NORMAL with sinking off, the button moves to hide mode and writes hide on
        // and sink off. The next press returns to NORMAL and writes hide off and sink on.
        profile->taskConfig.sinkDoneTasks = false;
        storage.setProfile(profile);
        lists.updateShowDoneTasks();
        QCOMPARE(lists.showDoneTasks(), ShowDoneTasks::HIDE_DONE_TASKS);
        QVERIFY(storage.profile()->taskConfig.hideDoneTasks);
        QVERIFY(!storage.profile()->taskConfig.sinkDoneTasks);
        lists.updateShowDoneTasks();
        QCOMPARE(lists.showDoneTasks(), ShowDoneTasks::NORMAL);
        QVERIFY(!storage.profile()->taskConfig.hideDoneTasks);
        QVERIFY(storage.profile()->taskConfig.sinkDoneTasks);
    }

    // Which stored records make a calendar entry, and with which times.
    // clang-format off
    void getAppointments_data() {
        QTest::addColumn<QStringList>("edits");  // "-key" removes, "key=ms" sets a number, "deleted" bins it
        QTest::addColumn<bool>("listed");
        // The expected times are offsets from the record's base start, and an hour is 3,600,000
        // ms.
        QTest::addColumn<qint64>("start");  // ms after 2026-06-01 10:00 (the base start)
        QTest::addColumn<qint64>("end");
        const qint64 hour = 3600 * 1000;
        QTest::newRow("whole") << QStringList{} << true << 0LL << hour;
        QTest::newRow("no note") << QStringList{"-note"} << true << 0LL << hour;
        QTest::newRow("no name") << QStringList{"-name"} << false << 0LL << 0LL;
        QTest::newRow("no level") << QStringList{"-level"} << false << 0LL << 0LL;
        // Only levels within 0 to 3 make an entry, so 4 and -1 are dropped like a missing level.
        QTest::newRow("level 4") << QStringList{"level=4"} << false << 0LL << 0LL;
        QTest::newRow("level -1") << QStringList{"level=-1"} << false << 0LL << 0LL;
        QTest::newRow("level 3") << QStringList{"level=3"} << true << 0LL << hour;
        // A missing start falls back to createdAt, 5 h, while the stored end, 1 h, is kept as it
        // is.
        QTest::newRow("no start, created on the server")
            << QStringList{"-startTime", "createdAt=" + QString::number(5 * hour)} << true << 5 * hour << hour;
        // A missing end becomes createdAt plus one hour, 5 h + 1 h = 6 h.
        QTest::newRow("no end, created on the server")
            << QStringList{"-endTime", "createdAt=" + QString::number(5 * hour)} << true << 0LL << 6 * hour;
        // Without createdAt, a missing start or end drops the record.
        QTest::newRow("no start, never on the server") << QStringList{"-startTime"} << false << 0LL << 0LL;
        QTest::newRow("no end, never on the server") << QStringList{"-endTime"} << false << 0LL << 0LL;
        QTest::newRow("in the recycle bin") << QStringList{"deleted"} << false << 0LL << 0LL;
    }
    // clang-format on
    void getAppointments() {
        QFETCH(QStringList, edits);
        QFETCH(bool, listed);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        const qint64 base = listtest::local("2026-06-01T10:00:00").toMSecsSinceEpoch();
        TaskInit opts;
        opts.name = QStringLiteral("Dentist");
        opts.note = QStringLiteral("bring the card");
        opts.startTime = QDateTime::fromMSecsSinceEpoch(base);
        opts.endTime = QDateTime::fromMSecsSinceEpoch(base + 3600 * 1000);
        opts.repeatRule = QStringLiteral("FREQ=DAILY;INTERVAL=1");
        // The record starts as the full store form of a daily event from 10:00 to 11:00, and the
        // edits then change it key by key.
        json::object record = TaskStoreConversion::convertParseObjectToTarnvel(Task::init(TaskLevel::UGT_NO_IMP, opts));
        for (const QString& edit : edits) {
            // "-key" removes a field, "deleted" puts the record in the recycle bin, and "key=ms"
            // sets a number. createdAt is given as an offset and is shifted by base here to become
            // an absolute time.
            if (edit.startsWith('-'))
                record.erase(edit.mid(1).toStdString());
            else if (edit == "deleted")
                record["deleted"] = true;
            else
                record[edit.section('=', 0, 0).toStdString()] = edit.section('=', 1).toLongLong() +
                                                                (edit.startsWith("createdAt") ? base : 0);
        }
        // Stored as-is, so the manager's defaults cannot fill back the removed fields.
        f_.addRecord(record);
        // An intact event stored after the record; it must appear in every row and shows that only
        // the edited record is dropped.
        f_.add(QStringLiteral("Neighbour"));

        const QList<TaskAppointment> all = f_.lists().getAppointments();
        QStringList subjects;
        for (const auto& a : all) subjects << a.subject;
        // The edited record comes first when it is listed.
        QCOMPARE(subjects, (listed ? QStringList{"Dentist", "Neighbour"} : QStringList{"Neighbour"}));
        if (!listed) return;
        const TaskAppointment& a = all.first();
        QCOMPARE(a.startTime.toMSecsSinceEpoch(), base + start);
        QCOMPARE(a.endTime.toMSecsSinceEpoch(), base + end);
        QCOMPARE(a.recurrenceRule, QStringLiteral("FREQ=DAILY;INTERVAL=1"));
        QCOMPARE(a.notes, edits.contains("-note") ? QString() : QStringLiteral("bring the card"));
        // The colour is derived from the entry's level through the label palette.
        QCOMPARE(a.color, AppStyle::getLabelColor(a.level));
        QVERIFY(!a.isAllDay);
    }

    // A change made to an event is in the next query of its list, and the
    // shown lists are told to query again.
    void rowChangeShownInTheNextQuery() {
        TaskListController& lists = f_.lists();
        auto profile = StorageController::self().profile();
        // Hiding done events is on, so completing A must take it out of the default list.
        profile->taskConfig.hideDoneTasks = true;
        StorageController::self().setProfile(profile);
        const Task a = f_.add(QStringLiteral("A"));
        f_.add(QStringLiteral("B"));
        // No name and no note: listed with an empty text.
        json::object nameless = TaskStoreConversion::convertParseObjectToTarnvel(Task::init(TaskLevel::IMP_UGT));
        // A record with neither name nor note is still listed, with an empty name, which makes
        // three events.
        nameless.erase("name");
        nameless.erase("note");
        f_.addRecord(nameless);
        QCOMPARE(ListFixture::names(lists.getListByFilter("TaskListDefault")).size(), 3);
        QVERIFY(ListFixture::names(lists.getListByFilter("TaskListDefault")).contains(QString()));

        // Counts the requests to shown lists to query again, which must come from the update.
        QSignalSpy again(&lists, &TaskListController::listsChanged);
        Task done = a;
        done.setCompleted(true);
        QVERIFY(lists.updateTask(done));
        QVERIFY(again.count() >= 1);
        QVERIFY(!ListFixture::names(lists.getListByFilter("TaskListDefault")).contains("A"));
        // B stays in the important-urgent list after A changes.
        QVERIFY(ListFixture::names(lists.getListByFilter("TaskListImportantUrgent")).contains("B"));
        // The default list now holds B and the nameless event. Deleting the first one moves it to
        // TaskListDeleted, leaving one and one, and restoring it gives back two.
        QVERIFY(lists.deleteTask(lists.getListByFilter("TaskListDefault").first()));
        QCOMPARE(lists.getListByFilter("TaskListDefault").size(), 1);
        QCOMPARE(lists.getListByFilter("TaskListDeleted").size(), 1);
        QVERIFY(lists.restoreTask(lists.getListByFilter("TaskListDeleted").first()));
        QCOMPARE(lists.getListByFilter("TaskListDefault").size(), 2);
    }

    // The editor's save or deletion is the task change signal.
    void editorPublishesTheTaskChange() {
        TaskListController& lists = f_.lists();
        const Task a = f_.add(QStringLiteral("A"));
        QSignalSpy subject(&lists, &TaskListController::taskSubject);
        // The editor is opened on A with both optional arguments empty.
        TaskDetailsPage editor(a, std::nullopt, std::nullopt);
        // Removing from the editor must emit taskSubject exactly once and also take A out of the
        // default list.
        editor.remove();
        QCOMPARE(subject.count(), 1);
        QCOMPARE(lists.getListByFilter("TaskListDefault").size(), 0);
    }
};

QTEST_MAIN(TaskListControllerTest)
#include "task_list_controller_test.moc"
