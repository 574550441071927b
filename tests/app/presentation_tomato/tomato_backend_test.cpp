/*
 * Signs up a fresh user on the test Parse Server, runs a three-pair focus cycle on the fixture's
 * manual clock and pushes its records twice, checking after each push that the server holds
 * exactly six objects, with six distinct start times after the second. It then stops the cycle and
 * waits until every one of those objects carries the cancel status. onServer reads all Tomato
 * objects with the master key and keeps those whose ACL names the user. The fixture is set up
 * before and torn down after each test.
 */
#include <QTest>
#include <QUuid>

#include "parse/parse_client.h"
#include "support/parse_master.h"
#include "support/test_backend.h"
#include "tomato_fixture.h"

using tomatotest::TomatoFixture;

// A cycle's records reach the real Parse Server that scripts/test.sh starts:
// one object per phase, however often the push runs.
class TomatoBackendTest : public QObject {
    Q_OBJECT
    TomatoFixture f_;
    // The first 12 characters of a random UUID, so each run signs up a user name that no earlier
    // run on the same server holds.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);

    // The user's focus periods on the server, read with the master key.
    static QList<boost::json::object> onServer(const QString& userId) {
        // One request of at most 1000 objects across all users; the ACL key check below is what
        // narrows them to this user.
        const auto answer = testsupport::masterRequest("GET", "/classes/Tomato?limit=1000");
        QList<boost::json::object> out;
        // A malformed answer yields an empty list, which the size checks then fail on.
        if (!answer.body.is_object()) return out;
        const auto* results = answer.body.as_object().if_contains("results");
        if (!results || !results->is_array()) return out;
        for (const auto& r : results->as_array()) {
            if (!r.is_object()) continue;
            const auto* acl = r.as_object().if_contains("ACL");
            if (acl && acl->is_object() && acl->as_object().contains(userId.toStdString())) out << r.as_object();
        }
        return out;
    }

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    void cyclePushedGivesOneObjectPerPhase() {
        REQUIRE_TEST_BACKEND();
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        auto client = parse::ParseClient::create(s);
        const QString name = QStringLiteral("tomato_%1").arg(run_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        QVERIFY2(r.success(), qPrintable(r.errorMessage()));
        const QString userId = r.result().objectId();
        CurrentUser::set(userId);
        TomatoManager::instance().setBackendClient(client);

        f_.lengths(1500, 300);
        TomatoController& timer = f_.timer();
        timer.setGroupCountOfTask(3);
        QVERIFY(timer.startTomato());
        f_.clock->advance(TomatoController::kStartDelayMs);
        // Three pairs of work and rest give 6 records, all made at the start.
        QCOMPARE(f_.records().size(), 6);

        QCoro::waitFor(timer.syncTomatoDataAndExe());
        QCOMPARE(onServer(userId).size(), 6);
        // Every record holds a server id after the first push.
        for (const Tomato& t : f_.records()) QVERIFY2(!t.hasLocalId(), qPrintable(t.objectId()));
        // The exchange again, as the next start-up runs it: nothing is made twice.
        QCoro::waitFor(timer.syncTomatoDataAndExe());
        const auto objects = onServer(userId);
        QCOMPARE(objects.size(), 6);
        QSet<qint64> starts;
        for (const auto& o : objects)
            if (const auto* d = o.if_contains("startDate"); d && d->is_object())
                starts.insert(qint64(
                    QDateTime::fromString(QString::fromStdString(std::string(d->as_object().at("iso").as_string())),
                                          Qt::ISODateWithMs)
                        .toMSecsSinceEpoch()));
        // Six distinct start dates show no phase was stored twice.
        QCOMPARE(starts.size(), 6);
        // Still counting in the first phase after the exchange.
        QVERIFY(timer.isCounting());
        QCOMPARE(f_.statuses().first(), QStringLiteral("START"));

        // The stop's cancellations reach the server too.
        timer.stop();
        const auto allCancelled = [&] {
            const auto now = onServer(userId);
            return now.size() == 6 && std::all_of(now.begin(), now.end(), [](const boost::json::object& o) {
                       const auto* status = o.if_contains("status");
                       return status && status->is_int64() && status->as_int64() == toIndex(TomatoState::CANCEL);
                   });
        };
        // Polled for up to 20 seconds, since the cancelled statuses may reach the server after
        // stop returns.
        QTRY_VERIFY_WITH_TIMEOUT(allCancelled(), 20000);
    }
};

QTEST_MAIN(TomatoBackendTest)
#include "tomato_backend_test.moc"
