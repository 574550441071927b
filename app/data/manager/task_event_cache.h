#pragma once
// The index of a "task" store's events, kept between queries: for every
// record the values the queries select and order on (numbers and the
// record's own short texts, no decoded event). An event is decoded in full
// only when a caller reads it (the rows a screen shows, the event edited);
// a decoded event is kept while somebody holds it or a copy of it (a
// screen's rows) and the last few hundred are kept besides, so a list
// reloaded after a change finds the rows it shows without decoding them
// again; the others are let go by the next query that walks past them, and
// none outlives a change of its record. Each use first catches
// up with the store: the records written since (by any path: the manager, a
// transaction of the synchronisation, a rollback) are read again, everything
// when the store no longer lists its changes that far back or when another
// user has signed in (the events carry that user's access list). A record
// whose conversion looks at the moment or the language (a missing time, id
// or tag list) is not indexed: it is converted at each query, as are
// unreadable ones.
//
// One cache per store of an open database, shared by every TaskQueries on it.

#include <QString>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "data/manager/stored_event_keys.h"
#include "data/models/task.h"
#include "docdb/store.h"

class TaskEventCache {
public:
    struct Entry {
        docdb::RecordKey key;
        // The stored value; valid while the cache is current.
        const boost::json::value* stored = nullptr;
        StoredEventKeys keys;
        // The record converts alike at every query, so its rows are decided
        // on the keys and the event is decoded only when read.
        bool indexed = false;
        // For an indexed record: whether it has a rule (blanks are none),
        // which with the completed days in `keys` decides whether it is done,
        // and whether it lists any completed day (a query asks it of every
        // entry; the list itself lies elsewhere in memory).
        bool hasRule = false;
        bool anyCompleted = false;
        // The hand-made order's keys, as stored ("updateTime" absent: oldest).
        bool pinned = false;
        qint64 sortIndex = 0;
        qint64 update = 0;
        // "createdTime" as a number (fractions cut), whatever the record's
        // kind: the creation seconds in use decide a new event's reminder id.
        std::optional<qint64> created;
        // The decoded event of an indexed record, once somebody read it.
        mutable std::shared_ptr<const Task> decoded;
        // doneOn's last answer for a repeating event and the day it was for
        // (yyyymmdd; 0 none): every reload asks the same day of each entry,
        // and a long list of completed days is walked once.
        mutable int doneDay = 0;
        mutable bool doneThen = false;
    };

    static std::shared_ptr<TaskEventCache> of(const docdb::Store& store);

    explicit TaskEventCache(docdb::Store store) : store_(std::move(store)) {}

    // The entries in store order, brought up to date first.
    const std::vector<Entry>& entries();
    // The entry of `key` after catching up; nullptr when there is none.
    const Entry* find(const docdb::RecordKey& key);
    // The event of an entry of the current `entries()`; null (logged) for a
    // record that cannot be read.
    std::shared_ptr<const Task> decode(const Entry& entry);
    // The event of the record stored under `key`, converted now; null
    // (logged) when it is no object or cannot be read.
    static std::shared_ptr<const Task> read(const docdb::RecordKey& key, const boost::json::value& value);

    // Drops the decoded event of `entry` when nobody but the cache holds it
    // or a copy of it.
    static void releaseIfUnused(const Entry& entry);

    // Whether `entry` is done on the day written `today` ("yyyy-MM-dd"),
    // for an indexed entry.
    static bool doneOn(const Entry& entry, std::string_view today);

    const docdb::Store& store() const { return store_; }

    // How often the cache read the whole store, single records and decoded
    // events in full.
    int fullReads() const { return fullReads_; }
    int recordReads() const { return recordReads_; }
    int decodes() const { return decodes_; }

    // Off: no record is indexed, every query converts every record it takes
    // in full (the reading the index must agree with; for tests).
    static void setIndexing(bool on);
    static bool indexing();

    // How many of the last decoded events the cache holds itself.
    static constexpr std::size_t kKeptDecoded = 512;

private:
    // Below this many records per thread a thread costs more than it saves.
    static constexpr std::size_t kRecordsPerThread = 4096;

    void readAll();
    static Entry readRecord(const docdb::RecordKey& key, const boost::json::value& value, bool indexing);

    docdb::Store store_;
    // In key order, one after the other: queries walk them all.
    std::vector<Entry> entries_;
    // The last decoded events, oldest first from `keptNext_` on.
    std::vector<std::shared_ptr<const Task>> kept_;
    std::size_t keptNext_ = 0;
    bool current_ = false;
    bool indexing_ = true;
    std::uint64_t revision_ = 0;
    std::optional<QString> user_;
    int fullReads_ = 0;
    int recordReads_ = 0;
    int decodes_ = 0;
};
