/*
 * Keeps focus periods in their document store and converts them between stored JSON records and
 * backend objects. Reads pick records with filters on the stored status, type and start time, then
 * convert each one. A record missing a field that readRequired demands is logged and skipped, both
 * by the full reads and by readFacts. Writes run inside store transactions, and the server hears
 * of a change only after the write succeeds. Push and pull are delegated to RecordSync through
 * tomatoKind's converters.
 */
#include "data/manager/tomato_manager.h"

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/record_owners.h"
#include "data/manager/record_sync.h"
#include "data/manager/store_values.h"
#include "parse/parse_pointer.h"
#include "data/manager/task_queries.h"
#include "data/models/task_store_conversion.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Status and type are stored as the enum's index numbers, so these filters compare against those
// indexes.
constexpr int kStatusInit = toIndex(TomatoState::INIT);
constexpr int kStatusStart = toIndex(TomatoState::START);
constexpr int kStatusFinish = toIndex(TomatoState::FINISH);
constexpr int kTypeWorking = toIndex(TomatoType::WORKING);

docdb::Filter finished() { return docdb::Filter::equals("status", kStatusFinish); }

// Completed periods of the working type only.
docdb::Filter finishedWork() { return finished() && docdb::Filter::equals("type", kTypeWorking); }

// A period counts as running while it is INIT or START; findStartedTomato and cancelTomatoes both
// rely on this.
docdb::Filter started() {
    return docdb::Filter::equals("status", kStatusInit) || docdb::Filter::equals("status", kStatusStart);
}

// "startDate" within [from, to).
docdb::Filter startedWithin(const QDateTime& from, const QDateTime& to) {
    // The span is half-open: from today 00:00 to tomorrow 00:00 takes a period starting at
    // 23:59:59.999 but not one starting exactly at the next midnight. A record whose startDate is
    // absent or not an integer never matches.
    const qint64 lo = from.toMSecsSinceEpoch();
    const qint64 hi = to.toMSecsSinceEpoch();
    return docdb::Filter::custom([lo, hi](const json::value& value) {
        const auto* v = docdb::Filter::field(value, "startDate");
        if (!v) return false;
        const auto ms = StoreValues::integer(*v);
        return ms && *ms >= lo && *ms < hi;
    });
}

// The flag sets the direction: false gives the newest-first lists and true the earliest-first one.
const std::vector<docdb::SortOrder> kNewestStartFirst{{"startDate", false}};
const std::vector<docdb::SortOrder> kEarliestStartFirst{{"startDate", true}};

// A whole number the record holds under `key`, if it holds one.
std::optional<qint64> intField(const json::object& record, const char* key) {
    // Nothing both when the key is absent and when its value is not an integer, so callers cannot
    // tell the two apart.
    const auto* v = StoreValues::present(record, key);
    return v ? StoreValues::integer(*v) : std::nullopt;
}

