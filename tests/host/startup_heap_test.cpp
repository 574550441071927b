#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "startup_heap.h"

class StartupHeapTest : public QObject {
    Q_OBJECT

private slots:
    // The block comes from the main heap at the cost of a few faults on this
    // thread, the helper touches every page of it, and it stays in the heap:
    // this thread's next allocations come from it instead of fresh pages.
    void blockIsTouchedAndLeftForReuse() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer has an allocator of its own");
#endif
        constexpr std::size_t kBytes = 6u << 20;
        const long faultsBefore = threadFaults();
        StartupHeap heap(kBytes);
        // Taken in small blocks, the same heap costs one a block: some fifty.
        QVERIFY2(threadFaults() - faultsBefore < 16, qPrintable(QString::number(threadFaults() - faultsBefore)));
        heap.wait();
        const auto [low, high] = heap.range();
        QVERIFY(low != nullptr);
        QVERIFY(std::size_t(high - low) >= kBytes);

        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const auto first = (reinterpret_cast<std::uintptr_t>(low) + page - 1) & ~(page - 1);
        const auto last = reinterpret_cast<std::uintptr_t>(high) & ~(page - 1);
        std::vector<unsigned char> resident((last - first) / page);
        QCOMPARE(::mincore(reinterpret_cast<void*>(first), last - first, resident.data()), 0);
        for (std::size_t i = 0; i < resident.size(); ++i)
            if (!(resident[i] & 1)) QFAIL(qPrintable(QStringLiteral("page %1 of the blocks was never touched").arg(i)));

        // Still free in the heap, not trimmed back to the system.
        QVERIFY(mallinfo2().fordblks >= kBytes - page);
        void* volatile next = std::malloc(64 * 1024);
        QVERIFY(next >= static_cast<const void*>(low) && next < static_cast<const void*>(high));
        std::free(next);
        QVERIFY(mallinfo2().fordblks >= kBytes - page);
    }

    // The helper touches pages this thread is already using: what this
    // thread writes meanwhile is all still there.
    void writesMadeWhileTouchingStay() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer has an allocator of its own");
#endif
        constexpr std::size_t kBytes = 8u << 20;
        StartupHeap heap(kBytes);
        std::vector<std::uint32_t*> cells;
        for (std::uint32_t i = 0; i < 200000; ++i) {
            auto* cell = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * 4));
            for (int k = 0; k < 4; ++k) cell[k] = i * 4 + k;
            cells.push_back(cell);
        }
        heap.wait();
        const auto [low, high] = heap.range();
        bool inBlock = false;
        for (std::uint32_t i = 0; i < cells.size(); ++i) {
            inBlock = inBlock || (static_cast<const void*>(cells[i]) >= low && static_cast<const void*>(cells[i]) < high);
            for (std::uint32_t k = 0; k < 4; ++k)
                if (cells[i][k] != i * 4 + k) QFAIL(qPrintable(QStringLiteral("cell %1 changed").arg(i)));
        }
        QVERIFY(inBlock);
        for (auto* cell : cells) std::free(cell);
    }

private:
    static long threadFaults() {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    }
};

QTEST_APPLESS_MAIN(StartupHeapTest)
#include "startup_heap_test.moc"
