#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/models/current_user.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

// The summary and note managers against the real Parse Server that
// scripts/test.sh starts.
class SummaryNoteBackendTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    int serial_ = 0;

    static std::shared_ptr<parse::ParseClient> newClient() {
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        return parse::ParseClient::create(s);
    }

    // A client signed in as a new user, who is also the records' current user.
    std::shared_ptr<parse::ParseClient> signedIn() {
        auto client = newClient();
        const QString name = QStringLiteral("sn_%1_%2").arg(run_).arg(++serial_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        CurrentUser::set(r.result().objectId());
        return client;
    }

private slots:
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
    }
    void cleanup() {
        NoteManager::instance().setClient(nullptr);
        DailySummaryManager::instance().setClient(nullptr);
        NoteManager::instance().deleteLocalAll();
        DailySummaryManager::instance().deleteLocalAll();
        CurrentUser::clear();
    }

    void noteLivesOnTheServer() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& notes = NoteManager::instance();
        notes.setClient(client);

        QCoro::waitFor(notes.create(Note::init("On the server")));
        auto stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        Note note = stored.first();
        QVERIFY2(!note.hasLocalId(), qPrintable(note.objectId()));

        note.setTitle("Edited");
        note.setContent(QStringLiteral("[{\"insert\":\"x\\n\"}]"));
        QCoro::waitFor(notes.update(note));
        Note probe;
        probe.setObjectId(note.objectId());
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().title(), QStringLiteral("Edited"));
        QCOMPARE(fetched.result().content(), note.content());

        // Another user cannot read it.
        auto other = signedIn();
        QVERIFY(!QCoro::waitFor(other->fetch(probe)).success());

        QCoro::waitFor(notes.remove(note));
        QVERIFY(notes.readFromLocal().isEmpty());
        QVERIFY(!QCoro::waitFor(client->fetch(probe)).success());
    }

    void summaryLivesOnTheServer() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& summaries = DailySummaryManager::instance();
        summaries.setClient(client);

        const QList<ScheduleItem> items{{QDateTime(QDate::currentDate(), QTime(9, 0)), "Plan", 4.0}};
        QCoro::waitFor(summaries.create(DailySummary::init(items, ScheduleWeekly::MON, {.rating = 4})));
        auto today = summaries.readToday();
        QVERIFY(today);
        QVERIFY2(!today->hasLocalId(), qPrintable(today->objectId()));
        QCOMPARE(today->items(), items);

        today->setSummary("Good day");
        QCoro::waitFor(summaries.update(*today));
        DailySummary probe;
        probe.setObjectId(today->objectId());
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().summary(), QStringLiteral("Good day"));
        QCOMPARE(fetched.result().rating(), 4.0);
        QCOMPARE(summaries.readToday()->summary(), QStringLiteral("Good day"));
    }
};

QTEST_GUILESS_MAIN(SummaryNoteBackendTest)
#include "summary_note_backend_test.moc"