// A time the record holds under `key` as milliseconds since the epoch, if valid.
std::optional<QDateTime> timeField(const json::object& record, const char* key) {
    const auto ms = intField(record, key);
    if (!ms) return std::nullopt;
    // A number that gives an invalid QDateTime is treated like a missing time, and readRequired
    // then rejects the record.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(*ms);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// The values a period cannot be read without, as the conversion reads
// them; nothing (logged) when one is missing or not valid.
struct Required {
    QDateTime start;
    QDateTime end;
    // These defaults never reach a caller, because readRequired sets every field before it returns
    // a value.
    TomatoState status = TomatoState::INIT;
    TomatoType type = TomatoType::INIT;
    TomatoMode mode = TomatoMode::NORMAL;
};

// The fields are checked in order: startDate, endDate, status, type, mode. Only the first failure
// is logged, for example "status" when the key is absent. An integer that fromIndex cannot map to
// an enum value fails the same way.
std::optional<Required> readRequired(const json::object& record) {
    // Returns std::nullopt itself, which converts to optional<Required> at each early return
    // below.
    auto unreadable = [&](const char* key) {
        Log::e(QStringLiteral("TomatoManager: focus period %1 has no valid \"%2\"; skipped")
                   .arg(StoreValues::idOf(record), QLatin1String(key)));
        return std::nullopt;
    };
    auto requiredInt = [&](const char* key) { return intField(record, key); };
    auto time = [&](const char* key) { return timeField(record, key); };
    Required r;
    const auto start = time("startDate");
    if (!start) return unreadable("startDate");
    r.start = *start;
    const auto end = time("endDate");
    if (!end) return unreadable("endDate");
    r.end = *end;
    const auto status = requiredInt("status");
    const auto statusValue = status ? fromIndex<TomatoState>(*status) : std::nullopt;
    if (!statusValue) return unreadable("status");
    r.status = *statusValue;
    const auto type = requiredInt("type");
    const auto typeValue = type ? fromIndex<TomatoType>(*type) : std::nullopt;
    if (!typeValue) return unreadable("type");
    r.type = *typeValue;
    const auto mode = requiredInt("mode");
    const auto modeValue = mode ? fromIndex<TomatoMode>(*mode) : std::nullopt;
    if (!modeValue) return unreadable("mode");
    r.mode = *modeValue;
    return r;
}

}  // namespace

// The single instance comes from the Get registry and is not built here.
TomatoManager& TomatoManager::instance() { return Get::require<TomatoManager>(); }

TomatoManager::TomatoManager() : TarnvelBase(TarnvelManager::kTomatoStore) {}

// A single period takes the list path, so it gets the same created-time claim and owner handling
// as a cycle.
StoreWrite TomatoManager::create(const Tomato& tomato) { return create(QList<Tomato>{tomato}); }

StoreWrite TomatoManager::create(const QList<Tomato>& cycle) {
    // Released once the records are stored: the store then holds the times.
    std::vector<RecordSync::CreatedTimeClaim> claims;
    // A copy, because each period is handed to takeFreeCreatedTime in a non-const loop; the
    // caller's list is left as given.
    QList<Tomato> periods = cycle;
    // A cycle's periods are made in one loop: each takes a time of its own.
    for (Tomato& period : periods) claims.push_back(RecordSync::takeFreeCreatedTime(store, period));
    // Read once outside the transaction, so every period of the cycle is stored with the same
    // owner.
    const auto owner = CurrentUser::objectId();
    // The description counts the periods, for example "create of 3 focus period(s)". Nothing is
    // sent to the server from here.
    return writeTransaction(*database, QStringLiteral("create of %1 focus period(s)").arg(periods.size()), [&] {
        for (const Tomato& period : periods) RecordOwners::add(store, convertParseObjectToTarnvel(period), owner);
    });
}

// Returns the record as stored now, converted. update and cancelTomatoes take it before writing,
// so it still holds the old values when it is passed to sendChange.
std::optional<Tomato> TomatoManager::storedCopy(const Tomato& tomato) const {
    return RecordSync::stored<Tomato>(store, tomato.objectId(),
                                      [](const json::object& record) { return convertTarnvelToParseObject(record); });
}

// Each key stored under the id is overwritten with the whole new record. If the id is stored
// twice, both copies change. If no key matches, nothing is written and a missing result is
// returned.
StoreWrite TomatoManager::replaceStored(const Tomato& tomato) {
    // Every key is in the map, so the stored record becomes the map.
    const json::object record = convertParseObjectToTarnvel(tomato);
    const auto keys = RecordSync::keysOf(store, tomato.objectId());
    if (keys.empty()) return StoreWrite::missing(QStringLiteral("no such focus period is stored"));
    for (const auto& key : keys) store.update(key, record);
    return StoreWrite::done();
}

