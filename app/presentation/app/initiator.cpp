#include "presentation/app/initiator.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <QElapsedTimer>
#include <QCoroTimer>
#include <vector>
#include <exception>
#include <memory>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/file_utils.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "data/service/data_service.h"
#include "docdb/database_error.h"
#include "kvstore/container.h"
#include "presentation/app/startup_failure.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/toast_utils.h"
#include "timebase/clock.h"

namespace {

struct PreloadValues {
    Initiator::PackageInfo packageInfo;
    QString cachePath;
    QString channel;
    std::chrono::milliseconds backendWait{5000};
    // The containers the first two steps opened, until StorageController
    // takes them over when it is built.
    std::unique_ptr<kvstore::Container> defaults;
    std::unique_ptr<kvstore::Container> profiles;
};

PreloadValues& values() {
    static PreloadValues v;
    return v;
}

std::unique_ptr<kvstore::Container> openContainer(const QString& folder, const QString& name,
                                                  StartupFailure::Step step) {
    try {
        // Refuse: a container without a readable copy is left exactly as it
        // is, and the user decides what happens to it.
        return kvstore::Container::open(folder, name, kvstore::Container::Recovery::Refuse);
    } catch (const kvstore::OpenError& e) {
        const QString main = QDir(folder).filePath(name + QStringLiteral(".gs"));
        const QString backup = QDir(folder).filePath(name + QStringLiteral(".bak"));
        Log::e(QStringLiteral("start-up: the settings file %1 cannot be read: %2").arg(e.path(), e.reason()));
        throw StartupFailure(step, e.reason(),
                             e.path() == main ? QStringList{main, backup} : QStringList{backup, main});
    }
}

QDateTime nextDaily(qint64 timeMs) { return DateTimeUtils::nextInstanceOfTime(timeMs); }

// Set-ups that outlived the preload's wait. Each task object stays alive
// until the process ends, so its coroutine finishes on its own and nobody
// awaits it late.
std::vector<std::shared_ptr<QCoro::Task<void>>>& lateSetUps() {
    static std::vector<std::shared_ptr<QCoro::Task<void>>> tasks;
    return tasks;
}

}  // namespace

const Initiator::PackageInfo& Initiator::packageInfo() { return values().packageInfo; }
const QString& Initiator::cachePath() { return values().cachePath; }
const QString& Initiator::channel() { return values().channel; }
std::chrono::milliseconds Initiator::backendWait() { return values().backendWait; }
void Initiator::setBackendWait(std::chrono::milliseconds wait) { values().backendWait = wait; }

void Initiator::reset() {
    const auto wait = values().backendWait;
    values() = PreloadValues();
    values().backendWait = wait;
}

void Initiator::openSettings() {
    const QString folder = StorageController::defaultFolder();
    // The settings and the pending reminders live here.
    FileUtils::privateFolder(folder);
    values().defaults = openContainer(folder, StorageController::kDefaultContainer,
                                      StartupFailure::Step::DefaultSettings);
    values().profiles = openContainer(folder, StorageController::kProfileContainer,
                                      StartupFailure::Step::ProfileSettings);
}

void Initiator::openDatabase() {
    const QString path = TarnvelManager::databasePath();
    try {
        TarnvelManager::init();
    } catch (const docdb::DatabaseError& e) {
        const QString reason = QString::fromUtf8(e.what());
        Log::e(QStringLiteral("start-up: the database %1 cannot be opened: %2").arg(path, reason));
        // Another program works on this very file: moving it aside would
        // pull it from under that program, so there is nothing to set aside.
        if (e.kind() == docdb::DatabaseError::Kind::Locked)
            throw StartupFailure(StartupFailure::Step::Database, reason, {});
        const QFileInfo info(path);
        throw StartupFailure(StartupFailure::Step::Database, reason,
                             {path, info.dir().filePath(QLatin1Char('~') + info.fileName())});
    } catch (const std::exception& e) {
        // Stays: whatever else the opening throws ends start-up on its own
        // failure screen, as a database that cannot be read does.
        const QString reason = QString::fromUtf8(e.what());
        Log::e(QStringLiteral("start-up: the database %1 cannot be opened: %2").arg(path, reason));
        // A compaction left behind would be taken for the database once the
        // file is gone, so it goes aside with it.
        const QFileInfo info(path);
        throw StartupFailure(StartupFailure::Step::Database, reason,
                             {path, info.dir().filePath(QLatin1Char('~') + info.fileName())});
    }
}

