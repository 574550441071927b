/*
 * Runs one end-to-end test against a live Parse Server in which one signed-up account is used from
 * two temporary homes, and checks that the pending notification ids in each home follow the
 * account's events and schedules. openHome tears down the notification service, managers and
 * database of the current home, points the XDG folders into the new one, and rebuilds them there.
 * Once a session token is known, it also signs the home in again through useAccount. The test
 * moves from home A to home B, back to A, then to B again, comparing sorted pending ids after each
 * pull or change. initTestCase saves the XDG variables and cleanupTestCase restores them.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/parse_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "data/providers/tarnvel_state_store.h"
#include "data/service/data_service.h"
#include "presentation/app/wiring.h"
#include "parse/parse_client.h"
#include "support/fake_notifiers.h"
#include "support/parse_master.h"
#include "support/test_backend.h"

namespace {

// Upper bound in milliseconds for the QTRY waits; each wait ends as soon as its condition holds.
constexpr int kBackendWait = 30000;
// These variables are redirected into each home, so every file the program keeps under them lands
// in that home's folder.
const char* const kHomeVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

// The id depends only on the creation time in milliseconds, which is why newEvent gives each event
// its own `second` offset.
qint64 reminderIdOf(const Task& task) {
    return NotificationUtils::taskReminderId(task.createdTime()->toMSecsSinceEpoch());
}

// Sorted so order of requests does not matter; any list compared with this one must therefore be
// written in ascending order.
QList<qint64> pendingIds() {
    QList<qint64> ids;
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids << r.id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Answers "(none)" when no pending request has the id, so a missing reminder shows up as a
// readable mismatch.
QString bodyOf(qint64 id) {
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests())
        if (r.id == id) return r.body;
    return QStringLiteral("(none)");
}

// False on an empty store, so the wait cannot pass before any event is stored; a missing objectId
// or one starting with "local_" means the record has no server id yet.
bool storedEventsAllOnServer() {
    const auto records = TarnvelManager::store(TarnvelManager::kTaskStore).find();
    if (records.empty()) return false;
    for (const auto& r : records) {
        const auto* id = r.value.as_object().if_contains("objectId");
        if (!id || !id->is_string() || id->get_string().starts_with("local_")) return false;
    }
    return true;
}

// Read with the master key; any answer other than 200 gives an empty object, which is how a
// deletion for good is detected.
boost::json::object onServer(const Task& task) {
    const auto answer = testsupport::masterRequest("GET", "/classes/Task/" + task.objectId());
    return answer.status == 200 && answer.body.is_object() ? answer.body.get_object() : boost::json::object();
}

}  // namespace

// One account used from two homes (two data folders, each with its own
// database and pending notifications) against the real Parse Server: the
// reminders of home A's events and schedules come to home B with its pulls,
// and go when A removes or silences them.
class RemindersBackendTest : public QObject {
    Q_OBJECT
    QTemporaryDir homeA_;
    QTemporaryDir homeB_;
    // nullopt marks a variable that was unset, so cleanup unsets it instead of setting it to an
    // empty value.
    QList<std::pair<const char*, std::optional<QByteArray>>> savedHome_;
    // A fresh name per run, the first ten characters of a new UUID, so repeated runs do not
    // collide on the shared server.
    const QString name_ = QStringLiteral("reminders_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    QString userId_;
    // Empty until the sign-up; while it is empty, openHome opens the home signed out.
    QString token_;

    // Leaves the open home (as the program ends) and starts in `home`.
    void openHome(const QTemporaryDir& home) {
        // Everything that uses the open home stops before the database closes, and comes back in
        // the opposite order after init().
        NotificationUtils::stop();
        Get::remove<TaskListManager>();
        Get::remove<ScheduleManager>();
        Get::remove<NoteManager>();
        Get::remove<TomatoManager>();
        TarnvelManager::close();
        for (const char* variable : kHomeVariables)
            qputenv(variable, QDir(home.path()).filePath(QString::fromLatin1(variable)).toUtf8());
        TarnvelManager::init();
        Wiring::managers();
        // Each home keeps its own pending list file, so A and B are compared independently; the
        // silent notifier shows nothing.
        NotificationUtils::start(QDir(home.path()).filePath("pending_notifications.json"),
                                 std::make_shared<testsupport::SilentNotifier>());
        if (!token_.isEmpty()) useAccount();
    }

    std::shared_ptr<parse::ParseClient> newClient() const {
        parse::ParseClientSettings settings;
        settings.serverUrl = testsupport::parseUrl();
        // The client keeps its state in the home's main store, so it must be made after
        // TarnvelManager::init().
        return parse::ParseClient::create(settings, std::make_shared<TarnvelStateStore>(TarnvelManager::mainStore()));
    }

    void useAccount() {
        auto client = newClient();
        client->setSessionToken(token_);
        ParseManager::setClient(client);
        CurrentUser::set(userId_);
    }

    // startInMinutes puts the start in the future, e.g. 120 is two hours ahead, so even a reminder
    // 30 minutes before it is still pending.
    Task newEvent(const QString& name, TaskReminder reminder, int startInMinutes, int second) {
        TaskInit init;
        init.name = name;
        init.reminder = reminder;
        init.createdTime = QDateTime::currentDateTime().addSecs(second);
        init.startTime = QDateTime::currentDateTime().addSecs(startInMinutes * 60);
        auto stored = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, init));
        return stored ? *stored : Task();
    }

    // Item i is at 7:30 plus i hours with content "entry i"; notice is on, so every schedule made
    // here notifies.
    static Schedule weekday(ScheduleWeekly weekly, int entries) {
        QList<ScheduleItem> items;
        for (int i = 0; i < entries; ++i)
            items << ScheduleItem{QDateTime(QDate(2024, 3, 4), QTime(7 + i, 30)), QStringLiteral("entry %1").arg(i),
                                  3.0};
        return Schedule::init(items, {.notice = true, .weekly = weekly});
    }

    // First local schedule with that weekday, or nullopt; the caller dereferences it unchecked.
    static std::optional<Schedule> storedSchedule(ScheduleWeekly weekly) {
        for (const Schedule& s : ScheduleManager::instance().readSchedulesFromLocal())
            if (s.weekly() == weekly) return s;
        return std::nullopt;
    }

    // Matches by name and returns the first record found.
    static std::optional<Task> storedEvent(const QString& name) {
        for (const auto& r : TarnvelManager::store(TarnvelManager::kTaskStore).find()) {
            const Task t = TaskStoreConversion::convertTarnvelToParseObject(r.value.as_object());
            if (t.name() == name) return t;
        }
        return std::nullopt;
    }

private slots:
    // Saved before the first openHome overwrites them.
    void initTestCase() {
        for (const char* variable : kHomeVariables)
            savedHome_.append({variable, qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable))
                                                                             : std::nullopt});
        AppConfig config;
        config.backendUrl = QUrl(testsupport::parseUrl());
        AppConfig::setCurrent(config);
    }

    void cleanupTestCase() {
        NotificationUtils::stop();
        ParseManager::reset();
        CurrentUser::clear();
        Get::remove<TaskListManager>();
        Get::remove<ScheduleManager>();
        TarnvelManager::close();
        for (const auto& [variable, value] : savedHome_) {
            if (value)
                qputenv(variable, *value);
            else
                qunsetenv(variable);
        }
        AppConfig::setCurrent(AppConfig());
    }

    void remindersFollowTheAccountAcrossHomes() {
        REQUIRE_TEST_BACKEND();
        // Home A: a new account, three events (two with reminders ahead)
        // and two weekday schedules that notify.
        openHome(homeA_);
        {
            auto client = newClient();
            // A fresh client so the account is new; its id and token are kept for every later
            // openHome.
            const auto signedUp = QCoro::waitFor(
                client->signUp(parse::ParseUser(name_, "pw-" + name_, name_ + "@example.com")));
            QVERIFY2(signedUp.success(), qPrintable(signedUp.errorMessage()));
            userId_ = signedUp.result().objectId();
            token_ = client->sessionToken();
            useAccount();
        }
        newEvent("Call the bank", TaskReminder::START_TIME, 120, 0);
        newEvent("Dentist", TaskReminder::BEFORE_MIN30, 300, 1);
        // With no reminder, this event adds no pending id, so `expected` holds three event ids
        // besides the schedule ones.
        newEvent("Read", TaskReminder::NONE, 60, 2);
        newEvent("Walk", TaskReminder::BEFORE_MIN5, 240, 3);
        // After this wait, the copies read next carry server ids, which onServer needs for its
        // lookups.
        QTRY_VERIFY_WITH_TIMEOUT(storedEventsAllOnServer(), kBackendWait);
        const Task bank = *storedEvent("Call the bank");
        const Task dentist = *storedEvent("Dentist");
        const Task walk = *storedEvent("Walk");
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(weekday(ScheduleWeekly::MON, 2))).ok());
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().createSchedule(weekday(ScheduleWeekly::TUE, 1))).ok());
        const QList<qint64> expected =
            QList<qint64>{11000, 11001, 12000, reminderIdOf(bank), reminderIdOf(dentist), reminderIdOf(walk)};
        QCOMPARE(pendingIds(), expected);

        // Home B: a fresh home signs in to the account.
        openHome(homeB_);
        // A fresh home's pending file starts empty; only the sign-in pull fills it.
        QVERIFY(pendingIds().isEmpty());
        QCoro::waitFor(DataService::afterSignIn());
        QCOMPARE(pendingIds(), expected);
        QCOMPARE(bodyOf(reminderIdOf(bank)), QStringLiteral("Call the bank"));
        QCOMPARE(bodyOf(12000), QStringLiteral("entry 0"));

        // Home A: the bank call goes to the recycle bin, the dentist is
        // deleted for good, Tuesday's schedule goes and Monday's stops
        // notifying.
        openHome(homeA_);
        // Reopening A reads its own pending file back unchanged.
        QCOMPARE(pendingIds(), expected);
        // Per the checks below, deleteTask leaves the object on the server with "deleted" true,
        // while deleteTask2 removes it.
        QVERIFY(TaskListManager::instance().deleteTask(bank));
        QVERIFY(TaskListManager::instance().deleteTask2(dentist));
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().deleteSchedule(*storedSchedule(ScheduleWeekly::TUE))).ok());
        Schedule monday = *storedSchedule(ScheduleWeekly::MON);
        monday.setNotice(false);
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(monday)).ok());
        QTRY_VERIFY_WITH_TIMEOUT(onServer(bank).contains("deleted") && onServer(bank).at("deleted") == true,
                                 kBackendWait);
        QTRY_VERIFY_WITH_TIMEOUT(onServer(dentist).empty(), kBackendWait);
        // Only the walk, still ahead and not deleted, keeps a reminder.
        QCOMPARE(pendingIds(), (QList<qint64>{reminderIdOf(walk)}));

        // Home B starts again: its synchronisation brings the changes, and
        // the reminders follow them.
        openHome(homeB_);
        // B's reminders change only through this synchronisation, not through the reopening.
        QCoro::waitFor(DataService::syncParseData());
        QCOMPARE(pendingIds(), (QList<qint64>{reminderIdOf(walk)}));
        QCOMPARE(bodyOf(reminderIdOf(walk)), QStringLiteral("Walk"));
    }
};

QTEST_GUILESS_MAIN(RemindersBackendTest)
#include "reminders_backend_test.moc"