// Also does nothing while no client is active; the earlier state goes along with the update to
// RecordSync::sendUpdate.
void TomatoManager::sendChange(const Tomato& tomato, std::optional<Tomato> before) {
    // A "local_" period is not on the server yet; the next push creates it.
    if (tomato.objectId().isEmpty() || tomato.hasLocalId()) return;
    if (auto client = activeClient())
        RecordSync::sendUpdate(client, tomato, QStringLiteral("tomato ") + tomato.objectId(), std::move(before));
}

StoreWrite TomatoManager::update(const Tomato& tomato) {
    // Must be read before the transaction; after replaceStored it would equal the new state.
    std::optional<Tomato> before = storedCopy(tomato);
    const StoreWrite written = writeTransaction(*database,
                                                QStringLiteral("update of focus period ") + tomato.objectId(),
                                                [&] { return replaceStored(tomato); });
    // A failed or missing write sends nothing, so the server never hears of a change that was not
    // stored.
    if (written) sendChange(tomato, std::move(before));
    return written;
}

std::shared_ptr<parse::ParseClient> TomatoManager::activeClient() const { return RecordSync::activeClient(client_); }

namespace {

// Bundles the store name, label and converters that push and pull use; a fresh bundle is built for
// each call.
RecordSync::Kind<Tomato> tomatoKind() {
    RecordSync::Kind<Tomato> kind;
    kind.storeName = TarnvelManager::kTomatoStore;
    kind.label = "tomato";
    kind.read = [](const json::object& record) { return TomatoManager::convertTarnvelToParseObject(record); };
    kind.reset = [](const Tomato& t) { return Tomato::reset(t); };
    kind.write = [](const parse::ParseObject& o) { return TomatoManager::convertParseObjectToTarnvel(o); };
    return kind;
}

}  // namespace

QCoro::Task<bool> TomatoManager::syncDataFromLocalToServer() { return RecordSync::push(tomatoKind(), activeClient()); }

QCoro::Task<bool> TomatoManager::syncDataFromServerToLocal() { return RecordSync::pull(tomatoKind(), activeClient()); }

// All periods, newest start first.
QList<Tomato> TomatoManager::read(Events events) const { return readAll({{}, kNewestStartFirst, 0, 0}, events); }

QList<Tomato> TomatoManager::readFinishedTomatoes(Events events) const {
    return readAll({finished(), kNewestStartFirst, 0, 0}, events);
}

QList<Tomato> TomatoManager::readFinishedWorkTomatoes(bool todayOnly, Events events) const {
    // No sort order is given, so these come in the store's order.
    if (!todayOnly) return readAll({finishedWork(), {}, 0, 0}, events);
    return readAll(
        {finishedWork() && startedWithin(DateTimeUtils::todayZero(), DateTimeUtils::tomorrowZero()), {}, 0, 0}, events);
}

QList<Tomato> TomatoManager::readFinishedWorkTomatoes2(const QDateTime& day) const {
    // The span runs from the date's midnight to the next date's midnight, so it follows the
    // calendar day rather than a fixed 24 hours. The events choice is left at its default.
    const QDateTime from = DateTimeUtils::localAt(day.date(), QTime(0, 0));
    const QDateTime to = DateTimeUtils::localAt(day.date().addDays(1), QTime(0, 0));
    return readAll({finishedWork() && startedWithin(from, to), {}, 0, 0});
}

QList<Tomato> TomatoManager::findStartedTomato() const { return readAll({started(), {}, 0, 0}); }

// Earliest start first, with the same half-open span as startedWithin.
QList<Tomato> TomatoManager::readStartedWithin(const QDateTime& from, const QDateTime& to) const {
    return readAll({startedWithin(from, to), kEarliestStartFirst, 0, 0});
}

