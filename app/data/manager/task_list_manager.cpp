/*
 * Keeps the task store and its side effects in step: each change is written in a write transaction
 * first, and only a successful write goes on to reload the board, reschedule or cancel the event's
 * reminder and send the change to the server. A reminder is keyed by an id taken from the event's
 * creation time, so a new event's creation time is moved forward until that id is free. Creating
 * on the server runs as a coroutine; its answer swaps the local id for the server's in the store
 * and in the focus periods that point at the event. Push and pull go through RecordSync with a
 * task Kind built here, and each reloads the board afterwards.
 */
#include "data/manager/task_list_manager.h"

#include <set>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/record_owners.h"
#include "data/manager/record_sync.h"
#include "data/manager/task_event_cache.h"
#include "data/manager/task_queries.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Seconds before the start at which each reminder rings, by its index.
constexpr qint64 kReminderOffsetSeconds[] = {0, 0, 300, 600, 900, 1800, 3600, 7200, 86400, 172800, 604800};

// Reads "createdTime" as int64, uint64 or double (fraction cut by the cast) and maps it through
// taskReminderId, as updateNotification does with an event's creation time; an absent field or any
// other type gives nullopt.
std::optional<qint64> recordCreatedSecond(const json::value& record) {
    const json::value* created = docdb::Filter::field(record, "createdTime");
    if (!created) return std::nullopt;
    if (created->is_int64()) return NotificationUtils::taskReminderId(created->as_int64());
    if (created->is_uint64()) return NotificationUtils::taskReminderId(qint64(created->as_uint64()));
    if (created->is_double()) return NotificationUtils::taskReminderId(qint64(created->as_double()));
    return std::nullopt;
}

// One built-in sample event: its fixed object id, the translation key of its name and its
// quadrant.
struct SampleTask {
    const char* objectId;
    const char* nameKey;
    TaskLevel level;
};

// Order matters: createSampleTasks spaces the creation times by index and gives extra fields to
// indices 4, 5 and 6.
constexpr SampleTask kSampleTasks[] = {
    {"00001", "sample_001", TaskLevel::IMP_UGT},    {"00002", "sample_002", TaskLevel::IMP_NO_UGT},
    {"00003", "sample_003", TaskLevel::UGT_NO_IMP}, {"00004", "sample_004", TaskLevel::NO_IMP_NO_UGT},
    {"00005", "sample_005", TaskLevel::IMP_NO_UGT}, {"00006", "sample_006", TaskLevel::UGT_NO_IMP},
    {"00007", "sample_007", TaskLevel::IMP_UGT},    {"00008", "sample_008", TaskLevel::IMP_UGT},
    {"00009", "sample_009", TaskLevel::IMP_UGT},    {"00000", "sample_000", TaskLevel::IMP_UGT},
    {"0000A", "sample_00A", TaskLevel::IMP_UGT},
};

// A linear scan over the eleven sample ids; keepOnPull uses it so that pulls keep the sample
// events on this device.
bool isSampleId(std::string_view objectId) {
    for (const SampleTask& sample : kSampleTasks) {
        if (objectId == sample.objectId) return true;
    }
    return false;
}

}  // namespace

// The manager works on the task store of the database its base opens.
TaskListManager::TaskListManager() : TarnvelBase(TarnvelManager::kTaskStore) {}

TaskListManager& TaskListManager::instance() { return Get::require<TaskListManager>(); }

// ---- writes ----------------------------------------------------------------------

std::optional<Task> TaskListManager::createTask(Task task, bool onlyLocal) {
    // Kept before anything else, because sendCreate needs the id under which the record is stored
    // locally to find it again once the server answers.
    const QString localId = task.objectId();
    // Done before conversion, so the stored record already carries the moved creation time and its
    // reminder id matches what updateNotification schedules.
    takeFreeCreationSecond(task);
    const StoreWrite added = writeTransaction(*database, QStringLiteral("Task create"), [&] {
        RecordOwners::add(store, TaskStoreConversion::convertParseObjectToTarnvel(task), CurrentUser::objectId());
    });
    // On a failed write nothing is reloaded, scheduled or sent.
    if (!added) return std::nullopt;
    reloadBoard();
    updateNotification(task);
    // onlyLocal keeps the event off the server, as the sample events are.
    if (!onlyLocal) sendCreate(task, localId);
    // The returned copy carries any moved creation time.
    return task;
}

