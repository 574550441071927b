/*
 * Keeps downloaded pictures as files named by a hash of their address, with one SQLite row per
 * file in db_, reached only through the Statement wrapper. fetch answers from cachedPath when both
 * the row and the file exist. Otherwise a coroutine suspends on ReplyEnd, aborting the download
 * once the size limit is passed, and hands the body to store, which writes the file, records the
 * row and then runs evict. With db_ null, fetch fails early and the counts give 0. The destructor
 * sets closing_ before aborting downloads, so the fetches it resumes stop there.
 */
#include "filecache/file_cache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <fcntl.h>
#include <sqlite3.h>
#include <coroutine>
#include <memory>
#include <utility>
#include <unistd.h>

#include "logging/log.h"
#include "safefile/safe_file.h"
#include "timebase/clock.h"

namespace filecache {

namespace {

using logging::Log;

// One prepared statement, finalised on every path out.
class Statement {
public:
    // A null `db` or a failed prepare leaves stmt_ null. step then returns SQLITE_MISUSE, so
    // callers testing for SQLITE_ROW or SQLITE_DONE see a failure.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            Log::e(QStringLiteral("FileCache: cannot prepare \"%1\": %2")
                       .arg(QString::fromLatin1(sql), QString::fromUtf8(sqlite3_errmsg(db))));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    void bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `utf8` dies when
        // this call returns.
        sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 value) { sqlite3_bind_int64(stmt_, i, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

qint64 nowMs() { return timebase::Clock::instance().nowMs(); }

// Waits for a reply to finish or to be destroyed, and resumes at once (no
// queued call: QCoro's own wait resumes through a queued call bound to the
// reply, so a reply deleted before that call arrives never resumes it and
// the waiting coroutine stays suspended for good).
class ReplyEnd {
public:
    explicit ReplyEnd(QNetworkReply* reply) : reply_(reply) {}
    // There is no suspension when the reply is already gone or finished, since neither signal
    // would then arrive.
    bool await_ready() const noexcept { return !reply_ || reply_->isFinished(); }
    // Both signals share one resume that first cuts both connections, so a reply that finishes and
    // is then destroyed resumes the coroutine only once.
    void await_suspend(std::coroutine_handle<> waiting) {
        auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
        auto resume = [connections, waiting] {
            QObject::disconnect(connections->first);
            QObject::disconnect(connections->second);
            waiting.resume();
        };
        connections->first = QObject::connect(reply_.data(), &QNetworkReply::finished, resume);
        connections->second = QObject::connect(reply_.data(), &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> reply_;
};

// Creates the index file empty and private when it is missing, and narrows
// one an older version left readable to others.
void privateIndexFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // There is no O_TRUNC, so an existing index keeps its contents; a missing one is created with
    // mode 0600.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    safefile::makePrivate(path);
}

}  // namespace

FileCache::FileCache(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QString why;
    // An empty folder name, or one that cannot be made, leaves db_ null and so the cache closed.
    if (options_.directory.isEmpty() || !safefile::makeFolder(options_.directory, &why)) {
        Log::e(QStringLiteral("FileCache: cannot create the folder \"%1\": %2").arg(options_.directory, why));
        return;
    }
    const QString indexPath = QDir(options_.directory).filePath(indexFileName());
    // SQLite creates its file after the umask and gives its journal the
    // file's mode: made private first, both stay private.
    privateIndexFile(indexPath);
    const QByteArray path = indexPath.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::e(QStringLiteral("FileCache: cannot open the index: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here as
        // well.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // A statement waits up to 2 s for a lock held by another connection before it fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    if (!exec("CREATE TABLE IF NOT EXISTS files ("
              " url TEXT PRIMARY KEY NOT NULL,"
              " file TEXT NOT NULL,"
              " bytes INTEGER NOT NULL,"
              " stored_ms INTEGER NOT NULL,"
              " used_ms INTEGER NOT NULL)")) {
        // A damaged index is only a cache: start it again.
        Log::w(QStringLiteral("FileCache: the index is unreadable; starting an empty one"));
        sqlite3_close(db_);
        db_ = nullptr;
        // Removing and recreating the file gives one retry on an empty index; if that also fails,
        // the cache stays closed.
        QFile::remove(indexPath);
        privateIndexFile(indexPath);
        if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            !exec("CREATE TABLE IF NOT EXISTS files (url TEXT PRIMARY KEY NOT NULL, file TEXT NOT NULL,"
                  " bytes INTEGER NOT NULL, stored_ms INTEGER NOT NULL, used_ms INTEGER NOT NULL)")) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
}

FileCache::~FileCache() {
    // Downloads still running end now, each as a failed fetch, so every
    // coroutine waiting on one runs to its end instead of staying suspended
    // (and leaked) on a reply that is deleted with the network manager.
    closing_ = true;
    // The coroutines that abort resumes still see a non-null QPointer to this object, because its
    // QObject part is not destroyed yet, so closing_ is what makes fetch stop.
    if (network_ && QCoreApplication::instance()) {
        for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) reply->abort();
    }
    if (db_) sqlite3_close(db_);
}

bool FileCache::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::e(QStringLiteral("FileCache: %1").arg(QString::fromUtf8(message ? message : "unknown error")));
    sqlite3_free(message);
    return false;
}

bool FileCache::isFetchable(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString FileCache::fileFor(const QUrl& url) const {
    // A hash, never a part of the address, names the file.
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

std::optional<QString> FileCache::cachedPath(const QUrl& url) {
    if (!db_ || !isFetchable(url)) return std::nullopt;
    // The encoded address is the row key, as in store and removeEntry.
    const QString key = QString::fromUtf8(url.toEncoded());
    QString file;
    {
        // The enclosing scope finalises this SELECT before removeEntry or the UPDATE run on the
        // same handle.
        Statement q(db_, "SELECT file FROM files WHERE url = ?1");
        q.bind(1, key);
        if (q.step() != SQLITE_ROW) return std::nullopt;
        file = q.text(0);
    }
    const QString path = QDir(options_.directory).filePath(file);
    // A row whose file has disappeared is dropped, so the caller downloads again.
    if (!QFile::exists(path)) {
        removeEntry(key, file);
        return std::nullopt;
    }
    Statement touch(db_, "UPDATE files SET used_ms = ?1 WHERE url = ?2");
    touch.bind(1, nowMs());
    touch.bind(2, key);
    touch.step();
    return path;
}

// `url` is taken by value so the coroutine frame owns it across the suspension.
QCoro::Task<FetchResult> FileCache::fetch(QUrl url) {
    FetchResult result;
    if (!isFetchable(url)) {
        result.error = QStringLiteral("only http and https addresses are fetched: \"%1\"").arg(url.toDisplayString());
        co_return result;
    }
    if (!db_) {
        result.error = QStringLiteral("the picture cache is not open");
        co_return result;
    }
    if (auto path = cachedPath(url)) {
        result.path = *path;
        result.fromCache = true;
        co_return result;
    }

    // After the co_await this object may be gone, so every later member access goes through `self`
    // once it has been checked.
    QPointer<FileCache> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(options_.timeoutMs);
    QPointer<QNetworkReply> reply = network_->get(request);
    const qint64 limit = options_.maxFileBytes;
    // The flag is shared so it lives as long as whichever ends last, the progress handler or this
    // frame.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
                     [reply, limit, tooLarge](qint64 received, qint64 total) {
                         // `total` is -1 when the size is unknown and never exceeds the limit; in
                         // that case only `received` can trip it.
                         if (received > limit || total > limit) {
                             *tooLarge = true;
                             if (reply) reply->abort();
                         }
                     });
    co_await ReplyEnd(reply.data());
    // Reached when the reply was destroyed rather than finished, so nothing can be read from it.
    if (!reply) {
        result.error = QStringLiteral("the download was dropped");
        co_return result;
    }
    // Scheduled before the checks so the reply is freed on every path from here.
    reply->deleteLater();
    if (!self || self->closing_) {
        result.error = QStringLiteral("the picture cache was closed");
        co_return result;
    }
    // Tested before the status, because the abort also leaves an error that would otherwise read
    // as an ordinary failure.
    if (*tooLarge) {
        result.error = QStringLiteral("the picture is larger than %1 bytes").arg(limit);
        co_return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        result.error = QStringLiteral("download of \"%1\" failed: HTTP %2, %3")
                           .arg(url.toDisplayString())
                           .arg(status)
                           .arg(reply->errorString());
        co_return result;
    }
    const QByteArray bytes = reply->readAll();
    // The whole body is checked again, so the limit holds even when the progress handler did not
    // trip it.
    if (bytes.size() > limit) {
        result.error = QStringLiteral("the picture is larger than %1 bytes").arg(limit);
        co_return result;
    }
    QString path;
    // On failure store fills result.error and path stays empty, so ok() is false.
    if (!self->store(url, bytes, &path, &result.error)) co_return result;
    result.path = path;
    co_return result;
}

bool FileCache::store(const QUrl& url, const QByteArray& bytes, QString* path, QString* error) {
    const QString file = fileFor(url);
    const QString target = QDir(options_.directory).filePath(file);
    QString why;
    if (!safefile::writeFile(target, bytes, &why)) {
        *error = QStringLiteral("cannot write \"%1\": %2").arg(target, why);
        Log::e(QStringLiteral("FileCache: %1").arg(*error));
        return false;
    }
    // ?4 is bound once and fills both stored_ms and used_ms, so a new row starts as just used;
    // REPLACE overwrites the row of an address fetched again.
    Statement q(db_, "INSERT OR REPLACE INTO files (url, file, bytes, stored_ms, used_ms) VALUES (?1, ?2, ?3, ?4, ?4)");
    q.bind(1, QString::fromUtf8(url.toEncoded()));
    q.bind(2, file);
    q.bind(3, qint64(bytes.size()));
    q.bind(4, nowMs());
    if (q.step() != SQLITE_DONE) {
        *error = QStringLiteral("cannot index \"%1\": %2").arg(target, QString::fromUtf8(sqlite3_errmsg(db_)));
        // The file is removed so the folder holds no file without a row.
        QFile::remove(target);
        return false;
    }
    *path = target;
    // Runs after the new row exists, so the bytes just added count toward the limit.
    evict();
    return true;
}

void FileCache::removeEntry(const QString& url, const QString& file) {
    QFile::remove(QDir(options_.directory).filePath(file));
    Statement q(db_, "DELETE FROM files WHERE url = ?1");
    q.bind(1, url);
    q.step();
}

void FileCache::evict() {
    qint64 total = totalBytes();
    if (total <= options_.maxTotalBytes) return;
    struct Entry {
        QString url, file;
        qint64 bytes;
    };
    QList<Entry> oldest;
    {
        // The newest entry always stays, however large.
        Statement q(db_, "SELECT url, file, bytes FROM files ORDER BY used_ms ASC, stored_ms ASC LIMIT -1 OFFSET 0");
        while (q.step() == SQLITE_ROW) oldest.append({q.text(0), q.text(1), q.integer(2)});
    }
    // For example, with a limit of 100 and rows of 4, 5, 3 and 98 bytes from least to most
    // recently used (110 in all), the loop removes 4, 5 and 3, reaching 98, and stops.
    for (qsizetype i = 0; i + 1 < oldest.size() && total > options_.maxTotalBytes; ++i) {
        removeEntry(oldest[i].url, oldest[i].file);
        total -= oldest[i].bytes;
    }
}

qint64 FileCache::totalBytes() const {
    Statement q(db_, "SELECT COALESCE(SUM(bytes), 0) FROM files");
    // COALESCE turns the SUM over an empty table into 0. A closed cache also gives 0, because the
    // statement never prepares.
    return q.step() == SQLITE_ROW ? q.integer(0) : 0;
}

int FileCache::entryCount() const {
    Statement q(db_, "SELECT COUNT(*) FROM files");
    return q.step() == SQLITE_ROW ? int(q.integer(0)) : 0;
}

void FileCache::clear() {
    if (!db_) return;
    // All names are read and the SELECT is finalised first. The files are removed next, then every
    // row is deleted in one statement.
    QList<QString> files;
    {
        Statement q(db_, "SELECT file FROM files");
        while (q.step() == SQLITE_ROW) files << q.text(0);
    }
    for (const QString& f : files) QFile::remove(QDir(options_.directory).filePath(f));
    exec("DELETE FROM files");
}

}  // namespace filecache
