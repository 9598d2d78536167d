// Test double of the collection driver and of the Parts of the collector not built yet (GC
// lock and collection requests, pin queue, heap bounds, debug options, block sweeping,
// write-barrier roots). Tests steer it through driver_state().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgen/sgen-gc.h"

namespace sgen_test {

struct DriverState {
    int current_generation = -1;
    bool concurrent_in_progress = false;
    bool canaries = false;
    int collections_performed = 0;
    int ensure_free_space_calls = 0;
    std::vector<void *> pin_queue; // sorted addresses
    uintptr_t lowest_heap_address = UINTPTR_MAX;
    uintptr_t highest_heap_address = 0;
    std::vector<std::pair<char *, size_t>> wbroot_ranges;
    int blocks_swept = 0;
};
DriverState &driver_state();
void reset_driver_state();

// Once per process: the thread layer, the internal allocator and the fixed types the collector
// registers at start-up (gray-queue sections, fragments).
void init_collector_basics();
// Gives the calling thread the small id a thread of the runtime has (every thread that uses the
// collector's lock-free structures has one).
void register_test_thread();

} // namespace sgen_test
