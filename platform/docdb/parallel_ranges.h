#pragma once
// Runs `work(from, to)` over [0, count) split into contiguous ranges, one per
// thread (the calling thread takes the first), and returns when all are
// done. For work on items that stand alone, whose results go to their own
// slots: the outcome is the same for any number of threads.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace docdb {

// `threads` 0: one per core, at most 8. Fewer than `minPerThread` items per
// thread would cost more than they save, so fewer threads are used then.
template <class F>
void forEachRange(std::size_t count, std::size_t minPerThread, unsigned threads, F&& work) {
    if (count == 0) return;
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const std::size_t wanted = threads ? threads : cores;
    const std::size_t ranges = std::max<std::size_t>(1, std::min(wanted, count / std::max<std::size_t>(1, minPerThread)));
    const std::size_t share = (count + ranges - 1) / ranges;
    std::vector<std::thread> workers;
    workers.reserve(ranges - 1);
    // What a worker threw, given to the caller once every worker is done
    // (an exception left inside a thread would end the program).
    std::vector<std::exception_ptr> failures(ranges);
    std::size_t from = share;
    try {
        for (std::size_t slot = 1; from < count; from += share, ++slot)
            workers.emplace_back([&work, &failures, slot, from, to = std::min(count, from + share)] {
                try {
                    work(from, to);
                } catch (...) {
                    failures[slot] = std::current_exception();
                }
            });
    } catch (const std::system_error&) {
        // No more threads to be had: the rest on this one.
    }
    try {
        work(std::size_t(0), std::min(count, share));
        if (from < count) work(from, count);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (auto& w : workers) w.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace docdb
