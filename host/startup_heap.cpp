#include "startup_heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Below glibc's starting mapping threshold (128 KiB), so each block comes
// from the main heap.
constexpr std::size_t kBlock = 120 * 1024;

}  // namespace

StartupHeap::StartupHeap(std::size_t bytes) {
    // While the blocks are taken their headers are this thread's only
    // writes to them: with small pages each costs one fault, with the huge
    // pages glibc asks for (the launcher's setting) each can cost clearing
    // two megabytes, here, on the thread the helper is meant to spare. Huge
    // pages are off for the process only meanwhile, as they were before.
    const int thpWasOff = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
    if (thpWasOff == 0) ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        blocks.push_back(block);
    }
    // Taken last, so it lies above the blocks: once they are free they
    // cannot join the heap's top and be trimmed away before they are used.
    fence_ = std::malloc(kBlock);
    if (thpWasOff == 0) ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    if (blocks.empty()) return;
    std::sort(blocks.begin(), blocks.end());
    low_ = static_cast<const char*>(blocks.front());
    high_ = static_cast<const char*>(blocks.back()) + kBlock;
    helper_ = std::thread([blocks = std::move(blocks)] {
        // Only a head start: the start's other threads (the library's link,
        // the font configuration, the pictures) are waited for, this one
        // never, so it runs on what they leave of the processors.
        ::setpriority(PRIO_PROCESS, ::gettid(), 19);
        const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
        // Lowest first, the order in which the main thread reuses them.
        for (void* block : blocks) {
            auto* bytes = static_cast<volatile char*>(block);
            for (std::size_t at = 0; at < kBlock; at += page) bytes[at] = 0;
            std::free(block);
        }
    });
}

StartupHeap::~StartupHeap() {
    wait();
    std::free(fence_);
}

void StartupHeap::wait() {
    if (helper_.joinable()) helper_.join();
}