StoreWrite TaskListManager::updateTask(Task task, bool refresh) {
    task.setUpdatedTime(timebase::Clock::instance().now());
    std::optional<Task> before;
    // `before` receives the event as it was stored, so sendUpdate can send only the fields that
    // changed.
    if (StoreWrite written = replaceRecord(task, &before); !written) return written;
    sendUpdate(task, std::move(before));
    // With refresh off the caller reloads the board itself; the reminder is still brought up to
    // date.
    if (refresh) reloadBoard();
    updateNotification(task);
    return StoreWrite::done();
}

// Moves events on the board in one transaction, writing only level, sortIndex and updateTime
// (milliseconds) into each record.
StoreWrite TaskListManager::placeTasks(const QList<BoardPlace>& places) {
    // An empty list opens no transaction.
    if (places.isEmpty()) return StoreWrite::done();
    const qint64 now = timebase::Clock::instance().nowMs();
    // Read once, so that when sending, `before` gets one element for each key pushed to `touched`
    // and the two stay aligned by index.
    const bool sending = isSendingToServer();
    // The records whose level changed, and those to send with the event as
    // it was (so only the changed fields go).
    std::vector<docdb::RecordKey> replanned, touched;
    std::vector<std::optional<Task>> before;
    const StoreWrite placed = writeTransaction(*database, QStringLiteral("Task places"), [&]() -> StoreWrite {
        for (const BoardPlace& place : places) {
            const auto keys = keysOf(place.objectId);
            // One unknown id makes the whole body report missing; the caller then returns it
            // without sending or rescheduling anything.
            if (keys.empty()) return StoreWrite::missing(QStringLiteral("no local task ") + place.objectId);
            for (const auto& key : keys) {
                const json::value* old = store.peek(key);
                const json::value* level = old ? docdb::Filter::field(*old, "level") : nullptr;
                // An absent or non-integer stored level counts as a change.
                const auto was = level ? jsonutil::exactInteger(*level) : std::nullopt;
                // Only a level change reschedules: the reminder's title is the level text.
                if (!was || *was != toIndex(place.level)) replanned.push_back(key);
                if (sending)
                    before.push_back(
                        old && old->is_object()
                            ? std::optional<Task>(TaskStoreConversion::convertTarnvelToParseObject(old->get_object()))
                            : std::nullopt);
                store.update(
                    key,
                    json::object{{"level", toIndex(place.level)}, {"sortIndex", place.sortIndex}, {"updateTime", now}});
                touched.push_back(key);
            }
        }
        return StoreWrite::done();
    });
    if (!placed) return placed;
    // Reads each record back as it stands after the commit, so the sent and scheduled events
    // include the new place.
    const auto stored = [this](const docdb::RecordKey& key) -> std::optional<Task> {
        const json::value* value = store.peek(key);
        const auto task = value ? TaskEventCache::read(key, *value) : nullptr;
        if (!task) return std::nullopt;
        return *task;
    };
    if (sending) {
        // touched[i] pairs with before[i] because both were pushed together while sending.
        for (std::size_t i = 0; i < touched.size(); ++i)
            if (const auto task = stored(touched[i])) sendUpdate(*task, std::move(before[i]));
    }
    // The batch is held for the whole loop, so all reschedules go out together.
    const NotificationUtils::Batch batch;
    for (const auto& key : replanned)
        if (const auto task = stored(key)) updateNotification(*task);
    return StoreWrite::done();
}

