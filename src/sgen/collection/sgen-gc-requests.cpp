// Collection requests: the GC lock, sgen_ensure_free_space, sgen_perform_collection (nursery,
// overflow and serial major collections, and the start, update and finish of a concurrent major
// collection, which spans requests), explicit collections and memory pressure.
#include "sgen/collection/sgen-gc-requests.h"

#include <algorithm>

#include "eglib/glib.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/collection/sgen-major-collection.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-stw.h"
#include "sgen/core/sgen-workers.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/os/vorn-time.h"

// Decides when to collect and runs the chosen collection inside a stopped world. Allocation,
// explicit requests and memory pressure all reach sgen_perform_collection, which picks a nursery,
// serial major, concurrent start or concurrent finish path. A concurrent collection spans two
// pauses, linked by sgen_concurrent_collection_in_progress; the requests between them may run
// nursery collections. Each path returns the oldest generation collected, which is passed on when
// the world restarts. The write barriers and liveness queries at the end depend on the same
// collection state.
VornGCStats vorn_gc_stats;
// Holds -1 when no collection is current, including the time between the two pauses of a
// concurrent one.
int sgen_current_collection_generation = -1;
bool sgen_concurrent_collection_in_progress;
SgenRememberedSet remset;

SgenRememberedSet *sgen_get_remset(void) { return &remset; }
SgenMajorCollector *sgen_get_major_collector(void) { return &sgen_major_collector; }
SgenMinorCollector *sgen_get_minor_collector(void) { return &sgen_minor_collector; }

static VornCoopMutex sgen_gc_mutex;
// Stamped in the first pause and read in the second to compute how long the concurrent phase
// lasted.
static int64_t time_major_conc_collection_start;
static bool gc_mutex_inited;
static uint64_t time_last, time_since_last;
uint64_t time_max;
// Written by note_pause, so it marks the end of the previous collection's work despite its name.
static int64_t timestamp_last_start;

// Ring of byte totals, one slot per period between major collections; memory_pressure_iteration
// modulo the slot count selects the current one.
static uint64_t memory_pressure_adds[SGEN_MEMORY_PRESSURE_SLOTS];
static uint64_t memory_pressure_removes[SGEN_MEMORY_PRESSURE_SLOTS];
static volatile uint64_t memory_pressure_iteration;
static int32_t memory_pressure_gc_count;

void sgen_init_gc_lock(void)
{
    if (!gc_mutex_inited) {
        vorn_coop_mutex_init(&sgen_gc_mutex);
        gc_mutex_inited = true;
    }
}

// sgen_gc_lock itself (sgen-stw.cpp) first records the caller's registers and stack pointer.
void sgen_gc_take_lock(void)
{
    // The uncontended case is settled by the try; only a held lock leads to the blocking call.
    if (vorn_coop_mutex_trylock(&sgen_gc_mutex) != 0)
        vorn_coop_mutex_lock(&sgen_gc_mutex);
}

void sgen_gc_unlock(void)
{
    sgen_forget_collector_entry();
    vorn_coop_mutex_unlock(&sgen_gc_mutex);
}

int sgen_get_current_collection_generation(void) { return sgen_current_collection_generation; }
bool sgen_get_concurrent_collection_in_progress(void) { return sgen_concurrent_collection_in_progress; }

void sgen_ensure_free_space(size_t size, int generation)
{
    // Filled in by sgen_need_major_collection and passed on as forced_serial, which makes an old
    // collection run serially.
    bool forced = false;
    int generation_to_collect = -1;
    const char *reason = NULL;
    if (generation == GENERATION_OLD) {
        // An old-generation request that needs no major collection picks nothing here; it doesn't
        // fall back to a nursery collection.
        if (sgen_need_major_collection(size, &forced)) {
            reason = "LOS overflow";
            generation_to_collect = GENERATION_OLD;
        }
    } else if (!sgen_degraded_mode) {
        if (sgen_need_major_collection(size, &forced)) {
            reason = sgen_concurrent_collection_in_progress ? "Forced finish concurrent collection" : "Minor allowance";
            generation_to_collect = GENERATION_OLD;
        } else {
            reason = "Nursery full";
            generation_to_collect = GENERATION_NURSERY;
        }
    } else if (sgen_need_major_collection(size, &forced)) {
        // In degraded mode a nursery collection isn't considered, only a major one when the
        // allowance demands it.
        reason = "Degraded mode overflow";
        generation_to_collect = GENERATION_OLD;
    }
    // Nothing else was due, but the concurrent workers have finished marking, so use this request
    // to complete their collection.
    if (generation_to_collect == -1 && sgen_concurrent_collection_in_progress && sgen_workers_all_done()) {
        reason = "Finish concurrent collection";
        generation_to_collect = GENERATION_OLD;
    }
    if (generation_to_collect == -1)
        return;
    sgen_perform_collection(size, generation_to_collect, reason, forced, true);
}

