#include "docdb/database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include "docdb/parallel_ranges.h"
#include "logging/log.h"
#include "safefile/safe_file.h"

namespace docdb {

namespace json = boost::json;
namespace fs = std::filesystem;
using logging::Log;

namespace {

// Compaction writes in pieces of about this size, and encodes this many
// records at a time.
constexpr std::size_t kCompactionChunk = 5'000'000;
constexpr std::size_t kEncodeShare = 8192;
constexpr std::size_t kReadChunk = 1 << 20;
// Opening reads the file in pieces of this size: a whole piece's lines are
// decoded together, on several threads, without copying them.
constexpr std::size_t kReadPiece = 8 << 20;

// A read buffer for the file behind `fd`: no larger than the file (a new or
// small database should not pay for a megabyte of fresh pages), never
// zero-filled, since read() writes what is used.
struct ReadBuffer {
    explicit ReadBuffer(int fd) {
        struct stat st {};
        const std::size_t want = ::fstat(fd, &st) == 0 && st.st_size >= 0
                                     ? static_cast<std::size_t>(st.st_size) + 1
                                     : kReadChunk;
        size = std::clamp<std::size_t>(want, 4096, kReadChunk);
        data = std::make_unique_for_overwrite<char[]>(size);
    }
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

struct OpenEntry {
    std::weak_ptr<Database> database;
    std::string signature;
};

// Recursive: a failed opening destroys its half-built database, whose
// destructor looks at the registry too.
// Both live until the process ends (never destroyed): a database held by a
// static singleton is closed during exit, after ordinary statics are gone.
std::recursive_mutex& registryMutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

std::map<std::string, OpenEntry>& registry() {
    static auto* r = new std::map<std::string, OpenEntry>;
    return *r;
}

std::string normalPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    return p.lexically_normal().string();
}

// Creates the missing folders of `dir`, each private to the user.
void makeFolders(const fs::path& dir) {
    if (dir.empty()) return;
    QString why;
    if (!safefile::makeFolder(QFile::decodeName(QByteArray::fromStdString(dir.string())), &why))
        throw DatabaseError(DatabaseError::Kind::Io, why.toStdString());
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Reads `path` in pieces of up to kReadPiece bytes (a whole small file in
// one), calling `onPiece(text)` with each piece's complete lines, line feeds
// included; the last call also carries a final line without line feed. The
// text is valid during the call only. A line longer than a piece makes the
// piece grow to hold it.
template <class F>
void readPieces(const std::string& path, F&& onPiece) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DatabaseError(DatabaseError::Kind::Io, LineFile::errnoText(("cannot read " + path).c_str()));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    const std::size_t fileSize =
        ::fstat(fd, &st) == 0 && st.st_size >= 0 ? static_cast<std::size_t>(st.st_size) : kReadChunk;
    // One more byte than the file, so that its end is seen without a second
    // piece. Never zero-filled: read() writes what is used.
    std::size_t capacity = std::clamp<std::size_t>(fileSize + 1, 4096, kReadPiece);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t filled = 0;
    bool atEnd = false;
    while (!atEnd) {
        while (filled < capacity) {
            const ssize_t n = ::read(fd, buffer.get() + filled, capacity - filled);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw DatabaseError(DatabaseError::Kind::Io, LineFile::errnoText(("cannot read " + path).c_str()));
            }
            if (n == 0) {
                atEnd = true;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        if (atEnd) break;
        const char* lastFeed = static_cast<const char*>(::memrchr(buffer.get(), '\n', filled));
        if (!lastFeed) {
            // One line fills the whole piece: a larger one.
            capacity *= 2;
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            continue;
        }
        const std::size_t used = static_cast<std::size_t>(lastFeed - buffer.get()) + 1;
        onPiece(std::string_view(buffer.get(), used));
        std::memmove(buffer.get(), buffer.get() + used, filled - used);
        filled -= used;
    }
    onPiece(std::string_view(buffer.get(), filled));
}

// Calls `onLine(line, complete)` for each line of `text`; `complete` is
// false for a last line without line feed.
template <class F>
void splitLines(std::string_view text, F&& onLine) {
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            onLine(text, false);
            return;
        }
        onLine(text.substr(0, lf), true);
        text.remove_prefix(lf + 1);
    }
}

// Reads `path` line by line, calling `onLine(line, complete)`; `complete`
// is false for a last line without line feed.
template <class F>
void readLines(const std::string& path, F&& onLine) {
    readPieces(path, [&](std::string_view piece) { splitLines(piece, onLine); });
}

// `text` as a JSON object in `out`; false when it is none.
bool parseRow(json::parser& parser, std::string_view text, json::object& out) {
    boost::system::error_code ec;
    parser.reset();
    parser.write(text.data(), text.size(), ec);
    if (ec) return false;
    json::value v = parser.release();
    if (!v.is_object()) return false;
    out = std::move(v.get_object());
    return true;
}

// One line after decoding and parsing, taken apart: a record or a deletion
// with its key, store and value, another object (a meta line, or one this
// version does not understand) kept whole, or a line that is no JSON object.
// `plain` when it was taken as plain text instead of through the codec.
struct ParsedLine {
    enum class Kind { Bad, Record, Deletion, Other };
    Kind kind = Kind::Bad;
    bool plain = false;
    RecordKey key;
    std::string store;
    json::value value;
    json::object row;
};

// Takes the parsed line `row` apart into `out`.
void takeApart(json::object& row, ParsedLine& out) {
    const json::value* keyValue = row.if_contains("key");
    std::optional<RecordKey> key = keyValue ? keyFromJson(*keyValue) : std::nullopt;
    const json::value* storeValue = row.if_contains("store");
    json::value* value = row.if_contains("value");
    const json::value* deleted = row.if_contains("deleted");
    const bool isDeletion = deleted && deleted->is_bool() && deleted->get_bool();
    if (!key || (storeValue && !storeValue->is_string()) || (!value && !isDeletion)) {
        out.kind = ParsedLine::Kind::Other;
        out.row = std::move(row);
        return;
    }
    out.kind = isDeletion ? ParsedLine::Kind::Deletion : ParsedLine::Kind::Record;
    out.key = std::move(*key);
    if (storeValue) out.store.assign(storeValue->get_string());
    if (!isDeletion) out.value = std::move(*value);
}

// The record lines of one piece of the file, read ahead of their turn:
// views of the piece's text (valid while it is), each decoded by the codec
// (else taken as a plain JSON line), parsed and taken apart, on up to one
// thread per core.
class LineBatch {
public:
    // Below this many lines a thread would cost more than it saves.
    static constexpr std::size_t kLinesPerThread = 1024;

