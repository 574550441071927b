#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "startup_heap.h"

class StartupHeapTest : public QObject {
    Q_OBJECT

private slots:
    // The blocks come from the main heap, the helper touches every page of
    // them and frees them, and they stay in the heap: this thread's next
    // allocations come from them instead of fresh pages.
    void blocksAreTouchedAndLeftForReuse() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer has an allocator of its own");
#endif
        constexpr std::size_t kBytes = 6u << 20;
        StartupHeap heap(kBytes);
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
};

QTEST_APPLESS_MAIN(StartupHeapTest)
#include "startup_heap_test.moc"
