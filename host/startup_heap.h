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
// The blocks are taken from the main heap here, on the calling thread; the
// helper writes each of their pages and then frees the block, lowest first,
// so the main thread's next allocations reuse memory already touched. A last
// block stays taken above them, so that once free they cannot join the
// heap's top and be trimmed away before they are used. What the start does
// not use is handed back by the next malloc_trim like any free memory.
class StartupHeap {
public:
    explicit StartupHeap(std::size_t bytes);
    // Waits for the helper.
    ~StartupHeap();
    StartupHeap(const StartupHeap&) = delete;
    StartupHeap& operator=(const StartupHeap&) = delete;

    // Waits until every block is touched and freed.
    void wait();
    // The addresses the blocks took, lowest first; empty when none could be
    // taken.
    std::pair<const char*, const char*> range() const { return {low_, high_}; }

private:
    void* fence_ = nullptr;
    const char* low_ = nullptr;
    const char* high_ = nullptr;
    std::thread helper_;
};
