#pragma once
// The application's download cache of network pictures, in the cache
// folder's "picture_cache" (index in SQLite beside the files).

#include <memory>

#include "filecache/file_cache.h"

class PictureCache {
public:
    // Opened at the first use.
    static filecache::FileCache& shared();
    // Replaces the shared cache (tests); nullptr goes back to the default.
    static void setShared(std::unique_ptr<filecache::FileCache> cache);
};