    void add(std::string_view line, bool complete) { lines_.push_back({line, complete}); }
    std::size_t size() const { return lines_.size(); }
    std::string_view text(std::size_t i) const { return lines_[i].text; }
    bool complete(std::size_t i) const { return lines_[i].complete; }
    ParsedLine& parsed(std::size_t i) { return parsed_[i]; }
    void clear() {
        lines_.clear();
        parsed_.clear();
    }

    // `threads` 0: one per core, at most 8.
    void parse(const LineCodec* codec, unsigned threads) {
        parsed_.assign(lines_.size(), ParsedLine());
        forEachRange(lines_.size(), kLinesPerThread, threads,
                     [this, codec](std::size_t from, std::size_t to) { parseRange(codec, from, to); });
    }

private:
    struct Line {
        std::string_view text;
        bool complete;
    };

    // Each line is taken apart here too: the rows are made, read and freed
    // by one thread, and what is left for the store is only its insertion.
    void parseRange(const LineCodec* codec, std::size_t from, std::size_t to) {
        json::parser parser;
        std::string decoded;
        json::object row;
        for (std::size_t i = from; i < to; ++i) {
            ParsedLine& p = parsed_[i];
            const std::string_view line = text(i);
            bool ok = codec && codec->decode(line, decoded) && parseRow(parser, decoded, row);
            if (!ok) {
                ok = parseRow(parser, line, row);
                p.plain = ok;
            }
            if (ok) takeApart(row, p);
        }
    }

