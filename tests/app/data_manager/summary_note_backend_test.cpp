/*
 * Runs NoteManager and DailySummaryManager against a live Parse server and checks both sides of
 * each write: the local store through readFromLocal or readToday, and the server copy through
 * direct fetch or find calls on the same client. The managers are process-wide instances. They are
 * wired once in initTestCase and then reused by every test, so each test attaches its own
 * signed-in client and cleanup detaches it, wipes the local records and clears the current user.
 * Several tests start a create with sendCreated and then update or remove the note before awaiting
 * that create. This checks that late server answers are merged into the one local record rather
 * than duplicating it.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/models/current_user.h"
#include "presentation/app/wiring.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

// The summary and note managers against the real Parse Server that
// scripts/test.sh starts.
class SummaryNoteBackendTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    // A 12-character piece of a random UUID, so user names from this run differ from those of
    // earlier runs on the same server. Together with serial_ each sign-up is unique, for example
    // "sn_<run>_1" and then "sn_<run>_2".
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);
    int serial_ = 0;

    // A fresh, signed-out client for the test server, with default settings apart from the URL.
    static std::shared_ptr<parse::ParseClient> newClient() {
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        return parse::ParseClient::create(s);
    }

    // A client signed in as a new user, who is also the records' current user.
    std::shared_ptr<parse::ParseClient> signedIn() {
        // Each call creates a new client and a new account, so the sessions of earlier calls stay
        // with their own clients.
        auto client = newClient();
        const QString name = QStringLiteral("sn_%1_%2").arg(run_).arg(++serial_);
        // The password and e-mail are derived from the unique name, and waitFor blocks until the
        // sign-up coroutine finishes.
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        // A failed sign-up is only logged and the test carries on.
        if (!r.success()) qWarning() << "sign-up failed:" << r.errorMessage();
        // A second signedIn call switches the current user to the newer account, which is how
        // noteLivesOnTheServer obtains a stranger with `other`.
        CurrentUser::set(r.result().objectId());
        return client;
    }

private slots:
    // Runs once for the whole class, so the store and the manager wiring are shared by all tests,
    // and per-test isolation depends entirely on cleanup.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
        Wiring::managers();
    }
    // Clients are detached before the local wipe and the user is cleared last, so the next test
    // starts with no client, no records and nobody signed in.
    void cleanup() {
        NoteManager::instance().setClient(nullptr);
        DailySummaryManager::instance().setClient(nullptr);
        QVERIFY(NoteManager::instance().deleteLocalAll());
        QVERIFY(DailySummaryManager::instance().deleteLocalAll());
        CurrentUser::clear();
    }

    // A create through an attached client must end with the server's id locally. Edits must reach
    // the server, other users must be refused, and remove must delete both copies.
    void noteLivesOnTheServer() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& notes = NoteManager::instance();
        notes.setClient(client);

        // create is awaited to the end, so by the next line the server's answer has already
        // replaced the temporary id.
        QVERIFY(QCoro::waitFor(notes.create(Note::init("On the server"))).ok());
        auto stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        Note note = stored.first();
        // On failure the message shows the id that was stored.
        QVERIFY2(!note.hasLocalId(), qPrintable(note.objectId()));

        note.setTitle("Edited");
        note.setContent(QStringLiteral("[{\"insert\":\"x\\n\"}]"));
        QVERIFY(QCoro::waitFor(notes.update(note)).ok());
        // A Note holding only the object id is enough for fetch to address the server copy.
        Note probe;
        probe.setObjectId(note.objectId());
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().title(), QStringLiteral("Edited"));
        QCOMPARE(fetched.result().content(), note.content());

        // Another user cannot read it.
        auto other = signedIn();
        // The note was created by the first user, so a fetch by the newer account must fail.
        QVERIFY(!QCoro::waitFor(other->fetch(probe)).success());

        QVERIFY(QCoro::waitFor(notes.remove(note)).ok());
        QVERIFY(notes.readFromLocal().isEmpty());
        // Remove reaches the server too: the owner can no longer fetch the note.
        QVERIFY(!QCoro::waitFor(client->fetch(probe)).success());
    }

    // What is typed into a new note before the server has answered its
    // create stays: one record, under the server's id, with the text, here
    // and on the server. Writes through the old "local_" id reach it.
    void typingBeforeTheAnswerKeepsOneRecord() {
        // Shows the order the editor uses: write locally, start the send, keep editing, and only
        // then receive the answer.
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& notes = NoteManager::instance();
        notes.setClient(client);
        QSignalSpy ids(&notes, &NoteManager::objectIdChanged);

        std::optional<Note> made = Note::init("Default Title");
        QVERIFY(notes.createLocally(*made).ok());
        const QString localId = made->objectId();
        // createLocally stores the note under a temporary "local_" id, which the update below
        // still uses.
        QVERIFY(made->hasLocalId());
        auto answer = notes.sendCreated(*made);
        // The create must still be in flight here, or the update below would not land between the
        // send and the answer.
        QVERIFY(!answer.isReady());
        Note typed = *made;
        typed.setTitle("Trip");
        typed.setContent(QStringLiteral("[{\"insert\":\"typed while waiting\\n\"}]"));
        QVERIFY(QCoro::waitFor(notes.update(typed)).ok());
        // Waiting drives the event loop until the manager has applied the create's answer.
        QCoro::waitFor(std::move(answer));

        auto stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        const QString serverId = stored.first().objectId();
        QVERIFY2(!stored.first().hasLocalId(), qPrintable(serverId));
        QCOMPARE(stored.first().content(), typed.content());
        QCOMPARE(stored.first().title(), QStringLiteral("Trip"));
        // objectIdChanged fired exactly once, with the old local id as its first argument and the
        // server id as its second.
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.first().at(0).toString(), localId);
        QCOMPARE(ids.first().at(1).toString(), serverId);
        // currentId maps the stale local id to the server id, which lets later writes that use the
        // old id find the record.
        QCOMPARE(NoteManager::currentId(localId), serverId);
        Note probe;
        probe.setObjectId(serverId);
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().content(), typed.content());
        QCOMPARE(fetched.result().title(), QStringLiteral("Trip"));

        // The editor still holds the "local_" id.
        typed.setContent(QStringLiteral("[{\"insert\":\"later\\n\"}]"));
        // The update still carries the "local_" id and must land on the record now stored under
        // serverId, not create a second one.
        QVERIFY(QCoro::waitFor(notes.update(typed)).ok());
        stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().objectId(), serverId);
        QCOMPARE(stored.first().content(), typed.content());
        // The server's times stay in the record.
        QVERIFY(!TarnvelManager::store(TarnvelManager::kNoteStore)
                     .find()
                     .front()
                     .value.as_object()
                     .at("createdAt")
                     .is_null());
        // The second edit also reached the server copy under the server id.
        fetched = QCoro::waitFor(client->fetch(probe));
        QCOMPARE(fetched.result().content(), typed.content());

        // Removing through the local id deletes the server copy as well.
        QVERIFY(QCoro::waitFor(notes.remove(typed)).ok());
        QVERIFY(notes.readFromLocal().isEmpty());
        QVERIFY(!QCoro::waitFor(client->fetch(probe)).success());
    }

    // A note deleted before its create is answered is deleted on the
    // server too once the answer comes.
    void deletedBeforeTheAnswer() {
        // Shows a remove that overtakes its own create.
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& notes = NoteManager::instance();
        notes.setClient(client);
        std::optional<Note> made = Note::init("Gone soon");
        QVERIFY(notes.createLocally(*made).ok());
        auto answer = notes.sendCreated(*made);
        // The remove runs while the create is in flight.
        QVERIFY(QCoro::waitFor(notes.remove(*made)).ok());
        QCoro::waitFor(std::move(answer));
        QVERIFY(notes.readFromLocal().isEmpty());
        // The user is brand new, so an empty Note query proves that the copy created late was
        // deleted again.
        const auto left = QCoro::waitFor(client->find<parse::ParseObject>(parse::ParseQuery("Note")));
        QVERIFY2(left.success(), qPrintable(left.errorMessage()));
        QCOMPARE(left.result().size(), std::size_t(0));
    }

    // A note made while signed out is still there after a restart and
    // reaches the server with the next push, once, under its server id.
    void offlineNoteSurvivesRestartAndPush() {
        // No user is signed in here because cleanup cleared it, so create keeps the note local
        // under a "local_" id.
        REQUIRE_TEST_BACKEND();
        const QString content = QStringLiteral("[{\"insert\":\"written on the train\\n\"}]");
        QVERIFY(QCoro::waitFor(NoteManager::instance().create(Note::init("Offline", {.content = content}))).ok());
        const QString localId = NoteManager::instance().readFromLocal().first().objectId();
        QVERIFY(localId.startsWith("local_"));

        // Dropping the manager from Get, closing and reopening the store and wiring again yields a
        // new NoteManager that has to read the note back from disk.
        Get::remove<NoteManager>();
        TarnvelManager::close();
        TarnvelManager::init();
        Wiring::managers();
        auto& notes = NoteManager::instance();
        auto stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().objectId(), localId);
        QCOMPARE(stored.first().content(), std::optional<QString>(content));

        auto client = signedIn();
        notes.setClient(client);
        QSignalSpy ids(&notes, &NoteManager::objectIdChanged);
        // The push sends the offline note. The pull right after it must not bring the same note
        // back as a second record.
        QVERIFY(QCoro::waitFor(notes.syncDataFromLocalToServer()));
        QVERIFY(QCoro::waitFor(notes.syncDataFromServerToLocal()));
        stored = notes.readFromLocal();
        QCOMPARE(stored.size(), 1);
        QVERIFY(!stored.first().hasLocalId());
        QCOMPARE(stored.first().content(), std::optional<QString>(content));
        // One id change: the local id was swapped for the server id exactly once.
        QCOMPARE(ids.size(), 1);
        QCOMPARE(NoteManager::currentId(localId), stored.first().objectId());
        const auto onServer = QCoro::waitFor(client->find<parse::ParseObject>(parse::ParseQuery("Note")));
        QVERIFY(onServer.success());
        QCOMPARE(onServer.result().size(), std::size_t(1));
        QCOMPARE(onServer.result().front().objectId(), stored.first().objectId());
    }

    // Shows the same round trip for a daily summary. The rating is given as the integer 4 and
    // comes back from the server as 4.0.
    void summaryLivesOnTheServer() {
        REQUIRE_TEST_BACKEND();
        auto client = signedIn();
        auto& summaries = DailySummaryManager::instance();
        summaries.setClient(client);

        // A single schedule item at 09:00 today.
        const QList<ScheduleItem> items{{QDateTime(QDate::currentDate(), QTime(9, 0)), "Plan", 4.0}};
        QVERIFY(QCoro::waitFor(summaries.create(DailySummary::init(items, ScheduleWeekly::MON, {.rating = 4}))).ok());
        // readToday returns an empty optional when no summary for today is stored, hence the check
        // before it is dereferenced.
        auto today = summaries.readToday();
        QVERIFY(today);
        QVERIFY2(!today->hasLocalId(), qPrintable(today->objectId()));
        QCOMPARE(today->items(), items);

        // The update is applied to the record read back, which already carries the server id.
        today->setSummary("Good day");
        QVERIFY(QCoro::waitFor(summaries.update(*today)).ok());
        DailySummary probe;
        probe.setObjectId(today->objectId());
        auto fetched = QCoro::waitFor(client->fetch(probe));
        QVERIFY2(fetched.success(), qPrintable(fetched.errorMessage()));
        QCOMPARE(fetched.result().summary(), QStringLiteral("Good day"));
        QCOMPARE(fetched.result().rating(), 4.0);
        QCOMPARE(summaries.readToday()->summary(), QStringLiteral("Good day"));
    }
};

// A test runner without a GUI. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(SummaryNoteBackendTest)
#include "summary_note_backend_test.moc"
