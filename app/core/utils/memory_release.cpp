#include "core/utils/memory_release.h"

#include <dlfcn.h>
#include <malloc.h>

namespace MemoryRelease {

void releaseFreeMemory() {
    // Looked up, not linked: the library also runs in the tests, on glibc's
    // allocator.
    using Release = void (*)();
    static const auto tcmalloc = reinterpret_cast<Release>(dlsym(RTLD_DEFAULT, "MallocExtension_ReleaseFreeMemory"));
    if (tcmalloc)
        tcmalloc();
    else
        malloc_trim(0);
}

}  // namespace MemoryRelease
