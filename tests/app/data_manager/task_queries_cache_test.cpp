/*
 * Checks that TaskQueries, which keeps decoded records between calls, answers after each kind of
 * store write exactly as a fresh conversion of the store would. Each test starts from an app
 * fixture with a manual clock, an emptied task store, and three events a, b and c created through
 * a TaskListManager. The helper seen merges a query's open and recycle-bin lists back into store
 * order, and truth converts every record afresh. The tests compare the two after writes made
 * through the manager, through raw store calls and inside transactions. Further tests count full
 * and single-record reads, compare threaded indexing with full conversion, and check per-user
 * access lists, independent copies and clock-based defaults.
 */
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "data/manager/task_event_cache.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "support/app_fixture.h"
#include "support/counting_reloader.h"
#include "support/temp_home.h"
#include "presentation/app/wiring.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

using testsupport::CountingReloader;

// "open names | recycle-bin names", each in store order.
QString stateOf(const QList<Task>& tasks) {
    QStringList open, binned;
    // The ternary picks which list gets the name, so deleted tasks land after the bar and each
    // side keeps the order of the input list.
    for (const auto& t : tasks) (t.deleted() ? binned : open) << t.name();
    return open.join(',') + " | " + binned.join(',');
}

}  // namespace

// The queries keep decoded records between calls: every way of writing the
// store must show in the next query, exactly as a fresh read would.
class TaskQueriesCacheTest : public QObject {
    Q_OBJECT

    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;
    std::shared_ptr<timebase::ManualClock> clock_;
    std::unique_ptr<TaskListManager> manager_;
    CountingReloader reloader_;

    // A new handle on the task store on each call, so the static helpers share nothing but the
    // store itself.
    static docdb::Store store() { return TarnvelManager::store(TarnvelManager::kTaskStore); }

    // What the queries would give without anything kept: every record
    // converted afresh, in store order.
    static QString truth() {
        QList<Task> tasks;
        // Non-object records are skipped, as the queries skip unreadable records, so this string
        // can be compared with seen.
        for (const auto& r : store().find())
            if (r.value.is_object()) tasks << TaskStoreConversion::convertTarnvelToParseObject(r.value.get_object());
        return stateOf(tasks);
    }

    static QString seen(const TaskQueries& q) {
        // The two marks split open events from binned ones; joined, they should hold each readable
        // record.
        QList<Task> all = q.readListTasksFromLocal(TaskQueries::kDefault);
        all += q.readListTasksFromLocal(TaskQueries::kDeleted);
        QList<Task> ordered;
        // Back to store order: the two lists split it.
        for (const auto& r : store().find())
            for (const auto& t : all)
                if (r.value.is_object() &&
                    r.value.get_object().at("objectId") == json::value(t.objectId().toStdString()))
                    ordered << t;
        return stateOf(ordered);
    }

    // Id and name are the same string, so tests look an event up by its name; the creation time is
    // the clock's now plus second seconds.
    Task event(const char* name, int second) {
        TaskInit opts;
        opts.objectId = QString::fromLatin1(name);
        opts.name = QString::fromLatin1(name);
        opts.createdTime = clock_->now().addSecs(second);
        return Task::init(TaskLevel::IMP_UGT, opts);
    }

    // The optional is dereferenced unchecked, so the id must be in the store.
    Task stored(const TaskQueries& q, const char* id) { return *q.readTaskWithId(QString::fromLatin1(id)); }

private slots:
    void initTestCase() { AppConfig::setCurrent(AppConfig()); }