    std::vector<Line> lines_;
    std::vector<ParsedLine> parsed_;
};

// The local time as "yyyyMMdd-HHmmss", for the names of copies kept aside.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Copies `from` byte for byte to the new file `to` (0600) and syncs it.
bool copyPrivately(const std::string& from, const std::string& to, std::string* error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = LineFile::errnoText(("cannot read " + from).c_str());
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = LineFile::errnoText(("cannot create " + to).c_str());
        ::close(in);
        return false;
    }
    bool ok = true;
    ReadBuffer chunk(in);
    for (;;) {
        const ssize_t n = ::read(in, chunk.data.get(), chunk.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = LineFile::errnoText(("cannot read " + from).c_str());
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!LineFile::writeAll(out, std::string_view(chunk.data.get(), static_cast<std::size_t>(n)), error)) {
            ok = false;
            break;
        }
    }
    ok = ok && LineFile::syncFd(out, error);
    ::close(in);
    ::close(out);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace

std::shared_ptr<Database> Database::open(const std::string& pathArg, Options options) {
    const std::string path = normalPath(pathArg);
    const std::string signature = options.codec ? options.codec->signature() : std::string();
    std::lock_guard lock(registryMutex());
    auto& table = registry();
    if (auto it = table.find(path); it != table.end()) {
        if (auto open = it->second.database.lock()) {
            if (it->second.signature != signature) throw DatabaseError::invalidSignature();
            return open;
        }
        table.erase(it);
    }
    std::shared_ptr<Database> db(new Database(path, std::move(options)));
    db->load();
    table[path] = OpenEntry{db, signature};
    return db;
}

Database::Database(std::string path, Options options) : path_(std::move(path)), options_(std::move(options)) {
    const fs::path p(path_);
    dir_ = p.parent_path().string();
    tmpPath_ = (p.parent_path() / ("~" + p.filename().string())).string();
    signature_ = options_.codec ? options_.codec->signature() : std::string();
    version_ = options_.version;
}

Database::~Database() {
    if (lockFd_ >= 0) ::close(lockFd_);
    std::lock_guard lock(registryMutex());
    auto& table = registry();
    if (auto it = table.find(path_); it != table.end() && it->second.database.expired()) table.erase(it);
}

bool Database::shouldCompact(const Stats& stats) {
    // obsolete / all > 0.2, in integers, by lines or by bytes: a few large
    // records saved often leave few obsolete lines but many bytes.
    if (stats.obsolete <= 5) return false;
    const bool byLines = stats.lines > 0 && stats.obsolete * 5 > stats.lines;
    const bool byBytes = stats.bytes > 0 && stats.obsoleteBytes * 5 > stats.bytes;
    return byLines || byBytes;
}

std::string Database::metaLine() const {
    json::object meta;
    meta["version"] = version_;
    meta["tarnvel"] = 1;
    if (options_.codec) meta["codec"] = signature_;
    return json::serialize(meta);
}

void Database::checkMeta(const json::object& meta) const {
    const json::value* codec = meta.if_contains("codec");
    const bool hasCodec = codec && !codec->is_null();
    if (options_.codec) {
        if (!hasCodec || !codec->is_string() || !options_.codec->acceptsSignature(codec->get_string()))
            throw DatabaseError::invalidSignature();
    } else if (hasCodec) {
        throw DatabaseError::invalidSignature();
    }
}

void Database::adoptLeftover(const std::string& tmpPath) {
    // A compaction of an older run deleted the database file before its
    // rename: the temporary file is the only copy. Take it when it is whole
    // (every line complete and readable), else keep it aside untouched.
    bool whole = true;
    bool sawMeta = false;
    std::string json;
    try {
        readLines(tmpPath, [&](std::string_view line, bool complete) {
            if (!whole) return;
            if (!complete) {
                whole = false;
                return;
            }
            if (!sawMeta) {
                boost::system::error_code ec;
                json::value v = json::parse(line, ec);
                if (ec || !v.is_object() || !v.get_object().contains("version")) {
                    whole = false;
                    return;
                }
                checkMeta(v.get_object());
                sawMeta = true;
                return;
            }
            std::string_view text = line;
            if (options_.codec) {
                if (!options_.codec->decode(line, json)) {
                    whole = false;
                    return;
                }
                text = json;
            }
            boost::system::error_code ec;
            json::value v = json::parse(text, ec);
            if (ec || !v.is_object()) whole = false;
        });
    } catch (const DatabaseError& e) {
        // Written with another password: leave both files alone.
        if (e.kind() == DatabaseError::Kind::InvalidSignature) throw;
        whole = false;
    }
    if (whole && sawMeta) {
        if (::rename(tmpPath.c_str(), path_.c_str()) != 0)
            throw DatabaseError(DatabaseError::Kind::Io,
                                LineFile::errnoText("cannot adopt the leftover compaction file"));
        std::string error;
        LineFile::syncDirectory(dir_, &error);
        Log::w(QStringLiteral("docdb: the database file was missing; adopted the complete compaction file %1")
                   .arg(QString::fromStdString(tmpPath)));
        return;
    }
    const std::string aside = tmpPath + ".incomplete-" + std::to_string(::time(nullptr));
    if (::rename(tmpPath.c_str(), aside.c_str()) == 0) {
        // Whatever mode the leftover had, the copy holds the user's records.
        ::chmod(aside.c_str(), 0600);
        Log::e(QStringLiteral("docdb: the database file was missing and the compaction file is incomplete; kept as %1")
                   .arg(QString::fromStdString(aside)));
    }
}

void Database::lockFile() {
    // Two programs appending to one file keep only one's commits after the
    // next compaction: the second opener is refused instead.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) throw DatabaseError(DatabaseError::Kind::Io, LineFile::errnoText(("cannot open " + path_).c_str()));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EINTR) continue;
            if (err == EWOULDBLOCK) throw DatabaseError::locked(path_);
            errno = err;
            throw DatabaseError(DatabaseError::Kind::Io, LineFile::errnoText(("cannot lock " + path_).c_str()));
        }
        // The holder's compaction may have renamed a new file over the one
        // opened here: the lock counts only on the file now at the path.
        struct stat held {
        }, current{};
        if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &current) == 0 && held.st_dev == current.st_dev &&
            held.st_ino == current.st_ino) {
            lockFd_ = fd;
            return;
        }
        ::close(fd);
    }
    throw DatabaseError(DatabaseError::Kind::Io, "cannot lock " + path_ + ": the file keeps being replaced");
}

