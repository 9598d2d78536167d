// What the collection tests share on the whole engine: running a step on another managed thread
// (so that no word of the test thread's stack names what it made), running a check in a child
// whose engine starts with other collector options (and counting its failed checks), the collections recorded from the
// collector's GC trace in a child, a profiler's record of collector events, and zeroing dead
// stack below a frame.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/sgen-test-engine.h"
#include "support/host-start.h"

namespace sgen_collect {

// Runs f on a new thread attached as a managed thread, detached when f returns; the caller waits
// GC-safe, so a collection f starts can stop it.
template <typename F>
void on_other_thread(F f)
{
    std::thread thread([&] {
        test_host_start::enter_managed_thread();
        f();
        test_host_start::leave_managed_thread();
    });
    test_host_start::in_gc_safe([&] { thread.join(); });
}

// A root registration (or, with registered false, a deregistration) a profiler heard of.
struct RootEvent {
    const void *start;
    size_t size;
    uint32_t source;
    std::string name;
    bool registered;
};

// A gc_event the profiler heard: its code, generation and serial flag.
struct GcEvent {
    uint32_t event;
    uint32_t generation;
    uint32_t serial;
    bool operator==(const GcEvent &) const = default;
};

// What a profiler the tests register through the engine's profiler interface was told: collection
// starts and ends, heap resizes (the last size), GC handles deleted, root (de)registrations and
// the root reports. It also subscribes to the
// collector's roots, so the runtime keeps each collection's pinned objects
// (vorn_gc_pinned_objects).
struct ProfilerEvents {
    std::atomic<int> collection_starts{0};
    std::atomic<int> collection_ends{0};
    std::atomic<int> resizes{0};
    std::atomic<uint64_t> last_resize{0};
    std::atomic<int> handles_deleted{0};
    std::mutex roots_lock;
    std::vector<RootEvent> roots;
    // Every gc_event in order (under roots_lock); take_gc_events empties the list.
    std::vector<GcEvent> gc_events;
    std::vector<GcEvent> take_gc_events();
    // The root reports: every (root address, object) pair, and the largest count of one call.
    std::vector<std::pair<const void *, void *>> reported;
    uint64_t largest_report = 0;
    // The objects the last collection pinned, as the root report found them (the report empties
    // the runtime's queue of them when it is done).
    std::vector<void *> pinned_seen;
    // The events heard about the area starting at start, in order.
    std::vector<RootEvent> root_events_at(const void *start);
};
// Registers the profiler on the first call (once per process); its record of events.
ProfilerEvents &profiler_events();

// Sets an environment variable for the life of the guard (null: unsets it), then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name(name)
    {
        const char *old = getenv(name);
        had = old != nullptr;
        if (had)
            saved = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name;
    bool had = false;
    std::string saved;
};

// Runs body in a child process whose engine starts with the collector options params (null: the
// tests' default) and the debug options debug (null: none): the binary re-runs the test in the
// child (the "threadsafe" death-test style), so start-up reads them there. body returns a
// failure count, the child's exit status; the test expects 0.
template <typename Body>
void expect_child_passes(const char *params, const char *debug, Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv params_env(GC_PARAMS_VARIABLE, params);
    ScopedEnv debug_env("VORN_GC_DEBUG", debug);
    EXPECT_EXIT(exit(body()), ::testing::ExitedWithCode(0), "");
}

// A failed check inside such a child: printed, and counted into the body's failure count.
#define CHILD_CHECK(failures, cond)                                                                 \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            fprintf(stderr, "line %d: check failed: %s\n", __LINE__, #cond);                       \
            ++(failures);                                                                           \
        }                                                                                           \
    } while (0)

// Collections recorded from the GC trace (fresh processes only).
using sgen_engine::CollectionRecord;
using sgen_engine::record_collections_from_trace;
using sgen_engine::recorded_collections;

// Zeroes 16 KiB of dead stack below the caller's frame: the frames the test body makes next lie
// there, and earlier frames left addresses in it, which the collecting thread's own conservative
// scan would take for references.
__attribute__((noinline)) inline void scrub_stack_below()
{
    volatile uintptr_t words[2048];
    for (volatile uintptr_t &w : words)
        w = 0;
}

} // namespace sgen_collect