// Soft delete: the record stays, marked deleted (the recycle bin), and its reminder is cancelled.
StoreWrite TaskListManager::deleteTask(Task task) {
    task.setDeleted(true);
    task.setUpdatedTime(timebase::Clock::instance().now());
    std::optional<Task> before;
    if (StoreWrite written = replaceRecord(task, &before); !written) return written;
    sendUpdate(task, std::move(before));
    reloadBoard();
    cancelNotification(task);
    return StoreWrite::done();
}

// Undoes deleteTask: the record is marked not deleted again, and its reminder is set up anew if it
// still wants one.
StoreWrite TaskListManager::restoreTask(Task task) {
    task.setDeleted(false);
    task.setUpdatedTime(timebase::Clock::instance().now());
    std::optional<Task> before;
    if (StoreWrite written = replaceRecord(task, &before); !written) return written;
    sendUpdate(task, std::move(before));
    reloadBoard();
    updateNotification(task);
    return StoreWrite::done();
}

// Removes every record stored under the event's id outright; unlike deleteTask it does not reload
// the board.
StoreWrite TaskListManager::deleteTask2(Task task) {
    const StoreWrite removed = writeTransaction(*database, QStringLiteral("Task delete"), [&]() -> StoreWrite {
        const auto keys = keysOf(task.objectId());
        if (keys.empty()) return StoreWrite::missing(QStringLiteral("no local task to delete: ") + task.objectId());
        for (const auto& key : keys) store.remove(key);
        return StoreWrite::done();
    });
    if (!removed) return removed;
    sendDelete(task);
    cancelNotification(task);
    return StoreWrite::done();
}

// The ids are gathered before the store is cleared, since nothing is left to read afterwards.
StoreWrite TaskListManager::deleteLocalAll() {
    // The reminders of removed events would ring for events that no longer
    // exist, so they go with them.
    std::set<qint64> ids;
    for (const auto& record : store.find()) {
        if (auto id = recordCreatedSecond(record.value)) ids.insert(*id);
    }
    const StoreWrite result = clearStore(store, QStringLiteral("task list"));
    // When the clear fails, no reminder is cancelled.
    if (!result) return result;
    const NotificationUtils::Batch batch;
    for (qint64 id : ids) NotificationUtils::cancelNotification(id);
    return result;
}

// Runs once per settings store: the flag is set before any event is created, so a run that stops
// early is not repeated.
void TaskListManager::createSampleTasks() {
    auto* storage = Get::find<StorageController>();
    if (!storage) {
        Log::e(QStringLiteral("Sample tasks need the settings store"));
        return;
    }
    if (storage->isCreatedSampleTask()) return;
    storage->setCreatedSampleTask();

    // One second apart, ending now, so each keeps a reminder id of its own.
    const QDateTime now = timebase::Clock::instance().now();
    const int count = int(std::size(kSampleTasks));
    for (int i = 0; i < count; ++i) {
        const SampleTask& sample = kSampleTasks[i];
        // With 11 samples, index 0 is created at now − 10 s and index 10 at now.
        const QDateTime created = now.addSecs(i - (count - 1));
        TaskInit init;
        init.objectId = QString::fromLatin1(sample.objectId);
        init.name = TranslationService::tr(sample.nameKey);
        init.createdTime = created;
        init.updatedTime = created;
        // Index 4 repeats daily; index 5 starts ten minutes after its creation with a reminder
        // five minutes earlier; index 6 gets a tag.
        if (i == 4) init.repeatRule = QStringLiteral("FREQ=DAILY;INTERVAL=1");
        if (i == 5) {
            init.startTime = created.addSecs(600);
            init.reminder = TaskReminder::BEFORE_MIN5;
        }
        if (i == 6) init.tags = QStringList{QString::fromUtf8("工作")};
        // A store that refused one (logged) would refuse the rest as well.
        if (!createTask(Task::init(sample.level, init), true)) return;
    }
}

// ---- reminders -------------------------------------------------------------------

