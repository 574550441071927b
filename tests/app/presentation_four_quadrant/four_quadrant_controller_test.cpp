#include <QSignalSpy>
#include <QTest>

#include <QFile>
#include <QFileInfo>

#include "board_fixture.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "support/file_faults.h"
#include "domain/user_controller.h"

using boardtest::BoardFixture;

namespace {

const QList<TaskLevel> kLeftTop = {TaskLevel::IMP_UGT, TaskLevel::IMP_NO_UGT, TaskLevel::UGT_NO_IMP,
                                   TaskLevel::NO_IMP_NO_UGT};

QList<EventList> shownLists(const FourQuadrantController& board) {
    QList<EventList> out;
    for (TaskLevel level : kLeftTop) out << board.listOf(level);
    return out;
}

}  // namespace

class FourQuadrantControllerTest : public QObject {
    Q_OBJECT
    BoardFixture f_;

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    // A drop gives the moved event an index between its new neighbours
    // among the whole quadrant's open events and writes it alone; where the
    // neighbours leave no room the target's open events are renumbered a
    // step apart in their new order. Only what changed is written, the
    // source keeps its indexes, and the board reloads once.
    // clang-format off
    void reorder_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("tag");  // the tag filter; empty for all
        QTest::addColumn<QList<int>>("drop");  // old item, old list, new item, new list
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("level0");  // names with indexes, board order, no filter
        QTest::addColumn<QString>("level1");

