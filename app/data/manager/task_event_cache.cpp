/*
 * Keeps, for each store, a key-sorted index of the query keys of every event record, and decodes
 * full Task objects only when asked. of hands out one shared cache per database and store name.
 * entries() brings the index up to date: when it can, it applies only the records changed since
 * the last revision, and otherwise it rereads them all. decode turns an entry into a Task and
 * keeps the most recent ones alive in a small ring. Only entries marked indexed may keep their
 * decoded Task.
 */
#include "data/manager/task_event_cache.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include <QString>
#include "docdb/database.h"
#include "docdb/parallel_ranges.h"
#include "core/log/log.h"
#include "jsonutil/json_util.h"

namespace json = boost::json;

namespace {

// A time the conversion reads as given, not replaced by the moment of reading.
bool hasTime(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    if (!v) return false;
    const auto ms = jsonutil::exactInteger(*v);
    // An integer whose millisecond count QDateTime cannot represent counts as missing.
    return ms && QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC).isValid();
}

bool hasTexts(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_array()) return false;
    for (const auto& e : v->get_array()) {
        // An empty array counts as all texts, while one non-text element makes the list unfit.
        if (!e.is_string()) return false;
    }
    return true;
}

// The conversion of such a record gives the same event whenever it runs
// (for one signed-in user): no default of now, no fresh id, no translated
// default tags.
bool convertsAlike(const json::object& o) {
    const json::value* id = o.if_contains("objectId");
    return id && id->is_string() && hasTime(o, "createdTime") && hasTime(o, "updateTime") && hasTime(o, "startTime") &&
           hasTime(o, "endTime") && hasTexts(o, "tags");
}

bool& indexingSetting() {
    // A switch shared by every cache. Each cache notices a change at its next entries() call and
    // then rereads everything.
    static bool on = true;
    return on;
}

struct Registry {
    std::map<std::pair<const docdb::Database*, std::string>, std::weak_ptr<TaskEventCache>> caches;
};

}  // namespace

std::shared_ptr<TaskEventCache> TaskEventCache::of(const docdb::Store& store) {
    static Registry registry;
    auto& caches = registry.caches;
    for (auto it = caches.begin(); it != caches.end();) {
        // Expired slots are pruned at every lookup, so the map holds no entries for caches that
        // are gone.
        it = it->second.expired() ? caches.erase(it) : std::next(it);
    }
    // Keyed by database address and store name, so two Store objects for the same store share one
    // cache while it lives.
    auto& slot = caches[{&store.database(), store.name()}];
    if (auto cache = slot.lock()) return cache;
    auto cache = std::make_shared<TaskEventCache>(store);
    slot = cache;
    return cache;
}

const std::vector<TaskEventCache::Entry>& TaskEventCache::entries() {
    const std::uint64_t revision = store_.revision();
    const std::optional<QString> user = CurrentUser::objectId();
    if (indexing_ != indexingSetting()) {
        indexing_ = indexingSetting();
        current_ = false;
    }
    if (current_ && revision == revision_ && user == user_) return entries_;
    std::optional<std::vector<docdb::RecordKey>> changed;
    // The incremental path is tried only when the index was already current for the same user. If
    // changedSince gives nothing, every record is reread.
    if (current_ && user == user_) changed = store_.changedSince(revision_);
    if (changed) {
        // Sorting and removing duplicates applies each changed record once, with lower_bound
        // searching the key-sorted entries_.
        std::sort(changed->begin(), changed->end());
        changed->erase(std::unique(changed->begin(), changed->end()), changed->end());
        for (const auto& key : *changed) {
            auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                       [](const Entry& e, const docdb::RecordKey& k) { return e.key < k; });
            const bool listed = at != entries_.end() && at->key == key;
            // A key the store no longer holds has been deleted, so its entry goes. A deleted key
            // that was never listed needs nothing.
            if (const json::value* value = store_.peek(key)) {
                ++recordReads_;
                if (listed)
                    *at = readRecord(key, *value, indexing_);
                else
                    entries_.insert(at, readRecord(key, *value, indexing_));
            } else if (listed) {
                entries_.erase(at);
            }
        }
    } else {
        readAll();
    }
    current_ = true;
    revision_ = revision;
    user_ = user;
    return entries_;
}

void TaskEventCache::readAll() {
    ++fullReads_;
    std::vector<std::pair<const docdb::RecordKey*, const json::value*>> records;
    records.reserve(store_.count());
    store_.forEach([&records](const docdb::RecordKey& key, const json::value& value) {
        records.emplace_back(&key, &value);
    });
    // Each entry is read from its own record alone, so a large store is
    // indexed on several threads (the first screen waits for it).
    entries_.clear();
    kept_.clear();
    // The ring of kept Tasks is emptied together with the entries whose Tasks it held.
    keptNext_ = 0;
    // Sizing the vector first lets each thread write its own slots without locking.
    entries_.resize(records.size());
    docdb::forEachRange(records.size(), kRecordsPerThread, 0, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            entries_[i] = readRecord(*records[i].first, *records[i].second, indexing_);
    });
    recordReads_ += int(records.size());
}