// The old generation collected, with the nursery collection that follows excessive pinning.
static int collect_old(const char *reason, bool forced)
{
    // A true result reports excessive pinning, which the extra nursery collection answers.
    if (major_do_collection(reason, false, forced)) {
        if (sgen_concurrent_collection_in_progress)
            g_error("We don't yet support overflow collections with the concurrent collector");
        collect_nursery("Excessive pinning", true);
    }
    return GENERATION_OLD;
}

// Before a nursery collection clears the cards, a running concurrent mark keeps what they
// recorded in the mod unions.
static void update_concurrent_collection(void)
{
    int64_t start = sgen_timestamp();
    sgen_binary_protocol_concurrent_update();
    sgen_major_collector.update_cardtable_mod_union();
    sgen_los_update_cardtable_mod_union();
    vorn_gc_stats.major_gc_time += sgen_timestamp() - start;
}

static int collect_young(const char *reason, bool forced)
{
    if (sgen_concurrent_collection_in_progress)
        update_concurrent_collection();
    // A true result asks for a major collection as well. While a concurrent one is running that
    // request is dropped, since a serial major collection can't start in the middle of it.
    if (collect_nursery(reason, false) && !sgen_concurrent_collection_in_progress) {
        major_do_collection("Minor overflow", true, forced);
        return GENERATION_OLD;
    }
    return GENERATION_NURSERY;
}

// The first pause of a concurrent collection: a nursery collection, then the start of marking.
static int start_concurrent_collection(const char *reason)
{
    collect_nursery("Concurrent start", false);
    // With major collections disabled, only the nursery collection above takes place.
    if (disable_major_collections)
        return GENERATION_NURSERY;
    int64_t start = sgen_timestamp();
    time_major_conc_collection_start = start;
    // Reading the counter also resets it. It must be zero here so that this collection's count
    // starts clean; the second reset below discards what the start phase marked.
    g_assertf(!sgen_major_collector.get_and_reset_num_major_objects_marked(), "%s", "num_objects_marked == 0");
    sgen_binary_protocol_concurrent_start();
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, true);
    major_start_collection(&queue, reason, true, nullptr);
    sgen_gray_object_queue_dispose(&queue);
    sgen_major_collector.get_and_reset_num_major_objects_marked();
    vorn_gc_stats.major_gc_time += sgen_timestamp() - start;
    sgen_current_collection_generation = -1;
    // The old generation has only begun to be marked, so the nursery is the oldest generation
    // actually collected.
    return GENERATION_NURSERY;
}

// The second pause: the workers are stopped, the mod unions brought up to date and the
// collection finished; a forced old request then also gets a full serial collection.
static int finish_concurrent_collection(int generation_to_collect, const char *reason, bool forced)
{
    int64_t start = sgen_timestamp();
    sgen_binary_protocol_concurrent_finish();
    // Workers must stop before the mod unions are updated and the queue is drained, as the finish
    // works on the same marking state.
    sgen_workers_stop_all_workers(GENERATION_OLD);
    // Covers the span from the start of marking to this pause: stamps of 1000 and 5000 add 4000.
    // The work inside this pause goes to major_gc_time instead.
    vorn_gc_stats.major_gc_time_concurrent += start - time_major_conc_collection_start;
    sgen_major_collector.update_cardtable_mod_union();
    sgen_los_update_cardtable_mod_union();
    if (mod_union_consistency_check)
        sgen_check_mod_union_consistency();
    sgen_current_collection_generation = GENERATION_OLD;
    sgen_cement_reset();
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, true);
    major_finish_collection(&queue, "finishing", false, -1, forced);
    sgen_gray_object_queue_dispose(&queue);
    vorn_gc_stats.major_gc_time += sgen_timestamp() - start;
    sgen_current_collection_generation = -1;
    // The finish completes a mark begun earlier and may keep objects that died since. A forced
    // request wants those gone too, hence a fresh serial collection.
    if (generation_to_collect == GENERATION_OLD && forced)
        major_do_collection(reason, false, forced);
    return GENERATION_OLD;
}