        using L = QList<int>;
        using S = QStringList;
        QTest::newRow("fourth of four onto the first (no room below 0)")
            << "A:0:0,B:0:1,C:0:2,D:0:3" << "" << L{3, 0, 0, 0} << S{"A", "B", "C", "D"}
            << "D1024 A2048 B3072 C4096" << "";
        QTest::newRow("first of five onto the fifth (no room between)")
            << "A:0:0,B:0:1,C:0:2,D:0:3,E:0:4" << "" << L{0, 0, 3, 0} << S{"A", "B", "C", "D", "E"}
            << "B1024 C2048 D3072 A4096 E5120" << "";
        QTest::newRow("into three open events at position 1")
            << "A:0:0,B:0:1,C:0:2,X:1:0" << "" << L{0, 1, 1, 0} << S{"A", "B", "C", "X"}
            << "A1024 X2048 B3072 C4096" << "";
        QTest::newRow("between neighbours with room")
            << "A:0:1024,B:0:2048,C:0:3072" << "" << L{2, 0, 1, 0} << S{"C"} << "A1024 C1536 B2048" << "";
        QTest::newRow("first place with room")
            << "A:0:1024,B:0:2048" << "" << L{1, 0, 0, 0} << S{"B"} << "B511 A1024" << "";
        QTest::newRow("last place, from another quadrant")
            << "A:0:1024,B:0:2048,X:1:0" << "" << L{0, 1, 2, 0} << S{"X"} << "A1024 B2048 X3072" << "";
        QTest::newRow("last place at the top of the range renumbers")
            << "A:0:2147483000,X:1:0" << "" << L{0, 1, 1, 0} << S{"A", "X"} << "A1024 X2048" << "";
        QTest::newRow("onto the end below done events")
            << "A:0:0,B:0:1,D:0:2:done,X:1:0" << "" << L{0, 1, 3, 0} << S{"X"} << "A0 B1 X1025 D2" << "";
        QTest::newRow("onto a done event") << "A:0:0,D:0:1:done,X:1:0" << "" << L{0, 1, 1, 0} << S{"X"}
                                           << "A0 X1024 D1" << "";
        QTest::newRow("into an empty quadrant") << "X:1:0" << "" << L{0, 1, 0, 0} << S{"X"} << "X0" << "";
        QTest::newRow("the source keeps its indexes")
            << "A:0:0,X:1:0,Y:1:1,Z:1:2" << "" << L{0, 1, 0, 0} << S{"A", "X"} << "X1024 A2048" << "Y1 Z2";
        QTest::newRow("onto its own place") << "A:0:0,B:0:1,C:0:2" << "" << L{1, 0, 1, 0} << S{} << "A0 B1 C2" << "";
        QTest::newRow("onto the event below (reported as its own place)")
            << "A:0:0,B:0:1,C:0:2" << "" << L{0, 0, 0, 0} << S{} << "A0 B1 C2" << "";
        // New events all have index 0 and show newest first: C B A. Equal
        // neighbours leave no room.
        QTest::newRow("all-zero indexes keep the dropped order")
            << "A:0:0,B:0:0,C:0:0" << "" << L{2, 0, 0, 0} << S{"A", "B", "C"} << "A1024 C2048 B3072" << "";
        QTest::newRow("all-zero indexes, across quadrants")
            << "A:0:0,B:0:0,X:1:0,Y:1:0" << "" << L{1, 1, 1, 0} << S{"A", "B", "X"} << "B1024 X2048 A3072" << "Y0";
        // Pinned events stay first whatever their index.
        QTest::newRow("above a pinned event")
            << "P:0:5:pinned,A:0:0,B:0:1" << "" << L{2, 0, 0, 0} << S{"A", "B", "P"} << "P1024 B2048 A3072" << "";
        QTest::newRow("above a pinned event, with room")
            << "P:0:5:pinned,A:0:1024,B:0:2048" << "" << L{2, 0, 0, 0} << S{"B"} << "P5 B511 A1024" << "";
        // Hidden events keep their place among the others.
        QTest::newRow("with a tag filter")
            << "A:0:0:tag=Work,H:0:1,B:0:2:tag=Work,C:0:3:tag=Work" << "Work" << L{2, 0, 0, 0}
            << S{"A", "B", "C", "H"} << "C1024 A2048 H3072 B4096" << "";
        QTest::newRow("with a tag filter, onto the end")
            << "A:0:0:tag=Work,B:0:1:tag=Work,H:0:2" << "Work" << L{0, 0, 1, 0} << S{"A", "B", "H"}
            << "B1024 A2048 H3072" << "";
        QTest::newRow("with a tag filter, onto the end with room")
            << "A:0:1024:tag=Work,B:0:2048:tag=Work,H:0:4096" << "Work" << L{0, 0, 1, 0} << S{"A"}
            << "B2048 A3072 H4096" << "";
    }
    // clang-format on

    void reorder() {
        QFETCH(QString, events);
        QFETCH(QString, tag);
        QFETCH(QList<int>, drop);
        QFETCH(QStringList, written);
        QFETCH(QString, level0);
        QFETCH(QString, level1);

        auto profile = StorageController::self().profile();
        profile->quadrantConfig.quadrantDirection = QuadrantDirection::leftTop;
        StorageController::self().setProfile(profile);
        f_.add(events);
        FourQuadrantController& board = f_.board();
        if (!tag.isEmpty()) {
            QVERIFY(board.tagItems().contains(tag));
            board.setTagDDValue(tag);
        }
        board.loadFourQuadrantList();

        f_.clock->advance(60000);
        const QDateTime dropTime = f_.clock->now();
        QSignalSpy reloads(&board, &FourQuadrantController::fourQuadrantMapChanged);
        QSignalSpy changed(&TaskListManager::instance(), &TaskListManager::eventsChanged);
        QVERIFY(board.onItemReorder(drop[0], drop[1], drop[2], drop[3], shownLists(board), kLeftTop));

        QCOMPARE(reloads.count(), 1);
        // The other views hear the batch once.
        QCOMPARE(changed.count(), written.isEmpty() ? 0 : 1);
        QCOMPARE(f_.writtenAt(dropTime), written);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), level0);
        QCOMPARE(f_.describe(TaskLevel::IMP_NO_UGT), level1);
        // The published lists are the stored order (filtered).
        QStringList shown;
        for (const Task& t : board.list4IU()) shown << t.name();
        QStringList expected;
        for (const Task& t : f_.quadrant(TaskLevel::IMP_UGT))
            if (tag.isEmpty() || t.tags().value_or(QStringList()).contains(tag)) expected << t.name();
        QCOMPARE(shown, expected);
    }

    // A drop that refers to nothing on the board writes nothing.
    void reorderOutsideTheListsOnlyReloads() {
        f_.add("A:0:0");
        FourQuadrantController& board = f_.board();
        QSignalSpy reloads(&board, &FourQuadrantController::fourQuadrantMapChanged);
        QVERIFY(board.onItemReorder(5, 0, 0, 1, shownLists(board), kLeftTop));
        QVERIFY(board.onItemReorder(0, 7, 0, 1, shownLists(board), kLeftTop));
        QCOMPARE(reloads.count(), 2);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A0"));
    }

    // A drop is stored whole or not at all: with room on the disk for about
    // one more line, the renumbering of four events writes none of them
    // (one after the other, the first would have been kept alone).
    void reorderThatCannotBeStoredWritesNothing() {
        auto profile = StorageController::self().profile();
        profile->quadrantConfig.quadrantDirection = QuadrantDirection::leftTop;
        StorageController::self().setProfile(profile);
        f_.add("A:0:0,B:0:1,C:0:2,D:0:3");
        FourQuadrantController& board = f_.board();
        board.loadFourQuadrantList();
        const QString path = TarnvelManager::databasePath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        const qint64 lineSize = lines.size() >= 2 ? lines[lines.size() - 2].size() + 1 : 0;
        QVERIFY(lineSize > 0);
        StoreWrite placed;
        withFileSizeLimit(QFileInfo(path).size() + lineSize * 3 / 2,
                          [&] { placed = board.onItemReorder(3, 0, 0, 0, shownLists(board), kLeftTop); });
        QCOMPARE(placed.failure(), StoreWrite::Failure::Refused);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A0 B1 C2 D3"));
    }

    // Every manager change reloads the board through the controller.
    void managerChangesReload() {
        FourQuadrantController& board = f_.board();
        QSignalSpy reloads(&board, &FourQuadrantController::fourQuadrantMapChanged);
        f_.add("A:2:0");
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(board.list4NIU().size(), 1);
        Task a = *f_.byName("A");
        QVERIFY(board.deleteTask(a));
        QCOMPARE(reloads.count(), 2);
        QVERIFY(board.list4NIU().isEmpty());
    }

    // clang-format off
    // A default tag is found under its text in either language (the sample
    // events carry the Chinese ones); another tag only under its own text.
    void tagFilter_data() {
        QTest::addColumn<int>("choice");  // index in the tag choices
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << 0 << QStringList{"E", "D", "C", "B", "A"};
        QTest::newRow("none") << 1 << QStringList{"A"};
        QTest::newRow("study") << 2 << QStringList{"B"};
        QTest::newRow("work") << 3 << QStringList{"D", "C"};
        QTest::newRow("live") << 4 << QStringList{};
    }
    // clang-format on

    void tagFilter() {
        QFETCH(int, choice);
        QFETCH(QStringList, shown);
        f_.add(QString::fromUtf8("A:3:0,B:3:0:tag=Study,C:3:0:tag=Work,D:3:0:tag=工作,E:3:0:tag=Worker"));
        FourQuadrantController& board = f_.board();
        QCOMPARE(board.tagItems(), (QStringList{"Group: All", "Group: None", "Study", "Work", "Live"}));
        board.setTagDDValue(board.tagItems()[choice]);
        board.loadFourQuadrantList();
        QStringList names;
        for (const Task& t : board.list4NINU()) names << t.name();
        QCOMPARE(names, shown);
    }

    // Any saved profile resets the tag choice and reloads.
    void profileResetsTheTagFilter() {
        FourQuadrantController& board = f_.board();
        board.setTagDDValue(board.tagItems()[1]);
        QSignalSpy reloads(&board, &FourQuadrantController::fourQuadrantMapChanged);
        StorageController::self().setProfile(StorageController::self().profile());
        QCOMPARE(board.tagDDValue(), QStringLiteral("Group: All"));
        QCOMPARE(reloads.count(), 1);
    }

    // The user's own tags; with none only the two fixed choices. A sign-in
    // reloads 4 seconds later.
    void userTagsAndTheDelayedReload() {
        Wiring::user();
        FourQuadrantController& board = f_.board();
        QSignalSpy reloads(&board, &FourQuadrantController::fourQuadrantMapChanged);
        User user;
        user.setObjectId(QStringLiteral("u1"));
        UserController::self().setUser(user);
        QCOMPARE(board.tagItems(), (QStringList{"Group: All", "Group: None"}));
        user.setTags({"home"});
        UserController::self().setUser(user);
        QCOMPARE(board.tagItems(), (QStringList{"Group: All", "Group: None", "home"}));
        f_.clock->advance(3999);
        QCOMPARE(reloads.count(), 0);
        f_.clock->advance(1);
        QCOMPARE(reloads.count(), 1);
        UserController::self().setUser(std::nullopt);
        f_.clock->advance(5000);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(board.tagItems().size(), 5);
    }

    // Filters start from the profile and are written back to it.
    void filtersFollowTheProfile() {
        auto profile = StorageController::self().profile();
        profile->quadrantConfig.hideDoneTasks = true;
        profile->quadrantConfig.showTimeScope = ShowTimeScope::TODAY;
        profile->quadrantConfig.repeat = ShowRepeat::WEEK;
        StorageController::self().setProfile(profile);
        FourQuadrantController& board = f_.board();
        QCOMPARE(board.showDoneTasks(), ShowDoneTasks::HIDE_DONE_TASKS);
        QCOMPARE(board.timeDDValue(), ShowTimeScope::TODAY);
        QCOMPARE(board.repeatDDValue(), ShowRepeat::WEEK);
        QCOMPARE(board.titleForShowDoneTasks(), QStringLiteral("Hide Done"));

        board.updateShowDoneTasks();
        const QuadrantConfig c = StorageController::self().profile()->quadrantConfig;
        QCOMPARE(c.hideDoneTasks, false);
        QCOMPARE(c.sinkDoneTasks, true);
        QCOMPARE(board.titleForShowDoneTasks(), QStringLiteral("Show All"));
        board.setTimeDDValue(ShowTimeScope::AFTER);
        board.updateShowTimeScope();
        board.setRepeatDDValue(ShowRepeat::NEVER);
        board.updateQuadrantRepeat();
        // Read back from the file, as after a restart.
        auto reopened = StorageController::openIn(f_.dir->path());
        QCOMPARE(reopened->profile()->quadrantConfig.showTimeScope, ShowTimeScope::AFTER);
        QCOMPARE(reopened->profile()->quadrantConfig.repeat, ShowRepeat::NEVER);
        QCOMPARE(reopened->profile()->quadrantConfig.hideDoneTasks, false);
    }

    void titles() {
        QCOMPARE(FourQuadrantController::repeatTitle(ShowRepeat::ALL), QStringLiteral("Repeat: All"));
        QCOMPARE(FourQuadrantController::repeatTitle(ShowRepeat::NEVER), QStringLiteral("Single Event"));
        QCOMPARE(FourQuadrantController::timeScopeTitle(ShowTimeScope::ALL), QStringLiteral("Time: All"));
        QCOMPARE(FourQuadrantController::timeScopeTitle(ShowTimeScope::BEFORE), QStringLiteral("Before"));
        TranslationService::setLanguage(QStringLiteral("zh"));
        QVERIFY(!FourQuadrantController::repeatTitle(ShowRepeat::YEAR).isEmpty());
        QVERIFY(FourQuadrantController::repeatTitle(ShowRepeat::YEAR) != QStringLiteral("yearly"));
    }

    // clang-format off
    void icons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("shows");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("pinned") << "pinned" << true;
        QTest::newRow("all day") << "allDay" << true;
        QTest::newRow("repeat") << "repeat" << true;
        QTest::newRow("reminder") << "reminder" << true;
        QTest::newRow("tags") << "tags" << true;
        QTest::newRow("note") << "note" << true;
        QTest::newRow("empty tag list and note") << "empty" << false;
    }
    // clang-format on

    void icons() {
        QFETCH(QString, field);
        QFETCH(bool, shows);
        Task t = Task::init();
        if (field == "pinned") t.setPinned(true);
        if (field == "allDay") t.setIsAllDay(true);
        if (field == "repeat") t.setRepeatRule(QStringLiteral("FREQ=DAILY"));
        if (field == "reminder") t.setReminder(TaskReminder::BEFORE_MIN5);
        if (field == "tags") t.setTags({"x"});
        if (field == "note") t.setNote(QStringLiteral("n"));
        if (field == "empty") {
            t.setTags({});
            t.setNote(QString());
        }
        QCOMPARE(FourQuadrantController::isShowIcons(t), shows);
        // A bare record without any field shows none either.
        QCOMPARE(FourQuadrantController::isShowIcons(Task()), false);
    }
};

QTEST_MAIN(FourQuadrantControllerTest)
#include "four_quadrant_controller_test.moc"
