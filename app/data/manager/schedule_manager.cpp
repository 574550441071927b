/*
 * Keeps the user's schedules in the local document store, keeps their notification plan in step
 * with them, and mirrors them to the server. A create goes to the server first when a client is
 * active; if that fails, the record is stored with its "local_" id. Updates and deletes change the
 * store in one transaction first and only then reach the server through RecordSync, and records
 * still holding a "local_" id are left for the next push. Push and pull are RecordSync's own,
 * driven by scheduleKind. Its idChanged fills replacedIds_, so that currentId can send updates and
 * deletes made on a stale copy to the record's server id. Each weekday owns a block of 1000
 * notification ids, which updateNotification empties and then fills again.
 */
#include "data/manager/schedule_manager.h"

#include <QHash>
#include <QSet>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/record_owners.h"
#include "data/manager/record_sync.h"
#include "data/manager/store_values.h"
#include "data/models/current_user.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Ids of one weekday's block: room for a thousand entries.
constexpr int kBlockSize = 1000;

// A filter matching the stored records whose "objectId" text equals `objectId`; update and delete
// find their record with it.
docdb::Finder sameId(const QString& objectId) {
    return {docdb::Filter::equals("objectId", jsonutil::toJsonString(objectId)), {}, 0, 0};
}

// Formats a failed save's code, message and HTTP status for the create's log line.
QString failureText(const parse::ParseError& e) {
    return QStringLiteral("{code: %1, message: %2, status: %3}").arg(e.code).arg(e.message).arg(e.httpStatus);
}

// Short weekday names by index modulo 7 (Sunday first).
const char* const kDayKeys[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

}  // namespace

ScheduleManager& ScheduleManager::instance() { return Get::require<ScheduleManager>(); }

// Maps an id that a push replaced to its server id. Ids never replaced, and every id when no
// manager is registered, come back as given. For example, after a push turns "local_x" into "abc",
// currentId("local_x") answers "abc".
QString ScheduleManager::currentId(const QString& objectId) {
    const ScheduleManager* shared = Get::find<ScheduleManager>();
    return shared ? shared->replacedIds_.value(objectId, objectId) : objectId;
}

// Runs as the after-commit work that scheduleKind's idChanged returns, so the mapping appears only
// once the server id is stored. Equal ids are not recorded.
void ScheduleManager::scheduleIdReplaced(const QString& localId, const QString& serverId) {
    if (localId == serverId) return;
    // Without a shared manager nobody follows the schedules' ids.
    if (auto* shared = Get::find<ScheduleManager>()) shared->replacedIds_.insert(localId, serverId);
}

ScheduleManager::ScheduleManager() : TarnvelBase(TarnvelManager::kScheduleStore) {}

// Records that are not objects, or that convertTarnvelToParseObject cannot read, are left out; the
// reader logs its own failures.
QList<Schedule> ScheduleManager::readSchedulesFromLocal() const {
    QList<Schedule> out;
    for (const auto& record : store.find()) {
        if (!record.value.is_object()) {
            Log::e(QStringLiteral("ScheduleManager: a stored schedule is not an object; skipped"));
            continue;
        }
        if (auto s = convertTarnvelToParseObject(record.value.get_object())) out.append(std::move(*s));
    }
    return out;
}

// A single stored schedule counts as today's whatever its weekday. With several, the first one
// whose weekday index equals QDate::dayOfWeek (Monday 1 to Sunday 7) is chosen, and nothing is
// returned when none matches.
std::optional<Schedule> ScheduleManager::readTodayScheduleFromLocal() const {
    const QList<Schedule> all = readSchedulesFromLocal();
    if (all.isEmpty()) return std::nullopt;
    if (all.size() == 1) return all.first();
    const int today = timebase::Clock::instance().now().date().dayOfWeek();
    for (const auto& s : all) {
        if (toIndex(s.weekly()) == today) return s;
    }
    return std::nullopt;
}