// The old generation requested with nothing concurrent running.
static int request_old(const char *reason, bool forced)
{
    // Can't happen through sgen_perform_collection: an old request during a concurrent collection
    // takes the finish path.
    if (sgen_concurrent_collection_in_progress)
        g_error("We should have handled nursery collections above");
    if (!forced && sgen_major_collector.is_concurrent)
        return start_concurrent_collection(reason);
    return collect_old(reason, forced);
}

static void note_pause(int64_t start)
{
    int64_t now = sgen_timestamp();
    int64_t wall = vorn_100ns_ticks();
    time_last = (uint64_t)(now - start);
    // Measured between the ends of two collections: with ends at 100 and 700, the result is 600.
    time_since_last = (uint64_t)(wall - timestamp_last_start);
    timestamp_last_start = wall;
    time_max = std::max(time_max, time_last);
}

void sgen_perform_collection(size_t requested_size, int generation_to_collect, const char *reason, bool forced_serial,
                             bool stw)
{
    // An old request during a concurrent collection always finishes it. A nursery request does so
    // only if the workers are done; otherwise the nursery is collected and marking goes on.
    bool finish = sgen_concurrent_collection_in_progress &&
                  (sgen_workers_all_done() || generation_to_collect == GENERATION_OLD);
    sgen_binary_protocol_collection_requested(generation_to_collect, requested_size, forced_serial);
    if (generation_to_collect > GENERATION_OLD)
        g_error("What generation is this?");
    bool serial = forced_serial || !sgen_major_collector.is_concurrent;
    if (stw)
        sgen_stop_world(generation_to_collect, serial);
    else if (!sgen_is_world_stopped())
        g_error("We can only collect if the world is stopped");
    int64_t start = sgen_timestamp();
    int oldest;
    if (generation_to_collect == GENERATION_NURSERY && !finish)
        oldest = collect_young(reason, forced_serial);
    else if (finish)
        oldest = finish_concurrent_collection(generation_to_collect, reason, forced_serial);
    else
        oldest = request_old(reason, forced_serial);
    sgen_debug_log(2, "Heap size: %lu, LOS size: %lu\n", (unsigned long)sgen_gc_get_total_heap_allocation(),
                   (unsigned long)sgen_los_memory_usage);
    // The nursery still can't satisfy the request, perhaps because pinned objects fragment it.
    // Degraded mode stops sgen_ensure_free_space from answering further requests with nursery
    // collections.
    if (generation_to_collect == GENERATION_NURSERY && !sgen_can_alloc_size(requested_size)) {
        sgen_debug_log(1, "nursery collection didn't find enough room for %zud alloc (%zud pinned)\n", requested_size,
                       sgen_get_pinned_count());
        sgen_dump_pin_queue();
        sgen_degraded_mode = 1;
    }
    note_pause(start);
    if (stw)
        sgen_restart_world(oldest, serial);
}

void sgen_gc_collect(int generation)
{
    sgen_gc_lock();
    // Larger generation numbers are clamped to the old generation. The request is forced, so it
    // runs serially even when the major collector is concurrent.
    sgen_perform_collection(0, std::min(generation, GENERATION_OLD), "user request", true, true);
    bool forced = false;
    // Promotion may have used up the allowance, so a nursery request can be followed by a major
    // collection; a size of 0 asks about the heap as it stands.
    if (generation == GENERATION_NURSERY && sgen_need_major_collection(0, &forced))
        sgen_perform_collection(0, GENERATION_OLD, "Minor allowance", forced, true);
    sgen_gc_unlock();
}

