/*
 * A named handle on one store inside a shared Database. Reads look up the store's record map
 * through findStore on every call, and a missing store reads as empty. Every change goes through
 * Database::write with the store name and key; std::nullopt as the value means removal. Finders
 * walk records in key order, filter them, optionally sort them with sortByFields, then apply
 * offset and limit. Bulk update and remove collect matching keys first, then change them inside
 * one database transaction.
 */
#include "docdb/store.h"

#include <algorithm>

#include "docdb/database.h"
#include "docdb/sort_by_fields.h"

namespace docdb {

namespace json = boost::json;

Store::Store(std::shared_ptr<Database> database, std::string name)
    : database_(std::move(database)), name_(std::move(name)) {}

// Returns a pointer into the store's record slot rather than a copy; get() copies from it.
const json::value* Store::peek(const RecordKey& key) const {
    const auto* s = database_->findStore(name_);
    if (!s) return nullptr;
    auto it = s->records.find(key);
    return it == s->records.end() ? nullptr : &it->second.value;
}

std::optional<json::value> Store::get(const RecordKey& key) const {
    if (const auto* v = peek(key)) return *v;
    return std::nullopt;
}

bool Store::contains(const RecordKey& key) const { return peek(key) != nullptr; }

void Store::put(const RecordKey& key, json::value value) { database_->write(name_, key, std::move(value)); }

std::int64_t Store::add(json::value value) {
    // A store with no integer keys gets key 1 first.
    std::int64_t next = 1;
    if (const auto* s = database_->findStore(name_)) {
        // Integers sort before texts: the highest integer key is the last one
        // before the first text key.
        auto it = s->records.lower_bound(RecordKey(std::string()));
        if (it != s->records.begin()) {
            --it;
            if (const auto* i = std::get_if<std::int64_t>(&it->first)) next = *i + 1;
        }
    }
    database_->write(name_, RecordKey(next), std::move(value));
    return next;
}

bool Store::update(const RecordKey& key, const json::object& fields) {
    const json::value* current = peek(key);
    if (!current) return false;
    json::value merged = *current;
    // A non-object value is replaced by an empty object, so only the given fields survive.
    if (!merged.is_object()) merged = json::object();
    auto& object = merged.get_object();
    // Given fields overwrite same-named ones; other fields are kept.
    for (const auto& field : fields) object[field.key()] = field.value();
    database_->write(name_, key, std::move(merged));
    return true;
}

bool Store::remove(const RecordKey& key) {
    // An absent key writes nothing and reports false.
    if (!contains(key)) return false;
    database_->write(name_, key, std::nullopt);
    return true;
}

std::uint64_t Store::revision() const {
    const auto* s = database_->findStore(name_);
    return s ? s->revision : 0;
}

std::optional<std::vector<RecordKey>> Store::changedSince(std::uint64_t revision) const {
    std::vector<RecordKey> keys;
    const auto* s = database_->findStore(name_);
    // A store never created has no changes: an empty list, not nullopt.
    if (!s) return keys;
    // Changes before `forgotten` are no longer kept. With forgotten 10, asking from 9 gives
    // nullopt, and the caller must reread everything; asking from 10 gives a list.
    if (revision < s->forgotten) return std::nullopt;
    // The newest changes are at the back.
    auto it = s->changes.end();
    while (it != s->changes.begin() && std::prev(it)->first > revision) --it;
    for (; it != s->changes.end(); ++it) keys.push_back(it->second);
    return keys;
}

void Store::forEach(const std::function<void(const RecordKey&, const json::value&)>& visit) const {
    const auto* s = database_->findStore(name_);
    if (!s) return;
    for (const auto& [key, slot] : s->records) visit(key, slot.value);
}

std::vector<RecordKey> Store::keysWhere(std::string_view field, std::string_view text) const {
    const auto* s = database_->findStore(name_);
    if (!s) return {};
    const auto& index = Database::textIndex(*s, field);
    auto it = index.find(std::string(text));
    return it == index.end() ? std::vector<RecordKey>() : it->second;
}

std::vector<std::pair<const RecordKey*, const json::value*>> Store::select(const Finder& finder) const {
    std::vector<std::pair<const RecordKey*, const json::value*>> found;
    const auto* s = database_->findStore(name_);
    if (!s) return found;
    const bool sorted = !finder.sortOrders.empty();
    // Without a sort order the walk can stop once offset + limit are found.
    const std::size_t wanted = (!sorted && finder.limit > 0) ? finder.offset + finder.limit : SIZE_MAX;
    for (const auto& [key, slot] : s->records) {
        if (!finder.filter.matches(slot.value)) continue;
        found.emplace_back(&key, &slot.value);
        if (found.size() >= wanted) break;
    }
    // Only key and value pointers are reordered; records are copied later, by find.
    if (sorted) sortByFields(found, finder.sortOrders, [](const auto& f) -> const json::value& { return *f.second; });
    // An offset past the matches gives an empty result.
    const std::size_t begin = std::min(finder.offset, found.size());
    std::size_t end = found.size();
    if (finder.limit > 0) end = std::min(end, begin + finder.limit);
    // The tail is erased first so `end` stays a valid index. With 30 found, offset 20 and limit 5,
    // entries [20, 25) remain.
    found.erase(found.begin() + static_cast<std::ptrdiff_t>(end), found.end());
    found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(begin));
    return found;
}

std::vector<Record> Store::find(const Finder& finder) const {
    std::vector<Record> records;
    const auto found = select(finder);
    records.reserve(found.size());
    for (const auto& [key, value] : found) records.push_back(Record{*key, *value});
    return records;
}

std::optional<Record> Store::findFirst(const Finder& finder) const {
    Finder first = finder;
    // Limit 1 lets an unsorted walk stop at the first match past the offset.
    first.limit = 1;
    auto found = select(first);
    if (found.empty()) return std::nullopt;
    return Record{*found.front().first, *found.front().second};
}

std::vector<RecordKey> Store::findKeys(const Finder& finder) const {
    std::vector<RecordKey> keys;
    for (const auto& [key, value] : select(finder)) keys.push_back(*key);
    return keys;
}

std::size_t Store::count(const Filter& filter) const {
    const auto* s = database_->findStore(name_);
    if (!s) return 0;
    // The empty filter matches all records, so the size is returned without a walk.
    if (filter.isEmpty()) return s->records.size();
    std::size_t n = 0;
    for (const auto& [key, slot] : s->records) n += filter.matches(slot.value) ? 1 : 0;
    return n;
}

std::size_t Store::update(const Finder& finder, const json::object& fields) {
    // Keys are gathered before any write, so the writes do not disturb the walk over the records.
    const std::vector<RecordKey> keys = findKeys(finder);
    database_->transaction([&] {
        for (const auto& key : keys) update(key, fields);
    });
    // The count is the number of keys matched beforehand, not the number the transaction changed.
    return keys.size();
}

std::size_t Store::remove(const Finder& finder) {
    const std::vector<RecordKey> keys = findKeys(finder);
    database_->transaction([&] {
        for (const auto& key : keys) remove(key);
    });
    return keys.size();
}

// An empty finder matches every record, so all are removed and counted.
std::size_t Store::clear() { return remove(Finder{}); }

}  // namespace docdb