QCoro::Task<StoreWrite> ScheduleManager::createSchedule(Schedule schedule) {
    // Held by value: the manager may be gone when the server answers (tests).
    docdb::Store local = store;
    std::shared_ptr<docdb::Database> db = database;
    // The claim lives until the coroutine ends, after the write below. Until then, no other create
    // can take this creation time while the server's answer is awaited.
    const auto claim = RecordSync::takeFreeCreatedTime(local, schedule);
    // Made under this user, whoever is signed in when the server answers.
    const auto owner = CurrentUser::objectId();
    const auto client = RecordSync::activeClient(client_);
    json::object record;
    if (client) {
        Schedule toSend = schedule;
        toSend.setObjectId(QString());  // the "local_" id is ours: the server gives its own
        RecordSync::giveUserAcl(toSend);
        toSend.markAllDirty();
        auto answer = co_await client->save(std::move(toSend));
        if (answer) {
            record = convertParseObjectToTarnvel(answer.result());
        } else {
            Log::e(QStringLiteral("create save failure = %1").arg(failureText(answer.error())));
        }
    }
    // The record is still empty when there is no client, when the save failed, or when the answer
    // was not a schedule. The schedule is then stored as it is, with its "local_" id, and a later
    // push creates it on the server.
    if (record.empty()) record = convertParseObjectToTarnvel(schedule);
    const StoreWrite written = writeTransaction(*db, QStringLiteral("create of schedule ") + schedule.objectId(),
                                                [&] { RecordOwners::add(local, std::move(record), owner); });
    if (written) updateNotification(schedule);
    co_return written;
}

// Fills `before` with the record as stored before this change, so that sendUpdate sends only the
// fields that differ. When no record matches the id, Missing is reported and nothing is written.
StoreWrite ScheduleManager::updateLocally(Schedule& schedule, std::optional<Schedule>& before) {
    // A copy made before a push gave the record the server's id.
    schedule.setObjectId(currentId(schedule.objectId()));
    schedule.setUpdatedTime(timebase::Clock::instance().now());
    // Read outside the transaction, so `before` is the stored state that the update below
    // replaces.
    before = RecordSync::stored<Schedule>(store, schedule.objectId(), &convertTarnvelToParseObject);
    const QString what = QStringLiteral("update of schedule ") + schedule.objectId();
    return writeTransaction(*database, what, [&] {
        if (store.update(sameId(schedule.objectId()), convertParseObjectToTarnvel(schedule)) == 0)
            return StoreWrite::missing(QStringLiteral("no such schedule is stored; nothing is written"));
        return StoreWrite::done();
    });
}

// Notifications are planned again even when nothing is sent, so a signed-out user or a "local_"
// record still gets its reminders.
QCoro::Task<> ScheduleManager::sendUpdated(Schedule schedule, std::optional<Schedule> before) {
    const auto client = RecordSync::activeClient(client_);
    // A "local_" record is not on the server yet; the next push creates it.
    // A failed update stays queued for the next synchronisation.
    if (client && !schedule.hasLocalId())
        co_await RecordSync::sendUpdate(client, schedule, QStringLiteral("schedule ") + schedule.objectId(),
                                        std::move(before));
    updateNotification(schedule);
}

// The server update follows only a successful local write or a Missing one; any other store
// failure leaves both the store and the server untouched.
QCoro::Task<StoreWrite> ScheduleManager::updateSchedule(Schedule schedule) {
    std::optional<Schedule> before;
    const StoreWrite written = updateLocally(schedule, before);
    // A schedule not stored here may still be the server's (it is sent,
    // and its notifications planned); one the store refused stays as it was.
    if (written || written.failure() == StoreWrite::Failure::Missing)
        co_await sendUpdated(std::move(schedule), std::move(before));
    co_return written;
}

// The id goes through currentId before removal, so a copy taken before a push still removes the
// server's record. The weekday's reminders are cancelled and the server delete is sent only after
// the local removal succeeds.
QCoro::Task<StoreWrite> ScheduleManager::deleteSchedule(Schedule schedule) {
    const auto client = RecordSync::activeClient(client_);
    schedule.setObjectId(currentId(schedule.objectId()));
    const StoreWrite removed = writeTransaction(*database, QStringLiteral("delete of schedule ") + schedule.objectId(),
                                                [&] { store.remove(sameId(schedule.objectId())); });
    // Still stored: it keeps ringing, and the server keeps it too.
    if (!removed) co_return removed;
    cancelWeekdayBlock(toIndex(schedule.weekly()));
    if (client && !schedule.hasLocalId())
        co_await RecordSync::sendDelete(client, parse::ParseObject(schedule.className(), schedule.objectId()),
                                        QStringLiteral("schedule ") + schedule.objectId());
    co_return removed;
}