// A major collection collects the nursery too, so generation 0 counts both kinds: with nursery
// collections switched off ("disable-minor") the count still grows.
int sgen_gc_collection_count(int generation)
{
    int major = __atomic_load_n(&vorn_gc_stats.major_gc_count, __ATOMIC_RELAXED);
    // With 5 nursery and 2 major collections, generation 0 reports 7 and any other generation 2.
    return generation == 0 ? __atomic_load_n(&vorn_gc_stats.minor_gc_count, __ATOMIC_RELAXED) + major : major;
}

size_t sgen_gc_get_used_size(void)
{
    sgen_gc_lock();
    size_t used = sgen_los_memory_usage;
    if (sgen_nursery_section)
        used += (size_t)(sgen_nursery_section->end_data - sgen_nursery_section->data);
    if (sgen_major_collector.get_used_size)
        used += (size_t)sgen_major_collector.get_used_size();
    sgen_gc_unlock();
    return used;
}

void sgen_gc_get_gctimeinfo(uint64_t *last, uint64_t *since_last, uint64_t *max)
{
    *last = time_last;
    *since_last = time_since_last;
    *max = time_max;
}

static void rotate_pressure_slots(void)
{
    // The slot changes only when the major collection count has changed since the last call. The
    // slot being entered is zeroed, which discards the oldest period's totals.
    int32_t count = vorn_gc_stats.major_gc_count;
    if (__atomic_load_n(&memory_pressure_gc_count, __ATOMIC_SEQ_CST) == count)
        return;
    __atomic_store_n(&memory_pressure_gc_count, count, __ATOMIC_SEQ_CST);
    uint64_t iteration = __atomic_add_fetch(&memory_pressure_iteration, 1, __ATOMIC_SEQ_CST);
    int slot = (int)(iteration % SGEN_MEMORY_PRESSURE_SLOTS);
    __atomic_store_n(&memory_pressure_adds[slot], 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&memory_pressure_removes[slot], 0, __ATOMIC_SEQ_CST);
}

static uint64_t pressure_budget(uint64_t iteration, int slot)
{
    // Until the ring has gone round once there is too little history, so the smallest budget
    // applies.
    if (iteration < SGEN_MEMORY_PRESSURE_SLOTS)
        return SGEN_MEMORY_PRESSURE_MIN_BUDGET;
    uint64_t add = 0, rem = 0;
    for (int i = 0; i < SGEN_MEMORY_PRESSURE_SLOTS; ++i) {
        // The current period is still filling up and would distort the ratio.
        if (i == slot)
            continue;
        add += memory_pressure_adds[i];
        rem += memory_pressure_removes[i];
    }
    // Also catches zero removals, even with zero additions, so the division below can't have a
    // zero divisor.
    if (add >= rem * 10)
        return SGEN_MEMORY_PRESSURE_MAX_BUDGET;
    if (add > rem) {
        g_assert(rem != 0);
        // Scales the minimum budget by add/rem in fixed point. For add 300 and rem 200, 300 * 1024
        // / 200 is 1536, which gives 1.5 times the minimum.
        return (add * 1024 / rem) * SGEN_MEMORY_PRESSURE_MIN_BUDGET / 1024;
    }
    return SGEN_MEMORY_PRESSURE_MIN_BUDGET;
}

void sgen_add_memory_pressure(uint64_t bytes)
{
    rotate_pressure_slots();
    uint64_t iteration = __atomic_load_n(&memory_pressure_iteration, __ATOMIC_SEQ_CST);
    int slot = (int)(iteration % SGEN_MEMORY_PRESSURE_SLOTS);
    // Yields the total before this call, so the bytes that cross a threshold don't trigger a
    // collection themselves; the next addition in the same slot can.
    uint64_t old = __atomic_fetch_add(&memory_pressure_adds[slot], bytes, __ATOMIC_SEQ_CST);
    if (old < SGEN_MEMORY_PRESSURE_MIN_BUDGET)
        return;
    uint64_t budget = pressure_budget(iteration, slot);
    // Both limits must be reached: the budget from past periods and a third of the heap size.
    if (old < budget || old < (uint64_t)sgen_gc_info.heap_size_bytes / 3)
        return;
    // Holds collections apart in proportion to their cost. If the last pause took 10, more than 40
    // must have passed since the last stop.
    if ((uint64_t)vorn_time_since_last_stw() + time_last <= 5 * time_last)
        return;
    sgen_gc_lock();
    sgen_perform_collection(0, GENERATION_OLD, "user request", true, true);
    sgen_gc_unlock();
    // The collection just made raised the major count, so this opens a fresh slot at once.
    rotate_pressure_slots();
}