void Database::load() {
    makeFolders(fs::path(dir_));
    if (!fileExists(path_) && fileExists(tmpPath_)) adoptLeftover(tmpPath_);
    lockFile();

    bool sawMeta = false;
    bool compactAfter = false;
    std::int64_t bad = 0;
    std::int64_t plain = 0;
    std::int64_t lineNo = 0;
    bool lastComplete = true;
    json::parser parser;
    StoreData* cachedStore = nullptr;
    std::string cachedName;
    bool cachedValid = false;

    auto parseObject = [&](std::string_view text, json::object& out) { return parseRow(parser, text, out); };

    bool lastBad = false;
    std::uint32_t lastBytes = 0;
    auto markBad = [&](std::int64_t n) {
        lastBad = true;
        ++bad;
        compactAfter = true;
        stats_.obsoleteBytes += lastBytes;
        if (lastComplete) {
            noteUndecodableLine(n);
        } else {
            // The end of an append that never completed: nothing committed
            // is lost with it, so no copy is kept.
            ++stats_.obsolete;
            Log::w(QStringLiteral("docdb: dropped the torn last line %1 of %2")
                       .arg(QString::number(n), QString::fromStdString(path_)));
        }
    };

    // One record line after decoding and parsing, in file order.
    auto apply = [&](std::string_view line, bool complete, ParsedLine& parsed) {
        ++lineNo;
        ++stats_.lines;
        lastBytes = static_cast<std::uint32_t>(line.size() + (complete ? 1 : 0));
        stats_.bytes += lastBytes;
        lastComplete = complete;
        lastBad = false;
        if (parsed.kind == ParsedLine::Kind::Bad) {
            markBad(lineNo);
            return;
        }
        if (parsed.kind == ParsedLine::Kind::Other) {
            const json::object& row = parsed.row;
            if (!row.contains("key") && row.contains("version")) {
                checkMeta(row);
                if (const auto* v = row.if_contains("version"); v && v->is_int64())
                    version_ = static_cast<int>(v->get_int64());
                return;
            }
            keepUnknownLine(line);
            return;
        }
        const bool isDeletion = parsed.kind == ParsedLine::Kind::Deletion;
        RecordKey* key = &parsed.key;
        json::value* value = &parsed.value;
        if (parsed.plain && options_.codec) {
            ++plain;
            compactAfter = true;
        }
        const std::string_view storeName = parsed.store;
        if (!cachedValid || cachedName != storeName) {
            cachedName.assign(storeName);
            cachedStore = &stores_[cachedName];
            cachedValid = true;
        }
        StoreData& s = *cachedStore;
        // The size of the line this one supersedes, if any.
        std::optional<std::uint32_t> superseded;
        if (auto t = s.tombstones.find(*key); t != s.tombstones.end()) {
            superseded = t->second;
            if (!isDeletion) s.tombstones.erase(t);
        }
        if (isDeletion) {
            if (auto r = s.records.find(*key); r != s.records.end()) {
                superseded = r->second.lineBytes;
                s.records.erase(r);
            }
            s.tombstones[*key] = lastBytes;
        } else {
            auto hint = s.records.empty() ? s.records.end() : std::prev(s.records.end());
            if (!s.records.empty() && hint->first < *key) {
                s.records.emplace_hint(s.records.end(), std::move(*key), Slot{std::move(*value), lastBytes});
            } else {
                auto [it, inserted] = s.records.try_emplace(std::move(*key));
                if (!inserted) superseded = it->second.lineBytes;
                it->second = Slot{std::move(*value), lastBytes};
            }
        }
        if (superseded) {
            ++stats_.obsolete;
            stats_.obsoleteBytes += *superseded;
        }
    };

    // The record lines of each piece of the file are decoded and parsed on
    // several threads (each line stands alone), then applied one by one in
    // file order: the records, counters and errors are those of one thread.
    LineBatch batch;
    auto applyBatch = [&] {
        batch.parse(options_.codec.get(), options_.decodeThreads);
        for (std::size_t i = 0; i < batch.size(); ++i) apply(batch.text(i), batch.complete(i), batch.parsed(i));
        batch.clear();
    };

    if (fileExists(path_)) {
        auto onLine = [&](std::string_view line, bool complete) {
            if (!sawMeta) {
                ++lineNo;
                ++stats_.lines;
                stats_.bytes += static_cast<std::int64_t>(line.size() + (complete ? 1 : 0));
                lastComplete = complete;
                json::object row;
                if (!parseObject(line, row) || !row.contains("version")) throw DatabaseError::invalidFormat();
                checkMeta(row);
                if (const auto* v = row.if_contains("version"); v && v->is_int64())
                    version_ = static_cast<int>(v->get_int64());
                sawMeta = true;
                return;
            }
            batch.add(line, complete);
        };
        // The views of a piece's lines are applied before the next is read.
        readPieces(path_, [&](std::string_view piece) {
            splitLines(piece, onLine);
            applyBatch();
        });
    }

    // The first line could not be read at all (an empty file is new).
    if (!sawMeta && stats_.lines > 0) throw DatabaseError::invalidFormat();

    std::string error;
    if (!sawMeta) {
        // A new file: the meta line. It and the file's place in its folder
        // are synced before the first commit is (or by sync()): until then a
        // crash can lose only a file with nothing in it, or leave it empty,
        // which opens as new. Opening a new profile waits for no disk.
        const std::string meta = metaLine() + "\n";
        if (!file_.open(path_, &error) || !file_.appendUnsynced(meta, &error))
            throw DatabaseError(DatabaseError::Kind::Io, error);
        creationUnsynced_ = true;
        stats_ = Stats{1, 0, static_cast<std::int64_t>(meta.size()), 0};
        return;
    }
    if (!file_.open(path_, &error)) throw DatabaseError(DatabaseError::Kind::Io, error);
    if (!lastComplete) {
        // The end of an interrupted append. Its line never joins the next one.
        needsLeadingNewline_ = true;
        if (!lastBad) {
            ++stats_.obsolete;
            stats_.obsoleteBytes += lastBytes;
        }
        Log::w(QStringLiteral("docdb: %1 ends in a torn line").arg(QString::fromStdString(path_)));
    }
    if (plain > 0)
        Log::w(QStringLiteral("docdb: %1 unencrypted record lines in %2; rewriting encrypted")
                   .arg(QString::number(plain), QString::fromStdString(path_)));
    if (!unknownLines_.empty())
        Log::w(QStringLiteral("docdb: %1 lines of %2 are not understood by this version; they are kept as they are")
                   .arg(QString::number(unknownLines_.size()), QString::fromStdString(path_)));
    if (bad > 0)
        Log::e(QStringLiteral("docdb: %1 unreadable lines are dropped from %2")
                   .arg(QString::number(bad), QString::fromStdString(path_)));
    if (compactAfter) {
        compact();
    } else {
        compactIfDue();
    }
}