StoreWrite TomatoManager::cancelTomatoes() {
    struct Cancelled {
        Tomato period;
        std::optional<Tomato> before;
    };
    std::vector<Cancelled> cancelled;
    // The whole batch is stored as one transaction: the running periods are found, each is
    // snapshotted, set to CANCEL and replaced.
    const StoreWrite written = writeTransaction(*database, QStringLiteral("cancel of the started focus periods"), [&] {
        // Emptied at the start of the body, so the list holds only the periods stored by the run
        // that committed.
        cancelled.clear();
        for (Tomato t : findStartedTomato()) {
            std::optional<Tomato> before = storedCopy(t);
            t.setStatus(TomatoState::CANCEL);
            // One whose id finds no record is left as it is.
            if (replaceStored(t)) cancelled.push_back({std::move(t), std::move(before)});
        }
    });
    // The server hears of them once every one is stored as cancelled.
    if (written)
        for (Cancelled& c : cancelled) sendChange(c.period, std::move(c.before));
    return written;
}

StoreWrite TomatoManager::deleteLocalAll() { return clearStore(store, QStringLiteral("tomato")); }

// Records come in the finder's order. Non-objects are logged here; records failing readRequired
// are logged there. Both are left out of the result.
QList<Tomato> TomatoManager::readAll(const docdb::Finder& finder, Events events) const {
    QList<Tomato> out;
    for (const auto& record : store.find(finder)) {
        if (!record.value.is_object()) {
            Log::e(QStringLiteral("TomatoManager: a stored focus period is not an object; skipped"));
            continue;
        }
        if (auto t = convertTarnvelToParseObject(record.value.get_object(), events)) out.append(std::move(*t));
    }
    return out;
}

// Reads only the fields that figures need, straight from the stored records, without building a
// Tomato or looking up its event. The FinishedWork case keeps the store's order, like
// readFinishedWorkTomatoes.
QList<TomatoManager::Facts> TomatoManager::readFacts(Periods periods) const {
    docdb::Finder finder;
    switch (periods) {
    case Periods::All: finder = {{}, kNewestStartFirst, 0, 0}; break;
    case Periods::Finished: finder = {finished(), kNewestStartFirst, 0, 0}; break;
    case Periods::FinishedWork: finder = {finishedWork(), {}, 0, 0}; break;
    }
    QList<Facts> out;
    // The keys in the finder's order, each record read where it is stored.
    for (const docdb::RecordKey& key : store.findKeys(finder)) {
        const json::value* value = store.peek(key);
        // A key whose value is gone by the time it is read is skipped without a log.
        if (!value) continue;
        if (!value->is_object()) {
            Log::e(QStringLiteral("TomatoManager: a stored focus period is not an object; skipped"));
            continue;
        }
        const json::object& record = value->get_object();
        const std::optional<Required> required = readRequired(record);
        if (!required) continue;
        Facts f;
        f.startMs = required->start.toMSecsSinceEpoch();
        f.endMs = required->end.toMSecsSinceEpoch();
        f.status = required->status;
        f.type = required->type;
        if (const auto* v = StoreValues::present(record, "objectId"); v && v->is_string())
            f.objectId = jsonutil::toQString(v->get_string());
        // A workDuration that is present but not an integer gives an empty workDuration, not a
        // skipped record.
        if (const auto* v = StoreValues::present(record, "workDuration")) f.workDuration = StoreValues::integer(*v);
        // Only the event's id is kept; the event itself is never looked up here.
        if (const auto* v = StoreValues::present(record, "task"); v && v->is_string())
            f.eventId = jsonutil::toQString(v->get_string());
        out.append(std::move(f));
    }
    return out;
}

std::optional<Task> TomatoManager::findTask(const QString& objectId) {
    // The event queries find it by the store's index of ids and keep it
    // decoded: the periods of one event share one decoding.
    return TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(objectId);
}

