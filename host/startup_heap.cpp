#include "startup_heap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The fence's size: any small block keeps the free one off the heap's top.
constexpr std::size_t kFence = 64;

}  // namespace

StartupHeap::StartupHeap(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer has an allocator of its own, and rightly reads
    // the helper's touch of the freed block as a use after free.
    (void)bytes;
    return;
#endif
    // While the block and the fence are taken their headers are this
    // thread's only writes to them: with the huge pages glibc asks for (the
    // launcher's setting) each can cost clearing two megabytes, here, on the
    // thread the helper is meant to spare. Huge pages are off for the
    // process only meanwhile, as they were before.
    const int thpWasOff = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
    if (thpWasOff == 0) ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    // glibc maps a request this large on its own, but freeing such a mapping
    // raises the size it maps from above it (and the heap's trim threshold
    // to twice that), as any large free later in the start would: the same
    // request then comes from the main heap, in one block, so with one
    // header and one fault here.
    // (Through a volatile, or the compiler drops the pair.)
    void* volatile mapped = std::malloc(bytes);
    std::free(mapped);
    const std::size_t mappedBefore = mallinfo2().hblks;
    void* block = std::malloc(bytes);
    if (block && mallinfo2().hblks != mappedBefore) {
        // The threshold is pinned (a setting of the user's): nothing to gain.
        std::free(block);
        block = nullptr;
    }
    // Taken last, so it lies above the block: once free it cannot join the
    // heap's top and be trimmed away before it is used.
    if (block) fence_ = std::malloc(kFence);
    if (thpWasOff == 0) ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    if (!block) return;
    low_ = static_cast<const char*>(block);
    high_ = low_ + bytes;
    const auto low = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t high = low + bytes;
    // Free at once: the main thread's next allocations are carved from it,
    // lowest first, while the helper goes the same way ahead of them.
    // Touching memory the allocator holds is outside what C++ defines, but
    // sound on glibc's heap: the block stays mapped while the fence above it
    // is taken, and it is until the helper has ended.
    std::free(block);
    helper_ = std::thread([low, high] {
        // Only a head start: the start's other threads (the library's link,
        // the font configuration, the pictures) are waited for, this one
        // never, so it runs on what they leave of the processors.
        ::setpriority(PRIO_PROCESS, ::gettid(), 19);
        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        // A write, for the page to be made present and writable, but one that
        // leaves every byte as it is: the main thread may be using the page
        // by then. An atomic or of nothing cannot lose its stores.
        for (std::uintptr_t at = (low + page - 1) & ~(page - 1); at < high; at += page)
            __atomic_fetch_or(reinterpret_cast<unsigned char*>(at), 0, __ATOMIC_RELAXED);
    });
}

StartupHeap::~StartupHeap() {
    wait();
    std::free(fence_);
}

void StartupHeap::wait() {
    if (helper_.joinable()) helper_.join();
}