void Database::keepUnknownLine(std::string_view line) { unknownLines_.emplace_back(line); }

void Database::noteUndecodableLine(std::int64_t lineNo) {
    ++undecodableLines_;
    ++stats_.obsolete;
    Log::e(QStringLiteral("docdb: skipped unreadable line %1 of %2")
               .arg(QString::number(lineNo), QString::fromStdString(path_)));
}

bool Database::keepDamagedCopy() {
    const std::string base = path_ + ".damaged-" + timeStamp();
    std::string aside = base;
    for (int n = 1; fileExists(aside); ++n) aside = base + "~" + std::to_string(n);
    std::string error;
    if (!copyPrivately(path_, aside, &error) || !LineFile::syncDirectory(dir_, &error)) {
        Log::e(QStringLiteral("docdb: no copy of %1 with its unreadable lines could be kept (%2); "
                              "they stay in the file")
                   .arg(QString::fromStdString(path_), QString::fromStdString(error)));
        return false;
    }
    Log::e(QStringLiteral("docdb: %1 had unreadable lines; the file as it was is kept as %2")
               .arg(QString::fromStdString(path_), QString::fromStdString(aside)));
    undecodableLines_ = 0;
    return true;
}

void Database::compactIfDue() {
    if (!shouldCompact(stats_)) return;
    // A compaction that failed (a full disk) is tried again only once the
    // file has grown by the share that triggers one, not at every commit.
    if (stats_.lines < compactionRetryAt_ && stats_.bytes < compactionRetryAtBytes_) return;
    compact();
}

