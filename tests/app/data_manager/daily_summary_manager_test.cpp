/*
 * Exercises DailySummaryManager against its local document store with a manual clock fixed at
 * kNow, so stored times and "today" are predictable. Each test starts from an emptied store and no
 * backend client. Records are either added raw through store() or written through the manager's
 * create and update, then read back with readFromLocal or readToday. Round trips through
 * convertParseObjectToTarnvel and convertTarnvelToParseObject pin down the stored key order, the
 * defaults for sparse records, and which malformed records are skipped with a line on stderr. The
 * tests with a client check that a dead server, or a client without a session token, leaves the
 * local write in place.
 */
#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "data/manager/daily_summary_manager.h"
#include "jsonutil/json_util.h"
#include "support/capture_stderr.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/temp_home.h"
#include "presentation/app/wiring.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

const QDate kToday(2026, 3, 28);
// Carries 250 ms, so the exact createdTime comparisons below also show that milliseconds survive
// the round trip.
const QDateTime kNow(kToday, QTime(14, 25, 31, 250));

// Converts a local wall-clock time to epoch milliseconds, the unit that records hold in
// createdTime and updateTime.
qint64 ms(const QDate& d, const QTime& t) { return QDateTime(d, t).toMSecsSinceEpoch(); }

// Builds a complete stored record in the key order the converter writes, with createdTime and
// updateTime both set to createdMs, weekly 6 and rating 4.0, so that only the id and the time
// differ between records.
json::object record(const char* id, qint64 createdMs) {
    return {{"objectId", id},
            {"createdAt", nullptr},
            {"updatedAt", nullptr},
            {"note", ""},
            {"createdTime", createdMs},
            {"updateTime", createdMs},
            {"weekly", 6},
            {"summary", "day"},
            {"rating", 4.0},
            {"items", json::array()}};
}

using testsupport::js;
using testsupport::objectIds;

using testsupport::deadServerUrl;
using testsupport::FakeHttpServer;

// The 3000 ms request timeout bounds how long a call to an unreachable server can hold up a test.
parse::ParseClientSettings settingsFor(const QString& url) {
    parse::ParseClientSettings s;
    s.serverUrl = url;
    s.requestTimeoutMs = 3000;
    return s;
}

}  // namespace

// Lets QList<qint64> serve as the type of a QTest data column, here the created column.
Q_DECLARE_METATYPE(QList<qint64>)

class DailySummaryManagerTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // Installed as the global clock in init, so the manager's now and today follow setNow and
    // advance.
    std::shared_ptr<timebase::ManualClock> clock_;

    DailySummaryManager& manager() { return DailySummaryManager::instance(); }
    // Tests use this store to seed, clear and count raw records without going through the manager.
    docdb::Store store() { return TarnvelManager::store(TarnvelManager::kDailySummaryStore); }

