/*
 * Checks a picture cache that downloads HTTP resources into a private folder and keeps an index
 * file of what it holds. Each slot gets a fresh temporary folder and a manual clock installed as
 * the global clock, so use times are fully controlled. The slots start a local fake HTTP server
 * with answers per path, then drive `fetch` synchronously through `QCoro::waitFor`. They check
 * request counts, files on disk, index contents across reopenings, eviction by last use, refusals,
 * file modes and failures on a full disk.
 */
#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>

#include "filecache/file_cache.h"
#include "support/capture_stderr.h"
#include "support/fake_http_server.h"
#include "support/file_faults.h"
#include "timebase/clock.h"

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

// Answers from a table of paths, 404 for any other.
class PictureServer : public FakeHttpServer {
public:
    // Any path without a registered answer gets a 404.
    PictureServer() : FakeHttpServer(HttpAnswer::reply(404, "missing")) {}
};

// Blocks until the fetch coroutine finishes; `waitFor` keeps the event loop running so the fake
// server can answer meanwhile.
filecache::FetchResult fetch(filecache::FileCache& cache, const QString& url) {
    return QCoro::waitFor(cache.fetch(QUrl(url)));
}

}  // namespace

class FileCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<timebase::ManualClock> clock_;

    // Defaults: 1 MiB in total and 64 KiB per file. Tests pass a smaller total to force eviction,
    // and the 70000-byte answer exceeds the per-file limit.
    filecache::FileCache::Options options(qint64 maxTotal = 1 << 20, qint64 maxFile = 1 << 16) const {
        filecache::FileCache::Options o;
        o.directory = dir_->filePath("cache");
        o.maxTotalBytes = maxTotal;
        o.maxFileBytes = maxFile;
        o.timeoutMs = 5000;
        return o;
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // The cache reads time through the global clock, so `advance` on this clock decides which
        // entry counts as least recently used.
        clock_ = std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        timebase::Clock::setInstance(clock_);
    }
    void cleanup() {
        // The global clock is cleared before the folder is deleted, so no test leaks its clock
        // into the next.
        timebase::Clock::setInstance(nullptr);
        dir_.reset();
    }

    void fetchesOnceAndKeepsTheIndexAcrossRestarts() {
        PictureServer http;
        http.answer("/a.png", HttpAnswer::reply(200, QByteArray(1000, 'a')));
        {
            filecache::FileCache cache(options());
            QVERIFY(cache.isOpen());
            const auto first = fetch(cache, http.url("/a.png"));
            QVERIFY2(first.ok(), qPrintable(first.error));
            QVERIFY(!first.fromCache);
            const auto second = fetch(cache, http.url("/a.png"));
            QVERIFY(second.fromCache);
            QCOMPARE(second.path, first.path);
            // The second fetch was served from disk: the server saw only one request.
            QCOMPARE(http.requestCount("/a.png"), 1);
            QFile f(first.path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(1000, 'a'));
            // The file name never comes from the address.
            QVERIFY(!first.path.contains("a.png"));
        }
        filecache::FileCache reopened(options());
        // The index file kept the entry, its count and its size after the first cache object was
        // destroyed.
        QVERIFY(reopened.cachedPath(QUrl(http.url("/a.png"))).has_value());
        QCOMPARE(reopened.entryCount(), 1);
        QCOMPARE(reopened.totalBytes(), 1000);
    }

    // A cache closed while a download runs ends that fetch as a failure, so
    // its coroutine (and the one awaiting it) finishes instead of waiting
    // for good on a reply deleted with the cache.
    void closingEndsRunningFetches() {
        // The server accepts the connection and never answers, so the download stays open until
        // the cache ends it.
        FakeHttpServer silent(HttpAnswer::hang());
        auto cache = std::make_unique<filecache::FileCache>(options());
        bool ended = false;
        filecache::FetchResult result;
        auto waiter = [](filecache::FileCache* c, QUrl url, bool* done, filecache::FetchResult* out) -> QCoro::Task<> {
            *out = co_await c->fetch(url);
            *done = true;
        }(cache.get(), QUrl(silent.url("/slow.png")), &ended, &result);
        // Waits until the request reaches the server, which shows the download has started.
        QTRY_COMPARE(silent.connections(), 1);
        QVERIFY(!ended);
        // Destroying the cache must finish both the fetch and the awaiting coroutine before
        // `reset` returns, with a failed result.
        cache.reset();
        QVERIFY(ended);
        QVERIFY(waiter.isReady());
        QVERIFY(!result.ok());
        QVERIFY(!result.error.isEmpty());
    }

    // A full disk: the picture is not stored or indexed, the fetch fails
    // with the reason, and the error is logged; the next fetch with room
    // works.
    void fullDiskStoresNothing() {
        PictureServer http;
        http.answer("/big.png", HttpAnswer::reply(200, QByteArray(20'000, 'b')));
        filecache::FileCache cache(options());
        filecache::FetchResult result;
        const QByteArray log = captureStderr(
            [&] { withFileSizeLimit(8'000, [&] { result = fetch(cache, http.url("/big.png")); }); });
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains("cannot write"), qPrintable(result.error));
        // Error-level log lines start with this cross mark.
        QVERIFY2(log.startsWith("\u274C"), log.constData());
        QCOMPARE(cache.entryCount(), 0);
        // Only the index file remains; no partial picture or temporary file is left in the folder.
        QCOMPARE(QDir(options().directory).entryList(QDir::Files | QDir::Hidden), QStringList{"index.sqlite3"});
        // Outside the size limit, the same address downloads normally, so the failure left no
        // stale entry behind.
        QVERIFY(fetch(cache, http.url("/big.png")).ok());
    }

    // The folder, the index and the pictures are private to the user.
    void everythingIsPrivate() {
        // With umask 022 the default modes would be 0755 and 0644. Matching modes below therefore
        // mean the cache sets them itself. The old umask is restored before any check can fail.
        const mode_t old = ::umask(022);
        PictureServer http;
        http.answer("/a.png", HttpAnswer::reply(200, QByteArray(100, 'a')));
        filecache::FileCache cache(options());
        const auto r = fetch(cache, http.url("/a.png"));
        ::umask(old);
        QVERIFY(r.ok());
        QCOMPARE(fileMode(options().directory), 0700u);
        QCOMPARE(fileMode(QDir(options().directory).filePath(filecache::FileCache::indexFileName())), 0600u);
        QCOMPARE(fileMode(r.path), 0600u);
    }

    void refusesWhatItMustNotFetch_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("path");  // asked of the server, or empty
        QTest::newRow("file address") << "file:///etc/passwd" << QByteArray();
        QTest::newRow("ftp address") << "ftp://127.0.0.1/a.png" << QByteArray();
        QTest::newRow("data address") << "data:image/png;base64,AAAA" << QByteArray();
        QTest::newRow("no host") << "http:///a.png" << QByteArray();
        // An empty url means the address is built from the fake server and the given path.
        QTest::newRow("not found") << "" << QByteArray("/missing.png");
        QTest::newRow("server error") << "" << QByteArray("/broken.png");
        // 70000 bytes is above the 65536-byte per-file limit from `options()`.
        QTest::newRow("too large") << "" << QByteArray("/huge.png");
    }
    void refusesWhatItMustNotFetch() {
        QFETCH(QString, url);
        QFETCH(QByteArray, path);
        PictureServer http;
        http.answer("/broken.png", HttpAnswer::reply(500, "oops"));
        http.answer("/huge.png", HttpAnswer::reply(200, QByteArray(70000, 'h')));
        filecache::FileCache cache(options());
        const QString address = url.isEmpty() ? http.url(path.constData()) : url;
        const auto r = fetch(cache, address);
        QVERIFY(!r.ok());
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(cache.entryCount(), 0);
        // Neither a refused scheme nor a failed download may leave an index entry.
        QVERIFY(!cache.cachedPath(QUrl(address)));
    }

    void dropsTheLeastRecentlyUsedBeyondTheLimit() {
        PictureServer http;
        for (const char* p : {"/1", "/2", "/3"}) http.answer(p, HttpAnswer::reply(200, QByteArray(400, 'x')));
        // Three 400-byte files total 1200, over the 1000-byte limit, so the third fetch must evict
        // one entry.
        filecache::FileCache cache(options(1000));
        QVERIFY(fetch(cache, http.url("/1")).ok());
        clock_->advance(1000);
        QVERIFY(fetch(cache, http.url("/2")).ok());
        clock_->advance(1000);
        // Using the first makes the second the oldest.
        QVERIFY(cache.cachedPath(QUrl(http.url("/1"))));
        clock_->advance(1000);
        QVERIFY(fetch(cache, http.url("/3")).ok());
        QCOMPARE(cache.entryCount(), 2);
        QVERIFY(cache.cachedPath(QUrl(http.url("/1"))));
        QVERIFY(!cache.cachedPath(QUrl(http.url("/2"))));
        QVERIFY(cache.cachedPath(QUrl(http.url("/3"))));
        QVERIFY(cache.totalBytes() <= 1000);
    }

    void aFileRemovedBehindItsBackIsFetchedAgain() {
        PictureServer http;
        http.answer("/a", HttpAnswer::reply(200, "picture"));
        filecache::FileCache cache(options());
        const auto first = fetch(cache, http.url("/a"));
        QVERIFY(QFile::remove(first.path));
        // `cachedPath` checks that the file exists, so a deleted file reads as a miss.
        QVERIFY(!cache.cachedPath(QUrl(http.url("/a"))));
        const auto again = fetch(cache, http.url("/a"));
        QVERIFY(again.ok());
        QVERIFY(!again.fromCache);
        QCOMPARE(http.requestCount("/a"), 2);
    }

    void aDamagedIndexStartsEmpty() {
        QVERIFY(QDir().mkpath(dir_->filePath("cache")));
        QFile index(dir_->filePath("cache/" + filecache::FileCache::indexFileName()));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Filler bytes that cannot be read as an index. Opening the cache must still succeed and
        // start with no entries.
        index.write(QByteArray(4096, '\x7f'));
        index.close();
        PictureServer http;
        http.answer("/a", HttpAnswer::reply(200, "picture"));
        filecache::FileCache cache(options());
        QVERIFY(cache.isOpen());
        QCOMPARE(cache.entryCount(), 0);
        QVERIFY(fetch(cache, http.url("/a")).ok());
    }
};

QTEST_GUILESS_MAIN(FileCacheTest)
#include "file_cache_test.moc"