std::optional<QDateTime> TaskListManager::reminderTime(const Task& task) {
    // Index 0 means no reminder, and an index past the table means none as well. For index 2 and a
    // start of 10:00, the reminder rings at 09:55; index 1 rings at the start itself.
    const int index = toIndex(task.reminder());
    if (index <= 0 || index >= int(std::size(kReminderOffsetSeconds))) return std::nullopt;
    const auto start = task.startTime();
    // Without a start time there is nothing to count back from.
    if (!start) return std::nullopt;
    return start->addSecs(-kReminderOffsetSeconds[index]);
}

void TaskListManager::updateNotification(const Task& task) {
    const auto created = task.createdTime();
    if (!created) {
        Log::w(QStringList{QStringLiteral("Task without creation time has no reminder"), task.objectId()});
        return;
    }
    const qint64 id = NotificationUtils::taskReminderId(created->toMSecsSinceEpoch());
    // An existing reminder is cancelled, so an event that was changed no longer rings.
    if (!wantsReminder(task)) {
        NotificationUtils::cancelNotification(id);
        return;
    }
    // wantsReminder already required reminderTime to have a value, so the dereference holds.
    NotificationUtils::schedule(id, task.levelText(), task.name(), *reminderTime(task));
}

bool TaskListManager::wantsReminder(const Task& task) {
    // An event in the recycle bin, or already done, does not ring.
    const auto start = task.startTime();
    // A repeating event is judged done or not at its start moment.
    return reminderTime(task) && !task.deleted() && !(start && task.isCompletedAt(*start));
}

// Matches the pending reminders to the store: it schedules each wanted reminder still ahead,
// cancels pending task reminders no event wants, and returns the number scheduled.
int TaskListManager::planAllReminders() {
    // Returns 0 before notifications are started.
    if (!NotificationUtils::isStarted()) return 0;
    const qint64 now = timebase::Clock::instance().nowMs();
    // The reminder ids of the events that should ring, ahead or not.
    std::set<qint64> wanted;
    int planned = 0;
    const NotificationUtils::Batch batch;
    store.forEach([&](const docdb::RecordKey& key, const json::value& value) {
        // Most events have no reminder: those are not decoded.
        const json::value* reminder = docdb::Filter::field(value, "reminder");
        // A cheap check on the raw record (reminder a number of at least 1) comes before any
        // decoding.
        if (!value.is_object() || !reminder || !reminder->is_number() || reminder->to_number<double>() < 1) return;
        const auto read = TaskEventCache::read(key, value);
        if (!read) return;
        const Task& task = *read;
        const auto created = task.createdTime();
        if (!created || !wantsReminder(task)) return;
        const qint64 id = NotificationUtils::taskReminderId(created->toMSecsSinceEpoch());
        wanted.insert(id);
        // A reminder past by more than a second stays in `wanted`, so it is not cancelled below,
        // but it is not scheduled. Example: reminder at 09:55:00.000 and now 09:55:01.500 gives
        // 09:55:01.000 < now, so it is skipped.
        if (reminderTime(task)->toMSecsSinceEpoch() + 1000 < now) return;
        NotificationUtils::schedule(id, task.levelText(), task.name(), *reminderTime(task));
        ++planned;
    });
    int cancelled = 0;
    for (const auto& pending : NotificationUtils::checkPendingNotificationRequests()) {
        // Ids that are not task reminder ids are left alone.
        if (!NotificationUtils::isTaskReminderId(pending.id) || wanted.count(pending.id)) continue;
        NotificationUtils::cancelNotification(pending.id);
        ++cancelled;
    }
    Log::i(
        QStringLiteral("event reminders matched to the store: %1 planned, %2 cancelled").arg(planned).arg(cancelled));
    return planned;
}

// Counts the rows of today's list with done events hidden.
int TaskListManager::openTodayCount() const {
    TaskConfig config;
    config.hideDoneTasks = true;
    return int(TaskQueries(store).readListEventsFromLocal(QString::fromLatin1(TaskQueries::kToday), config).size());
}

// An event without a creation time has no reminder id, so nothing is cancelled.
void TaskListManager::cancelNotification(const Task& task) {
    if (const auto created = task.createdTime())
        NotificationUtils::cancelNotification(NotificationUtils::taskReminderId(created->toMSecsSinceEpoch()));
}

