/*
 * Exercises the focus-period (Tomato), schedule, daily summary, note and user record classes
 * without a server. init installs a manual clock frozen at kNow, so each record's stored times can
 * be compared exactly. fullRecord and resetOf let data-driven rows handle the four record classes
 * alike through BackendRecord. resetOf re-types a generic record before calling its own class's
 * reset. Signed-in state lives in CurrentUser, which init and cleanup clear so every row starts
 * signed out.
 */
#include <QSysInfo>
#include <QTest>
#include <functional>

#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/models/daily_summary.h"
#include "data/models/note.h"
#include "data/models/schedule.h"
#include "data/models/tomato.h"
#include "data/models/user.h"
#include "jsonutil/json_util.h"
#include "support/capture_stderr.h"
#include "support/saved_users.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Fixed instant for the manual clock; it carries milliseconds, so the exact time comparisons also
// check that they are kept.
const QDateTime kNow(QDate(2026, 3, 28), QTime(14, 25, 31, 250));

using testsupport::js;

// Two items with different ratings, used for both schedules and summaries; the second rating, 3.0,
// equals the default that items read without a rating get.
QList<ScheduleItem> twoItems() {
    return {ScheduleItem{QDateTime(QDate(2026, 3, 28), QTime(8, 30)), "Run", 4.5},
            ScheduleItem{QDateTime(QDate(2026, 3, 28), QTime(21, 0)), "Read", 3.0}};
}

Tomato sampleTomato() {
    // The task carries an objectId so the tomato's task link can be sent as a pointer to taskA.
    Task task = Task::init(TaskLevel::IMP_UGT, {.name = "Focus on this", .objectId = "taskA"});
    // A 25-minute period: endDate is 1500 seconds after start and workDuration is 1,500,000
    // milliseconds, the values tomatoFields checks.
    return Tomato::init({.count = 4,
                         .endDate = kNow.addSecs(25 * 60),
                         .isInterrupt = false,
                         .mode = TomatoMode::STRICT,
                         .startDate = kNow,
                         .status = TomatoState::START,
                         .task = task,
                         .type = TomatoType::WORKING,
                         .which = 2,
                         .workDuration = 25 * 60 * 1000});
}

// One record of each class, with every key of the class set.
BackendRecord fullRecord(const QString& cls) {
    // Any class name not matched below falls through to a Note.
    if (cls == "Tomato") return sampleTomato();
    if (cls == "Schedule")
        return Schedule::init(twoItems(), {.note = "n", .notice = true, .weekly = ScheduleWeekly::SUN});
    if (cls == "DailySummary")
        return DailySummary::init(twoItems(), ScheduleWeekly::TUE, {.note = "n", .rating = 4.0, .summary = "[]"});
    return Note::init("Title", {.content = "[{\"insert\":\"x\\n\"}]", .note = "n"});
}

BackendRecord resetOf(const BackendRecord& r) {
    const QString cls = r.className();
    // View the generic record as its ParseObject base so it can be assigned into a typed default
    // object.
    const auto& base = static_cast<const parse::ParseObject&>(r);
    if (cls == "Tomato") {
        Tomato t;
        // Assigning through the base copies the shared record state into a default Tomato, so
        // reset sees the source's id and fields under the typed class.
        static_cast<parse::ParseObject&>(t) = base;
        return Tomato::reset(t);
    }
    if (cls == "Schedule") {
        Schedule s;
        static_cast<parse::ParseObject&>(s) = base;
        return Schedule::reset(s);
    }
    if (cls == "DailySummary") {
        DailySummary d;
        static_cast<parse::ParseObject&>(d) = base;
        return DailySummary::reset(d);
    }
    // As in fullRecord, any other class name is treated as a Note.
    Note n;
    static_cast<parse::ParseObject&>(n) = base;
    return Note::reset(n);
}

