#pragma once
// A download cache for network pictures: each address is fetched once and
// kept as a file in the cache folder; an SQLite index beside the files
// records which address each file holds, its size and when it was last
// used, so the least recently used files go first when the folder grows
// beyond its limit. Only http and https addresses are fetched.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
struct sqlite3;

namespace filecache {

struct FetchResult {
    QString path;   // the cached file; empty on failure
    QString error;  // what went wrong, for the log
    bool fromCache = false;
    bool ok() const { return !path.isEmpty(); }
};

class FileCache : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString directory;
        qint64 maxFileBytes = 20LL * 1024 * 1024;
        qint64 maxTotalBytes = 200LL * 1024 * 1024;
        int timeoutMs = 30000;
    };

    // Opens (or creates) the folder and its index. A folder or index that
    // cannot be opened leaves the cache closed: every fetch then fails.
    explicit FileCache(Options options, QObject* parent = nullptr);
    ~FileCache() override;

    bool isOpen() const { return db_ != nullptr; }
    const Options& options() const { return options_; }

    // Whether `url` may be fetched: http or https with a host.
    static bool isFetchable(const QUrl& url);

    // The file held for `url`, when the index has it and the file is there;
    // marks it as used.
    std::optional<QString> cachedPath(const QUrl& url);
    // The cached file, else downloads it. Refuses other schemes, answers
    // outside 2xx, bodies over maxFileBytes and timeouts.
    QCoro::Task<FetchResult> fetch(QUrl url);

    // Total bytes the index holds and the number of entries.
    qint64 totalBytes() const;
    int entryCount() const;
    // Removes every file and entry.
    void clear();

    // The index file inside the cache folder.
    static QString indexFileName() { return QStringLiteral("index.sqlite3"); }

private:
    QString fileFor(const QUrl& url) const;
    bool store(const QUrl& url, const QByteArray& bytes, QString* path, QString* error);
    void removeEntry(const QString& url, const QString& file);
    void evict();
    bool exec(const char* sql);

    Options options_;
    sqlite3* db_ = nullptr;
    bool closing_ = false;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace filecache