void Database::noteFailedCompaction() {
    // The next try once a fifth more lines (at least the 6 the rule needs)
    // or a fifth more bytes are written, whatever is obsolete by then.
    compactionRetryAt_ = stats_.lines + std::max<std::int64_t>(stats_.lines / 5, 6);
    compactionRetryAtBytes_ = stats_.bytes + std::max<std::int64_t>(stats_.bytes / 5, 1);
}

bool Database::syncCreation(std::string* error) {
    // The meta line goes with the file's next sync (the commit's, or
    // sync()'s); only the folder entry needs one of its own.
    if (!creationUnsynced_) return true;
    if (!LineFile::syncDirectory(dir_, error)) return false;
    creationUnsynced_ = false;
    return true;
}

bool Database::sync(std::string* error) {
    std::string reason;
    if (file_.sync(&reason) && syncCreation(&reason)) return true;
    Log::e(
        QStringLiteral("docdb: cannot sync %1: %2").arg(QString::fromStdString(path_), QString::fromStdString(reason)));
    if (error) *error = reason;
    return false;
}

Database::StoreData* Database::findStore(const std::string& name) {
    auto it = stores_.find(name);
    return it == stores_.end() ? nullptr : &it->second;
}

const Database::StoreData* Database::findStore(const std::string& name) const {
    auto it = stores_.find(name);
    return it == stores_.end() ? nullptr : &it->second;
}

Store Database::store(const std::string& name) { return Store(shared_from_this(), name); }

std::vector<std::string> Database::storeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, data] : stores_) {
        if (!data.records.empty()) names.push_back(name);
    }
    return names;
}

std::string Database::rowLine(const std::string& store, const RecordKey& key, const json::value* value) const {
    std::string row = "{\"key\":";
    row += json::serialize(keyToJson(key));
    if (!store.empty()) {
        row += ",\"store\":";
        row += json::serialize(json::value(store));
    }
    if (value) {
        row += ",\"value\":";
        row += json::serialize(*value);
    } else {
        row += ",\"deleted\":true";
    }
    row += '}';
    return options_.codec ? options_.codec->encode(row) : row;
}

void Database::begin() {
    if (depth_ == 0) aborted_ = false;
    ++depth_;
}

void Database::write(const std::string& storeName, const RecordKey& key, std::optional<json::value> value) {
    if (depth_ > 0 && aborted_) throw DatabaseError(DatabaseError::Kind::Aborted, "the transaction has failed");
    const bool own = depth_ == 0;
    if (own) begin();
    try {
        StoreData& s = stores_[storeName];
        auto it = s.records.find(key);
        const auto tomb = s.tombstones.find(key);
        if (!value && it == s.records.end()) {
            // Nothing to delete: no line either.
            if (own) commit();
            return;
        }
        pendingLines_.push_back(rowLine(storeName, key, value ? &*value : nullptr));
        const auto lineBytes = static_cast<std::uint32_t>(pendingLines_.back().size() + 1);
        Undo undo{storeName, key, std::nullopt, std::nullopt};
        if (tomb != s.tombstones.end()) {
            undo.tombstone = tomb->second;
            ++pendingObsolete_;
            pendingObsoleteBytes_ += tomb->second;
        }
        if (it != s.records.end()) {
            ++pendingObsolete_;
            pendingObsoleteBytes_ += it->second.lineBytes;
            unindexRecord(s, key, it->second.value);
            undo.slot = std::move(it->second);
            if (value) {
                it->second = Slot{std::move(*value), lineBytes};
                indexRecord(s, key, it->second.value);
            } else {
                s.records.erase(it);
            }
        } else {
            auto added = s.records.emplace(key, Slot{std::move(*value), lineBytes}).first;
            indexRecord(s, key, added->second.value);
        }
        if (value) {
            if (tomb != s.tombstones.end()) s.tombstones.erase(tomb);
        } else {
            s.tombstones[key] = lineBytes;
        }
        noteChange(s, key);
        journal_.push_back(std::move(undo));
    } catch (...) {
        if (own) abortIfOpen();
        throw;
    }
    if (own) commit();
}

