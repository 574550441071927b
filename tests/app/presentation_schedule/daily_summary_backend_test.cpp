#include <QTest>
#include <QUuid>

#include "parse/parse_client.h"
#include "parse/parse_query.h"
#include "richtext/delta.h"
#include "schedule_fixture.h"
#include "support/dead_server.h"
#include "support/test_backend.h"

using scheduletest::ScheduleFixture;

// Today's summary of a signed-in user against the real Parse Server that
// scripts/test.sh starts.
class DailySummaryBackendTest : public QObject {
    Q_OBJECT
    ScheduleFixture f_;
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    int serial_ = 0;

    // A client signed in as a new user, who is also the application's user.
    std::shared_ptr<parse::ParseClient> signedIn() {
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        auto client = parse::ParseClient::create(s);
        const QString name = QStringLiteral("summary_%1_%2").arg(run_).arg(++serial_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        f_.signIn(r.result().objectId());
        return client;
    }

    static QString document(const QString& text) { return richtext::Delta().insert(text).normalized().toJsonQString(); }

    // The summaries on the server, as the signed-in client sees them.
    static QList<DailySummary> onServer(const std::shared_ptr<parse::ParseClient>& client) {
        auto found = QCoro::waitFor(client->findAll<parse::ParseObject>(parse::ParseQuery("DailySummary")));
        QList<DailySummary> out;
        if (!found.success()) return out;
        for (const auto& object : found.result()) out << DailySummary::fromJson(object.toJson());
        return out;
    }

private slots:
    void init() { f_.setUp(); }
    void cleanup() {
        DailySummaryManager::instance().setClient(nullptr);
        f_.tearDown();
    }

    // Made on the server, today's summary is stored under the server's id;
    // the text written afterwards reaches that record, here and there.
    void textReachesTheServersRecord() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        ScheduleManager::instance().setBackendClient(client);
        DailySummaryManager::instance().setClient(client);
        ScheduleController& c = f_.controller();
        QTRY_VERIFY_WITH_TIMEOUT(c.isInitialized(), 20000);

        QCoro::waitFor(c.createDailySummary());
        QVERIFY(c.dailySummary());
        QVERIFY2(!c.dailySummary()->hasLocalId(), qPrintable(c.dailySummary()->objectId()));
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().objectId(), c.dailySummary()->objectId());

        QVERIFY(QCoro::waitFor(c.updateSummary(document(QStringLiteral("Written on the server\n")))).ok());
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().summary(), document(QStringLiteral("Written on the server\n")));
        const QList<DailySummary> remote = onServer(client);
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote.first().summary(), document(QStringLiteral("Written on the server\n")));
        QCOMPARE(c.dailySummaryList().size(), 1);
    }

    // Made offline under its "local_" id and then pushed (stored again under
    // the server's id): the text written afterwards lands on that record,
    // with no second summary.
    void textAfterAPushLandsOnThePushedRecord() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        ScheduleController* c = nullptr;
        {
            testsupport::DeadServer dead;
            parse::ParseClientSettings offline;
            offline.serverUrl = dead.url();
            auto deadClient = parse::ParseClient::create(offline);
            ScheduleManager::instance().setBackendClient(deadClient);
            DailySummaryManager::instance().setClient(deadClient);
            c = &f_.controller();
            QTRY_VERIFY_WITH_TIMEOUT(c->isInitialized(), 20000);
            QCoro::waitFor(c->createDailySummary());
        }
        QVERIFY(c->dailySummary()->hasLocalId());

        DailySummaryManager::instance().setClient(client);
        QVERIFY(QCoro::waitFor(DailySummaryManager::instance().syncDataFromLocalToServer()));
        QCOMPARE(f_.summaries().size(), 1);
        QVERIFY(!f_.summaries().first().hasLocalId());

        QVERIFY(QCoro::waitFor(c->updateSummary(document(QStringLiteral("After the push\n")))).ok());
        QCOMPARE(f_.summaries().size(), 1);
        QCOMPARE(f_.summaries().first().summary(), document(QStringLiteral("After the push\n")));
        const QList<DailySummary> remote = onServer(client);
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote.first().summary(), document(QStringLiteral("After the push\n")));
    }
};

QTEST_MAIN(DailySummaryBackendTest)
#include "daily_summary_backend_test.moc"