// ---- local store helpers -----------------------------------------------------------

std::vector<docdb::RecordKey> TaskListManager::keysOf(const QString& objectId) const {
    return RecordSync::keysOf(store, objectId);
}

// Writes the whole converted event under every key of its id; `before` is filled from the first
// stored object only.
StoreWrite TaskListManager::replaceRecord(const Task& task, std::optional<Task>* before) {
    json::object record = TaskStoreConversion::convertParseObjectToTarnvel(task);
    return writeTransaction(*database, QStringLiteral("Task update"), [&]() -> StoreWrite {
        const auto keys = keysOf(task.objectId());
        if (keys.empty()) return StoreWrite::missing(QStringLiteral("no local task to update: ") + task.objectId());
        for (const auto& key : keys) {
            json::object next = record;
            // The event in hand does not carry the server's own times;
            // keep the stored ones.
            if (const json::value* old = store.peek(key); old && old->is_object()) {
                if (before && !*before) *before = TaskStoreConversion::convertTarnvelToParseObject(old->as_object());
                // Example: stored "createdAt" is a date and the new record's is null, so the
                // stored date is kept; a non-null new value wins.
                for (const char* serverKey : {"createdAt", "updatedAt"}) {
                    const json::value* was = old->as_object().if_contains(serverKey);
                    json::value* now = next.if_contains(serverKey);
                    if (was && !was->is_null() && now && now->is_null()) *now = *was;
                }
            }
            // put replaces the whole record, unlike the partial update in placeTasks.
            store.put(key, std::move(next));
        }
        return StoreWrite::done();
    });
}

// Moves the creation time forward one second at a time until its reminder id is used by no indexed
// record.
void TaskListManager::takeFreeCreationSecond(Task& task) const {
    const auto created = task.createdTime();
    if (!created) return;
    // Only the seconds from the event's own on can be in its way. The
    // queries' index holds every record's creation time, so no record is
    // read again.
    const qint64 from = NotificationUtils::taskReminderId(created->toMSecsSinceEpoch());
    std::set<qint64> taken;
    // The cache's entries hold each record's creation number, so no record is decoded here. Only
    // ids at or after `from` are gathered, since the time only moves forward.
    for (const auto& entry : TaskEventCache::of(store)->entries()) {
        if (!entry.created) continue;
        if (const qint64 second = NotificationUtils::taskReminderId(*entry.created); second >= from)
            taken.insert(second);
    }
    QDateTime moved = *created;
    while (taken.count(NotificationUtils::taskReminderId(moved.toMSecsSinceEpoch()))) moved = moved.addSecs(1);
    // The creation time is only set when it actually moved.
    if (moved != *created) task.setCreatedTime(moved);
}

// The board is reloaded only when a reloader is set, but eventsChanged is emitted in either case.
void TaskListManager::reloadBoard() {
    if (reloader_) reloader_->loadFourQuadrantList();
    emit eventsChanged();
}

// ---- server ------------------------------------------------------------------------------

std::shared_ptr<parse::ParseClient> TaskListManager::activeClient() const { return RecordSync::activeClient(client_); }

bool TaskListManager::isSendingToServer() const { return activeClient() != nullptr; }

void TaskListManager::sendCreate(const Task& task, const QString& localId) {
    if (!isSendingToServer()) return;
    json::object sent = RecordSync::contentOf(TaskStoreConversion::convertParseObjectToTarnvel(task));
    // The copy is sent with an empty id; localId travels alongside it to find the record again.
    Task copy = task;
    // The server gives the id.
    copy.setObjectId(QString());
    createOnServer(activeClient(), std::move(copy), localId, std::move(sent), QPointer<TaskListManager>(this));
}

void TaskListManager::sendUpdate(const Task& task, std::optional<Task> before) {
    // A record the server has not confirmed yet is sent whole by its create
    // (or the next push), so there is nothing to update there.
    if (!isSendingToServer() || task.objectId().isEmpty() || task.hasLocalId()) return;
    RecordSync::sendUpdate(activeClient(), task, QStringLiteral("task ") + task.objectId(), std::move(before));
}

