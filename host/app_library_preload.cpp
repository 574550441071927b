#include "app_library_preload.h"

#include <dlfcn.h>

AppLibraryPreload::AppLibraryPreload(const QString& path) {
    // QLibrary's default flags, so its load of the same file is the same
    // object; the reference taken here is never dropped, like QLibrary's.
    thread_ = std::thread([this, file = path.toLocal8Bit()] { handle_ = ::dlopen(file.constData(), RTLD_LAZY); });
}

AppLibraryPreload::~AppLibraryPreload() { wait(); }

void AppLibraryPreload::wait() {
    if (thread_.joinable()) thread_.join();
}
