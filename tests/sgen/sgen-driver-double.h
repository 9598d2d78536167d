// Test double of the major collection body (recording the collections requested) and of the parts
// of the collector not built yet (debug options, block sweeping). Tests steer it through
// driver_state().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgen/sgen-gc.h"

namespace sgen_test {

// A collection body the requests ran: generation, reason, overflow and forced flags.
struct CollectionRecord {
    int generation;
    std::string reason;
    bool overflow;
    bool forced;
};

struct DriverState {
    int collections_performed = 0;
    std::vector<CollectionRecord> requests;
    // Every major collection frees the whole nursery (nothing survives).
    bool collection_empties_nursery = false;
    int heap_checks = 0;
    int blocks_swept = 0;
};
DriverState &driver_state();
void reset_driver_state();

// From now on every nursery collection is recorded in requests as well, with the reason the
// collector's GC trace prints for it (at the restart of the world). Takes over the process's
// log output: call it in child processes only.
void record_nursery_collections_from_trace();

// Once per process: the thread layer, the internal allocator and the fixed types the collector
// registers at start-up (gray-queue sections, fragments).
void init_collector_basics();
// Gives the calling thread the small id a thread of the runtime has (every thread that uses the
// collector's lock-free structures has one).
void register_test_thread();
// A zeroed nursery of size bytes (a power of two), one fragment, every buffer retired.
char *setup_nursery(size_t size);

} // namespace sgen_test
