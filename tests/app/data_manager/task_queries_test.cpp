/*
 * Exercises TaskQueries against a docdb database in a temporary directory, with a manual clock
 * fixed at a Wednesday morning. rec builds event records from defaults that extra can override.
 * fixture fills a cleared "task" store with open, repeating, tagged, binned and unreadable
 * records, and the tests read list marks, board quadrants, orders, tallies, names and finished
 * events from it. All tests share the clock, so a test that moves it sets it back. main runs the
 * whole suite twice, once on TaskEventCache's index and once with every record decoded in full,
 * and returns the summed failure counts.
 */
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string_view>

#include "data/manager/stored_event_keys.h"
#include "data/manager/task_event_cache.h"
#include "data/manager/task_queries.h"
#include <cstdio>
#include "docdb/database.h"
#include "timebase/clock.h"

namespace json = boost::json;
using TQ = TaskQueries;

// Registers the enums with the meta-type system so QTest data columns can carry them.
Q_DECLARE_METATYPE(ShowOrder)
Q_DECLARE_METATYPE(ShowRepeat)
Q_DECLARE_METATYPE(ShowTimeScope)

namespace {

// Wednesday 15 April 2026, 10:00 in Berlin.
const QDateTime kNow(QDate(2026, 4, 15), QTime(10, 0));
// Local midnight at the start of today; kT1 is the next one, and anything starting from kT1 on
// belongs to later days.
const qint64 kT0 = QDateTime(QDate(2026, 4, 15), QTime(0, 0)).toMSecsSinceEpoch();
const qint64 kT1 = QDateTime(QDate(2026, 4, 16), QTime(0, 0)).toMSecsSinceEpoch();
const qint64 kHour = 3600 * 1000;
// Default creation and update time of every record, and the start of each repeating event, long
// before today.
const qint64 kJan = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();

// A stored event record; `extra` overrides or adds keys.
json::object rec(const char* name, int level, qint64 start, json::object extra = {}) {
    // The id is the name with an id_ prefix, so lookups use id_ plus the name; each event lasts
    // one hour from its start.
    json::object r{{"objectId", std::string("id_") + name},
                   {"name", name},
                   {"createdTime", kJan},
                   {"updateTime", kJan},
                   {"completedDates", json::array{}},
                   {"sortIndex", 0},
                   {"level", level},
                   {"startTime", start},
                   {"endTime", start + kHour},
                   {"repeatRule", ""},
                   {"tags", json::array{}},
                   {"deleted", false},
                   {"pinned", false}};
    // Assigning after construction lets extra replace defaults as well as add keys.
    for (auto& kv : extra) r[kv.key()] = kv.value();
    return r;
}

QStringList names(const QList<Task>& tasks) {
    QStringList out;
    for (const auto& t : tasks) out << t.name();
    return out;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

class TaskQueriesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::shared_ptr<docdb::Database> db_;
    std::shared_ptr<timebase::ManualClock> clock_;

    // Clears the named store, so each test begins without records left by earlier tests.
    docdb::Store fresh(const char* name) {
        auto s = db_->store(name);
        s.clear();
        return s;
    }
    // The five events the list orders are checked on, and the config that
    // orders them.
    static TaskConfig addListOrderEvents(docdb::Store& s, ShowOrder order, bool sink, bool hide) {
        // name, start (hours after T0), created, updated, sortIndex, done
        struct E {
            const char* name;
            int start;
            int created;
            int updated;
            int index;
            bool done;
        };
        // Start and creation times both grow from e to a, so ascending start puts e before a and d
        // before b, while newest creation puts a before e and b before d.
        const E events[] = {{"a", 5, 50, 40, 2, false},
                            {"b", 4, 40, 20, 0, true},
                            {"c", 3, 30, 10, 1, false},
                            {"d", 2, 20, 20, 0, true},
                            {"e", 1, 10, 40, 2, false}};
        // Done events get one completed date built from their start hour; open ones get an empty
        // list.
        for (const E& e : events) {
            s.add(
                rec(e.name, 0, kT0 + e.start * kHour,
                    {{"createdTime", kJan + e.created},
                     {"updateTime", kJan + e.updated},
                     {"sortIndex", e.index},
                     {"completedDates", e.done ? json::array{"2026-04-0" + std::to_string(e.start)} : json::array{}}}));
        }
        TaskConfig config;
        config.showOrder = order;
        config.sinkDoneTasks = sink;
        config.hideDoneTasks = hide;
        return config;
    }
    // Writes the records of a fixture in one commit.
    template <class F>
    void batch(F&& body) {
        // Runs the body as one transaction, so a whole fixture is committed at once.
        db_->transaction(body);
    }

    // About fifteen events around today, in this store order.
    TQ fixture() {
        // A new TQ over a cleared store on each call, so tests using the fixture never see one
        // another's writes.
        auto s = fresh("task");
        batch([&] { addFixture(s); });
        return TQ(s);
    }
    static void addFixture(docdb::Store& s) {
        s.add(rec("midnight", 0, kT0));
        s.add(rec("tomorrow", 1, kT1));
        // Starts one millisecond before today's midnight and ends two hours after it, so it lies
        // across the boundary.
        s.add(rec("spanning", 2, kT0 - 1, {{"endTime", kT0 + 2 * kHour}}));
        // Done yesterday only, so still open and due today.
        s.add(rec("daily", 0, kJan, {{"repeatRule", "FREQ=DAILY;INTERVAL=1"}, {"completedDates", {"2026-04-14"}}}));
        s.add(rec("every12", 3, kJan, {{"repeatRule", "FREQ=DAILY;INTERVAL=12"}}));
        // Done today, which is a Wednesday, so it is finished today.
        s.add(rec("monWed", 1, kJan,
                  {{"repeatRule", "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=1"}, {"completedDates", {"2026-04-15"}}}));
        s.add(rec("monthly15", 2, kJan, {{"repeatRule", "FREQ=MONTHLY;BYMONTHDAY=15;INTERVAL=1"}}));
        s.add(rec("monthly5", 2, kJan, {{"repeatRule", "FREQ=MONTHLY;BYMONTHDAY=1,5;INTERVAL=1"}}));
        s.add(rec("yearlyApr", 3, kJan, {{"repeatRule", "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=15;INTERVAL=1"}}));
        s.add(rec("yearlyNov", 3, kJan, {{"repeatRule", "FREQ=YEARLY;BYMONTH=11;BYMONTHDAY=15;INTERVAL=1"}}));
        s.add(json::value(42));  // unreadable: skipped, not failing the query
        // Tags holding + and brackets check that tag marks are matched as plain text.
        s.add(rec("c++", 0, kT1 + 24 * kHour, {{"tags", {"C++"}}}));
        s.add(rec("call (mum)", 0, kT1 + 48 * kHour, {{"tags", {"work (home)"}}}));
        // This tag starts with the tag of work, so a tag mark must match the whole tag.
        s.add(rec("weekday", 1, kJan, {{"tags", {"工作日"}}}));
        s.add(rec("work", 1, kJan, {{"tags", {"工作"}}, {"completedDates", {"2026-04-14"}}}));
        // Deleted, level 0 and starting today; it appears only under recycle-bin marks.
        s.add(rec("binned", 0, kT0 + kHour, {{"tags", {"工作"}}, {"deleted", true}, {"updateTime", kJan + 5}}));
        // The repeatRule key is removed outright, unlike the empty rule of the other records; both
        // must count as never repeating.
        json::object noKey = rec("ruleAbsent", 3, kJan);
        noKey.erase("repeatRule");
        s.add(noKey);
    }

private slots:
    void initTestCase() {
        // The database lives for one run of the suite; each test clears the stores it uses.
        db_ = docdb::Database::open((dir_.path() + "/q.db").toStdString(), {nullptr, 1});
        clock_ = std::make_shared<timebase::ManualClock>(kNow);
        // Installed globally, so the queries take kNow as the current moment.
        timebase::Clock::setInstance(clock_);
    }
    void cleanupTestCase() { timebase::Clock::setInstance(nullptr); }

    // clang-format off
    void listMarks_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QStringList>("expected");
        const QStringList allOpen{"midnight", "tomorrow", "spanning", "daily", "every12", "monWed",
                                  "monthly15", "monthly5", "yearlyApr", "yearlyNov", "c++", "call (mum)",
                                  "weekday", "work", "ruleAbsent"};
        // Today lists events starting within today, as midnight does at exactly kT0, plus
        // repeating events due today; spanning started before midnight, so it goes to the
        // before-today list.
        QTest::newRow("today: midnight start, due rules") << "TaskListToday"
            << QStringList{"midnight", "daily", "monWed", "monthly15", "yearlyApr"};
        // The next list starts at kT1.
        QTest::newRow("next: from tomorrow's midnight") << "TaskListNextAll"
            << QStringList{"tomorrow", "c++", "call (mum)"};
        QTest::newRow("before today") << "TaskListBeforeToday"
            << QStringList{"spanning", "daily", "every12", "monWed", "monthly15", "monthly5", "yearlyApr",
                           "yearlyNov", "weekday", "work", "ruleAbsent"};
        // Empty and absent rules both count as never; binned stays out, as deleted events do under
        // every mark except the bin marks.
        QTest::newRow("never: empty and absent rule") << "TaskListRepeatNever"
            << QStringList{"midnight", "tomorrow", "spanning", "c++", "call (mum)", "weekday", "work", "ruleAbsent"};
        // every12 has interval 12, so only daily is a daily rule.
        QTest::newRow("day: interval 12 is not daily") << "TaskListRepeatDay" << QStringList{"daily"};
        QTest::newRow("day all") << "TaskListRepeatDayAll" << QStringList{"daily"};
        QTest::newRow("week: Wednesday in MO,WE") << "TaskListRepeatWeek" << QStringList{"monWed"};
        QTest::newRow("week all") << "TaskListRepeatWeekAll" << QStringList{"monWed"};
        QTest::newRow("month: 15th, not 1st or 5th") << "TaskListRepeatMonth" << QStringList{"monthly15"};
        // The All variants drop the due-today condition: monthly5, on days 1 and 5, is a monthly
        // rule that is not due on the 15th.
        QTest::newRow("month all") << "TaskListRepeatMonthAll" << QStringList{"monthly15", "monthly5"};
        QTest::newRow("year: April, not November") << "TaskListRepeatYear" << QStringList{"yearlyApr"};
        QTest::newRow("year all") << "TaskListRepeatYearAll" << QStringList{"yearlyApr", "yearlyNov"};
        // Quadrants follow the level: 0 important and urgent, 1 important not urgent, 2 urgent not
        // important, 3 neither, as the fixture's levels show.
        QTest::newRow("quadrant 0") << "TaskListImportantUrgent"
            << QStringList{"midnight", "daily", "c++", "call (mum)"};
        QTest::newRow("quadrant 1") << "TaskListImportantNoUrgent"
            << QStringList{"tomorrow", "monWed", "weekday", "work"};
        QTest::newRow("quadrant 2") << "TaskListNoImportantUrgent"
            << QStringList{"spanning", "monthly15", "monthly5"};
        QTest::newRow("quadrant 3") << "TaskListNoImportantNoUrgent"
            << QStringList{"every12", "yearlyApr", "yearlyNov", "ruleAbsent"};
        QTest::newRow("tag exactly, not 工作日") << "TaskTags工作" << QStringList{"work"};
        // TaskTagsWork finds the event tagged 工作, so the tag match knows this default tag under
        // both names.
        QTest::newRow("a default tag in the other language") << "TaskTagsWork" << QStringList{"work"};
        QTest::newRow("tag with +") << "TaskTagsC++" << QStringList{"c++"};
        QTest::newRow("tag with (") << "TaskTagswork (home)" << QStringList{"call (mum)"};
        // A prefix of C++ finds nothing, because tags match whole.
        QTest::newRow("tag prefix only") << "TaskTagsC+" << QStringList{};
        QTest::newRow("recycle bin") << "TaskListDeleted" << QStringList{"binned"};
        QTest::newRow("recycle bin, longer mark") << "TaskListDeletedAll" << QStringList{"binned"};
        // The default mark, an empty mark and an unknown one all give every open event in store
        // order.
        QTest::newRow("default") << "TaskListDefault" << allOpen;
        QTest::newRow("empty mark") << "" << allOpen;
        QTest::newRow("unknown mark") << "Whatever" << allOpen;
    }
    // clang-format on
    void listMarks() {
        QFETCH(QString, mark);
        QFETCH(QStringList, expected);
        const TQ q = fixture();
        // Names are compared in the order returned, so order is checked as well as membership.
        QCOMPARE(names(q.readListTasksFromLocal(mark)), expected);
    }

