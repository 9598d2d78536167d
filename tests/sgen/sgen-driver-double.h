// Test support of the collection driver: the sizes, the nursery size and the scan recorder the
// collector suites share, collections recorded from the GC trace, the collector's basic start-up
// for in-process tests, and the option layer's debug output and warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgen/sgen-descriptor.h"
#include "sgen/sgen-gc.h"
#include "sgen/sgen-gray.h"

namespace sgen_test {

constexpr size_t KiB = 1024, MiB = 1024 * 1024;

// The nursery size of the suites that collect: 4 MiB.
constexpr size_t NURSERY = 4 * MiB;

// A major collector's have_swept while its sweep is unfinished: the governor then never asks
// for a major collection.
inline bool sweep_unfinished() { return false; }

// Records the objects a scan hands to scan_object (a test clears it before it scans).
inline std::vector<GCObject *> scanned;
inline void record_scan(GCObject *obj, SgenDescriptor, SgenGrayQueue *) { scanned.push_back(obj); }

// A collection the requests ran: generation, reason and overflow flag.
struct CollectionRecord {
    int generation;
    std::string reason;
    bool overflow;
};

struct DriverState {
    std::vector<CollectionRecord> requests;
};
DriverState &driver_state();
void reset_driver_state();

// From now on every collection is recorded in requests, with the reason the collector's GC
// trace prints for it (at the restart of the world). Takes over the process's log output: call
// it in child processes only.
void record_collections_from_trace();

// Once per process: the thread layer, the internal allocator and the fixed types the collector
// registers at start-up (gray-queue sections, fragments).
void init_collector_basics();
// Whether init_collector_basics ran in this process: from then on the in-process suites sweep
// lazily on the collecting thread (lazy sweeping on, concurrent sweeping off).
bool collector_basics_ready();
// Gives the calling thread the small id a thread of the runtime has (every thread that uses the
// collector's lock-free structures has one).
void register_test_thread();
// A zeroed nursery of size bytes (a power of two), one fragment, every buffer retired.
char *setup_nursery(size_t size);

// Takes the collector's lock, stops the world for a nursery collection and pins, conservatively,
// what every registered thread's stack and registers hold in [nursery, nursery + size); the
// caller restarts the world and drops the lock.
void stop_world_and_pin_thread_data(char *nursery, size_t size);

} // namespace sgen_test
