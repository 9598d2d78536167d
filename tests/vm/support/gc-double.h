// A collector double for the runtime-core tests: objects are zeroed heap blocks that never move
// or die (kept reachable until the process ends), barriers are plain stores that are counted,
// roots are recorded by address, GC handles index a table of strong references, and the
// interruption lock is one mutex. The collector's thread hooks (vorn_gc_thread_attach and the
// rest) give each thread its handle stack as the collector's attach does; the thread layer calls
// them through a table of its own here, which the managed-thread tests replace with the runtime
// core's. Allocation can be refused: above a byte limit, or for the next n
// requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gc_double {

// Initialises the thread layer once per process, with the runtime core's error-record table
// registered as start-up registers it, and attaches the calling thread (handle stack included);
// later calls attach the calling thread only.
void attach_thread();
void detach_thread();

struct Counters {
    int allocations;
    int barrier_stores;
    int gc_lock_calls;
    int finalizers_registered;
    int skip_changes; // thread-flag changes that set the no-GC flag
};
Counters counters();
void reset_counters();

// Allocations larger than limit bytes fail (default 256 MiB); the next n allocations fail.
void set_allocation_limit(size_t limit);
void fail_next_allocations(int n);

// The size and name of the root registered at an address; 0 and "" when none.
size_t root_size(const void *start);
std::string root_name(const void *start);
int live_roots();

// Whether the calling thread holds the interruption lock now.
bool holding_gc_lock();

// How the double encodes descriptors: an object's is its reference bitmap's first word.
constexpr uintptr_t kStringDescriptor = 0x5151;
constexpr uintptr_t array_descriptor(bool vector, uintptr_t element_bits, size_t element_size)
{
    return (uintptr_t)1 << 63 | (uintptr_t)vector << 62 | element_size << 32 | (element_bits & 0xFFFFFFFF);
}

} // namespace gc_double