void sgen_remove_memory_pressure(uint64_t bytes)
{
    rotate_pressure_slots();
    uint64_t iteration = __atomic_load_n(&memory_pressure_iteration, __ATOMIC_SEQ_CST);
    __atomic_fetch_add(&memory_pressure_removes[iteration % SGEN_MEMORY_PRESSURE_SLOTS], bytes, __ATOMIC_SEQ_CST);
}

void sgen_memory_pressure_reset(void)
{
    for (int i = 0; i < SGEN_MEMORY_PRESSURE_SLOTS; ++i)
        memory_pressure_adds[i] = memory_pressure_removes[i] = 0;
    memory_pressure_iteration = 0;
    // Matching the current count keeps the next call from rotating straight away.
    memory_pressure_gc_count = vorn_gc_stats.major_gc_count;
    time_last = 0;
}

// The caller has already stored the reference, so the value is read back from the slot. A nursery
// value must be recorded for the next nursery collection; during concurrent marking every store
// counts, since the holder may have been scanned already.
void vorn_gc_wbarrier_generic_nostore_internal(void *ptr)
{
    GCObject *value = *(GCObject **)ptr;
    if ((value && sgen_ptr_in_nursery(value)) || sgen_concurrent_collection_in_progress)
        remset.wbarrier_generic_nostore(ptr);
}

void vorn_gc_wbarrier_generic_store_internal(void volatile *ptr, GCObject *value)
{
    *(GCObject *volatile *)ptr = value;
    // Recording follows the store: a collection between the two in the opposite order could
    // consume the record before the new reference was there to be seen.
    if ((value && sgen_ptr_in_nursery(value)) || sgen_concurrent_collection_in_progress)
        remset.wbarrier_generic_nostore((void *)ptr);
}

static bool object_is_alive(GCObject *obj)
{
    if (sgen_ptr_in_nursery(obj)) {
        // When the bitmap exists, a set bit means the object lies in to-space and is alive without
        // pin or forwarding tag. Granule 21, for example, is byte 2, bit 5.
        if (sgen_space_bitmap) {
            size_t index = (size_t)((char *)obj - sgen_nursery_start) / SGEN_TO_SPACE_GRANULE_SIZE;
            if (index / 8 >= sgen_space_bitmap_size)
                g_error("byte index %zud out of range (%zud)", index / 8, sgen_space_bitmap_size);
            if (((uint8_t)sgen_space_bitmap[index / 8] >> (index % 8)) & 1)
                return true;
        }
        return SGEN_OBJECT_IS_PINNED(obj) || SGEN_OBJECT_IS_FORWARDED(obj);
    }
    if (SGEN_OBJECT_IS_PINNED(obj) || SGEN_OBJECT_IS_FORWARDED(obj))
        return true;
    // Size decides who knows the mark: the major collector for small objects, the pinned state for
    // large ones.
    if (sgen_safe_object_get_size_aligned(obj) <= SGEN_MAX_SMALL_OBJ_SIZE)
        return sgen_major_collector.is_object_live(obj);
    return sgen_los_object_is_pinned(obj);
}

bool sgen_gc_is_object_ready_for_finalization(GCObject *obj) { return !object_is_alive(obj); }

bool sgen_object_is_live(GCObject *obj)
{
    // In a nursery collection an old object is reported as not live here, whereas
    // sgen_is_object_alive_for_current_gen reports it as alive. The two can't be swapped.
    if (sgen_current_collection_generation == GENERATION_NURSERY && !sgen_ptr_in_nursery(obj))
        return false;
    return object_is_alive(obj);
}

bool sgen_is_object_alive_for_current_gen(GCObject *obj)
{
    if (sgen_ptr_in_nursery(obj))
        return object_is_alive(obj);
    // A nursery collection doesn't decide the fate of old objects, so they count as alive without
    // consulting mark state.
    if (sgen_current_collection_generation == GENERATION_NURSERY)
        return true;
    return object_is_alive(obj);
}
