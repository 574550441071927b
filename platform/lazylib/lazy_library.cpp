/*
 * Opens a named shared library on the first call that needs it and resolves functions from it.
 * ok() runs dlopen once under a once_flag and records the handle or the loader's error. symbol()
 * calls ok() first and then dlsym, and it ends the process when either step fails.
 */
#include "lazylib/lazy_library.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "logging/log.h"

namespace lazylib {

bool Library::ok() const {
    std::call_once(opened_, [this] {
        // RTLD_LAZY binds functions only when they are first called; RTLD_LOCAL keeps the
        // library's symbols out of the global scope used by later loads.
        handle_ = ::dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
        if (handle_) return;
        const char* why = ::dlerror();
        error_ = QString::fromLocal8Bit(why ? why : "unknown error");
        logging::Log::e(QStringLiteral("cannot load %1: %2").arg(QString::fromLatin1(soname_), error_));
    });
    return handle_ != nullptr;
}

QString Library::error() const {
    // Only written inside the once: read after ok() like the handle.
    return error_;
}

void* Library::symbol(const char* name) const {
    if (!ok()) {
        std::fprintf(stderr, "morvik: %s was called though %s could not be loaded\n", name, soname_);
        std::abort();
    }
    void* address = ::dlsym(handle_, name);
    if (!address) {
        std::fprintf(stderr, "morvik: %s has no %s; the installation is broken\n", soname_, name);
        std::abort();
    }
    return address;
}

}  // namespace lazylib
