#pragma once

// Hands the memory freed during start-up (the database's parse buffers, the
// decoded splash, the first build's temporaries) back to the system, so the
// resident size of an idle program is what it really holds. Works with the
// allocator the program runs on: tcmalloc when the host links it, else
// glibc's.
namespace MemoryRelease {
void releaseFreeMemory();
}