void Database::commit() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    if (aborted_) {
        rollback();
        throw DatabaseError(DatabaseError::Kind::Aborted, "the transaction has failed");
    }
    if (pendingLines_.empty()) {
        journal_.clear();
        return;
    }
    std::string buffer;
    std::size_t size = needsLeadingNewline_ ? 1 : 0;
    for (const auto& l : pendingLines_) size += l.size() + 1;
    buffer.reserve(size);
    if (needsLeadingNewline_) buffer += '\n';
    for (const auto& l : pendingLines_) {
        buffer += l;
        buffer += '\n';
    }
    std::string error;
    if (!file_.isOpen()) file_.open(path_, &error);
    // A commit is durable when it returns: so is then the file it is in.
    if (!syncCreation(&error) || !file_.append(buffer, &error)) {
        rollback();
        Log::e(QStringLiteral("docdb: commit to %1 failed: %2")
                   .arg(QString::fromStdString(path_), QString::fromStdString(error)));
        throw DatabaseError(DatabaseError::Kind::Io, error);
    }
    needsLeadingNewline_ = false;
    stats_.lines += static_cast<std::int64_t>(pendingLines_.size());
    stats_.bytes += static_cast<std::int64_t>(buffer.size());
    stats_.obsolete += pendingObsolete_;
    stats_.obsoleteBytes += pendingObsoleteBytes_;
    pendingLines_.clear();
    pendingObsolete_ = 0;
    pendingObsoleteBytes_ = 0;
    journal_.clear();
    compactIfDue();
}

void Database::abortIfOpen() {
    if (depth_ == 0) return;
    aborted_ = true;
    if (--depth_ == 0) rollback();
}

const Database::TextIndex& Database::textIndex(const StoreData& s, std::string_view field) {
    if (auto it = s.indexes.find(field); it != s.indexes.end()) return it->second;
    TextIndex& index = s.indexes[std::string(field)];
    index.reserve(s.records.size());
    // In key order, so every list of keys is sorted.
    for (const auto& [key, slot] : s.records) {
        const json::object* o = slot.value.if_object();
        const json::value* v = o ? o->if_contains(field) : nullptr;
        if (v && v->is_string()) index[std::string(v->get_string())].push_back(key);
    }
    return index;
}

namespace {

// Calls `visit(index, text)` for each index of `indexes` whose field holds a
// text in `value`.
template <class Indexes, class Visit>
void forEachIndexedText(Indexes& indexes, const json::value& value, Visit&& visit) {
    const json::object* o = value.if_object();
    if (!o) return;
    for (auto& [field, index] : indexes) {
        const json::value* v = o->if_contains(field);
        if (v && v->is_string()) visit(index, std::string(v->get_string()));
    }
}

}  // namespace

void Database::indexRecord(StoreData& s, const RecordKey& key, const json::value& value) {
    forEachIndexedText(s.indexes, value, [&](TextIndex& index, const std::string& text) {
        auto& keys = index[text];
        keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
    });
}

void Database::unindexRecord(StoreData& s, const RecordKey& key, const json::value& value) {
    forEachIndexedText(s.indexes, value, [&](TextIndex& index, const std::string& text) {
        auto it = index.find(text);
        if (it == index.end()) return;
        auto& keys = it->second;
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        if (keys.empty()) index.erase(it);
    });
}

void Database::noteChange(StoreData& s, const RecordKey& key) {
    // Enough for the changes between two reads of a screen; a reader that
    // falls further behind reads the whole store again.
    constexpr std::size_t kKept = 4096;
    s.revision = ++changeCount_;
    s.changes.emplace_back(s.revision, key);
    if (s.changes.size() > kKept) {
        const std::size_t drop = s.changes.size() - kKept / 2;
        s.forgotten = s.changes[drop - 1].first;
        s.changes.erase(s.changes.begin(), s.changes.begin() + static_cast<std::ptrdiff_t>(drop));
    }
}

void Database::rollback() {
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        StoreData& s = stores_[it->store];
        if (auto now = s.records.find(it->key); now != s.records.end()) {
            unindexRecord(s, it->key, now->second.value);
            s.records.erase(now);
        }
        if (it->slot) {
            auto back = s.records.insert_or_assign(it->key, std::move(*it->slot)).first;
            indexRecord(s, it->key, back->second.value);
        }
        if (it->tombstone) {
            s.tombstones[it->key] = *it->tombstone;
        } else {
            s.tombstones.erase(it->key);
        }
        noteChange(s, it->key);
    }
    journal_.clear();
    pendingLines_.clear();
    pendingObsolete_ = 0;
    pendingObsoleteBytes_ = 0;
    depth_ = 0;
}