void Initiator::registerSharedControllers() {
    Wiring::sharedControllers([]() -> std::unique_ptr<StorageController> {
        auto& v = values();
        // Built again after a reset of the registry: open the files anew.
        std::unique_ptr<StorageController> storage =
            v.defaults && v.profiles ? std::make_unique<StorageController>(std::move(v.defaults), std::move(v.profiles))
                                     : StorageController::openIn(StorageController::defaultFolder());
        // Every profile change comes from the user: one that was not stored
        // is told, wherever it was made.
        QObject::connect(storage.get(), &StorageController::profileNotStored, storage.get(),
                         [] { ToastUtils::showToast(TranslationService::tr("save_failure")); });
        return storage;
    });
    // The records' service tells of a failed hand-over, of records the
    // server would not take and of its own local writes not kept here.
    DataService& sync = DataService::instance();
    QObject::connect(&sync, &DataService::handOverFailed, &sync,
                     [] { ToastUtils::showToast(TranslationService::tr("upload_failure")); });
    // Some records stay on this device: the server would not take them.
    QObject::connect(&sync, &DataService::recordsNotSent, &sync,
                     [](int) { ToastUtils::showToast(TranslationService::tr("upload_failure")); });
    QObject::connect(&sync, &DataService::localWriteFailed, &sync,
                     [](const StoreWrite& result) { showStoreFailure(result); });
}

void Initiator::registerScreenControllers() {
    Wiring::screenControllers();
    Wiring::boardSearch();
    // Built now: a cycle running since before the restart counts at once.
    Get::require<TomatoController>();
}