// Every key is written; a value the period lacks is stored as null. An object of another class
// gives an empty record.
json::object TomatoManager::convertParseObjectToTarnvel(const parse::ParseObject& object) {
    if (object.className() != QLatin1String(Tomato::kClassName)) return {};
    // A plain backend object of the class (as a query may give) is read as one.
    const auto* typed = dynamic_cast<const Tomato*>(&object);
    // A typed Tomato is copied directly; any other object of the class is rebuilt from its JSON.
    const Tomato copy = typed ? *typed : Tomato::fromJson(object.toJson());

    json::object r;
    r["objectId"] = jsonutil::toJsonString(copy.objectId());
    r["createdAt"] = StoreValues::msOrNull(copy.createdAt());
    r["updatedAt"] = StoreValues::msOrNull(copy.updatedAt());
    r["note"] = jsonutil::toJsonString(copy.note());
    // Falls back to the backend's createdAt when no createdTime is set, so a period pulled from
    // the server keeps a creation time.
    r["createdTime"] = StoreValues::msOrNull(copy.createdTime() ? copy.createdTime() : copy.createdAt());
    r["updateTime"] = StoreValues::msOrNull(copy.updatedTime() ? copy.updatedTime() : copy.updatedAt());
    r["startDate"] = StoreValues::msOrNull(copy.startDate());
    r["endDate"] = StoreValues::msOrNull(copy.endDate());
    const auto* interrupt = copy.value("isInterrupt");
    // Copied as the object holds it, of whatever JSON type; it becomes null only when absent.
    r["isInterrupt"] = interrupt ? *interrupt : json::value(nullptr);
    r["status"] = StoreValues::intOrNull(copy.getInt("status"));
    r["type"] = StoreValues::intOrNull(copy.getInt("type"));
    r["mode"] = StoreValues::intOrNull(copy.getInt("mode"));
    r["workDuration"] = StoreValues::intOrNull(copy.workDuration());
    r["task"] = StoreValues::textOrNull(copy.taskObjectId());
    r["count"] = StoreValues::intOrNull(copy.count());
    r["which"] = StoreValues::intOrNull(copy.which());
    return r;
}

// The required fields come first, and a record without them gives nothing. Optional fields are
// taken only when present with the expected type.
std::optional<Tomato> TomatoManager::convertTarnvelToParseObject(const json::object& record, Events events) {
    auto optionalInt = [&](const char* key) { return intField(record, key); };
    auto time = [&](const char* key) { return timeField(record, key); };

    const std::optional<Required> required = readRequired(record);
    if (!required) return std::nullopt;
    TomatoInit args;
    args.startDate = required->start;
    args.endDate = required->end;
    args.status = required->status;
    args.type = required->type;
    args.mode = required->mode;
    if (const auto* v = StoreValues::present(record, "objectId"); v && v->is_string())
        args.objectId = jsonutil::toQString(v->get_string());
    if (const auto* v = StoreValues::present(record, "note"); v && v->is_string())
        args.note = jsonutil::toQString(v->get_string());
    // Absent times read as now (Tomato::init's default).
    args.createdTime = time("createdTime");
    args.updatedTime = time("updateTime");
    if (const auto* v = StoreValues::present(record, "isInterrupt"); v && v->is_bool())
        args.isInterrupt = v->get_bool();
    args.workDuration = optionalInt("workDuration");
    if (const auto c = optionalInt("count")) args.count = static_cast<int>(*c);
    if (const auto w = optionalInt("which")) args.which = static_cast<int>(*w);
    QString eventId;
    if (const auto* v = StoreValues::present(record, "task"); v && v->is_string())
        eventId = jsonutil::toQString(v->get_string());
    // Whole decodes the linked event through findTask. An empty id never triggers a lookup.
    if (!eventId.isEmpty() && events == Events::Whole) args.task = findTask(eventId);
    Tomato tomato = Tomato::init(std::move(args));
    // AsPointers stores only a pointer to the event's class and id. With any other choice the
    // period carries no event.
    if (!eventId.isEmpty() && events == Events::AsPointers)
        tomato.set("task", parse::ParsePointer{QString::fromLatin1(Task::kClassName), eventId});
    return tomato;
}