bool Database::compact() {
    // Undecodable lines are not written again: the original goes aside first.
    if (undecodableLines_ > 0 && !keepDamagedCopy()) {
        noteFailedCompaction();
        return false;
    }
    std::string error;
    const int fd = LineFile::createExclusive(tmpPath_, &error);
    if (fd < 0) {
        Log::e(QStringLiteral("docdb: compaction of %1 failed: %2")
                   .arg(QString::fromStdString(path_), QString::fromStdString(error)));
        noteFailedCompaction();
        return false;
    }
    std::int64_t written = 1;
    std::string buffer = metaLine();
    buffer += '\n';
    std::int64_t writtenBytes = static_cast<std::int64_t>(buffer.size());
    // The new line sizes, taken once the new file has replaced the old.
    std::vector<std::uint32_t> sizes;
    bool ok = true;
    // The records in file order, encoded a share at a time on several
    // threads (each line stands alone) and written in that order.
    struct Row {
        const std::string* store;
        const RecordKey* key;
        const json::value* value;
    };
    std::vector<Row> rows;
    for (const auto& [name, data] : stores_) {
        for (const auto& [key, slot] : data.records) rows.push_back({&name, &key, &slot.value});
    }
    sizes.reserve(rows.size());
    std::vector<std::string> lines;
    for (std::size_t at = 0; ok && at < rows.size(); at += kEncodeShare) {
        const std::size_t count = std::min(kEncodeShare, rows.size() - at);
        lines.assign(count, std::string());
        forEachRange(count, LineBatch::kLinesPerThread, options_.decodeThreads,
                     [&](std::size_t from, std::size_t to) {
                         for (std::size_t i = from; i < to; ++i) {
                             const Row& row = rows[at + i];
                             lines[i] = rowLine(*row.store, *row.key, row.value);
                         }
                     });
        for (const std::string& line : lines) {
            buffer += line;
            buffer += '\n';
            sizes.push_back(static_cast<std::uint32_t>(line.size() + 1));
            writtenBytes += static_cast<std::int64_t>(line.size() + 1);
            ++written;
            if (buffer.size() > kCompactionChunk) {
                ok = LineFile::writeAll(fd, buffer, &error);
                buffer.clear();
                if (!ok) break;
            }
        }
    }
    // Not records of any store: written back as they were read.
    for (const std::string& line : unknownLines_) {
        if (!ok) break;
        buffer += line;
        buffer += '\n';
        writtenBytes += static_cast<std::int64_t>(line.size() + 1);
        ++written;
    }
    ok = ok && LineFile::writeAll(fd, buffer, &error) && LineFile::syncFd(fd, &error);
    // The new file is locked before it takes the name, so no other program
    // can open and lock it in between; its descriptor then holds the lock.
    if (ok && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = LineFile::errnoText("cannot lock the new file");
        ok = false;
    }
    // Renamed over the old file, never delete-then-rename: at every moment
    // one complete database file exists.
    if (ok && ::rename(tmpPath_.c_str(), path_.c_str()) != 0) {
        error = LineFile::errnoText("rename failed");
        ok = false;
    }
    if (ok) {
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = fd;
    } else {
        ::close(fd);
    }
    if (!ok) {
        ::unlink(tmpPath_.c_str());
        Log::e(QStringLiteral("docdb: compaction of %1 failed: %2")
                   .arg(QString::fromStdString(path_), QString::fromStdString(error)));
        noteFailedCompaction();
        return false;
    }
    compactionRetryAt_ = 0;
    if (LineFile::syncDirectory(dir_, &error))
        creationUnsynced_ = false;  // the new file replaced the old, synced
    else
        Log::e(QStringLiteral("docdb: %1").arg(QString::fromStdString(error)));
    if (!file_.open(path_, &error))
        Log::e(QStringLiteral("docdb: cannot reopen %1: %2")
                   .arg(QString::fromStdString(path_), QString::fromStdString(error)));
    std::size_t next = 0;
    for (auto& [name, data] : stores_) {
        data.tombstones.clear();
        for (auto& [key, slot] : data.records) slot.lineBytes = sizes[next++];
    }
    stats_ = Stats{written, 0, writtenBytes, 0};
    compactionRetryAtBytes_ = 0;
    needsLeadingNewline_ = false;
    return true;
}

}  // namespace docdb
