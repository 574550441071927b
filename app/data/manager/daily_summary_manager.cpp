/*
 * Keeps daily summaries in the document store and mirrors them to the backend through RecordSync.
 * Reads turn each stored JSON record into a DailySummary and skip the unreadable ones. create
 * tries the server first and falls back to the store, while update writes the store first and
 * sends afterwards. The two static converters are the only bridge between store records and parse
 * objects, and summaryKind also hands them to RecordSync's push and pull. Every write goes through
 * writeTransaction, whose StoreWrite reports what the store did.
 */
#include "data/manager/daily_summary_manager.h"

#include "data/manager/record_owners.h"
#include "data/manager/record_sync.h"
#include "data/manager/store_values.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/stored_record_fields.h"
#include "data/models/local_object_id.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

DailySummaryManager& DailySummaryManager::instance() { return Get::require<DailySummaryManager>(); }

// The base is bound to the summary store's name, which also names the store in summaryKind.
DailySummaryManager::DailySummaryManager() : TarnvelBase(TarnvelManager::kDailySummaryStore) {}

std::shared_ptr<parse::ParseClient> DailySummaryManager::activeClient() const {
    // RecordSync decides from client_, which may be null, whether anything may be sent.
    return RecordSync::activeClient(client_);
}

QList<DailySummary> DailySummaryManager::readAll(const docdb::Filter& filter) const {
    QList<DailySummary> out;
    // Records that are not objects are logged here; records whose fields fail conversion are
    // dropped, and the converter logs its own reason.
    for (const auto& record : store.find(docdb::Finder{filter, {}, 0, 0})) {
        if (!record.value.is_object()) {
            Log::e(QStringLiteral("Daily summary record %1 is not an object: skipped")
                       .arg(QString::fromStdString(docdb::keyToString(record.key))));
            continue;
        }
        if (auto summary = convertTarnvelToParseObject(record.value.get_object())) out.append(std::move(*summary));
    }
    return out;
}

QList<DailySummary> DailySummaryManager::readFromLocal() const { return readAll({}); }

std::optional<DailySummary> DailySummaryManager::readToday() const {
    // A summary written at the very stroke of midnight belongs to the day it opens.
    const qint64 from = DateTimeUtils::todayZero().toMSecsSinceEpoch();
    const qint64 to = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
    // Records without a numeric createdTime never match. On a day with no daylight-saving change,
    // to is from + 86 400 000.
    const auto today = docdb::Filter::custom([from, to](const json::value& v) {
        const auto* t = docdb::Filter::field(v, "createdTime");
        if (!t || !t->is_number()) return false;
        const double ms = t->to_number<double>();
        return ms >= static_cast<double>(from) && ms < static_cast<double>(to);
    });
    const auto found = readAll(today);
    if (found.isEmpty()) return std::nullopt;
    // When several summaries fall on today, the first in store order is answered.
    return found.first();
}

QCoro::Task<StoreWrite> DailySummaryManager::create(DailySummary summary) {
    // Held by value: the manager may be gone when the server answers.
    docdb::Store local = store;
    std::shared_ptr<docdb::Database> db = database;
    // The claim is a local variable, so it lives until the coroutine ends, across the server round
    // trip.
    const auto claim = RecordSync::takeFreeCreatedTime(local, summary);
    // Made under this user, whoever is signed in when the server answers.
    const auto owner = CurrentUser::objectId();
    std::optional<json::object> fromServer;
    // A null client means nothing is sent, and the summary is stored under its local id.
    if (auto client = activeClient()) {
        DailySummary toSend = summary;
        // The server gives the id; a "local_" one would be taken for an update.
        toSend.setObjectId({});
        RecordSync::giveUserAcl(toSend);
        const auto saved = co_await client->save(std::move(toSend));
        // On success the server's copy, with its id and times, is what gets stored; on a refusal
        // the summary keeps its "local_" id.
        if (saved)
            fromServer = convertParseObjectToTarnvel(saved.result());
        else
            Log::w(QStringLiteral("Daily summary kept locally, the server refused it: %1").arg(saved.errorMessage()));
    }
    // Only the copies taken before the await are used here, so the write reads no member of the
    // manager.
    co_return writeTransaction(*db, QStringLiteral("create of daily summary ") + summary.objectId(), [&] {
        if (fromServer)
            local.add(std::move(*fromServer));
        else
            RecordOwners::add(local, convertParseObjectToTarnvel(summary), owner);
    });
}

