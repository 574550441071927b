/*
 * Tests how the tomato manager reads, converts, cancels and writes stored focus periods. Each test
 * starts with a manual clock fixed at kNow and emptied tomato and task stores, and fills the
 * tomato store with JSON records built by period(). It then checks the manager's query results by
 * the ids they return, in order. The manager's records are checked against the periods they
 * convert to, in both directions. The per-test state is set up in init() and torn down in
 * cleanup(), while the store backend stays open for the whole run.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "jsonutil/json_util.h"
#include "support/temp_home.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Wednesday, 3 June 2026, 10:00 local time.
const QDateTime kNow(QDate(2026, 6, 3), QTime(10, 0));

// Builds epoch milliseconds from a date and hour/minute in local time, the same zone as kNow, so
// fixture starts line up with the day boundaries the manager compares against.
qint64 ms(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)).toMSecsSinceEpoch(); }

// A stored focus period as the store holds it.
json::object period(const char* id, qint64 start, TomatoState status, TomatoType type) {
    // Every field is filled so that the record is readable; tests erase or overwrite single keys
    // to make it unreadable. endDate is start + 25 min, i.e. start + 1,500,000 ms, matching
    // workDuration.
    return json::object{{"objectId", id},
                        {"createdAt", nullptr},
                        {"updatedAt", nullptr},
                        {"note", ""},
                        {"createdTime", start},
                        {"updateTime", start},
                        {"startDate", start},
                        {"endDate", start + 25 * 60 * 1000},
                        {"isInterrupt", nullptr},
                        {"status", toIndex(status)},
                        {"type", toIndex(type)},
                        {"mode", 0},
                        {"workDuration", 25 * 60 * 1000},
                        {"task", nullptr},
                        {"count", 4},
                        {"which", 1}};
}

// Keeps the list's order, so QCOMPARE against an id list also checks the order the manager
// returned.
QStringList idsOf(const QList<Tomato>& list) {
    QStringList out;
    for (const auto& t : list) out << t.objectId();
    return out;
}

}  // namespace

// Each slot runs between init() and cleanup(), so a test sees only the records it or addFixture()
// adds.
class TomatoManagerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // Fetched anew on each call rather than cached, so every use goes through the store backend
    // opened in initTestCase().
    docdb::Store store() { return TarnvelManager::store(TarnvelManager::kTomatoStore); }

    // Added in this order: the database keys follow it.
    void addFixture() {
        // Both days come from the fixed kNow rather than the wall clock, so the today/yesterday
        // split stays the same on every run.
        const QDate today = kNow.date();
        const QDate yesterday = today.addDays(-1);
        // One minute before today's midnight; together with the 00:00 record this pins which side
        // of midnight a period counts for.
        store().add(period("work-yesterday-2359", ms(yesterday, 23, 59), TomatoState::FINISH, TomatoType::WORKING));
        store().add(period("work-today-0000", ms(today, 0, 0), TomatoState::FINISH, TomatoType::WORKING));
        store().add(period("rest-today-0925", ms(today, 9, 25), TomatoState::FINISH, TomatoType::RESTING));
        store().add(period("work-today-0900", ms(today, 9, 0), TomatoState::FINISH, TomatoType::WORKING));
        // Started at 9:40 and added before the 9:30 one, so a query in insertion order and a query
        // in newest-start order both put it first; the "started" row relies on this.
        store().add(period("started-work", ms(today, 9, 40), TomatoState::START, TomatoType::WORKING));
        // INIT, not START, yet it is expected among the started periods, so the started query
        // takes both states.
        store().add(period("started-rest", ms(today, 9, 30), TomatoState::INIT, TomatoType::RESTING));
        store().add(period("paused", ms(today, 8, 0), TomatoState::PAUSE, TomatoType::WORKING));
        store().add(period("cancelled", ms(today, 7, 0), TomatoState::CANCEL, TomatoType::WORKING));
        // Tomorrow's 00:00 start makes it the newest of all; it is finished work but must stay out
        // of today's results.
        store().add(period("work-tomorrow", ms(today.addDays(1), 0, 0), TomatoState::FINISH, TomatoType::WORKING));
    }

private slots:
    // Runs once: config is set before the backend opens, and the backend stays open until
    // cleanupTestCase() closes it.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
    }
    void init() {
        // Wiring and the clock are redone per test because cleanup() resets Get and clears the
        // clock.
        Wiring::managers();
        // Pins "now" to 3 June 10:00, so today's queries and the times the manager fills in for
        // missing own times are predictable.
        timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(kNow));
        CurrentUser::clear();
        // Both stores are emptied because reads resolve a period's event through the task store.
        store().clear();
        TarnvelManager::store(TarnvelManager::kTaskStore).clear();
    }
    void cleanup() {
        // Undoes the wiring done in init(); the clock is cleared last so nothing left uses the
        // manual one.
        Get::reset();
        timebase::Clock::setInstance(nullptr);
    }
    void cleanupTestCase() { TarnvelManager::close(); }

    // clang-format off
    void queries_data() {
        // query picks which manager call queries() makes; expected is the id list it must return,
        // in order.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // All nine fixture records sorted by startDate descending, regardless of status or type.
        QTest::newRow("read: newest start first")
            << "read"
            << QStringList{"work-tomorrow",  "started-work", "started-rest",    "rest-today-0925",    "work-today-0900",
                           "paused",         "cancelled",    "work-today-0000", "work-yesterday-2359"};
        // Only FINISH records, still newest start first, so the RESTING one sits between
        // tomorrow's and 9:00 work.
        QTest::newRow("finished, newest start first")
            << "finished"
            << QStringList{"work-tomorrow", "rest-today-0925", "work-today-0900", "work-today-0000",
                           "work-yesterday-2359"};
        // Insertion order, not start order: yesterday's 23:59 record comes first because it was
        // added first.
        QTest::newRow("finished work of every day, store order")
            << "work"
            << QStringList{"work-yesterday-2359", "work-today-0000", "work-today-0900", "work-tomorrow"};
        // Only records starting on 3 June: 00:00 counts, 23:59 of 2 June does not, nor does
        // tomorrow's or the RESTING one.
        QTest::newRow("finished work of today: midnight in, 23:59 yesterday and rest out")
            << "workToday" << QStringList{"work-today-0000", "work-today-0900"};
        // The day is taken from the given time: kNow minus one day plus 5 h is 2 June 15:00, so
        // only 2 June's finished work matches.
        QTest::newRow("finished work of a given day") << "workYesterday" << QStringList{"work-yesterday-2359"};
        // Covers START and INIT; PAUSE, CANCEL and FINISH records are left out.
        QTest::newRow("started ones in the order they were added")
            << "started" << QStringList{"started-work", "started-rest"};
    }
    // clang-format on
    void queries() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // The fixture is added after the QFETCH so every data row sees the same nine records.
        addFixture();
        auto& m = TomatoManager::instance();
        QList<Tomato> got;
        if (query == "read")
            got = m.read();
        else if (query == "finished")
            got = m.readFinishedTomatoes();
        else if (query == "work")
            got = m.readFinishedWorkTomatoes(false);
        else if (query == "workToday")
            got = m.readFinishedWorkTomatoes(true);
        else if (query == "workYesterday")
            got = m.readFinishedWorkTomatoes2(kNow.addDays(-1).addSecs(5 * 3600));
        else if (query == "started")
            got = m.findStartedTomato();
        // Comparing id lists checks membership and order together; an unknown query name leaves
        // got empty and fails here.
        QCOMPARE(idsOf(got), expected);
    }

    // An empty store gives an empty list, not an error or a null entry.
    void readsNothingFromAnEmptyStore() { QVERIFY(TomatoManager::instance().read().isEmpty()); }

    void recordRoundTrip() {
        // The event is built but never stored, so after the round trip its link cannot be
        // resolved.
        Task event = Task::init(TaskLevel::IMP_UGT, TaskInit{});
        Tomato t = Tomato::init(TomatoInit{.count = 4,
                                           .endDate = kNow.addSecs(1500),
                                           .isInterrupt = true,
                                           .mode = TomatoMode::STRICT,
                                           .startDate = kNow,
                                           .status = TomatoState::START,
                                           .task = event,
                                           .type = TomatoType::WORKING,
                                           .which = 2,
                                           .workDuration = 1500000,
                                           .note = QString("deep work"),
                                           .objectId = QString("T-1")});
        // Converts the in-memory period to the store's record; the key order is checked next, so
        // the record keeps a fixed field order.
        const json::object record = TomatoManager::convertParseObjectToTarnvel(t);
        QStringList keys;
        // kv.key() is a string view without a terminating null, so its size is passed explicitly.
        for (const auto& kv : record) keys << QString::fromUtf8(kv.key().data(), kv.key().size());
        QCOMPARE(keys, (QStringList{"objectId", "createdAt", "updatedAt", "note", "createdTime", "updateTime",
                                    "startDate", "endDate", "isInterrupt", "status", "type", "mode", "workDuration",
                                    "task", "count", "which"}));
        // The event link is stored as the event's objectId run through jsonutil::toJsonString, not
        // as a nested object.
        QCOMPARE(record.at("task"), json::value(jsonutil::toJsonString(event.objectId())));
        QCOMPARE(record.at("startDate"), json::value(kNow.toMSecsSinceEpoch()));
        // A period that never came from the server has no createdAt, so it is written as JSON
        // null.
        QCOMPARE(record.at("createdAt"), json::value(nullptr));

        // Reads the record back through the manager instance, which can look up the linked event.
        const auto back = TomatoManager::instance().convertTarnvelToParseObject(record);
        QVERIFY(back);
        QCOMPARE(back->objectId(), QString("T-1"));
        QCOMPARE(back->note(), QString("deep work"));
        // startDate survives as milliseconds: kNow in, kNow out, so no precision below the
        // millisecond is lost.
        QCOMPARE(back->startDate(), std::optional(kNow));
        QCOMPARE(back->endDate(), std::optional(kNow.addSecs(1500)));
        QCOMPARE(back->status(), TomatoState::START);
        QCOMPARE(back->type(), TomatoType::WORKING);
        QCOMPARE(back->mode(), TomatoMode::STRICT);
        QCOMPARE(back->isInterrupt(), std::optional(true));
        QCOMPARE(back->workDuration(), std::optional<qint64>(1500000));
        QCOMPARE(back->count(), std::optional<qint64>(4));
        QCOMPARE(back->which(), std::optional<qint64>(2));
        // The event was not stored, so the link reads as none.
        QVERIFY(!back->task());
    }

    // A server object has createdAt/updatedAt but no createdTime/updateTime; the conversion fills
    // the own times from the server ones.
    void serverTimesStandInForMissingOwnTimes() {
        parse::ParseObject fromServer = parse::ParseObject::fromJson(
            json::object{{"objectId", "srv1"},
                         {"createdAt", "2026-06-01T08:00:00.000Z"},
                         {"updatedAt", "2026-06-02T08:00:00.000Z"},
                         {"startDate", json::object{{"__type", "Date"}, {"iso", "2026-06-01T08:00:00.000Z"}}},
                         {"endDate", json::object{{"__type", "Date"}, {"iso", "2026-06-01T08:25:00.000Z"}}},
                         {"status", 4},
                         {"type", 1},
                         {"mode", 0}},
            "Tomato");
        const json::object record = TomatoManager::convertParseObjectToTarnvel(fromServer);
        // Built in UTC to match the "Z" ISO string, so the expected milliseconds are independent
        // of the local zone.
        const qint64 created = QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch();
        QCOMPARE(record.at("createdTime"), json::value(created));
        QCOMPARE(record.at("createdAt"), json::value(created));
        // updatedAt is one day after createdAt, so updateTime must be created + 86,400,000 ms.
        QCOMPARE(record.at("updateTime"), json::value(created + 24 * 3600 * 1000));
        // Absent note and task come out as "" and null, the same defaults period() writes.
        QCOMPARE(record.at("note"), json::value(""));
        QCOMPARE(record.at("task"), json::value(nullptr));

        // Other classes give nothing.
        QVERIFY(TomatoManager::convertParseObjectToTarnvel(parse::ParseObject("Schedule")).empty());

        // Without own times the record reads as made now.
        json::object bare = period("bare", kNow.toMSecsSinceEpoch(), TomatoState::FINISH, TomatoType::WORKING);
        // Without createdTime and updateTime, reading falls back to the clock; the ManualClock
        // makes both equal kNow.
        bare.erase("createdTime");
        bare.erase("updateTime");
        // A null objectId still gives a period, and that period then carries a local id.
        bare["objectId"] = nullptr;
        const auto t = TomatoManager::instance().convertTarnvelToParseObject(bare);
        QVERIFY(t);
        QCOMPARE(t->createdTime(), std::optional(kNow));
        QCOMPARE(t->updatedTime(), std::optional(kNow));
        QVERIFY(t->hasLocalId());
    }

    void focusPeriodsOfAnEvent() {
        // The event is stored under E-42 so that read() can resolve the link to a full task with
        // its name.
        Task event = Task::init(TaskLevel::IMP_UGT, TaskInit{.name = QString("write the report")});
        event.setObjectId("E-42");
        TarnvelManager::store(TarnvelManager::kTaskStore).add(TaskStoreConversion::convertParseObjectToTarnvel(event));
        json::object linked = period("linked", kNow.toMSecsSinceEpoch(), TomatoState::FINISH, TomatoType::WORKING);
        linked["task"] = "E-42";
        // One millisecond earlier than linked, so newest-first order puts linked at index 0 and
        // dangling at 1.
        json::object dangling = period("dangling", kNow.toMSecsSinceEpoch() - 1, TomatoState::FINISH,
                                       TomatoType::WORKING);
        // Points at an event absent from the task store: the period is still read, with no task.
        dangling["task"] = "E-gone";
        store().add(linked);
        store().add(dangling);

        const auto all = TomatoManager::instance().read();
        QCOMPARE(idsOf(all), (QStringList{"linked", "dangling"}));
        QVERIFY(all[0].task());
        QCOMPARE(all[0].task()->objectId(), QString("E-42"));
        QCOMPARE(all[0].task()->name(), QString("write the report"));
        QVERIFY(!all[1].task());
    }

    // clang-format off
    void unreadableRecordsAreSkipped_data() {
        QTest::addColumn<QString>("key");
        // Each row breaks one field of an otherwise readable record, either by removing its key or
        // by setting it to the parsed JSON.
        QTest::addColumn<QString>("value");  // JSON text; empty: key removed
        QTest::newRow("no start") << "startDate" << QString();
        QTest::newRow("end as text") << "endDate" << "\"2026-06-03\"";
        QTest::newRow("status as text") << "status" << "\"4\"";
        // A number that is not a valid TomatoState index is rejected like a wrong type.
        QTest::newRow("status out of range") << "status" << "9";
        QTest::newRow("type null") << "type" << "null";
        QTest::newRow("mode missing") << "mode" << QString();
        // Start times must be whole milliseconds; a fractional number makes the record unreadable.
        QTest::newRow("start fractional") << "startDate" << "1.5";
    }
    // clang-format on
    void unreadableRecordsAreSkipped() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        json::object bad = period("bad", kNow.toMSecsSinceEpoch(), TomatoState::FINISH, TomatoType::WORKING);
        const std::string k = key.toStdString();
        if (value.isEmpty())
            bad.erase(k);
        else
            bad[k] = json::parse(value.toStdString());
        store().add(bad);
        // A readable record a minute earlier proves that the bad one is skipped rather than
        // stopping the whole read.
        store().add(period("good", kNow.toMSecsSinceEpoch() - 60000, TomatoState::FINISH, TomatoType::WORKING));
        // A non-object value in the store must be skipped as well.
        store().add(json::value("not an object"));
        QCOMPARE(idsOf(TomatoManager::instance().read()), QStringList{"good"});
        // The today/finished-work path must drop the same bad record, not just read().
        QCOMPARE(idsOf(TomatoManager::instance().readFinishedWorkTomatoes(true)), QStringList{"good"});
    }

    // Periods read as facts are the periods the reads give, in their order,
    // the unreadable ones left out the same way.
    void factsAgreeWithThePeriods() {
        addFixture();
        // Extra records cover an unresolved event id, a missing workDuration, a missing mode and a
        // null workDuration, on top of the fixture.
        json::object linked = period("linked", ms(kNow.date(), 6, 0), TomatoState::FINISH, TomatoType::WORKING);
        linked["task"] = "E-42";
        linked.erase("workDuration");
        store().add(linked);
        json::object noMode = period("no-mode", ms(kNow.date(), 5, 0), TomatoState::FINISH, TomatoType::WORKING);
        // Per the skipping test, a missing mode makes a record unreadable, so facts must drop it
        // just as the period reads do.
        noMode.erase("mode");
        store().add(noMode);
        json::object nullDuration = period("null-duration", ms(kNow.date(), 4, 0), TomatoState::FINISH,
                                           TomatoType::RESTING);
        nullDuration["workDuration"] = nullptr;
        store().add(nullDuration);
        store().add(json::value("not an object"));
        auto& m = TomatoManager::instance();
        using P = TomatoManager::Periods;
        // Periods are read with events as pointers, so taskObjectId() holds the raw id even though
        // E-42 is not in the task store.
        const std::pair<P, QList<Tomato>> reads[] = {
            {P::All, m.read(TomatoManager::Events::AsPointers)},
            {P::Finished, m.readFinishedTomatoes(TomatoManager::Events::AsPointers)},
            {P::FinishedWork, m.readFinishedWorkTomatoes(false, TomatoManager::Events::AsPointers)}};
        for (const auto& [which, periods] : reads) {
            const QList<TomatoManager::Facts> facts = m.readFacts(which);
            // Same size and same index-by-index ids show that facts keep the reads' order and
            // their skips.
            QCOMPARE(facts.size(), periods.size());
            for (qsizetype i = 0; i < facts.size(); ++i) {
                const Tomato& t = periods[i];
                const TomatoManager::Facts& f = facts[i];
                QCOMPARE(f.objectId, t.objectId());
                QCOMPARE(f.startMs, t.startDate()->toMSecsSinceEpoch());
                QCOMPARE(f.endMs, t.endDate()->toMSecsSinceEpoch());
                QCOMPARE(f.status, t.status());
                QCOMPARE(f.type, t.type());
                QCOMPARE(f.workDuration, t.workDuration());
                // A period without an event id gives an empty eventId in the facts.
                QCOMPARE(f.eventId, t.taskObjectId().value_or(QString()));
            }
        }
        // Guards against the loop passing vacuously on empty lists.
        QVERIFY(m.readFacts(P::All).size() > 0);
    }

    void cancelLeavesEndedPeriodsAlone() {
        addFixture();
        auto& m = TomatoManager::instance();
        // Cancelling turns every START and INIT period to CANCEL; other states stay as they were.
        QVERIFY(m.cancelTomatoes().ok());
        QVERIFY(m.findStartedTomato().isEmpty());
        QMap<QString, TomatoState> states;
        for (const auto& t : m.read()) states[t.objectId()] = t.status();
        QCOMPARE(states.value("started-work"), TomatoState::CANCEL);
        QCOMPARE(states.value("started-rest"), TomatoState::CANCEL);
        // PAUSE is not treated as running, so a paused period stays paused.
        QCOMPARE(states.value("paused"), TomatoState::PAUSE);
        QCOMPARE(states.value("cancelled"), TomatoState::CANCEL);
        QCOMPARE(states.value("work-today-0900"), TomatoState::FINISH);
        // Still nine records: cancelling rewrites records in place, adding or removing none.
        QCOMPARE(store().count(), std::size_t(9));
    }

    void createUpdateAndDeleteAll() {
        auto& m = TomatoManager::instance();
        Tomato t = Tomato::init(
            TomatoInit{.endDate = kNow.addSecs(1500), .startDate = kNow, .type = TomatoType::WORKING});
        // Taken before create() so that the later update can be checked to leave updatedTime as
        // made.
        const QDateTime madeAt = *t.updatedTime();
        QVERIFY(m.create(t).ok());
        Tomato other = Tomato::init(
            TomatoInit{.endDate = kNow.addSecs(300), .startDate = kNow.addSecs(-600), .type = TomatoType::RESTING});
        QVERIFY(m.create(other).ok());
        QCOMPARE(store().count(), std::size_t(2));

        t.setStatus(TomatoState::FINISH);
        t.setIsInterrupt(false);
        QVERIFY(m.update(t).ok());
        const auto all = m.read();
        // Both ids were set by create(), since neither init call gave one.
        QCOMPARE(idsOf(all), (QStringList{t.objectId(), other.objectId()}));
        QCOMPARE(all[0].status(), TomatoState::FINISH);
        QCOMPARE(all[0].isInterrupt(), std::optional(false));
        // update() writes the changed status and interrupt flag but keeps the update time the
        // period was made with.
        QCOMPARE(all[0].updatedTime(), std::optional(madeAt));
        // A period created without a status reads back as INIT.
        QCOMPARE(all[1].status(), TomatoState::INIT);

        // deleteLocalAll() reports success as a bool, unlike create/update, and leaves the store
        // empty.
        QVERIFY(m.deleteLocalAll());
        QCOMPARE(store().count(), std::size_t(0));
    }
};

// Runs without a GUI application object; the .moc include provides the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TomatoManagerTest)
#include "tomato_manager_test.moc"
