// The whole engine as the heap-space tests run it: started once per process as the host starts
// it, with the classes of tests/sgen/jit/sgen-jit-fixture.il and sgen-heap-fixture.il loaded. A test that must leave the
// collector in a state a running engine must not be left in (its nursery over test memory, a
// swapped major collector, a debug switch, other collector options) runs in a fresh process of
// this binary whose engine starts with the options it names; the parent only reports the child.
// Also what the tests share: real objects of any size, the collections the GC trace reports, and
// memory that stays until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgen/sgen-test-engine.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-gray.h"

struct VornArray;
struct VornClass;

namespace sgen_heap {

constexpr size_t KiB = 1024, MiB = 1024 * 1024;

// The collector options of the in-process tests, and of fresh processes unless a test names others.
constexpr char HEAP_GC_PARAMS[] = "major=marksweep,nursery-size=4m";

// Whether this process is the fresh process of the running test.
bool in_fresh_process();

// In the test process: runs the current test again in a fresh process of this binary whose
// engine starts with VORN_GC_PARAMS gc_params and VORN_GC_DEBUG gc_debug (null: unset),
// expects it to pass, and returns false. In that fresh process: true (the test then runs there).
bool fresh_process(const char *gc_params = HEAP_GC_PARAMS, const char *gc_debug = nullptr);

// The body of a test runs only in a fresh process (see fresh_process).
#define SGEN_HEAP_FRESH_PROCESS(...)                                                                 \
    do {                                                                                            \
        if (!::sgen_heap::fresh_process(__VA_ARGS__))                                               \
            return;                                                                                 \
    } while (0)

// The classes the tests allocate, as the runtime core loads them.
struct HeapClasses {
    GCVTable *object;       // System.Object: 16 bytes, no reference
    GCVTable *bytes;        // byte[]: a 32-byte header, then length bytes
    GCVTable *objects;      // object[]: a 32-byte header, then length references
    GCVTable *ints2;        // int32[,]: with bounds
    GCVTable *string;       // System.String
    GCVTable *pair_array;   // ShadowPair[]: 16-byte elements {reference, int64}
    GCVTable *plain[4][4];  // ShadowRP: id word, R references, P payload words
    VornClass *pair;        // ShadowPair: a value type holding one reference
    VornClass *plain_pair;  // PlainPair: a 16-byte value type without references
    GCVTable *wide;         // Wide: a 1032-byte object, a reference in its first field
    GCVTable *triple_array; // Triple[]: 24-byte elements {int64, reference, int64}
};
const HeapClasses &classes();

// The size of a ShadowRP instance.
constexpr size_t plain_size(int refs, int payload) { return 24 + 8 * (size_t)(refs + payload); }

// A byte[] of exactly size bytes (at least 32), allocated by the engine's vector allocator.
GCObject *new_bytes(size_t size);
// An object[] of length references, allocated by the engine's vector allocator.
VornArray *new_objects(size_t length);
// An object of size bytes from the engine's object allocator: System.Object for 16 bytes, a
// ShadowRP without references for 24, otherwise a byte[] (its length set at once).
GCObject *alloc_sized(size_t size);

// The reference slots of an object[].
GCObject **elements(VornArray *array);

// Collections recorded from the GC trace (fresh processes only).
using sgen_engine::CollectionRecord;
using sgen_engine::record_collections_from_trace;
using sgen_engine::recorded_collections;

// Memory of the given bytes, aligned to align, zeroed, kept until process end.
void *aligned_block(size_t size, size_t align);

// Records the objects a scan hands to scan_object (a test clears it before it scans).
inline std::vector<GCObject *> scanned;
inline void record_scan(GCObject *obj, SgenDescriptor, SgenGrayQueue *) { scanned.push_back(obj); }

// Runs f on a new thread attached to the engine as a managed thread, and waits for it in a
// GC-safe region (a collection the thread starts can stop this one meanwhile).
template <typename F> void on_managed_thread(F f);

// A zeroed nursery of size bytes (a power of two) over test memory, one fragment, every
// buffer retired: fresh processes only, which make no collection afterwards.
char *setup_test_nursery(size_t size);

} // namespace sgen_heap

#include "support/host-start.h"
#include <thread>

template <typename F> void sgen_heap::on_managed_thread(F f)
{
    std::thread thread([&] {
        test_host_start::enter_managed_thread();
        f();
        test_host_start::leave_managed_thread();
    });
    test_host_start::in_gc_safe([&] { thread.join(); });
}
