/*
 * Checks, against a live Parse Server, that seven weekday schedules made while the backend is
 * unreachable are kept under local ids and then pushed as seven server objects, one per weekday.
 * After the push, the stored copies carry server ids. Each run signs up a new user whose name
 * includes a run-unique suffix. The controller set up offline still holds its copy from before the
 * push. The final steps check that an entry added through that copy reaches both the weekday's
 * local record and its server record.
 */
#include <QSet>
#include <QTest>
#include <QUuid>

#include "parse/parse_client.h"
#include "parse/parse_query.h"
#include "schedule_fixture.h"
#include "support/dead_server.h"
#include "support/test_backend.h"

using scheduletest::ScheduleFixture;

// The weekday schedules against the real Parse Server that scripts/test.sh
// starts.
class ScheduleBackendTest : public QObject {
    Q_OBJECT
    ScheduleFixture f_;
    // Twelve hex digits of a fresh UUID (Id128 has no braces or dashes), so the sign-up name
    // schedule_<digits> differs from run to run.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    // Made while the server cannot be reached, the seven schedules stay
    // local; the next push gives the server seven objects, one per weekday.
    void sevenOfflineSchedulesBecomeSevenObjects() {
        REQUIRE_TEST_BACKEND();
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        auto client = parse::ParseClient::create(s);
        const QString name = QStringLiteral("schedule_%1").arg(run_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        QVERIFY2(r.success(), qPrintable(r.errorMessage()));

        {
            // The dead server lives only in this block, and the controller is built and
            // initialised while it refuses. Every schedule made here therefore stays local.
            testsupport::DeadServer dead;
            parse::ParseClientSettings offline;
            offline.serverUrl = dead.url();
            ScheduleManager::instance().setBackendClient(parse::ParseClient::create(offline));
            f_.signIn(r.result().objectId());
            ScheduleController& c = f_.controller();
            // Initialisation goes through the refused server calls first, so up to 20 seconds are
            // allowed.
            QTRY_VERIFY_WITH_TIMEOUT(c.isInitialized(), 20000);
        }
        QCOMPARE(f_.stored().size(), 7);
        for (const Schedule& stored : f_.stored()) QVERIFY(stored.hasLocalId());

        // The push must run through the reachable client; the offline one would refuse again.
        ScheduleManager::instance().setBackendClient(client);
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().syncDataFromLocalToServer()));

        auto found = QCoro::waitFor(client->findAll<parse::ParseObject>(parse::ParseQuery("Schedule")));
        QVERIFY2(found.success(), qPrintable(found.errorMessage()));
        QCOMPARE(int(found.result().size()), 7);
        QSet<int> weekdays;
        // Each object is parsed back into a Schedule. A duplicated weekday would shrink the set
        // below the seven expected indexes.
        for (const auto& object : found.result())
            weekdays.insert(toIndex(Schedule::fromJson(object.toJson()).weekly()));
        QCOMPARE(weekdays, (QSet<int>{1, 2, 3, 4, 5, 6, 7}));
        QSet<QString> local;
        for (const Schedule& stored : f_.stored()) {
            // After the push no stored copy keeps a local id; the offending object id is printed
            // on failure.
            QVERIFY2(!stored.hasLocalId(), qPrintable(stored.objectId()));
            local.insert(stored.objectId());
        }
        // Seven distinct server ids, one per stored weekday.
        QCOMPARE(local.size(), 7);

        // The schedule shown was taken before the push gave it the server's
        // id: an entry added to it still reaches its record, here and there.
        ScheduleController& c = f_.controller();
        // The shown schedule is the copy taken before the push, so it still has its local id.
        QVERIFY(c.currentSchedule() && c.currentSchedule()->hasLocalId());
        const int weekday = toIndex(c.currentSchedule()->weekly());
        QVERIFY(c.addPlanItem(QTime(12, 0), QStringLiteral("Lunch")).ok());
        // Returns -1 when no stored schedule has the current weekday, which can never equal 5.
        const auto storedItems = [&] {
            for (const Schedule& stored : f_.stored())
                if (toIndex(stored.weekly()) == weekday) return int(stored.items().size());
            return -1;
        };
        const auto serverItems = [&] {
            auto all = QCoro::waitFor(client->findAll<parse::ParseObject>(parse::ParseQuery("Schedule")));
            if (!all.success()) return -1;
            for (const auto& object : all.result()) {
                const Schedule s = Schedule::fromJson(object.toJson());
                if (toIndex(s.weekly()) == weekday) return int(s.items().size());
            }
            return -1;
        };
        QCOMPARE(f_.stored().size(), 7);
        // The default has four entries, so 5 means the 12:00 entry reached the current weekday's
        // stored record. The record count stays at 7, so the add created no new schedule.
        QTRY_COMPARE(storedItems(), 5);
        // The server copy can lag behind the local one, so it is polled for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(serverItems(), 5, 20000);
    }
};

QTEST_MAIN(ScheduleBackendTest)
#include "schedule_backend_test.moc"