// Cancels the pending ids from scheduleItemId(weekdayIndex, 0) up to that id plus 999. Ids that
// are not pending are not touched.
void ScheduleManager::cancelWeekdayBlock(int weekdayIndex) {
    const qint64 first = NotificationUtils::scheduleItemId(weekdayIndex, 0);
    const qint64 last = first + kBlockSize - 1;
    // Only what is pending: the block is a thousand ids wide.
    for (const auto& pending : NotificationUtils::checkPendingNotificationRequests()) {
        if (pending.id >= first && pending.id <= last) NotificationUtils::cancelNotification(pending.id);
    }
}

// The weekday's block is always emptied first, so turning `notice` off leaves the weekday with no
// reminders. Only the first 1000 items are planned, because a block holds no more ids than that.
void ScheduleManager::updateNotification(const Schedule& schedule) {
    const int w = toIndex(schedule.weekly());
    cancelWeekdayBlock(w);
    if (!schedule.notice()) return;

    const QList<ScheduleItem> items = schedule.items();
    const bool everyDay = schedule.weekly() == ScheduleWeekly::NONE;
    const QString title = everyDay ? TranslationService::tr("schedule")
                                   : TranslationService::tr("schedules_week") + TranslationService::tr(kDayKeys[w % 7]);
    const int n = std::min<int>(items.size(), kBlockSize);
    if (items.size() > kBlockSize)
        Log::w(QStringLiteral("ScheduleManager: only the first %1 entries are notified").arg(kBlockSize));
    for (int i = 0; i < n; ++i) {
        const ScheduleItem& item = items[i];
        const qint64 id = NotificationUtils::scheduleItemId(w, i);
        // A schedule without a weekday (NONE) rings every day at the item's next possible time;
        // any other rings weekly on weekday w.
        if (everyDay) {
            NotificationUtils::schedule(id, title, item.content, DateTimeUtils::nextCanNoticeTime(item.startTime),
                                        NotificationRepeat::daily);
        } else {
            NotificationUtils::schedule(id, title, item.content,
                                        DateTimeUtils::nextCanNoticeWeekTime(item.startTime, w),
                                        NotificationRepeat::weekly);
        }
    }
}

// Plans each stored schedule again, then cancels pending ids in the schedule range whose weekday
// block belongs to no stored schedule. Returns 0 without doing anything when notifications have
// not started; otherwise returns the number of schedules.
int ScheduleManager::planAllNotifications() const {
    if (!NotificationUtils::isStarted()) return 0;
    const QList<Schedule> stored = readSchedulesFromLocal();
    QSet<int> weekdays;
    for (const Schedule& schedule : stored) {
        updateNotification(schedule);
        weekdays.insert(toIndex(schedule.weekly()));
    }
    for (const auto& pending : NotificationUtils::checkPendingNotificationRequests()) {
        if (pending.id < NotificationUtils::kScheduleItemFirstId || pending.id > NotificationUtils::kScheduleItemLastId)
            continue;
        // The block is the offset from the range's first id divided by 1000. For example, an
        // offset of 2005 falls in weekday block 2.
        const int weekday = int((pending.id - NotificationUtils::kScheduleItemFirstId) / kBlockSize);
        if (!weekdays.contains(weekday)) NotificationUtils::cancelNotification(pending.id);
    }
    return int(stored.size());
}

StoreWrite ScheduleManager::deleteLocalAll() { return clearStore(store, QStringLiteral("schedule")); }

// Gives an empty object for any other class, which createSchedule treats as having no server copy.
// A missing client-side time falls back to the server's createdAt or updatedAt.
json::object ScheduleManager::convertParseObjectToTarnvel(const parse::ParseObject& object) {
    if (object.className() != QLatin1String(Schedule::kClassName)) return {};
    const auto* typed = dynamic_cast<const Schedule*>(&object);
    const Schedule s = typed ? *typed : Schedule::fromJson(object.toJson());

    json::object r;
    r["objectId"] = jsonutil::toJsonString(s.objectId());
    r["createdAt"] = StoreValues::msOrNull(s.createdAt());
    r["updatedAt"] = StoreValues::msOrNull(s.updatedAt());
    r["note"] = jsonutil::toJsonString(s.note());
    r["createdTime"] = StoreValues::msOrNull(s.createdTime() ? s.createdTime() : s.createdAt());
    r["updateTime"] = StoreValues::msOrNull(s.updatedTime() ? s.updatedTime() : s.updatedAt());
    r["weekly"] = toIndex(s.weekly());
    r["notice"] = s.notice();
    r["items"] = ScheduleItem::listToJson(s.items());
    return r;
}