const TaskEventCache::Entry* TaskEventCache::find(const docdb::RecordKey& key) {
    const auto& all = entries();
    auto at = std::lower_bound(all.begin(), all.end(), key,
                               [](const Entry& e, const docdb::RecordKey& k) { return e.key < k; });
    return at != all.end() && at->key == key ? &*at : nullptr;
}

std::shared_ptr<const Task> TaskEventCache::read(const docdb::RecordKey& key, const json::value& value) {
    // The key is spelled out only for the log: this runs for every event read.
    const auto where = [&key] { return QString::fromStdString(docdb::keyToString(key)); };
    if (!value.is_object()) {
        Log::e(QStringLiteral("Skipped an unreadable event record (not an object) under key %1").arg(where()));
        return nullptr;
    }
    // The one place an event record is decoded for the readers: a record
    // the conversion cannot read is left out, never handed up as a throw.
    try {
        return std::make_shared<const Task>(TaskStoreConversion::convertTarnvelToParseObject(value.get_object()));
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("Skipped an unreadable event record under key %1: %2")
                   .arg(where(), QString::fromUtf8(e.what())));
        return nullptr;
    }
}

std::shared_ptr<const Task> TaskEventCache::decode(const Entry& entry) {
    // Reusing an already decoded Task does not count as a decode.
    if (entry.decoded) return entry.decoded;
    ++decodes_;
    auto task = read(entry.key, *entry.stored);
    if (!task) return nullptr;
    // Only indexed entries keep their Task, because the conversion of other records may differ
    // from run to run. kept_ holds at most kKeptDecoded of them and overwrites the oldest in turn.
    if (entry.indexed) {
        entry.decoded = task;
        if (kept_.size() < kKeptDecoded) {
            kept_.push_back(task);
        } else {
            kept_[keptNext_] = task;
            keptNext_ = (keptNext_ + 1) % kKeptDecoded;
        }
    }
    return task;
}

void TaskEventCache::releaseIfUnused(const Entry& entry) {
    // The Task is dropped only when the entry holds the last reference and it shares no content,
    // so a Task still in use elsewhere stays.
    if (entry.decoded && entry.decoded.use_count() == 1 && !entry.decoded->sharesContent()) entry.decoded.reset();
}

bool TaskEventCache::doneOn(const Entry& entry, std::string_view today) {
    // Without a rule, any completed date at all means done. hasRule is set only for indexed
    // entries.
    if (!entry.hasRule) return entry.anyCompleted;
    const json::array* days = entry.keys.completedDates;
    // "yyyy-MM-dd" as a number; any other text is not remembered.
    int day = 0;
    // The eight digits around the dashes become one number, for example "1111-22-33" gives
    // 11112233. A non-digit sets -1, which ends the loop.
    if (today.size() == 10) {
        for (std::size_t i = 0; i < 10 && day >= 0; ++i) {
            if (i == 4 || i == 7) continue;
            day = today[i] >= '0' && today[i] <= '9' ? day * 10 + (today[i] - '0') : -1;
        }
    }
    // Only the last day asked is remembered, so repeated calls for the same day skip the scan of
    // completedDates.
    if (day > 0 && entry.doneDay == day) return entry.doneThen;
    const bool done = StoredEventKeys::holds(days, today);
    if (day > 0) {
        entry.doneDay = day;
        entry.doneThen = done;
    }
    return done;
}

void TaskEventCache::setIndexing(bool on) { indexingSetting() = on; }
bool TaskEventCache::indexing() { return indexingSetting(); }

TaskEventCache::Entry TaskEventCache::readRecord(const docdb::RecordKey& key, const json::value& value,
                                                bool indexing) {
    Entry e;
    e.key = key;
    e.stored = &value;
    e.keys = StoredEventKeys::read(value);
    e.anyCompleted = e.keys.completedDates && !e.keys.completedDates->empty();
    if (const json::object* o = value.if_object()) {
        if (const json::value* v = o->if_contains("pinned")) e.pinned = v->is_bool() && v->get_bool();
        e.sortIndex = StoredEventKeys::number(*o, "sortIndex").value_or(0);
        // A missing updateTime reads as the smallest possible value.
        e.update = StoredEventKeys::number(*o, "updateTime").value_or(std::numeric_limits<qint64>::min());
        e.created = StoredEventKeys::number(*o, "createdTime");
        const json::value* days = o->if_contains("completedDates");
        // Only such records may keep a decoded Task, as decode shows, and only they get hasRule.
        // Every other entry leaves hasRule false.
        if (indexing && convertsAlike(*o) && (!days || hasTexts(*o, "completedDates"))) {
            e.indexed = true;
            if (const json::value* r = o->if_contains("repeatRule"); r && r->is_string() && !r->get_string().empty())
                e.hasRule =
                    !QString::fromUtf8(r->get_string().data(), qsizetype(r->get_string().size())).trimmed().isEmpty();
        }
    }
    return e;
}