StoreWrite DailySummaryManager::createLocally(DailySummary& summary) {
    // The same claim as in create, with no server step: the record is stored at once under its
    // local id.
    const auto claim = RecordSync::takeFreeCreatedTime(store, summary);
    const auto owner = CurrentUser::objectId();
    return writeTransaction(*database, QStringLiteral("create of daily summary ") + summary.objectId(),
                            [&] { RecordOwners::add(store, convertParseObjectToTarnvel(summary), owner); });
}

StoreWrite DailySummaryManager::updateLocally(DailySummary& summary, std::optional<DailySummary>& before) {
    // The update time is set before the conversion, so the written record carries it.
    summary.setUpdatedTime(timebase::Clock::instance().now());
    const json::object record = convertParseObjectToTarnvel(summary);
    // The previous record and the keys are read before the transaction, so before holds the state
    // that existed before this write.
    before = RecordSync::stored<DailySummary>(store, summary.objectId(), &convertTarnvelToParseObject);
    const auto keys = RecordSync::keysOf(store, summary.objectId());
    return writeTransaction(*database, QStringLiteral("update of daily summary ") + summary.objectId(), [&] {
        if (keys.empty())
            return StoreWrite::missing(QStringLiteral("no such daily summary is stored; nothing is written"));
        // Each key stored under that id gets the same record, so duplicates of one id stay
        // identical.
        for (const auto& key : keys) store.put(key, record);
        return StoreWrite::done();
    });
}

QCoro::Task<> DailySummaryManager::sendUpdated(DailySummary summary, std::optional<DailySummary> before) {
    // A summary the server never confirmed is sent by the next push instead.
    if (summary.hasLocalId()) co_return;
    if (auto client = activeClient()) {
        const QString id = summary.objectId();
        // A failure stays queued for the next synchronisation.
        if (!co_await RecordSync::sendUpdate(client, std::move(summary), QStringLiteral("daily summary ") + id,
                                             std::move(before)))
            Log::e(QStringLiteral("update failure = daily summary %1 not acknowledged by the server").arg(id));
    }
}

QCoro::Task<StoreWrite> DailySummaryManager::update(DailySummary summary) {
    // Any other class is refused before anything is read or written.
    if (summary.className() != QLatin1String(DailySummary::kClassName))
        co_return StoreWrite::refused(QStringLiteral("not a daily summary"));
    std::optional<DailySummary> before;
    const StoreWrite written = updateLocally(summary, before);
    // A Missing outcome still sends the change. Only the other failures stop before the server.
    if (written || written.failure() == StoreWrite::Failure::Missing)
        co_await sendUpdated(std::move(summary), std::move(before));
    co_return written;
}

StoreWrite DailySummaryManager::deleteLocalAll() { return clearStore(store, QStringLiteral("daily summary")); }

