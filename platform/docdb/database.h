#pragma once
// A document database kept whole in memory and stored as a line log:
//   line 1   {"version":1,"tarnvel":1,"codec":"<signature>"}   (plain JSON)
//   then     one encoded line per record change:
//            {"key":K,"store":"name","value":{...}}  or  {"key":K,"store":"name","deleted":true}
// ("store" is absent for the main store). Reading top to bottom, the last
// line of each (store, key) wins. Every commit appends its lines and syncs
// them; when more than 5 lines are obsolete and they are more than 20 % of
// all lines, or more than 20 % of the file's bytes (a large record saved
// again and again), the file is rewritten ("~" + name beside it, synced,
// renamed over).
// Lines that decode but that this version does not understand (no "key",
// neither a record nor a deletion: written by a later version) are kept
// verbatim through every rewrite. Before a rewrite drops lines that could
// not be decoded, the file is copied aside as "<name>.damaged-<time>". A
// rewrite that failed is not tried again before the file has grown by 20 %.
//
// Everything runs on the calling thread, but for the decoding of the lines
// while the file opens and their encoding while it is rewritten
// (Options::decodeThreads). Reads never touch the file.

#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "docdb/database_error.h"
#include "docdb/line_codec.h"
#include "docdb/line_file.h"
#include "docdb/record_key.h"
#include "docdb/store.h"

namespace docdb {

class Database : public std::enable_shared_from_this<Database> {
public:
    struct Options {
        // Null: plain JSON lines and no "codec" in the meta line.
        std::shared_ptr<const LineCodec> codec;
        int version = 1;
        // Threads that decode the lines while the file opens, and encode
        // them while it is rewritten; 0: one per core, at most 8. The result
        // is the same for any number.
        unsigned decodeThreads = 0;
    };

    // Counters of the line log, for the compaction rule. Bytes count each
    // line with its line feed.
    struct Stats {
        std::int64_t lines = 0;
        std::int64_t obsolete = 0;
        std::int64_t bytes = 0;
        std::int64_t obsoleteBytes = 0;
    };

    // Opens (or creates) the database file at `path`. Opening a path that is
    // already open in this process gives back that database. Throws
    // DatabaseError: InvalidFormat, InvalidSignature (also when the path is
    // open with another codec), Locked (another program has it open) or Io.
    // A failed opening leaves the file as it was. While open, the file is
    // held with an exclusive flock, so a second program cannot open it.
    static std::shared_ptr<Database> open(const std::string& path, Options options);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }
    int version() const { return version_; }
    Stats stats() const { return stats_; }

    // The store of that name; the empty name is the main store.
    Store store(const std::string& name);
    Store mainStore() { return store(std::string()); }
    // Names of the stores holding records, in name order.
    std::vector<std::string> storeNames() const;

    // Runs `body`; all its writes are committed as one append and one sync.
    // When `body` throws or the append fails, nothing is written and every
    // change it made is undone (the exception goes on). Nested calls join
    // the outer transaction.
    template <class F>
    decltype(auto) transaction(F&& body) {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                commit();
            } else {
                decltype(auto) result = body();
                commit();
                return result;
            }
        } catch (...) {
            abortIfOpen();
            throw;
        }
    }

    // Makes every committed line durable (each commit already synced its
    // own), and a new file with no commit yet; false (with `error`) when the
    // file cannot be synced. For the end of the process, which then skips
    // freeing the records one by one.
    bool sync(std::string* error = nullptr);

    // Rewrites the file with the live records (and the lines kept
    // verbatim). False (logged) on failure, the old file untouched.
    bool compact();

    // Lines of the file this version does not understand, in file order.
    const std::vector<std::string>& unknownLines() const { return unknownLines_; }

    // The compaction rule: more than 5 obsolete lines, and more than 20 % of
    // the lines or of the bytes obsolete.
    static bool shouldCompact(const Stats& stats);

