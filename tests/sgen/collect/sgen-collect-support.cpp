// Collections recorded from the GC trace and the tests' profiler; see sgen-collect-support.h.
#include "sgen/collect/sgen-collect-support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/core/gc-profiler-hooks.h"
#include "utils/diagnostics/vorn-logger.h"
#include "metadata/profiler/profiler.h"
#include "metadata/profiler/profiler-gc-events.h"

namespace sgen_collect {

// The callbacks ignore the profiler argument they are handed and write here instead. Counters are
// atomic; the vectors are guarded by roots_lock.
static ProfilerEvents events;

static void on_gc_event(void *, uint32_t event, uint32_t generation, uint32_t is_serial)
{
    // Other event codes change neither counter but still enter the ordered list below.
    if (event == VORN_GC_EVENT_START)
        ++events.collection_starts;
    else if (event == VORN_GC_EVENT_END)
        ++events.collection_ends;
    std::lock_guard<std::mutex> guard(events.roots_lock);
    events.gc_events.push_back({event, generation, is_serial});
}

// Only fills the argument vorn_profiler_install_gc takes; profiler_events then puts on_gc_event in
// its place.
static void on_legacy_gc_event(VornLegacyProfiler *, int, int) {}

static void on_gc_resize(VornLegacyProfiler *, int64_t size)
{
    // Stored before the count rises, so a reader that sees the new count also sees this size or a
    // later one.
    events.last_resize = (uint64_t)size;
    ++events.resizes;
}

static void on_shutdown(VornLegacyProfiler *) {}

static void on_gc_handle_deleted(void *, uint32_t, uint32_t) { ++events.handles_deleted; }

static void record_root(RootEvent event)
{
    std::lock_guard<std::mutex> guard(events.roots_lock);
    events.roots.push_back(std::move(event));
}

static void on_gc_root_register(void *, const uint8_t *start, uintptr_t size, uint32_t source, const void *,
                                const char *name)
{
    // A std::string can't be built from null, so an unnamed root is recorded with an empty name.
    record_root({start, size, source, name ? name : "", true});
}

// Only the address is reported here, so size and source are recorded as 0; match it to its
// registration by start.
static void on_gc_root_unregister(void *, const uint8_t *start) { record_root({start, 0, 0, "", false}); }

std::vector<GcEvent> ProfilerEvents::take_gc_events()
{
    std::lock_guard<std::mutex> guard(roots_lock);
    std::vector<GcEvent> taken;
    // Swapping empties the list under the lock, so each event is taken once and later ones wait
    // for the next call.
    taken.swap(gc_events);
    return taken;
}

std::vector<RootEvent> ProfilerEvents::root_events_at(const void *start)
{
    std::lock_guard<std::mutex> guard(roots_lock);
    std::vector<RootEvent> found;
    // Only an exact start matches, not an address inside the area. Nothing is removed: an area
    // registered, deregistered and registered again yields three events on every call.
    for (const RootEvent &event : roots)
        if (event.start == start)
            found.push_back(event);
    return found;
}

// Subscribing also makes the runtime keep the pinned objects of each collection.
static void on_gc_roots(void *, uint64_t count, const void *const *addresses, VornObject *const *objects)
{
    std::lock_guard<std::mutex> guard(events.roots_lock);
    for (uint64_t i = 0; i < count; ++i)
        events.reported.emplace_back(addresses[i], objects[i]);
    // Keeps the maximum: reports of 3, 7 and 5 pairs leave 7, while reported gathers all 15.
    events.largest_report = count > events.largest_report ? count : events.largest_report;
    SgenPointerQueue *pinned = vorn_gc_pinned_objects();
    // An empty queue leaves the previous pinned_seen in place, so a report without pinned objects
    // does not erase an earlier one's.
    if (pinned->next_slot)
        events.pinned_seen.assign(pinned->data, pinned->data + pinned->next_slot);
}

ProfilerEvents &profiler_events()
{
    // The static's initializer runs once, even with concurrent first calls, so the callbacks are
    // installed and the counts raised a single time.
    static bool installed = [] {
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&events), on_shutdown);
        vorn_profiler_install_gc(on_legacy_gc_event, on_gc_resize);
        // Replaces the legacy forwarder, to hear the serial flag as well.
        vorn_profiler_list()->callbacks.gc_event = on_gc_event;
        // The record just installed is the newest: it hears of deleted GC handles and roots too.
        vorn_profiler_list()->callbacks.gc_handle_deleted = on_gc_handle_deleted;
        // Assigning a callback field leaves the event's listener count unchanged, so it is raised
        // by hand, after the callback is in place.
        __atomic_fetch_add(&vorn_profiler_counters.gc_handle_deleted_count, 1, __ATOMIC_ACQ_REL);
        vorn_profiler_list()->callbacks.gc_roots = on_gc_roots;
        vorn_profiler_list()->callbacks.gc_root_register = on_gc_root_register;
        __atomic_fetch_add(&vorn_profiler_counters.gc_root_register_count, 1, __ATOMIC_ACQ_REL);
        vorn_profiler_list()->callbacks.gc_root_unregister = on_gc_root_unregister;
        __atomic_fetch_add(&vorn_profiler_counters.gc_root_unregister_count, 1, __ATOMIC_ACQ_REL);
        __atomic_fetch_add(&vorn_profiler_counters.gc_roots_count, 1, __ATOMIC_ACQ_REL);
        return true;
    }();
    (void)installed;
    return events;
}


} // namespace sgen_collect