private slots:
    // Runs once for the whole class: config first, then the stores are opened and the managers
    // wired, shared by every test.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
        Wiring::managers();
    }
    // Before each test: a new clock at kNow, an emptied store and no client, so no test sees
    // another test's records, time shifts or backend.
    void init() {
        clock_ = std::make_shared<timebase::ManualClock>(kNow);
        timebase::Clock::setInstance(clock_);
        store().clear();
        manager().setClient(nullptr);
    }
    // Unhooks the manual clock so it does not outlive the test.
    void cleanup() { timebase::Clock::setInstance(nullptr); }

    // clang-format off
    void readTodayTakesTheFirstSummaryOfToday_data() {
        QTest::addColumn<QList<qint64>>("created");
        QTest::addColumn<QString>("expected");
        // Day bounds of kToday; the ids of the created rows are s0, s1 and so on, in store order.
        const qint64 midnight = ms(kToday, QTime(0, 0));
        const qint64 next = ms(kToday.addDays(1), QTime(0, 0));
        QTest::newRow("today and yesterday") << QList<qint64>{ms(kToday.addDays(-1), QTime(23, 59)), ms(kToday, QTime(9, 0))} << "s1";
        QTest::newRow("only yesterday") << QList<qint64>{ms(kToday.addDays(-1), QTime(23, 59))} << "";
        // midnight - 1 belongs to yesterday and midnight itself to today, so the day starts
        // inclusive at 00:00.
        QTest::newRow("exactly midnight") << QList<qint64>{midnight - 1, midnight} << "s1";
        // next - 1 still counts as today while next does not: the window is [midnight, next).
        QTest::newRow("last moment of today") << QList<qint64>{next - 1} << "s0";
        QTest::newRow("next midnight") << QList<qint64>{next} << "";
        // s1 is earlier in the day, but s0 was stored first, so store order decides, not creation
        // time.
        QTest::newRow("two today: first stored") << QList<qint64>{ms(kToday, QTime(20, 0)), ms(kToday, QTime(8, 0))} << "s0";
        QTest::newRow("none") << QList<qint64>{} << "";
    }
    // clang-format on
    void readTodayTakesTheFirstSummaryOfToday() {
        QFETCH(QList<qint64>, created);
        QFETCH(QString, expected);
        // Id s0 goes with created[0], s1 with created[1], matching the expected column.
        for (int i = 0; i < created.size(); ++i)
            store().add(record(QStringLiteral("s%1").arg(i).toUtf8().constData(), created[i]));
        const auto today = manager().readToday();
        // An empty expected string means that no summary of today was found.
        QCOMPARE(today ? today->objectId() : QString(), expected);
    }

    // On the change day at noon, readToday must still count a record made at 00:00 and exclude one
    // made at 23:59:59 the day before.
    void midnightFollowsTheLocalDayAcrossDaylightSaving() {
        // 29 March 2026 is the spring change in Berlin; its midnight is still 00:00 local.
        clock_->setNow(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
        store().add(record("before", ms(QDate(2026, 3, 28), QTime(23, 59, 59))));
        store().add(record("midnight", ms(QDate(2026, 3, 29), QTime(0, 0))));
        const auto today = manager().readToday();
        QVERIFY(today);
        QCOMPARE(today->objectId(), QStringLiteral("midnight"));
    }

    void writesAndReadsTheStoreRecord() {
        const QList<ScheduleItem> items{{QDateTime(kToday, QTime(8, 30)), "Run", 4.5},
                                        {QDateTime(kToday, QTime(21, 0)), "Read", 3.0}};
        // The integer rating 4 must come out as a double and ScheduleWeekly::SAT as 6, as the
        // checks below show.
        DailySummary d = DailySummary::init(
            items, ScheduleWeekly::SAT, {.note = "n", .objectId = "local_a", .rating = 4, .summary = "{\"ops\":[]}"});
        const json::object r = DailySummaryManager::convertParseObjectToTarnvel(d);
        QStringList keys;
        for (const auto& kv : r) keys.append(QString::fromStdString(std::string(kv.key())));
        // Key order is part of the stored format; record() builds the same ten keys in the same
        // order.
        QCOMPARE(keys, QStringList({"objectId", "createdAt", "updatedAt", "note", "createdTime", "updateTime", "weekly",
                                    "summary", "rating", "items"}));
        QCOMPARE(r.at("objectId").as_string(), "local_a");
        // A local record has no server timestamps, so createdAt is written as null.
        QVERIFY(r.at("createdAt").is_null());
        QCOMPARE(r.at("createdTime").as_int64(), kNow.toMSecsSinceEpoch());
        QCOMPARE(r.at("weekly").as_int64(), 6);
        QVERIFY(r.at("rating").is_double());
        QCOMPARE(r.at("rating").as_double(), 4.0);
        QCOMPARE(r.at("items").as_array().size(), 2u);

        // Moving the clock a minute shows that reading keeps the stored createdTime instead of
        // stamping a new one.
        clock_->advance(60000);
        const auto back = DailySummaryManager::convertTarnvelToParseObject(r);
        QVERIFY(back);
        QCOMPARE(back->objectId(), QStringLiteral("local_a"));
        QCOMPARE(back->createdTime(), kNow);
        QCOMPARE(back->weekly(), ScheduleWeekly::SAT);
        QCOMPARE(back->rating(), 4.0);
        QCOMPARE(back->summary(), QStringLiteral("{\"ops\":[]}"));
        QCOMPARE(back->note(), QStringLiteral("n"));
        QCOMPARE(back->items(), items);

        // A ParseObject of another class converts to an empty object rather than to a summary
        // record.
        QVERIFY(DailySummaryManager::convertParseObjectToTarnvel(parse::ParseObject("Note")).empty());
    }

    void readsSparseRecordsWithDefaults() {
        // Only weekly and one entry are given; every other field must come from defaults.
        const auto back = DailySummaryManager::convertTarnvelToParseObject(
            js("{\"objectId\":null,\"weekly\":0,\"items\":[{\"startTime\":\"2026-03-28T09:00:00.000\",\"content\":"
               "\"x\"}]}")
                .as_object());
        QVERIFY(back);
        // A null objectId gets a fresh id with the local_ prefix.
        QVERIFY(back->objectId().startsWith("local_"));
        QCOMPARE(back->rating(), 3.0);
        QCOMPARE(back->summary(), QString());
        // Missing times fall back to the clock's now.
        QCOMPARE(back->createdTime(), kNow);
        QCOMPARE(back->updatedTime(), kNow);
        QCOMPARE(back->items().size(), 1);
        // An entry without a rating reads as 3.0, the same default as the summary's own rating.
        QCOMPARE(back->items().first().rating, 3.0);
    }

    // clang-format off
    void unreadableRecordsAreSkippedAndLogged_data() {
        // Each row breaks exactly one rule: weekly must be a present integer (8 is already out of
        // range), ratings and times numbers, times whole, each entry needs startTime and content,
        // items must be an array, and the record an object.
        QTest::addColumn<QString>("bad");
        QTest::newRow("weekly missing") << "{\"objectId\":\"bad\"}";
        QTest::newRow("weekly out of range") << "{\"objectId\":\"bad\",\"weekly\":8}";
        QTest::newRow("weekly a text") << "{\"objectId\":\"bad\",\"weekly\":\"MON\"}";
        QTest::newRow("rating a text") << "{\"objectId\":\"bad\",\"weekly\":1,\"rating\":\"good\"}";
        QTest::newRow("createdTime a text") << "{\"objectId\":\"bad\",\"weekly\":1,\"createdTime\":\"today\"}";
        QTest::newRow("updateTime a fraction") << "{\"objectId\":\"bad\",\"weekly\":1,\"updateTime\":1.5}";
        QTest::newRow("entry without content") << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":[{\"startTime\":\"2026-03-28T09:00:00.000\"}]}";
        QTest::newRow("entry without start") << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":[{\"content\":\"x\"}]}";
        QTest::newRow("items not a list") << "{\"objectId\":\"bad\",\"weekly\":1,\"items\":{}}";
        QTest::newRow("not an object") << "[1,2]";
    }
    // clang-format on
    void unreadableRecordsAreSkippedAndLogged() {
        QFETCH(QString, bad);
        // The bad record sits between two good ones, so skipping it must not end the read early.
        store().add(record("good1", ms(kToday, QTime(7, 0))));
        json::value badRecord = js(bad.toUtf8().constData());
        // Dates the bad record today, so that only its flaw can keep it out.
        if (badRecord.is_object()) badRecord.as_object()["createdTime"] = ms(kToday, QTime(6, 0));
        // The line above replaced the text createdTime of this row with a number, so it is set
        // back to text to keep the flaw.
        if (bad.contains("createdTime")) badRecord.as_object()["createdTime"] = "today";
        store().add(badRecord);
        store().add(record("good2", ms(kToday, QTime(8, 0))));

        QList<DailySummary> all;
        // Whatever the read writes to stderr is collected; the skip must be reported there.
        const QByteArray log = captureStderr([&] { all = manager().readFromLocal(); });
        QCOMPARE(objectIds(all), QStringList({"good1", "good2"}));
        QVERIFY2(log.contains("skipped"), log.constData());
        // readToday also passes over the bad record and returns the first good one stored.
        const auto today = manager().readToday();
        QVERIFY(today);
        QCOMPARE(today->objectId(), QStringLiteral("good1"));
    }

    void createWithoutBackendKeepsTheLocalId() {
        // No client is set, so create must succeed purely locally and print nothing.
        DailySummary d = DailySummary::init({}, ScheduleWeekly::NONE, {.rating = 5});
        const QByteArray log = captureStderr([&] { QVERIFY(QCoro::waitFor(manager().create(d)).ok()); });
        QVERIFY2(log.isEmpty(), log.constData());
        const auto all = manager().readFromLocal();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().objectId(), d.objectId());
        // The id made by DailySummary::init stays local; no server id replaces it.
        QVERIFY(all.first().hasLocalId());
        QCOMPARE(all.first().rating(), 5.0);
    }

    void createWithServerDownKeepsTheLocalId() {
        // A session token is set so that the client does try the unreachable server; create still
        // reports ok and keeps the record under its local id.
        auto client = parse::ParseClient::create(settingsFor(deadServerUrl()));
        client->setSessionToken("r:test");
        manager().setClient(client);
        DailySummary d = DailySummary::init({}, ScheduleWeekly::MON);
        QVERIFY(QCoro::waitFor(manager().create(d)).ok());
        const auto all = manager().readFromLocal();
        QCOMPARE(objectIds(all), QStringList({d.objectId()}));
    }

    void updateWritesOverTheStoredRecordOnly() {
        DailySummary a = DailySummary::init({}, ScheduleWeekly::MON, {.objectId = "A"});
        DailySummary b = DailySummary::init({}, ScheduleWeekly::TUE, {.objectId = "B"});
        QVERIFY(QCoro::waitFor(manager().create(a)).ok());
        QVERIFY(QCoro::waitFor(manager().create(b)).ok());

        // One hour later, so A's updateTime must move while its createdTime stays at kNow.
        clock_->advance(3600 * 1000);
        a.setSummary("written");
        a.setRating(1.5);
        QVERIFY(QCoro::waitFor(manager().update(a)).ok());
        DailySummary ghost = DailySummary::init({}, ScheduleWeekly::WED, {.objectId = "ghost"});
        // update only overwrites a record that exists: an unknown id fails with Missing and adds
        // nothing, as the two ids below show.
        QCOMPARE(QCoro::waitFor(manager().update(ghost)).failure(), StoreWrite::Failure::Missing);

        const auto all = manager().readFromLocal();
        QCOMPARE(objectIds(all), QStringList({"A", "B"}));
        QCOMPARE(all[0].summary(), QStringLiteral("written"));
        QCOMPARE(all[0].rating(), 1.5);
        QCOMPARE(all[0].updatedTime(), clock_->now());
        QCOMPARE(all[0].createdTime(), kNow);
        // B is untouched: an empty summary and its original updateTime.
        QCOMPARE(all[1].summary(), QString());
        QCOMPARE(all[1].updatedTime(), kNow);
    }

    void signedOutClientSendsNothing() {
        // A listening fake server that counts connections; the client made below has no session
        // token.
        FakeHttpServer server;
        QVERIFY(server.isListening());
        auto client = parse::ParseClient::create(settingsFor(server.url()));
        manager().setClient(client);
        DailySummary d = DailySummary::init({}, ScheduleWeekly::MON, {.objectId = "X1"});
        QVERIFY(QCoro::waitFor(manager().create(d)).ok());
        QVERIFY(QCoro::waitFor(manager().update(d)).ok());
        // Gives any request time on the event loop to reach the server before connections are
        // counted.
        QTest::qWait(50);
        QCOMPARE(server.connections(), 0);
        QCOMPARE(objectIds(manager().readFromLocal()), QStringList({"X1"}));
    }

    void deleteLocalAllLogsTheCount() {
        // Records with createdTime 1 and 2; only how many there are matters here.
        store().add(record("a", 1));
        store().add(record("b", 2));
        const QByteArray log = captureStderr([&] { QVERIFY(manager().deleteLocalAll()); });
        // The message carries the number of records removed, here 2.
        QVERIFY2(log.contains("You have deleted all 2 pieces of data about daily summary!"), log.constData());
        QCOMPARE(store().count(), 0u);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(DailySummaryManagerTest)
#include "daily_summary_manager_test.moc"