    void midnightBoundariesMoveWithTheClock() {
        const TQ q = fixture();
        // One millisecond before midnight "midnight" still lies in tomorrow.
        clock_->setNow(QDateTime(QDate(2026, 4, 14), QTime(23, 59, 59, 999)));
        // One millisecond before midnight, kT0 still lies tomorrow, so midnight moves from Today
        // to NextAll.
        QVERIFY(names(q.readListTasksFromLocal("TaskListNextAll")).contains("midnight"));
        QVERIFY(!names(q.readListTasksFromLocal("TaskListToday")).contains("midnight"));
        // On Thursday the weekly MO,WE rule is not due, the monthly 15th neither.
        clock_->setNow(QDateTime(QDate(2026, 4, 16), QTime(0, 0)));
        // At Thursday's midnight, tomorrow's event starts today and daily is due; monWed and
        // monthly15 are not.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListToday")), (QStringList{"tomorrow", "daily"}));
        // midnight now lies before today and is listed once.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListBeforeToday")).count("midnight"), 1);
        // Set back for the tests that follow, since the clock is shared.
        clock_->setNow(kNow);
    }

    // clang-format off
    void boardFilters_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<ShowRepeat>("repeat");
        QTest::addColumn<ShowTimeScope>("scope");
        QTest::addColumn<QStringList>("expected");
        using R = ShowRepeat;
        using S = ShowTimeScope;
        // Each row combines a quadrant mark with a repeat kind and a time scope.
        QTest::newRow("q0 all") << "TaskListImportantUrgent" << R::ALL << S::ALL
                                << QStringList{"midnight", "daily", "c++", "call (mum)"};
        QTest::newRow("q0 never") << "TaskListImportantUrgent" << R::NEVER << S::ALL
                                  << QStringList{"midnight", "c++", "call (mum)"};
        // TODAY keeps midnight and daily and drops c++ and call (mum), which start on later days.
        QTest::newRow("q0 today") << "TaskListImportantUrgent" << R::ALL << S::TODAY
                                  << QStringList{"midnight", "daily"};
        // spanning ends two hours into today, and the board's TODAY scope keeps it, though the
        // list mark TaskListToday leaves it out.
        QTest::newRow("q2 today spans") << "TaskListNoImportantUrgent" << R::ALL << S::TODAY
                                        << QStringList{"spanning", "monthly15"};
        QTest::newRow("q2 before") << "TaskListNoImportantUrgent" << R::ALL << S::BEFORE
                                   << QStringList{"spanning", "monthly15", "monthly5"};
        // AFTER keeps tomorrow, which ends an hour after kT1; the repeating events ended an hour
        // after kJan.
        QTest::newRow("q1 after: end from tomorrow") << "TaskListImportantNoUrgent" << R::ALL << S::AFTER
                                                     << QStringList{"tomorrow"};
        // No quadrant-3 event has a daily rule.
        QTest::newRow("q3 day") << "TaskListNoImportantNoUrgent" << R::DAY << S::ALL << QStringList{};
        QTest::newRow("q3 year") << "TaskListNoImportantNoUrgent" << R::YEAR << S::ALL
                                 << QStringList{"yearlyApr", "yearlyNov"};
        QTest::newRow("q3 never: absent rule") << "TaskListNoImportantNoUrgent" << R::NEVER << S::ALL
                                               << QStringList{"ruleAbsent"};
        QTest::newRow("q1 week") << "TaskListImportantNoUrgent" << R::WEEK << S::ALL << QStringList{"monWed"};
        QTest::newRow("q2 month") << "TaskListNoImportantUrgent" << R::MONTH << S::ALL
                                  << QStringList{"monthly15", "monthly5"};
        QTest::newRow("bin today") << "TaskListDeleted" << R::ALL << S::TODAY << QStringList{"binned"};
        // binned has an empty rule but starts today, so BEFORE drops it.
        QTest::newRow("bin never before") << "TaskListDeleted" << R::NEVER << S::BEFORE << QStringList{};
        // Without a quadrant mark, the board applies the time scope to every open event.
        QTest::newRow("no quadrant: every open event of the day") << "TaskListToday" << R::ALL << S::TODAY
            << QStringList{"midnight", "spanning", "daily", "monWed", "monthly15", "yearlyApr"};
    }
    // clang-format on
    void boardFilters() {
        QFETCH(QString, mark);
        QFETCH(ShowRepeat, repeat);
        QFETCH(ShowTimeScope, scope);
        QFETCH(QStringList, expected);
        QuadrantConfig config;
        config.repeat = repeat;
        config.showTimeScope = scope;
        // Both sides are sorted: this test checks the filters, and boardOrder checks the order.
        QCOMPARE(sorted(names(fixture().readFourQuadrantTasksFromLocal(mark, config))), sorted(expected));
    }

    void boardOrder() {
        auto s = fresh("task");
        // Store order: the keys decide, equal keys keep this order.
        s.add(rec("done old", 0, kT0, {{"completedDates", {"2026-04-01"}}, {"updateTime", kJan + 1}}));
        s.add(rec("idx1 old", 0, kT0, {{"sortIndex", 1}, {"updateTime", kJan}}));
        s.add(rec("pinned idx5", 0, kT0, {{"sortIndex", 5}, {"pinned", true}}));
        s.add(rec("idx1 new", 0, kT0, {{"sortIndex", 1}, {"updateTime", kJan + 9}}));
        s.add(rec("done new", 0, kT0, {{"completedDates", {"2026-04-02"}}, {"updateTime", kJan + 2}}));
        s.add(rec("equal a", 0, kT0, {{"sortIndex", 2}}));
        s.add(rec("equal b", 0, kT0, {{"sortIndex", 2}}));
        s.add(rec("pinned idx0", 0, kT0, {{"sortIndex", 0}, {"pinned", true}}));
        s.add(rec("equal c", 0, kT0, {{"sortIndex", 2}}));
        // Level 1 puts it in another quadrant, so it is absent from the result.
        s.add(rec("other quadrant", 1, kT0));
        // Forty more open events in reverse index order, past 32 elements.
        for (int i = 40; i >= 1; --i)
            s.add(rec(qPrintable(QString("n%1").arg(i, 2, 10, QChar('0'))), 0, kT0, {{"sortIndex", 100 + i}}));
        const TQ q(s);
        // Pinned events first by sort index; then open events by sort index, with the newer update
        // first on a tie (idx1 new, kJan+9, before idx1 old) and store order when updates are
        // equal too (equal a, b, c); n01 to n40 follow by indices 101 to 140, though stored in
        // reverse.
        QStringList expected{"pinned idx0", "pinned idx5", "idx1 new", "idx1 old", "equal a", "equal b", "equal c"};
        for (int i = 1; i <= 40; ++i) expected << QString("n%1").arg(i, 2, 10, QChar('0'));
        QuadrantConfig config;
        config.sinkDoneTasks = false;  // plays no part on the board
        config.showOrder = ShowOrder::START_TIME_ASE;
        // Done events come last whatever their sort index, newest update first: done new, at
        // kJan+2, before done old, at kJan+1.
        QCOMPARE(names(q.readFourQuadrantTasksFromLocal("TaskListImportantUrgent", config)),
                 expected + QStringList({"done new", "done old"}));
        // hideDoneTasks does act on the board and removes both done events.
        config.hideDoneTasks = true;
        QCOMPARE(names(q.readFourQuadrantTasksFromLocal("TaskListImportantUrgent", config)), expected);
    }

    // clang-format off
    void listOrder_data() {
        QTest::addColumn<ShowOrder>("order");
        QTest::addColumn<bool>("sink");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QStringList>("expected");
        // Fixture below: a..e with distinct start and creation times; the
        // open a and e tie on sort index and update time, the done b and d on
        // update time, so only the store's sort tells each pair apart. Open
        // events always come first, by sort index.
        using O = ShowOrder;
        // Open events by sort index: c (1), then a and e (2) in store order; the done events b and
        // d follow in store order.
        QTest::newRow("no order: hand order, done after") << O::NO_ORDER << false << false
                                                          << QStringList{"c", "a", "e", "b", "d"};
        // With sink, the done events come as d then b; the other sink rows show the same.
        QTest::newRow("no order, sink") << O::NO_ORDER << true << false << QStringList{"c", "a", "e", "d", "b"};
        QTest::newRow("no order, hide") << O::NO_ORDER << false << true << QStringList{"c", "a", "e"};
        // Ties on sort index fall to the start time: e at hour 1 before a at hour 5, and d at hour
        // 2 before b at hour 4.
        QTest::newRow("start ascending") << O::START_TIME_ASE << false << false
                                         << QStringList{"c", "e", "a", "d", "b"};
        QTest::newRow("start ascending, sink") << O::START_TIME_ASE << true << false
                                               << QStringList{"c", "e", "a", "d", "b"};
        QTest::newRow("start ascending, hide") << O::START_TIME_ASE << false << true << QStringList{"c", "e", "a"};
        // Newest creation first: a (50) before e (10), and b (40) before d (20).
        QTest::newRow("added newest") << O::ADD_TIME_DESC << false << false << QStringList{"c", "a", "e", "b", "d"};
        QTest::newRow("added newest, sink") << O::ADD_TIME_DESC << true << false
                                            << QStringList{"c", "a", "e", "d", "b"};
        // a and e tie on update time, as do b and d, so store order decides.
        QTest::newRow("updated newest") << O::UPDATE_TIME_DESC << false << false
                                        << QStringList{"c", "a", "e", "b", "d"};
        QTest::newRow("updated newest, sink, hide") << O::UPDATE_TIME_DESC << true << true
                                                    << QStringList{"c", "a", "e"};
    }
    // clang-format on
    void listOrder() {
        QFETCH(ShowOrder, order);
        QFETCH(bool, sink);
        QFETCH(bool, hide);
        QFETCH(QStringList, expected);
        auto s = fresh("task");
        const TaskConfig config = addListOrderEvents(s, order, sink, hide);
        const TQ q(s);
        QCOMPARE(names(q.readListTasksFromLocal("TaskListDefault", config)), expected);
        // Without a config: the store's order, done events in place.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListDefault")), (QStringList{"a", "b", "c", "d", "e"}));
    }

    // A list narrowed by a further selection holds the same events in the
    // same order as the whole list, less those left out.
    void narrowedListOrder_data() { listOrder_data(); }
    void narrowedListOrder() {
        QFETCH(ShowOrder, order);
        QFETCH(bool, sink);
        QFETCH(bool, hide);
        QFETCH(QStringList, expected);
        auto s = fresh("task");
        const TaskConfig config = addListOrderEvents(s, order, sink, hide);
        const TQ q(s);
        // Without one open and one done event.
        const auto notAOrB = [](const StoredEventKeys& k) {
            // Records whose keys carry no name are kept, so only a and b are removed.
            return !k.name || (std::string_view(*k.name) != "a" && std::string_view(*k.name) != "b");
        };
        // The expectation is the whole list less a and b, so narrowing must not reorder what
        // remains.
        expected.removeAll(QStringLiteral("a"));
        expected.removeAll(QStringLiteral("b"));
        QCOMPARE(names(q.readListEventsFromLocal("TaskListDefault", notAOrB, config).toList()), expected);
    }

    // A tally tells of each event what the decoded event says: for records
    // the index reads, and for those converted at each query.
    void tallyAgreesWithTheEvents() {
        auto s = fresh("task");
        batch([&] {
            addFixture(s);
            // Has no level and is done today.
            json::object noLevel = rec("noLevel", 0, kT0 + kHour, {{"completedDates", {"2026-04-15"}}});
            noLevel.erase("level");
            s.add(noLevel);
            // Has no start time and two completed dates, today's among them.
            json::object noStart = rec("noStart", 2, kT0, {{"completedDates", {"2026-04-15", "2026-04-01"}}});
            noStart.erase("startTime");
            s.add(noStart);
            // One completed date is not a string.
            s.add(rec("oddDays", 3, kT0, {{"completedDates", json::array{"2026-04-15", 7}}}));
            // The level is stored as text.
            s.add(rec("levelText", 3, kT0 + kHour, {{"level", "2"}}));
        });
        const TQ q(s);
        const std::string today = "2026-04-15";
        // The empty mark, today, the bin and one quadrant are each tallied and listed over the
        // same records.
        for (const char* mark : {"", "TaskListToday", "TaskListDeleted", "TaskListImportantUrgent"}) {
            const QList<Task> tasks = q.readListTasksFromLocal(QString::fromLatin1(mark));
            QStringList told, decoded;
            // The tally must visit events in the order of the list read without a config, since
            // the two string lists are compared entry by entry.
            q.tallyEvents(TQ::selectionOfList(QString::fromLatin1(mark)), [&](const TQ::Tallied& t) {
                told << QStringLiteral("%1 %2 %3 %4")
                            .arg(toIndex(t.level()))
                            .arg(t.isCompleted())
                            .arg(t.hasCompletedDates())
                            .arg(t.isCompletedOn(today));
            });
            // Each decoded task gives the same four fields: level index, completed, has completed
            // dates, and done today.
            for (const Task& t : tasks) {
                const QStringList days = t.completedDates().value_or(QStringList());
                decoded << QStringLiteral("%1 %2 %3 %4")
                               .arg(toIndex(t.level()))
                               .arg(t.isCompleted())
                               .arg(!days.isEmpty())
                               .arg(days.contains(QString::fromStdString(today)));
            }
            QCOMPARE(told, decoded);
        }
    }

    // Names by id are those of the events readTaskWithId finds.
    void namesById() {
        auto s = fresh("task");
        batch([&] {
            addFixture(s);
            // Two records share id_twin; the check below requires the name from the first in store
            // order.
            s.add(rec("twin first", 0, kT0, {{"objectId", "id_twin"}}));
            s.add(rec("twin second", 0, kT0, {{"objectId", "id_twin"}}));
            // The name is not a string.
            s.add(rec("unnamed", 0, kT0, {{"name", 5}}));
            json::object noStart = rec("noStart", 2, kT0);
            noStart.erase("startTime");
            s.add(noStart);
        });
        const TQ q(s);
        // id_nothing is in no record, so it must be absent from the hash, just as readTaskWithId
        // finds nothing for it.
        const QSet<QString> ids{"id_daily", "id_binned", "id_twin", "id_unnamed", "id_noStart", "id_nothing"};
        const QHash<QString, QString> got = q.readNamesWithIds(ids);
        for (const QString& id : ids) {
            const std::optional<Task> task = q.readTaskWithId(id);
            QCOMPARE(got.contains(id), task.has_value());
            if (task) QCOMPARE(got.value(id), task->name());
        }
        QCOMPARE(got.value("id_twin"), QStringLiteral("twin first"));
        // An empty set of ids gives an empty hash.
        QVERIFY(q.readNamesWithIds({}).isEmpty());
    }

    void recycleBinByNewestUpdate() {
        auto s = fresh("task");
        s.add(rec("old", 0, kT0, {{"deleted", true}, {"updateTime", kJan}}));
        s.add(rec("kept", 0, kT0));
        s.add(rec("new", 0, kT0, {{"deleted", true}, {"updateTime", kJan + 7}, {"completedDates", {"2026-04-01"}}}));
        const TQ q(s);
        TaskConfig config;
        config.hideDoneTasks = true;
        config.showOrder = ShowOrder::START_TIME_ASE;
        const TaskConfig before = config;
        // With a config, the bin is ordered newest update first regardless of showOrder, and
        // hideDoneTasks does not drop the done event new.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListDeleted", config)), (QStringList{"new", "old"}));
        // The query leaves the caller's config unchanged.
        QCOMPARE(config, before);
        // Without a config, the bin keeps store order.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListDeleted")), (QStringList{"old", "new"}));
    }

    // Rules are read part by part, as text: parts the lists do not ask
    // about change nothing, INTERVAL must be exactly "1" for the daily to
    // yearly lists, and any interval of a known frequency counts for today's
    // finished events.
    void rulesAreReadByTheirParts() {
        auto s = fresh("task");
        batch([&] {
            s.add(rec("byHour", 0, kJan, {{"repeatRule", "FREQ=DAILY;INTERVAL=1;BYHOUR=9"}}));
            s.add(rec("intervalFirst", 0, kJan, {{"repeatRule", "INTERVAL=1;FREQ=DAILY;BYMINUTE=30"}}));
            s.add(rec("noInterval", 0, kJan, {{"repeatRule", "FREQ=DAILY"}}));
            s.add(rec("interval01", 0, kJan, {{"repeatRule", "FREQ=DAILY;INTERVAL=01"}}));
            s.add(rec("biweekly", 1, kJan,
                      {{"repeatRule", "FREQ=WEEKLY;INTERVAL=2;BYDAY=WE"}, {"completedDates", {"2026-04-15"}}}));
            s.add(rec("weeklyCount", 1, kJan, {{"repeatRule", "FREQ=WEEKLY;BYDAY=WE;INTERVAL=1;COUNT=5"}}));
            s.add(
                rec("hourly", 2, kJan, {{"repeatRule", "FREQ=HOURLY;INTERVAL=1"}, {"completedDates", {"2026-04-15"}}}));
        });
        const TQ q(s);
        // byHour and intervalFirst count, since extra parts and part order change nothing;
        // noInterval and interval01 lack INTERVAL exactly 1.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListRepeatDay")), (QStringList{"byHour", "intervalFirst"}));
        // COUNT changes nothing; biweekly has interval 2.
        QCOMPARE(names(q.readListTasksFromLocal("TaskListRepeatWeek")), (QStringList{"weeklyCount"}));
        QCOMPARE(names(q.readListTasksFromLocal("TaskListToday")),
                 (QStringList{"byHour", "intervalFirst", "weeklyCount"}));
        // biweekly, with interval 2 and done today, counts as finished; hourly, also done today,
        // does not.
        QCOMPARE(names(q.readTodayFinishedListTasksFromLocal()), (QStringList{"biweekly"}));
    }

    // The board's lists decode an event only when it is read, and a read
    // gives the same event as the full decode.
    void boardListDecodesWhenRead() {
        // Decodes are counted only on the index, so the pass that decodes everything skips this
        // test.
        if (!TaskEventCache::indexing()) QSKIP("only on the index");
        auto s = fresh("task");
        batch([&] {
            for (int i = 0; i < 300; ++i) s.add(rec(("e" + std::to_string(i)).c_str(), 1, kJan, {{"sortIndex", i}}));
        });
        const TQ q(s);
        const auto cache = TaskEventCache::of(s);
        QuadrantConfig config;
        config.repeat = ShowRepeat::ALL;
        config.showTimeScope = ShowTimeScope::ALL;
        const int before = cache->decodes();
        // Building a list of 300 events decodes none of them.
        const EventList list = q.readFourQuadrantEventsFromLocal("TaskListImportantNoUrgent", config);
        QCOMPARE(list.size(), 300);
        QCOMPARE(cache->decodes(), before);
        // Ids and lookups by id come from the index without decoding.
        QCOMPARE(list.objectId(299), QStringLiteral("id_e299"));
        QCOMPARE(list.indexOf("id_e7"), 7);
        QCOMPARE(cache->decodes(), before);
        QCOMPARE(list[3].name(), QStringLiteral("e3"));
        QCOMPARE(list.first().name(), QStringLiteral("e0"));
        // Reading the names at index 3 and index 0 decodes two events.
        QCOMPARE(cache->decodes(), before + 2);
        // Read again, by this list or the next query: kept.
        QCOMPARE(q.readFourQuadrantEventsFromLocal("TaskListImportantNoUrgent", config)[3].name(),
                 QStringLiteral("e3"));
        // A new query reuses e3 as already decoded.
        QCOMPARE(cache->decodes(), before + 2);
        // A changed record is decoded again with its new values.
        json::object changed = s.get(docdb::RecordKey(std::int64_t(4)))->as_object();
        changed["name"] = "renamed";
        s.put(docdb::RecordKey(std::int64_t(4)), changed);
        QCOMPARE(q.readFourQuadrantEventsFromLocal("TaskListImportantNoUrgent", config)[3].name(),
                 QStringLiteral("renamed"));
    }

    // Decoded events are shared while somebody holds them or a copy, and
    // only the last ones decoded are kept besides: a list of the whole
    // store read once does not stay decoded after it is gone.
    void decodedEventsAreLetGo() {
        if (!TaskEventCache::indexing()) QSKIP("only on the index");
        // Makes the list longer than the number of decoded events kept besides those still held.
        const int count = int(TaskEventCache::kKeptDecoded) + 100;
        auto s = fresh("task");
        batch([&] {
            for (int i = 0; i < count; ++i) s.add(rec(("e" + std::to_string(i)).c_str(), 1, kJan, {{"sortIndex", i}}));
        });
        const TQ q(s);
        const auto cache = TaskEventCache::of(s);
        QuadrantConfig config;
        config.repeat = ShowRepeat::ALL;
        config.showTimeScope = ShowTimeScope::ALL;
        const auto quadrant = [&] { return q.readFourQuadrantEventsFromLocal("TaskListImportantNoUrgent", config); };
        // held keeps e0 decoded for the rest of the test.
        const EventList held = quadrant();
        QCOMPARE(held[0].name(), QStringLiteral("e0"));
        int before = cache->decodes();
        {
            const QList<Task> copies = quadrant().toList();
            QCOMPARE(copies.size(), count);
            // toList decodes every event except e0, which held already holds.
            QCOMPARE(cache->decodes(), before + count - 1);
            QCOMPARE(quadrant()[1].name(), QStringLiteral("e1"));
            // While the copies exist, e1 is shared and not decoded again.
            QCOMPARE(cache->decodes(), before + count - 1);
        }
        before = cache->decodes();
        const EventList again = quadrant();
        // Held by `held`; among the last decoded; decoded too long ago.
        QCOMPARE(again[0].name(), QStringLiteral("e0"));
        QCOMPARE(again[count - 1].name(), QString::fromStdString("e" + std::to_string(count - 1)));
        // e0 is held, and the last event decoded is among those kept, so neither is decoded again.
        QCOMPARE(cache->decodes(), before);
        QCOMPARE(again[1].name(), QStringLiteral("e1"));
        // e1 was decoded long ago and its copies are gone, so it is decoded once more.
        QCOMPARE(cache->decodes(), before + 1);
    }

    void smallerQueries() {
        const TQ q = fixture();
        // Done now: "work" has no rule and was done yesterday, "monWed" was done today;
        // "daily", done yesterday only, is open. "binned" starts today but is not done.
        QCOMPARE(sorted(names(q.readTodayFinishedListTasksFromLocal())), (QStringList{"monWed"}));
        // For a given day: work, in quadrant 1, was done on it.
        QCOMPARE(names(q.readFourQuadrantFinishedTasksFromLocal("TaskListImportantNoUrgent", QDate(2026, 4, 14))),
                 (QStringList{"work"}));
        QCOMPARE(names(q.readFourQuadrantFinishedTasksFromLocal("TaskListImportantUrgent", QDate(2026, 4, 14))),
                 (QStringList{"daily"}));
        // A list mark with no quadrant gives nothing here.
        QVERIFY(q.readFourQuadrantFinishedTasksFromLocal("TaskListToday", QDate(2026, 4, 14)).isEmpty());

        const auto found = q.readTaskWithId("id_binned");
        QVERIFY(found);
        QCOMPARE(found->name(), QStringLiteral("binned"));
        QVERIFY(found->deleted());
        // An unknown id gives an empty optional.
        QVERIFY(!q.readTaskWithId("id_nothing"));

        // Names match as plain substrings: brackets and + are literal, so .* matches nothing.
        QCOMPARE(names(q.readTasksMatchName("(")), (QStringList{"call (mum)"}));
        QCOMPARE(names(q.readTasksMatchName("+")), (QStringList{"c++"}));
        // The match is case-sensitive, includes binned events and keeps store order.
        QCOMPARE(names(q.readTasksMatchName("in")), (QStringList{"spanning", "binned"}));
        QCOMPARE(names(q.readTasksMatchName("In")), QStringList{});
        QCOMPARE(names(q.readTasksMatchName(".*")), QStringList{});
    }
};

// Every table twice: once on the index (events decoded when read), once with
// every record decoded in full at each query; both must give the same lists.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failed = 0;
    // Each pass sets the static indexing switch first, so every test in it runs in that mode; a
    // new test object opens a new temporary database.
    for (const bool indexing : {true, false}) {
        TaskEventCache::setIndexing(indexing);
        std::printf("-- %s\n", indexing ? "on the index" : "every record decoded in full");
        TaskQueriesTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    // Nonzero if any test in either pass failed.
    return failed;
}
#include "task_queries_test.moc"
