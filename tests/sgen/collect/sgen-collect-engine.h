// The whole engine of the collection tests: started once per process, before the first test, as
// the host starts it (a 4 MiB nursery unless the process's environment names other collector
// options for a child), with the tests' fixture (collect/sgen-collect-fixture.il) as the entry
// assembly; the test thread then stays GC-unsafe, as managed code runs. Also the fixture's classes
// as the runtime core loads them, objects of them made by the collector's allocator, and the
// finalizer recorder the fixture's finalizers are bound to.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sgen/core/sgen-gc.h"

struct VornClass;
struct VornImage;

namespace sgen_collect {

constexpr size_t KiB = 1024, MiB = 1024 * 1024;

// The collector options every test process starts with unless SGEN_COLLECT_GC_PARAMS names others.
constexpr char DEFAULT_GC_PARAMS[] = "major=marksweep,nursery-size=4m";
// The environment variable a test sets before it re-runs itself in a child with other options.
constexpr char GC_PARAMS_VARIABLE[] = "SGEN_COLLECT_GC_PARAMS";

VornImage *fixture_image();
// The fixture's class name_space.name, or null when it does not load.
VornClass *fixture_class(const char *name_space, const char *name);
// The vtable of the fixture's class Test.name (fatal when it does not load: every test needs it).
GCVTable *vtable(const char *name);
GCVTable *vtable(const char *name_space, const char *name);
// An object of the class made by the collector's allocator (not registered for finalization).
GCObject *alloc(GCVTable *vt);
size_t instance_size(GCVTable *vt);

// Word i of the object.
inline uint64_t &word(GCObject *obj, int i) { return ((uint64_t *)obj)[i]; }
inline GCObject *&ref(GCObject *obj, int i) { return ((GCObject **)obj)[i]; }

// What the fixture's finalizers (Test.Finalizable, Test.Critical) saw: the id word (word 2) of
// every object finalized, in order.
struct FinalizedRecord {
    std::mutex mutex;
    std::vector<uint64_t> ids;
};
FinalizedRecord &finalized();
std::vector<uint64_t> finalized_ids();
void clear_finalized();

} // namespace sgen_collect
