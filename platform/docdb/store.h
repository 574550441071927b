#pragma once
// A handle on one store of an open database. Cheap to copy; it keeps the
// database alive. Writes outside a transaction are committed one by one.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/filter.h"
#include "docdb/finder.h"
#include "docdb/record.h"
#include "docdb/record_key.h"

namespace docdb {

class Database;

class Store {
public:
    Store(std::shared_ptr<Database> database, std::string name);

    const std::string& name() const { return name_; }
    Database& database() const { return *database_; }

    std::optional<boost::json::value> get(const RecordKey& key) const;
    // The stored value without a copy; valid until this record is written
    // or removed (writes to other records leave it in place).
    const boost::json::value* peek(const RecordKey& key) const;
    bool contains(const RecordKey& key) const;

    // Writes the record under `key`, replacing any.
    void put(const RecordKey& key, boost::json::value value);
    // Adds a record under a generated key: one more than the highest integer
    // key in use (1 for an empty store).
    std::int64_t add(boost::json::value value);
    // Merges `fields` into the stored object (existing fields keep their
    // place). False when there is no such record.
    bool update(const RecordKey& key, const boost::json::object& fields);
    // False when there was no such record.
    bool remove(const RecordKey& key);

    // Grows with every change to the store, a rolled-back one included; 0
    // for a store never written. Readers that keep something derived from
    // the records compare it to know whether they are still current.
    std::uint64_t revision() const;
    // The keys changed after `revision` (a key may be listed more than
    // once), or nothing when the store no longer remembers that far back.
    std::optional<std::vector<RecordKey>> changedSince(std::uint64_t revision) const;

    // Calls `visit` with every record in key order, without copies.
    void forEach(const std::function<void(const RecordKey& key, const boost::json::value& value)>& visit) const;

    // The keys, in key order, of the records whose `field` holds the text
    // `text`: what Filter::equals(field, text) finds, looked up in an index
    // of the field (made at the first call for that field, then kept with
    // every change) instead of a walk over the store.
    std::vector<RecordKey> keysWhere(std::string_view field, std::string_view text) const;

    std::vector<Record> find(const Finder& finder = {}) const;
    std::optional<Record> findFirst(const Finder& finder = {}) const;
    std::vector<RecordKey> findKeys(const Finder& finder = {}) const;
    std::size_t count(const Filter& filter = {}) const;
    // Number of records updated / removed; all in one commit.
    std::size_t update(const Finder& finder, const boost::json::object& fields);
    std::size_t remove(const Finder& finder);
    std::size_t clear();

private:
    // Pointers to the matching records in finder order.
    std::vector<std::pair<const RecordKey*, const boost::json::value*>> select(const Finder& finder) const;

    std::shared_ptr<Database> database_;
    std::string name_;
};

}  // namespace docdb
