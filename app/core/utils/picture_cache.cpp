/*
 * Keeps one process-wide picture cache in a function-local slot, built lazily in the cache
 * folder's "picture_cache". setShared swaps it, and after a null swap the next shared() builds the
 * default again.
 */
#include "core/utils/picture_cache.h"

#include <QDir>
#include <QStandardPaths>

namespace {

std::unique_ptr<filecache::FileCache>& slot() {
    static std::unique_ptr<filecache::FileCache> cache;
    return cache;
}

}  // namespace

filecache::FileCache& PictureCache::shared() {
    auto& cache = slot();
    if (!cache) {
        filecache::FileCache::Options o;
        o.directory = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("picture_cache");
        cache = std::make_unique<filecache::FileCache>(o);
    }
    return *cache;
}

void PictureCache::setShared(std::unique_ptr<filecache::FileCache> cache) { slot() = std::move(cache); }