    void init() {
        // Each test gets a new fixture and clock; the clock is kept so event can date new events
        // from it.
        app_.setUp(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        clock_ = app_.clock;
        Get::reset();
        app_.openSettings();
        TarnvelManager::init();
        Wiring::managers();
        // The store is emptied after the managers are wired and before a, b and c are created, so
        // each test starts from exactly those three records.
        store().clear();
        app_.startNotifications();
        CurrentUser::clear();
        manager_ = std::make_unique<TaskListManager>();
        manager_->setBoardReloader(&reloader_);
        // The offset is the character code of the name, so a, b and c are created one second
        // apart, in that order.
        for (const char* name : {"a", "b", "c"}) QVERIFY(manager_->createTask(event(name, int(name[0])), true));
    }

    void cleanup() {
        // Released in reverse order of creation: manager, clock, then the fixture.
        manager_.reset();
        clock_.reset();
        app_.tearDown();
    }

    // clang-format off
    void everyWriteShowsInTheNextQuery_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("create") << "create" << "a,b,c,d | ";
        QTest::newRow("update") << "update" << "a,b2,c | ";
        QTest::newRow("soft delete") << "delete" << "a,c | b";
        QTest::newRow("restore") << "restore" << "a,b,c | ";
        QTest::newRow("delete for good") << "delete2" << "a,c | ";
        QTest::newRow("delete all local") << "deleteLocalAll" << " | ";
        // One transaction removes b and adds s, so both changes reach the cache together at
        // commit.
        QTest::newRow("replacement in one transaction, as a pull") << "pull" << "a,c,s | ";
        // A rolled-back write must leave no trace, so the expected state is the starting one.
        QTest::newRow("rolled-back transaction") << "rollback" << "a,b,c | ";
        // Key 0 sorts before the keys of a, b and c, so z comes first in store order.
        QTest::newRow("record written under a lower key") << "lowerKey" << "z,a,b,c | ";
        // Five thousand updates to one record in one transaction; names stay the same and only a
        // sort index changes.
        QTest::newRow("more changes than the store lists") << "many" << "a,b,c | ";
    }
    // clang-format on
    void everyWriteShowsInTheNextQuery() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // One TaskQueries is built before the write and queried after it, so whatever it kept from
        // the first query has to be brought up to date.
        const TaskQueries q(store());
        // This first query fills what the queries keep for the store.
        QCOMPARE(seen(q), QString("a,b,c | "));
        auto db = TarnvelManager::database();
        if (path == "create") {
            QVERIFY(manager_->createTask(event("d", 100), true));
        } else if (path == "update") {
            Task b = stored(q, "b");
            b.setName("b2");
            QVERIFY(manager_->updateTask(b));
        } else if (path == "delete") {
            QVERIFY(manager_->deleteTask(stored(q, "b")));
        } else if (path == "restore") {
            QVERIFY(manager_->deleteTask(stored(q, "b")));
            // After the delete, b sits in the bin, so the restore starts from a binned state the
            // cache has already read.
            QCOMPARE(seen(q), QString("a,c | b"));
            QVERIFY(manager_->restoreTask(stored(q, "b")));
        } else if (path == "delete2") {
            QVERIFY(manager_->deleteTask2(stored(q, "b")));
        } else if (path == "deleteLocalAll") {
            QVERIFY(manager_->deleteLocalAll());
        } else if (path == "pull") {
            db->transaction([&] {
                docdb::Finder b;
                b.filter = docdb::Filter::equals("objectId", json::value("b"));
                store().remove(b);
                store().add(TaskStoreConversion::convertParseObjectToTarnvel(event("s", 200)));
            });
        } else if (path == "rollback") {
            try {
                db->transaction([&] {
                    store().clear();
                    store().add(TaskStoreConversion::convertParseObjectToTarnvel(event("x", 300)));
                    // Inside the transaction the query already sees the uncommitted replacement;
                    // since the final checks demand a, b and c again, nothing read here may
                    // outlive the rollback.
                    QCOMPARE(seen(q), QString("x | "));
                    // The exception leaves the lambda and the transaction is not kept; the empty
                    // catch lets the test go on to its checks.
                    throw std::runtime_error("the server failed");
                });
            } catch (const std::runtime_error&) {
            }
        } else if (path == "lowerKey") {
            store().put(docdb::RecordKey(std::int64_t(0)),
                        TaskStoreConversion::convertParseObjectToTarnvel(event("z", 0)));
        } else if (path == "many") {
            db->transaction([&] {
                for (int i = 0; i < 5000; ++i)
                    store().update(docdb::RecordKey(std::int64_t(2)), json::object{{"sortIndex", i}});
            });
            // The last update wins: the record under key 2 is b's, and its sort index ends at
            // 4999.
            QCOMPARE(stored(q, "b").sortIndex(), 4999);
        }
        QCOMPARE(seen(q), expected);
        // Beyond the expected string, the answer must equal a full conversion of the store.
        QCOMPARE(seen(q), truth());
        // A second handle on the store sees the same.
        QCOMPARE(seen(TaskQueries(store())), expected);
    }

    void oneWriteReadsOneRecordAgain() {
        const TaskQueries q(store());
        q.readListTasksFromLocal(TaskQueries::kDefault);
        const auto cache = TaskEventCache::of(store());
        // The counters are taken after the query above has filled the cache, so only the reads
        // caused by the update are measured.
        const int full = cache->fullReads();
        const int single = cache->recordReads();
        Task a = stored(q, "a");
        a.setName("a2");
        QVERIFY(manager_->updateTask(a));
        QCOMPARE(seen(q), QString("a2,b,c | "));
        // One update causes no full read and exactly one record read.
        QCOMPARE(cache->fullReads(), full);
        QCOMPARE(cache->recordReads(), single + 1);
    }

    // A large store is indexed on several threads: every list is the one
    // the full conversion of each record gives, unindexable records (no
    // times) and the recycle bin included.
    void largeStoreIndexesAlikeOnSeveralThreads() {
        // Bulk times are offsets from the first record's creation time, which is a's.
        const auto base = json::value_to<std::int64_t>(*store().find().front().value.as_object().if_contains("createdTime"));
        TarnvelManager::database()->transaction([&] {
            docdb::Store s = store();
            for (int i = 0; i < 20000; ++i) {
                json::object o{{"objectId", "bulk" + std::to_string(i)},
                               {"name", "bulk " + std::to_string(i)},
                               {"level", i % 4},
                               {"sortIndex", i % 13},
                               {"deleted", i % 17 == 0},
                               {"tags", json::array{i % 3 ? "work" : "live"}},
                               {"completedDates", i % 5 ? json::array{} : json::array{"2026-06-01"}}};
                // Every eleventh record, starting at i = 0, gets no times and cannot be indexed;
                // the others get an end time one hour after the start.
                if (i % 11) {
                    o["createdTime"] = base + i;
                    o["updateTime"] = base + (i * 7919) % 10007;
                    o["startTime"] = base + i * 1000;
                    o["endTime"] = base + i * 1000 + 3600000;
                }
                s.add(o);
            }
        });
        const auto lists = [] {
            const TaskQueries q(store());
            QStringList out;
            for (const char* mark : {TaskQueries::kDefault, TaskQueries::kDeleted}) {
                QStringList names;
                for (const Task& t : q.readListTasksFromLocal(QString::fromLatin1(mark)))
                    names << t.objectId() + (t.isCompleted() ? "+" : "");
                out << names.join(',');
            }
            return out;
        };
        const QStringList indexed = lists();
        // Indexing is a static switch, so it is turned back on at once to leave later tests on the
        // index.
        TaskEventCache::setIndexing(false);
        const QStringList converted = lists();
        TaskEventCache::setIndexing(true);
        QCOMPARE(indexed.size(), 2);
        // More than 15000 commas means more than 15001 open events; of the bulk records, 18823 are
        // not binned.
        QVERIFY(indexed[0].count(',') > 15000);
        QVERIFY(!indexed[1].isEmpty());
        QCOMPARE(indexed, converted);
        // Every record once, told from the store itself.
        QString joined = indexed[0] + ',' + indexed[1];
        // The completion marks are stripped so ids compare directly; with both sides sorted,
        // equality shows each record listed once, none missing and none twice.
        QStringList listed = joined.remove('+').split(',');
        QStringList all;
        for (const auto& r : store().find())
            all << QString::fromStdString(std::string(r.value.as_object().at("objectId").as_string()));
        listed.sort();
        all.sort();
        QCOMPARE(listed, all);
    }

    // The events carry the access list of whoever is signed in at the query.
    void anotherUserGetsEventsOfTheirOwn() {
        const TaskQueries q(store());
        // With nobody signed in, the event carries no access list.
        QVERIFY(!stored(q, "a").acl());
        CurrentUser::set(QStringLiteral("u1"));
        QVERIFY(stored(q, "a").acl() && stored(q, "a").acl()->readAccess("u1"));
        CurrentUser::set(QStringLiteral("u2"));
        const auto acl = stored(q, "a").acl();
        // The list follows the user at query time: after switching, u2 has write access and u1 has
        // lost read access, though the record is unchanged.
        QVERIFY(acl && acl->writeAccess("u2") && !acl->readAccess("u1"));
    }

    // Each query hands out events of the caller's own.
    void changingAnAnsweredEventChangesNothingElse() {
        const TaskQueries q(store());
        QList<Task> first = q.readListTasksFromLocal(TaskQueries::kDefault);
        // Edits to a returned task, even marking it deleted, must not reach what the queries keep.
        first[0].setName("changed");
        first[0].setDeleted(true);
        QCOMPARE(seen(q), QString("a,b,c | "));
    }

    // A record without times reads them as "now", the moment of the query.
    void missingTimesFollowTheClock() {
        // The record has only an id, a name and a level.
        store().add(json::object{{"objectId", "bare"}, {"name", "bare"}, {"level", 0}});
        const TaskQueries q(store());
        QCOMPARE(stored(q, "bare").startTime(), clock_->now());
        // Advances the clock by one hour in milliseconds; a second query of the unchanged record
        // must report the moved time.
        clock_->advance(3600 * 1000);
        QCOMPARE(stored(q, "bare").startTime(), clock_->now());
        // Tags, absent from the record, come back with three entries.
        QCOMPARE(stored(q, "bare").tags()->size(), qsizetype(3));
    }
};

QTEST_GUILESS_MAIN(TaskQueriesCacheTest)
#include "task_queries_cache_test.moc"
