// The runtime core's side of the collector for binaries that run the real collector beside the
// runtime-core double: the thread callbacks it installs, its joinable-thread list and the
// profiler and pinning reports (sgen_client_*), each recording what it was told in
// client_calls(). Recording is unsynchronised except where mutator threads report (handles,
// joinable threads, finalizer runs); tests read the record with the world quiet.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "sgen/sgen-gc.h"

struct VornThreadInfo;

namespace sgen_test {

struct ClientCalls {
    int collection_begin = 0;
    int collection_end = 0;
    size_t last_allocated_heap = 0;
    int resize_reports = 0; // world restarts that reported the heap size
    std::vector<GCObject *> pinned_los_objects;
    int pinning_starts = 0;
    std::vector<GCObject *> pinned_cemented_objects;
    int pinning_ends = 0;
    // The nursery objects of the last collection's pinning, and every pinned major object.
    std::vector<GCObject *> pinned_nursery_objects;
    std::vector<GCObject *> pinned_major_objects;
    int gchandles_created = 0;
    int gchandles_destroyed = 0;
    // Objects whose finalizers ran, in order.
    std::vector<GCObject *> finalized;
    // Thread records the collector handed to the runtime's joinable list on detach.
    std::vector<VornThreadInfo *> joinable;
};
ClientCalls &client_calls();
void reset_client_calls();
// Guards the fields mutator threads record into.
std::mutex &client_calls_mutex();

} // namespace sgen_test