QStringList keysOf(const json::object& o) {
    QStringList out;
    // boost::json::object keeps insertion order, so the list follows the order in which the
    // record's keys were set; key views are not null-terminated, hence the explicit size.
    for (const auto& kv : o) out << QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size()));
    return out;
}

}  // namespace

class OtherRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Every test starts signed out, with a clock frozen at kNow so new records' created and
    // updated times equal it.
    void init() {
        timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(kNow));
        CurrentUser::clear();
    }
    // Dropping the clock instance and any registered UserAccount keeps one test's state from
    // leaking into the next.
    void cleanup() {
        timebase::Clock::setInstance(nullptr);
        CurrentUser::clear();
        Get::remove<UserAccount>();
    }

    // clang-format off
    void storedKeys_data() {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("keys");
        // Expected keys in order: every class starts with note, createdTime and updateTime before
        // its own keys, and keysOf must match the sequence exactly.
        QTest::newRow("Tomato") << "Tomato"
                                << QStringList{"note", "createdTime", "updateTime", "startDate", "endDate",
                                               "isInterrupt", "status", "type", "mode", "workDuration", "task",
                                               "count", "which"};
        QTest::newRow("Schedule") << "Schedule"
                                  << QStringList{"note", "createdTime", "updateTime", "items", "notice", "weekly"};
        QTest::newRow("DailySummary") << "DailySummary"
                                      << QStringList{"note", "createdTime", "updateTime", "items", "weekly", "rating",
                                                     "summary"};
        QTest::newRow("Note") << "Note" << QStringList{"note", "createdTime", "updateTime", "title", "content"};
    }
    // clang-format on
    void storedKeys() {
        QFETCH(QString, cls);
        QFETCH(QStringList, keys);
        const BackendRecord r = fullRecord(cls);
        QCOMPARE(r.className(), cls);
        QCOMPARE(keysOf(r.fields()), keys);
        QVERIFY(r.hasLocalId());
        // A new record gets a local id of 42 characters, which the test counts as a 6-character
        // prefix plus 36, the length of a hyphenated UUID string.
        QCOMPARE(r.objectId().size(), 6 + 36);
        QCOMPARE(r.createdTime(), kNow);
        QCOMPARE(r.updatedTime(), kNow);
    }

    // New records and reset copies take the current user's list; signed out an empty one.
    // clang-format off
    void accessList_data() {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("signedIn");
        for (const char* cls : {"Tomato", "Schedule", "DailySummary", "Note"}) {
            QTest::addRow("%s signed in", cls) << QString(cls) << true;
            QTest::addRow("%s signed out", cls) << QString(cls) << false;
        }
    }
    // clang-format on
    void accessList() {
        QFETCH(QString, cls);
        QFETCH(bool, signedIn);
        // The source is made while signed in as creator, so its ACL names creator.
        CurrentUser::set(QString("creator"));
        const BackendRecord source = fullRecord(cls);
        QCOMPARE(source.acl(), parse::ParseACL::forUser("creator"));
        if (signedIn)
            CurrentUser::set(QString("current"));
        else
            CurrentUser::clear();
        const BackendRecord fresh = fullRecord(cls);
        // The reset copy ignores the source's creator ACL and takes whoever is current now,
        // exactly as a fresh record does.
        const BackendRecord copy = resetOf(source);
        const parse::ParseACL expected = signedIn ? parse::ParseACL::forUser("current") : parse::ParseACL();
        QCOMPARE(fresh.acl(), expected);
        QCOMPARE(copy.acl(), expected);
        QVERIFY(!copy.acl()->publicReadAccess() && !copy.acl()->publicWriteAccess());
        // Signed out, the ACL is empty rather than absent, so the JSON still holds an ACL key
        // whose value is an empty object.
        if (!signedIn) QCOMPARE(fresh.toJson().at("ACL"), json::value(json::object()));
    }

    // clang-format off
    void resetCopiesTheListedKeys_data() {
        QTest::addColumn<QString>("cls");
        for (const char* cls : {"Tomato", "Schedule", "DailySummary", "Note"}) QTest::newRow(cls) << QString(cls);
    }
    // clang-format on
    void resetCopiesTheListedKeys() {
        QFETCH(QString, cls);
        BackendRecord source = fullRecord(cls);
        // A key outside the class's list, which reset must drop.
        source.set("extra", 1);
        const BackendRecord copy = resetOf(source);
        QCOMPARE(copy.className(), cls);
        // The id is kept so the copy still refers to the same record.
        QCOMPARE(copy.objectId(), source.objectId());
        json::object expected = source.fields();
        expected.erase("extra");
        // Comparing serialised text checks key order as well as values.
        QCOMPARE(jsonutil::toQString(json::value(copy.fields())), jsonutil::toQString(json::value(expected)));
    }

    void plainConstructorsHoldNothing() {
        // Default constructors set no fields and no ACL, unlike init; the Tomato has no id either.
        QVERIFY(Tomato().fields().empty() && !Tomato().acl() && Tomato().objectId().isEmpty());
        QVERIFY(Schedule().fields().empty() && !Schedule().acl());
        QVERIFY(DailySummary().fields().empty() && !DailySummary().acl());
        QVERIFY(Note().fields().empty() && !Note().acl());
        // User still reports the class name _User when it holds nothing.
        QCOMPARE(User().className(), QString("_User"));
        QVERIFY(User().fields().empty());
    }

    void tomatoFields() {
        const Tomato t = sampleTomato();
        // No note was given, so note reads as an empty string through both the accessor and the
        // generic getter.
        QCOMPARE(t.note(), QString());
        QCOMPARE(t.getString("note"), QString());
        QCOMPARE(t.startDate(), kNow);
        QCOMPARE(t.endDate(), kNow.addSecs(1500));
        QCOMPARE(t.isInterrupt(), false);
        QCOMPARE(t.status(), TomatoState::START);
        // Enums are stored as integers: START and STRICT are both 1.
        QCOMPARE(t.getInt("status"), 1);
        QCOMPARE(t.type(), TomatoType::WORKING);
        QCOMPARE(t.mode(), TomatoMode::STRICT);
        QCOMPARE(t.getInt("mode"), 1);
        QCOMPARE(t.workDuration(), 1500000);
        QCOMPARE(t.count(), 4);
        QCOMPARE(t.which(), 2);
        QCOMPARE(t.task()->name(), QString("Focus on this"));
        // The linked task's id can be read without loading the task itself.
        QCOMPARE(t.taskObjectId(), QString("taskA"));

        // Nones stay absent; the event link too.
        const Tomato bare = Tomato::init({.endDate = kNow, .startDate = kNow});
        QVERIFY(!bare.task() && !bare.taskObjectId() && !bare.isInterrupt() && !bare.count() && !bare.which() &&
                !bare.workDuration());
        // A missing note still reads as an empty string.
        QCOMPARE(bare.getString("note"), QString());
    }

    void tomatoSendsItsEventAsAPointer() {
        Tomato t = sampleTomato();
        // The Parse pointer form: the task is sent by class name and id, not embedded.
        const json::value pointer = json::object{{"__type", "Pointer"}, {"className", "Task"}, {"objectId", "taskA"}};
        QCOMPARE(t.createBody().at("task"), pointer);
        // Clearing dirty state leaves only the changes made after this point in updateBody.
        t.clearDirty();
        Task other = Task::init(TaskLevel::IMP_UGT, {.objectId = "taskB"});
        t.setTask(other);
        QCOMPARE(t.updateBody().at("task").at("objectId"), json::value("taskB"));
        // Removing the task sends a Delete operation for the key rather than leaving the key out.
        t.setTask(std::nullopt);
        QCOMPARE(t.updateBody().at("task"), json::value(json::object{{"__op", "Delete"}}));

        // From the server: an included event is read whole, a bare pointer as its id.
        const Tomato included = Tomato::fromJson(json::object{{"objectId", "tm1"},
                                                              {"task", json::object{{"__type", "Object"},
                                                                                    {"className", "Task"},
                                                                                    {"objectId", "taskC"},
                                                                                    {"name", "Included"},
                                                                                    {"level", 3}}}});
        QCOMPARE(included.task()->name(), QString("Included"));
        // The stored level 3 maps to NO_IMP_NO_UGT.
        QCOMPARE(included.task()->level(), TaskLevel::NO_IMP_NO_UGT);
        // clone of a bare pointer still sets the Tomato class name; the task it yields holds only
        // its id and no fields.
        const Tomato pointed = Tomato::clone(json::object{{"objectId", "tm2"}, {"task", pointer}});
        QCOMPARE(pointed.className(), QString("Tomato"));
        QCOMPARE(pointed.task()->objectId(), QString("taskA"));
        QVERIFY(pointed.task()->fields().empty());
    }

    // clang-format off
    void scheduleItemJson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("rating");
        const QDateTime nine(QDate(2026, 3, 29), QTime(9, 0));
        // Rows cover rating defaults, time formats with and without fractions or a zone, and
        // inputs that must be rejected.
        QTest::newRow("as written") << "{\"startTime\":\"2026-03-29T09:00:00.000\",\"content\":\"a\",\"rating\":4.5}"
                                    << true << nine << "a" << 4.5;
        // A missing rating, like a null one below, reads as 3.0.
        QTest::newRow("no rating") << "{\"startTime\":\"2026-03-29T09:00:00.000\",\"content\":\"a\"}" << true << nine
                                   << "a" << 3.0;
        QTest::newRow("null rating") << "{\"startTime\":\"2026-03-29T09:00:00.000\",\"content\":\"a\",\"rating\":null}"
                                     << true << nine << "a" << 3.0;
        // An integer rating is accepted and read as a double.
        QTest::newRow("integer rating") << "{\"startTime\":\"2026-03-29T09:00:00.000\",\"content\":\"a\",\"rating\":5}"
                                        << true << nine << "a" << 5.0;
        QTest::newRow("without fraction") << "{\"startTime\":\"2026-03-29T09:00:00\",\"content\":\"a\"}" << true << nine
                                          << "a" << 3.0;
        // QDateTime keeps only milliseconds, so .000123 reads as 09:00:00.000 and equals nine.
        QTest::newRow("microseconds") << "{\"startTime\":\"2026-03-29T09:00:00.000123\",\"content\":\"a\"}" << true
                                      << nine << "a" << 3.0;
        // A Z suffix is converted to local time: 07:00 UTC is expected as 09:00 local, so this row
        // assumes a local zone two hours ahead of UTC on that day.
        QTest::newRow("UTC time is taken to local")
            << "{\"startTime\":\"2026-03-29T07:00:00.000Z\",\"content\":\"a\"}" << true << nine << "a" << 3.0;
        // Rows that cannot be read expect no item; their other columns are never compared because
        // the test returns early.
        QTest::newRow("not a time") << "{\"startTime\":\"nine\",\"content\":\"a\"}" << false << QDateTime() << "" << 0.0;
        QTest::newRow("no content") << "{\"startTime\":\"2026-03-29T09:00:00.000\"}" << false << QDateTime() << ""
                                    << 0.0;
        QTest::newRow("not an object") << "[1]" << false << QDateTime() << "" << 0.0;
    }
    // clang-format on
    void scheduleItemJson() {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(QDateTime, start);
        QFETCH(QString, content);
        QFETCH(double, rating);
        const auto item = ScheduleItem::fromJson(js(json));
        QCOMPARE(item.has_value(), readable);
        if (!readable) return;
        QCOMPARE(item->startTime, start);
        // Whatever zone the input had, the result is in local time.
        QCOMPARE(item->startTime.timeSpec(), Qt::LocalTime);
        QCOMPARE(item->content, content);
        QCOMPARE(item->rating, rating);
    }

    void scheduleItemWrittenAndReadBack() {
        // 02:30 does not exist on 29 March in Berlin; a time on the day after must survive as wall-clock time.
        const ScheduleItem item{QDateTime(QDate(2026, 3, 30), QTime(6, 45, 10, 5)), "Stretch", 2.5};
        const json::object o = item.toJson();
        QCOMPARE(keysOf(o), (QStringList{"startTime", "content", "rating"}));
        // Written as local wall-clock time with milliseconds and no zone suffix, so reading it
        // back gives the same local time.
        QCOMPARE(o.at("startTime"), json::value("2026-03-30T06:45:10.005"));
        // The round trip compares the whole item, including the 5 ms.
        QCOMPARE(ScheduleItem::fromJson(o), item);
    }

    void itemsWithoutRatingReadAsThree() {
        const json::object server{
            {"objectId", "s1"},
            {"items", js("[{\"startTime\":\"2026-03-28T08:00:00.000\",\"content\":\"Wake\"},"
                         "{\"startTime\":\"2026-03-28T12:00:00.000\",\"content\":\"Lunch\",\"rating\":1},"
                         "{\"content\":\"broken\"}]")},
            {"notice", true},
            {"weekly", 7}};
        // The third entry has no startTime, so items() skips it and logs it instead of failing the
        // whole list.
        const Schedule s = Schedule::fromJson(server);
        QList<ScheduleItem> items;
        // The log line appears when items() is called, so the capture wraps that call.
        const QByteArray log = captureStderr([&] { items = s.items(); });
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].rating, 3.0);
        QCOMPARE(items[0].content, QString("Wake"));
        QCOMPARE(items[1].rating, 1.0);
        QVERIFY(log.contains("unreadable schedule entry"));
        QVERIFY(s.notice());
        // Stored weekly 7 reads as SUN.
        QCOMPARE(s.weekly(), ScheduleWeekly::SUN);
        // A schedule without items gives an empty list.
        QVERIFY(Schedule().items().isEmpty());

        // DailySummary reads items the same way; weekly 2 is TUE, and a missing rating and summary
        // fall back to 3.0 and an empty string.
        const DailySummary d = DailySummary::fromJson(json::object{{"items", server.at("items")}, {"weekly", 2}});
        QCOMPARE(d.items().size(), 2);
        QCOMPARE(d.weekly(), ScheduleWeekly::TUE);
        QCOMPARE(d.rating(), 3.0);
        QCOMPARE(d.summary(), QString());
    }

    void scheduleAndSummaryDefaults() {
        // With empty options, notice is false, weekly is stored as 0 (NONE) and items is stored as
        // an empty array rather than left out.
        const Schedule s = Schedule::init({});
        QVERIFY(!s.notice());
        QCOMPARE(s.weekly(), ScheduleWeekly::NONE);
        QCOMPARE(s.getInt("weekly"), 0);
        QCOMPARE(s.getArray("items")->size(), std::size_t(0));
        const DailySummary d = DailySummary::init(twoItems(), ScheduleWeekly::SAT);
        QCOMPARE(d.items(), twoItems());
        // SAT is stored as 6.
        QCOMPARE(d.getInt("weekly"), 6);
        QCOMPARE(d.rating(), 3.0);
        QCOMPARE(d.summary(), QString());
        QCOMPARE(d.note(), QString());
        const Note n = Note::init();
        QCOMPARE(n.title(), QString());
        QVERIFY(!n.content());
        // Unlike items, a missing content is not written at all.
        QVERIFY(!n.has("content"));
    }

    void userFields() {
        const User u = User::clone(json::object{{"objectId", "u1"},
                                                {"username", "a@b.c"},
                                                {"nickname", "Ann"},
                                                {"displayPicture", "http://x/p.png"},
                                                {"aplUserId", "apl.1"},
                                                {"aplIdToken", "eyJhbGciOi.secret"},
                                                {"note", "hi"}});
        QCOMPARE(u.className(), QString("_User"));
        // No tags were sent, so tags reads as an empty list.
        QCOMPARE(u.tags(), QStringList());
        QCOMPARE(u.nickname(), QString("Ann"));
        QCOMPARE(u.displayPicture(), QString("http://x/p.png"));
        QCOMPARE(u.aplUserId(), QString("apl.1"));
        QCOMPARE(u.note(), QString("hi"));
        // The identity token is not kept, so it can be neither stored nor sent back.
        QVERIFY(!u.has("aplIdToken"));
        QVERIFY(!jsonutil::toQString(json::value(u.toJson())).contains("secret"));
        // A copy can take tags, and tags() reads them back in order.
        User v = u;
        v.setTags({"a", "b"});
        QCOMPARE(v.tags(), (QStringList{"a", "b"}));
    }

    void loggedUserKeepsItsSecrets() {
        User u = User::fromJson(
            json::object{{"objectId", "u1"},
                         {"username", "ann"},
                         {"sessionToken", "r:SESSIONSECRET"},
                         {"authData", json::object{{"apple", json::object{{"token", "APPLESECRET"}}}}}});
        // The password is set after loading, so hiding must cover values set locally as well as
        // those read from the server.
        u.setPassword("PASSWORDSECRET");
        QCOMPARE(u.sessionToken(), QString("r:SESSIONSECRET"));
        Tomato t = sampleTomato();
        // A sessionToken key on a non-user record must also be hidden in the log.
        t.set("sessionToken", "r:RECORDSECRET");
        const QByteArray log = captureStderr([&] {
            // Several log levels are covered, along with a vector of users.
            Log::i(u);
            Log::d(t);
            Log::e(std::vector<User>{u});
        });
        // Content that is not secret must still be logged: the username and the task name.
        QVERIFY(log.contains("ann"));
        QVERIFY(log.contains("Focus on this"));
        for (const char* secret : {"SESSIONSECRET", "APPLESECRET", "PASSWORDSECRET", "RECORDSECRET"})
            QVERIFY2(!log.contains(secret), secret);
    }

    void devicePlatform() {
        // platformText joins kernel type, OS name and locale with hyphens, keeping the spaces and
        // slashes inside the OS name.
        QCOMPARE(User::platformText("linux", "Debian GNU/Linux 12 (bookworm)", "en_US"),
                 QString("linux-Debian GNU/Linux 12 (bookworm)-en_US"));
        const QString p = User::devicePlatform();
        QVERIFY(p.startsWith(QSysInfo::kernelType() + "-"));
        QVERIFY(!p.startsWith("macos"));
        // The locale part is the system locale's name, after the last hyphen.
        QVERIFY(p.endsWith("-" + QLocale::system().name()));
    }

    void saveWithoutBackendFailsAndSaysSo() {
        // Registers a counting account holder so the test can see whether a failed save reached
        // it.
        const testsupport::SavedUsers& account = testsupport::SavedUsers::putAsAccount();
        // Default settings give a client with no server URL, so the save cannot reach a backend.
        auto client = parse::ParseClient::create(parse::ParseClientSettings{});
        parse::ParseResponse<User> answer;
        const QByteArray log = captureStderr([&] { answer = QCoro::waitFor(User::save(User("a", "b"), client)); });
        QVERIFY(!answer.success());
        // The client reports NotInitialized rather than a network error.
        QCOMPARE(answer.errorCode(), parse::ErrorCode::NotInitialized);
        QVERIFY(log.contains("User Save Failure!"));
        // A failed save must not pass the user on to the account holder.
        QCOMPARE(account.count, 0);
        // A null client fails the same way and also logs the failure.
        const QByteArray log2 = captureStderr([&] { answer = QCoro::waitFor(User::save(User(), nullptr)); });
        QVERIFY(!answer.success());
        QVERIFY(log2.contains("User Save Failure!"));
    }
};

QTEST_GUILESS_MAIN(OtherRecordsTest)
#include "other_records_test.moc"