void TaskListManager::sendDelete(const Task& task) {
    if (!isSendingToServer() || task.objectId().isEmpty() || task.hasLocalId()) return;
    RecordSync::sendDelete(activeClient(), parse::ParseObject(task.className(), task.objectId()),
                           QStringLiteral("task ") + task.objectId());
}

QCoro::Task<> TaskListManager::createOnServer(std::shared_ptr<parse::ParseClient> client, Task task, QString localId,
                                              json::object sent, QPointer<TaskListManager> manager) {
    // Captured before the await, to tell afterwards whether the signed-in user changed in the
    // meantime.
    const quint64 generation = CurrentUser::generation();
    if (auto acl = CurrentUser::acl()) task.setAcl(*acl);
    // Every field is marked dirty, so the save sends the event whole.
    task.markAllDirty();
    auto answer = co_await client->save(std::move(task));
    if (!answer) {
        Log::e(QStringList{QStringLiteral("Task create on the server failed"), answer.errorMessage()});
        co_return;
    }
    // The QPointer is null when the manager was destroyed during the await.
    if (!manager) co_return;
    // An answer for the user who was signed in before says nothing about the
    // records of the one signed in now (their stores were emptied and
    // filled again); the object stays on the server for its owner.
    if (CurrentUser::generation() != generation) {
        Log::w(QStringList{QStringLiteral("Task create answered after the signed-in user changed; answer dropped"),
                           localId});
        co_return;
    }
    // `sent` lets takeServerCopy tell apart local changes made while the request was pending.
    manager->takeServerCopy(answer.result(), localId, sent);
}

void TaskListManager::takeServerCopy(const Task& answered, const QString& localId, const json::object& sent) {
    const auto client = activeClient();
    // Local changes made meanwhile stay; they go to the server as an update.
    RecordSync::ServerCopy taken = RecordSync::takeServerCopy(
        *database, store, localId, TaskStoreConversion::convertParseObjectToTarnvel(answered), sent, false,
        [client](const QString& local, const QString& server) { return repointFocusPeriods(local, server, client); });
    switch (taken.outcome) {
    case RecordSync::ServerCopy::Outcome::Malformed:
        Log::e(QStringList{QStringLiteral("Task create answered without an object id; the task stays local"), localId});
        return;
    case RecordSync::ServerCopy::Outcome::Failed:
        Log::e(QStringList{QStringLiteral("Taking the server's task id failed"), taken.error});
        return;
    case RecordSync::ServerCopy::Outcome::Taken:
        // A push took this server object over already.
        return;
    case RecordSync::ServerCopy::Outcome::Gone:
        Log::w(QStringList{QStringLiteral("Created task is gone locally; deleting it on the server"), localId});
        sendDelete(answered);
        return;
    case RecordSync::ServerCopy::Outcome::Stored:
    case RecordSync::ServerCopy::Outcome::Changed: break;
    }
    // afterCommit, when set, runs only once the outcome is Stored or Changed.
    if (taken.afterCommit) taken.afterCommit();
    // Changed means local edits came in meanwhile; the kept record goes to the server as an
    // update.
    if (taken.outcome == RecordSync::ServerCopy::Outcome::Changed)
        sendUpdate(TaskStoreConversion::convertTarnvelToParseObject(taken.kept));
    reloadBoard();
}

// ---- synchronisation -------------------------------------------------------------------