// The record cannot be read, which is logged and returns nothing, when "weekly" is missing or not
// 0 to 7, a present time is not an integer, "items" is not a list, or an item cannot be read. An
// "objectId", "note" or "notice" of the wrong type is silently ignored.
std::optional<Schedule> ScheduleManager::convertTarnvelToParseObject(const json::object& record) {
    const QString id = StoreValues::idOf(record);
    auto unreadable = [&](const QString& why) {
        Log::e(QStringLiteral("ScheduleManager: schedule %1 cannot be read (%2); skipped").arg(id, why));
        return std::nullopt;
    };

    ScheduleInit opts;
    const auto* weeklyValue = StoreValues::present(record, "weekly");
    const auto weeklyIndex = weeklyValue ? StoreValues::integer(*weeklyValue) : std::nullopt;
    const auto weekly = weeklyIndex ? fromIndex<ScheduleWeekly>(*weeklyIndex) : std::nullopt;
    if (!weekly) return unreadable(QStringLiteral("\"weekly\" is not 0 to 7"));
    opts.weekly = *weekly;

    for (const char* key : {"createdTime", "updateTime"}) {
        const auto* v = StoreValues::present(record, key);
        if (!v) continue;  // absent: now
        const auto ms = StoreValues::integer(*v);
        const QDateTime t = ms ? QDateTime::fromMSecsSinceEpoch(*ms) : QDateTime();
        if (!t.isValid()) return unreadable(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
        (std::string_view(key) == "createdTime" ? opts.createdTime : opts.updatedTime) = t;
    }

    QList<ScheduleItem> items;
    if (const auto* v = StoreValues::present(record, "items")) {
        if (!v->is_array()) return unreadable(QStringLiteral("\"items\" is not a list"));
        for (const auto& entry : v->get_array()) {
            auto item = ScheduleItem::fromJson(entry);
            if (!item) return unreadable(QStringLiteral("an entry lacks its \"startTime\" or \"content\""));
            items.append(std::move(*item));
        }
    }

    if (const auto* v = StoreValues::present(record, "objectId"); v && v->is_string())
        opts.objectId = jsonutil::toQString(v->get_string());
    if (const auto* v = StoreValues::present(record, "note"); v && v->is_string())
        opts.note = jsonutil::toQString(v->get_string());
    if (const auto* v = StoreValues::present(record, "notice"); v && v->is_bool()) opts.notice = v->get_bool();
    return Schedule::init(items, opts);
}

// ---- synchronisation -------------------------------------------------------------------

namespace {

// Without `accept`, a pull reads each object through Schedule::fromJson and then `write`. Without
// `keepOnPull`, only the records that RecordSync itself keeps survive a pull.
RecordSync::Kind<Schedule> scheduleKind() {
    RecordSync::Kind<Schedule> kind;
    kind.storeName = TarnvelManager::kScheduleStore;
    kind.label = "schedule";
    kind.read = [](const json::object& record) { return ScheduleManager::convertTarnvelToParseObject(record); };
    kind.reset = [](const Schedule& s) { return Schedule::reset(s); };
    kind.write = [](const parse::ParseObject& o) { return ScheduleManager::convertParseObjectToTarnvel(o); };
    kind.idChanged = [](const QString& localId, const QString& serverId) -> std::function<void()> {
        return [localId, serverId] { ScheduleManager::scheduleIdReplaced(localId, serverId); };
    };
    return kind;
}

}  // namespace

// activeClient answers null while nobody is signed in; push and pull then send nothing and report
// success.
QCoro::Task<bool> ScheduleManager::syncDataFromLocalToServer() {
    return RecordSync::push(scheduleKind(), RecordSync::activeClient(client_));
}

QCoro::Task<bool> ScheduleManager::syncDataFromServerToLocal() {
    return RecordSync::pull(scheduleKind(), RecordSync::activeClient(client_));
}
