#pragma once
// The events of a "task" store as the queries read them, kept between
// queries: for every record its selection keys and, when the conversion
// depends on nothing but the record, the converted event. Each use first
// catches up with the store: the records written since (by any path: the
// manager, a transaction of the synchronisation, a rollback) are read again,
// everything when the store no longer lists its changes that far back or
// when another user has signed in (the events carry that user's access
// list). A record whose conversion looks at the moment or the language
// (a missing time, id or tag list) keeps no event and is converted at each
// query, as are unreadable ones.
//
// One cache per store of an open database, shared by every TaskQueries on it.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <vector>
#include <memory>
#include <optional>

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
        // The converted event when it can be kept.
        std::optional<Task> task;
        // For a kept event: whether it has a rule (blanks are none) and the
        // days it was completed, which decide whether it is done now.
        bool hasRule = false;
        QStringList days;
        // The hand-made order's keys, as stored ("updateTime" absent: oldest).
        bool pinned = false;
        qint64 sortIndex = 0;
        qint64 update = 0;
    };

    static std::shared_ptr<TaskEventCache> of(const docdb::Store& store);

    explicit TaskEventCache(docdb::Store store) : store_(std::move(store)) {}

    // The entries in store order, brought up to date first.
    const std::vector<Entry>& entries();

    // How often the cache read the whole store, and single records.
    int fullReads() const { return fullReads_; }
    int recordReads() const { return recordReads_; }

private:
    void readAll();
    Entry readRecord(const docdb::RecordKey& key, const boost::json::value& value);

    docdb::Store store_;
    // In key order, one after the other: queries walk them all.
    std::vector<Entry> entries_;
    bool current_ = false;
    std::uint64_t revision_ = 0;
    std::optional<QString> user_;
    int fullReads_ = 0;
    int recordReads_ = 0;
};