namespace {

// Describes the task store to RecordSync: how to read, reset, write and accept records, which to
// keep on a pull, and what to do when an id changes.
RecordSync::Kind<Task> taskKind(std::shared_ptr<parse::ParseClient> client) {
    RecordSync::Kind<Task> kind;
    kind.storeName = TarnvelManager::kTaskStore;
    kind.label = "task";
    kind.read = [](const json::object& record) -> std::optional<Task> {
        return TaskStoreConversion::convertTarnvelToParseObject(record);
    };
    kind.reset = [](const Task& task) { return Task::reset(task); };
    kind.write = [](const parse::ParseObject& object) {
        return TaskStoreConversion::convertParseObjectToTarnvel(object);
    };
    kind.accept = [](const parse::ParseObject& object) -> std::optional<json::object> {
        // Fields of the older layout are dropped, a record without a level is refused, and the
        // rest is normalised through Task::fromJson and back to the stored form.
        json::object fields = object.toJson();
        // Fields of an older record layout.
        for (const char* old : {"isRemind", "repeat", "status"}) fields.erase(old);
        const json::value* level = fields.if_contains("level");
        if (!level || level->is_null()) {
            // Skipped, not deleted: it may be another version's record.
            Log::w(QStringList{QStringLiteral("Pulled task without \"level\" skipped"), object.objectId()});
            return std::nullopt;
        }
        return TaskStoreConversion::convertParseObjectToTarnvel(Task::fromJson(fields));
    };
    // The sample events stay on this device, and so do records without an id.
    kind.keepOnPull = [](const json::object& record) {
        const json::value* id = record.if_contains("objectId");
        // A record without a string id, or with an empty one, is kept.
        if (!id || !id->is_string() || id->get_string().empty()) return true;
        return isSampleId(std::string_view(id->get_string()));
    };
    kind.idChanged = [client](const QString& localId, const QString& serverId) {
        return TaskListManager::repointFocusPeriods(localId, serverId, client);
    };
    return kind;
}

}  // namespace

// The board shows the events: the process-wide manager's board reloads once
// the step is done (no manager is built for it).
QCoro::Task<bool> TaskListManager::reloadingBoardAfter(QCoro::Task<bool> step) {
    // The step's result is passed through unchanged.
    const bool ok = co_await step;
    if (Get::isBuilt<TaskListManager>()) Get::find<TaskListManager>()->reloadBoard();
    co_return ok;
}

QCoro::Task<bool> TaskListManager::syncDataFromLocalToServer() {
    auto client = activeClient();
    return reloadingBoardAfter(RecordSync::push(taskKind(client), client));
}

QCoro::Task<bool> TaskListManager::syncDataFromServerToLocal() {
    auto client = activeClient();
    return reloadingBoardAfter(RecordSync::pull(taskKind(client), client));
}

// Rewrites every focus period whose "task" is localId to point at serverId, and collects those
// already known to the server. It returns a function that sends their updates later, or an empty
// function when there are none or there is no client.
std::function<void()> TaskListManager::repointFocusPeriods(const QString& localId, const QString& serverId,
                                                           std::shared_ptr<parse::ParseClient> client) {
    docdb::Store tomatoes = TarnvelManager::store(TarnvelManager::kTomatoStore);
    QStringList onServer;
    for (const auto& key : tomatoes.keysWhere("task", localId.toStdString())) {
        auto value = tomatoes.get(key);
        if (!value || !value->is_object()) continue;
        json::object record = value->get_object();
        record["task"] = RecordSync::idValue(serverId);
        const QString id = RecordSync::idOf(record);
        if (!id.isEmpty() && !LocalObjectId::isLocal(id)) onServer.append(id);
        tomatoes.put(key, std::move(record));
    }
    if (onServer.isEmpty() || !client) return {};
    return [onServer, client] {
        // The records are looked up again when the function runs, since they may have changed by
        // then; missing or non-object ones are skipped.
        docdb::Store store = TarnvelManager::store(TarnvelManager::kTomatoStore);
        for (const QString& id : onServer) {
            const auto keys = RecordSync::keysOf(store, id);
            const json::value* found = keys.empty() ? nullptr : store.peek(keys.front());
            if (!found || !found->is_object()) continue;
            if (auto tomato = TomatoManager::convertTarnvelToParseObject(found->get_object()))
                RecordSync::sendUpdate(client, std::move(*tomato), QStringLiteral("tomato ") + id);
        }
    };
}