QCoro::Task<void> Initiator::initBackend(PackageInfo identity) {
    auto setUp = std::make_shared<QCoro::Task<void>>(ParseManager::init(std::move(identity)));
    const auto wait = values().backendWait;
    QElapsedTimer waited;
    waited.start();
    // Looked at every few milliseconds: the set-up's own coroutine is never
    // awaited by one that may give up on it.
    while (!setUp->isReady() && waited.elapsed() < wait.count()) co_await QCoro::sleepFor(std::chrono::milliseconds(4));
    if (!setUp->isReady()) {
        lateSetUps().push_back(std::move(setUp));
        Log::w(QStringLiteral("the backend has not answered within %1 ms; start-up goes on, the set-up "
                              "finishes in the background")
                   .arg(wait.count()));
        co_return;
    }
    try {
        co_await *setUp;  // ready: gives its end at once
    } catch (const docdb::DatabaseError& e) {
        throw StartupFailure(StartupFailure::Step::Database, QString::fromUtf8(e.what()),
                             {TarnvelManager::databasePath()});
    } catch (const std::exception& e) {
        // Stays, around the backend client's own set-up: the local data
        // still works without it.
        Log::e(QStringLiteral("backend client set-up failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

QCoro::Task<void> Initiator::preload() {
    auto& v = values();
    // 1, 2: the settings containers.
    openSettings();

    // 3: the time zone every local time and notification uses.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    Log::d(QStringLiteral("local time zone = %1").arg(QString::fromUtf8(zone.id())));

    // 4: package information.
    v.packageInfo = PackageInfo::fromHost();
    Log::s(QStringLiteral("app name = %1").arg(v.packageInfo.appName));
    Log::s(QStringLiteral("app package name = %1").arg(v.packageInfo.packageName));
    Log::s(QStringLiteral("app version = %1").arg(v.packageInfo.version));
    Log::s(QStringLiteral("app build number = %1").arg(v.packageInfo.buildNumber));

    // 5: the cache path (database, background pictures).
    v.cachePath = FileUtils::docPath();
    Log::s(QStringLiteral("app cache path = %1").arg(v.cachePath));

    // 6: the distribution channel.
    v.channel = QString::fromLatin1(kChannel);
    Log::s(QStringLiteral("app channel = %1").arg(v.channel));

    // 7: the local database.
    openDatabase();

    // 8: the shared controllers, built at their first look-up.
    registerSharedControllers();

    // 9: the settings controller, built for what follows; the first launch
    // time it keeps is written after the first frame (recordFirstLaunch).
    StorageController::self();

    // 10: the screen controllers.
    registerScreenControllers();

    // 11: the backend client, up to its health check.
    co_await initBackend(v.packageInfo);

    // 12: the background synchronisation, not awaited.
    if (auto* sync = Get::find<BackgroundSync>(); sync && sync->start)
        sync->start();
    else
        Log::i(QStringLiteral("no background synchronisation is set; none started"));
}

void Initiator::recordFirstLaunch() {
    StorageController::self().setFirstLaunchTime(timebase::Clock::instance().nowMs());
}

void Initiator::load() {
    NotificationUtils::start();
    if (NotificationUtils::pendingListLost()) rebuildPendingNotifications();
    // The records may have changed while the service was not running (the
    // start-up synchronisation, another home's changes): their reminders
    // follow them now.
    DataService::matchNotificationsToStore();
    TaskListManager::instance().createSampleTasks();
    scheduleMorningEveningReminder();
}

void Initiator::scheduleMorningEveningReminder() {
    auto* storage = Get::find<StorageController>();
    if (!storage) {
        Log::e(QStringLiteral("the morning and evening reminders need the settings store"));
        return;
    }
    if (storage->isMorningEvening()) return;
    const auto profile = storage->profile();
    if (profile->reminds.isEmpty()) {
        // The store repairs an empty list when it reads the profile; a
        // profile without reminders has nothing to plan.
        Log::w(QStringLiteral("the profile holds no reminders; none planned"));
        return;
    }
    const ProfileModel::Reminder morning = profile->reminds.first();
    const ProfileModel::Reminder evening = profile->reminds.last();
    NotificationUtils::schedule(NotificationUtils::kMorningReminderId, morning.title, morning.desc,
                                nextDaily(morning.time), NotificationRepeat::daily);
    NotificationUtils::schedule(NotificationUtils::kEveningReminderId, evening.title, evening.desc,
                                nextDaily(evening.time), NotificationRepeat::daily);
    storage->setMorningEvening();
}

void Initiator::rebuildPendingNotifications() {
    Log::w(QStringLiteral("the pending notifications could not be read; planning them again from the records"));
    int events = 0;
    int schedules = 0;
    int reminders = 0;
    // Readers only: a record that cannot be read is logged and left out.
    if (TarnvelManager::database()) {
        events = TaskListManager::instance().planAllReminders();
        for (const Schedule& schedule : ScheduleManager::instance().readSchedulesFromLocal()) {
            ScheduleManager::updateNotification(schedule);
            ++schedules;
        }
    } else {
        Log::e(QStringLiteral("the database is not open; the events' and schedules' notifications stay unplanned"));
    }
    if (auto* storage = Get::find<StorageController>()) {
        const auto profile = storage->profile();
        if (!profile->reminds.isEmpty()) {
            const std::pair<qint64, ProfileModel::Reminder> both[] = {
                {NotificationUtils::kMorningReminderId, profile->reminds.first()},
                {NotificationUtils::kEveningReminderId, profile->reminds.last()}};
            for (const auto& [id, reminder] : both) {
                if (!reminder.status) continue;
                NotificationUtils::schedule(id, reminder.title, reminder.desc, nextDaily(reminder.time),
                                            NotificationRepeat::daily);
                ++reminders;
            }
        }
    } else {
        Log::e(QStringLiteral("no settings store; the morning and evening reminders stay unplanned"));
    }
    Log::i(QStringLiteral("notifications planned again from %1 event(s), %2 schedule(s) and %3 reminder(s); %4 pending")
               .arg(events)
               .arg(schedules)
               .arg(reminders)
               .arg(NotificationUtils::checkPendingNotificationRequests().size()));
}
