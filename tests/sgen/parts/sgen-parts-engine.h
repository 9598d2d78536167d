// The engine of the collector's part tests: started once per process as the host starts it, before
// the first test (also in the fresh process a death test runs in, where an abort then ends the
// process without the engine's crash report), with the shared test host's collector options and
// the fixture parts/sgen-parts-fixture.il as the entry assembly. The test thread stays GC-unsafe
// afterwards. Also the helpers the tests share: the fixture's classes and
// their vtables, test memory, and attaching the threads a test starts.
#pragma once

#include <cstdint>
#include <unistd.h>
#include <vector>

#include "metadata/class/class-internals.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/sgen-test-engine.h"
#include "support/host-start.h"

namespace sgen_parts {

constexpr size_t KiB = 1024, MiB = 1024 * 1024;

// The collector's sweep switches as start-up left them.
struct SweepSwitches {
    bool lazy, concurrent;
};
SweepSwitches sweep_switches_at_start();

// The fixture's image (null when it did not load).
VornImage *fixture_image();
// The fixture's class ns.name with its fields set up, or null.
VornClass *fixture_class(const char *name_space, const char *name);
// The runtime's vtable of the class, or null.
using sgen_engine::vtable_of;

// Zeroed test memory of size bytes aligned to align, kept until the process ends: objects laid
// out there by hand (with the runtime's vtables) are outside every heap space, so no collection
// moves, frees or scans them.
void *test_block(size_t size, size_t align = 8);

// A new object of the fixture's class ns.name with its first field (word 2) set to id, or null.
GCObject *new_fixture_object(const char *name_space, const char *name, int64_t id = 0);

// The finalizers of the fixture's finalizable classes (Parts.Finalizable, NS.A, NS.B, NS.C,
// Bare) are internal calls bound at start-up to a recorder: the first fields (word 2) of the
// objects finalized since the last clear, in the order they ran (on any thread).
std::vector<int64_t> finalized_ids();
void clear_finalized();
// While held, a finalizer of the fixture that starts waits (GC-safe) until the hold ends, and the
// finalizer thread with it.
void hold_finalizers(bool hold);
bool a_finalizer_is_held();
// Waits, GC-safe, until the finalizer thread finalized every object that was ready.
void wait_for_pending_finalizers();

// Waits until cond holds, false after about 20 s. The condition runs GC-unsafe, as engine code
// expects of its caller (it may take a cooperative lock, whose contended path enters a GC-safe
// region of its own); only the sleeps between tries are GC-safe, so other threads may collect
// meanwhile.
template <typename Cond>
bool wait_until(Cond cond)
{
    for (int i = 0; i < 20000; ++i) {
        if (cond())
            return true;
        test_host_start::in_gc_safe([] { usleep(1000); });
    }
    return cond();
}

// Runs f on the calling (new) thread attached to the thread layer, which gives it the small id
// every thread that uses the collector's lock-free structures has, then detaches it. f touches
// no managed object: it runs GC-safe, so a collection never waits for it.
template <typename F>
void as_registered_thread(F f)
{
    vorn_thread_info_attach();
    test_host_start::in_gc_safe(f);
    vorn_thread_info_detach();
}

} // namespace sgen_parts