json::object DailySummaryManager::convertParseObjectToTarnvel(const parse::ParseObject& object) {
    // Answering an empty object keeps a record of another class out of this store's format.
    if (object.className() != QLatin1String(DailySummary::kClassName)) return {};
    DailySummary d;
    // Copies the base object's data into a DailySummary to read it through the summary's
    // accessors.
    static_cast<parse::ParseObject&>(d) = object;

    json::object r;
    // An empty id is stored as null, not as an empty text.
    r["objectId"] = d.objectId().isEmpty() ? json::value(nullptr) : json::value(jsonutil::toJsonString(d.objectId()));
    r["createdAt"] = StoreValues::msOrNull(d.createdAt());
    r["updatedAt"] = StoreValues::msOrNull(d.updatedAt());
    r["note"] = jsonutil::toJsonString(d.note());
    // When createdTime is unset, createdAt stands in, e.g. for a summary that came only with
    // server times; updateTime falls back to updatedAt the same way.
    r["createdTime"] = StoreValues::msOrNull(d.createdTime() ? d.createdTime() : d.createdAt());
    r["updateTime"] = StoreValues::msOrNull(d.updatedTime() ? d.updatedTime() : d.updatedAt());
    // weekly is stored as its enum index; reading maps it back with fromIndex.
    r["weekly"] = toIndex(d.weekly());
    r["summary"] = jsonutil::toJsonString(d.summary());
    r["rating"] = static_cast<double>(d.rating());
    r["items"] = ScheduleItem::listToJson(d.items());
    return r;
}

std::optional<DailySummary> DailySummaryManager::convertTarnvelToParseObject(const json::object& record) {
    StoredRecordFields in(record);
    DailySummaryInit opts;
    opts.objectId = in.text("objectId");
    opts.note = in.text("note");
    opts.createdTime = in.time("createdTime");
    opts.updatedTime = in.time("updateTime");
    opts.summary = in.text("summary");
    opts.rating = in.number("rating");

    std::optional<ScheduleWeekly> weekly;
    if (const auto index = in.integer("weekly")) weekly = fromIndex<ScheduleWeekly>(*index);
    // The failure is added only when the integer read has not already recorded one, so "weekly"
    // shows once in the logged problems; an out-of-range index fails here too.
    if (!weekly && !in.problems().contains(QStringLiteral("weekly"))) in.fail("weekly");

    QList<ScheduleItem> items;
    if (const auto* list = in.array("items")) {
        for (const auto& entry : *list) {
            auto item = ScheduleItem::fromJson(entry);
            if (!item) {
                // One unreadable item rejects the whole record, not just that item.
                in.fail("items");
                break;
            }
            items.append(std::move(*item));
        }
    }

    if (!in.ok()) {
        Log::e(QStringLiteral("Daily summary record %1 cannot be read (%2): skipped")
                   .arg(opts.objectId.value_or(QStringLiteral("(no id)")), in.problems().join(", ")));
        return std::nullopt;
    }
    const QDateTime now = timebase::Clock::instance().now();
    // Missing times become the clock's now, so reading the same record twice can give different
    // times.
    if (!opts.createdTime) opts.createdTime = now;
    if (!opts.updatedTime) opts.updatedTime = now;
    // in.ok() holds here, and a missing weekly would have failed it, so *weekly has a value.
    return DailySummary::init(items, *weekly, std::move(opts));
}

// ---- synchronisation -------------------------------------------------------------------

namespace {

// Describes this store to the generic push and pull: its name, its log label and how to read,
// reset and write one summary.
RecordSync::Kind<DailySummary> summaryKind() {
    RecordSync::Kind<DailySummary> kind;
    kind.storeName = TarnvelManager::kDailySummaryStore;
    kind.label = "daily summary";
    kind.read = [](const json::object& record) { return DailySummaryManager::convertTarnvelToParseObject(record); };
    kind.reset = [](const DailySummary& d) { return DailySummary::reset(d); };
    kind.write = [](const parse::ParseObject& o) { return DailySummaryManager::convertParseObjectToTarnvel(o); };
    return kind;
}

}  // namespace

QCoro::Task<bool> DailySummaryManager::syncDataFromLocalToServer() {
    return RecordSync::push(summaryKind(), activeClient());
}

QCoro::Task<bool> DailySummaryManager::syncDataFromServerToLocal() {
    return RecordSync::pull(summaryKind(), activeClient());
}