private:
    friend class Store;
    // A live record and the size of its line in the file.
    struct Slot {
        boost::json::value value;
        std::uint32_t lineBytes = 0;
    };
    // The keys of the records whose field holds a text, by that text.
    using TextIndex = std::unordered_map<std::string, std::vector<RecordKey>>;
    struct StoreData {
        std::map<RecordKey, Slot> records;
        // Keys whose last line in the file is a deletion, with its size.
        std::map<RecordKey, std::uint32_t> tombstones;
        // Indexes by field name, each made at its first look-up and then
        // kept by every change.
        mutable std::map<std::string, TextIndex, std::less<>> indexes;
        // The number of the store's last change (see Store::revision).
        std::uint64_t revision = 0;
        // The latest changes, oldest first: (number, key). Changes numbered
        // up to `forgotten` are no longer listed.
        std::deque<std::pair<std::uint64_t, RecordKey>> changes;
        std::uint64_t forgotten = 0;
    };
    struct Undo {
        std::string store;
        RecordKey key;
        std::optional<Slot> slot;
        // The size of the deletion line that was the key's last, if any.
        std::optional<std::uint32_t> tombstone;
    };

    Database(std::string path, Options options);

    void load();
    void lockFile();
    void adoptLeftover(const std::string& tmpPath);
    std::string metaLine() const;
    void checkMeta(const boost::json::object& meta) const;

    StoreData* findStore(const std::string& name);
    const StoreData* findStore(const std::string& name) const;
    // One record write; `value` empty deletes. Runs in the open transaction
    // or commits one of its own.
    void write(const std::string& store, const RecordKey& key, std::optional<boost::json::value> value);
    std::string rowLine(const std::string& store, const RecordKey& key, const boost::json::value* value) const;
    void begin();
    void commit();
    void abortIfOpen();
    void rollback();
    // Notes a change of `key` in `s`, for Store::revision and changedSince.
    void noteChange(StoreData& s, const RecordKey& key);
    // The index of `field` in `s`, made now when there is none.
    static const TextIndex& textIndex(const StoreData& s, std::string_view field);
    // Takes the record `value` of `key` into / out of every index of `s`.
    static void indexRecord(StoreData& s, const RecordKey& key, const boost::json::value& value);
    static void unindexRecord(StoreData& s, const RecordKey& key, const boost::json::value& value);
    // A line that decodes but is no record, deletion or meta line.
    void keepUnknownLine(std::string_view line);
    // A line that could not be decoded at all.
    void noteUndecodableLine(std::int64_t lineNo);
    // Copies the file aside before a compaction drops undecodable lines;
    // false (logged) when no copy could be made.
    bool keepDamagedCopy();
    // Syncs a new file's folder entry, once; the file's own sync carries
    // its meta line.
    bool syncCreation(std::string* error);
    // The compaction rule, held back after a failed compaction.
    void compactIfDue();
    void noteFailedCompaction();

    std::string path_;
    std::string dir_;
    std::string tmpPath_;
    Options options_;
    std::string signature_;
    int version_ = 1;
    std::map<std::string, StoreData> stores_;
    // Numbers the changes of all stores.
    std::uint64_t changeCount_ = 0;
    Stats stats_;
    LineFile file_;
    // Holds the file's flock: a descriptor of its own, so that reopening the
    // append handle never lets go of the lock.
    int lockFd_ = -1;
    // The file ends without a line feed (a torn line): the next append
    // starts with one.
    bool needsLeadingNewline_ = false;
    // A new file whose folder entry is not synced yet.
    bool creationUnsynced_ = false;
    std::vector<std::string> unknownLines_;
    // Undecodable lines still in the file with no copy of it kept aside.
    std::int64_t undecodableLines_ = 0;
    // After a failed compaction, the rule waits until the file holds this
    // many lines or bytes.
    std::int64_t compactionRetryAt_ = 0;
    std::int64_t compactionRetryAtBytes_ = 0;

    int depth_ = 0;
    bool aborted_ = false;
    std::vector<Undo> journal_;
    std::vector<std::string> pendingLines_;
    std::int64_t pendingObsolete_ = 0;
    std::int64_t pendingObsoleteBytes_ = 0;
};

}  // namespace docdb
