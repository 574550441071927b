#pragma once
#include <cstddef>
#include <thread>
#include <utility>

// Has a helper thread give the main thread's coming heap its first touch
// while the application object, the window and the library are made. On
// virtual machines the first touch of a fresh page is costly (some 12 µs for
// a small page, milliseconds for a huge one), and the main thread grows its
// heap by about ten megabytes before its first frame: that was the largest
// single cost of a start.
//
// One block is taken from the main heap here, on the calling thread, with
// a small one above it so that, once free, it cannot join the heap's top and
// be trimmed away; then it is freed, and the main thread's next allocations
// are carved from it, lowest first, while the helper touches its pages in
// the same order without changing a byte. What the start does not use is
// handed back by the next malloc_trim like any free memory.
class StartupHeap {
public:
    explicit StartupHeap(std::size_t bytes);
    // Waits for the helper.
    ~StartupHeap();
    StartupHeap(const StartupHeap&) = delete;
    StartupHeap& operator=(const StartupHeap&) = delete;

    // Waits until every page of the block is touched.
    void wait();
    // The addresses the block took; empty when none could be taken.
    std::pair<const char*, const char*> range() const { return {low_, high_}; }

private:
    void* fence_ = nullptr;
    const char* low_ = nullptr;
    const char* high_ = nullptr;
    std::thread helper_;
};
