// The nursery collection in its fixed order: pin, scan the old generation's cards and the roots
// (on the collecting thread, or, for a parallel minor collector from a 16 MiB nursery up, as jobs
// and gray work of the nursery's workers), finish the gray stack, rebuild the nursery's fragments.
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/collection/sgen-nursery-collection.h"

#include "eglib/goutput.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-scan-jobs.h"
#include "sgen/collection/sgen-toggleref.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/core/sgen-workers.h"

// Finds what in the nursery survives, starting from two sources: objects that cannot move because
// something may point into them, and objects reached from old-generation cards and roots.
// collect_nursery drives it all and owns the gray queue, which travels with the chosen operation
// set as ctx through every phase. Pins pass between phases through the section's pin queue bounds
// and objects_pinned. Pinning comes before any copying, weak links and finalizers wait until
// marking has settled, and fragments are rebuilt last because they depend on which objects stayed.
// finish_gray_stack takes the generation as a parameter so that an old collection can end the same
// way.
bool disable_minor_collections;
// Pause goal in milliseconds; 0 turns the check in pause_too_long off.
int sgen_max_pause_time = 30;
float sgen_max_pause_margin = 0.66f;

// The timers grow over all collections, so one collection's share is the difference from a value
// saved at its start. Ten ticks make a microsecond, which is why the log calls divide by 10.
int64_t time_minor_pre_collection_fragment_clear;
int64_t time_minor_pinning;
int64_t time_minor_scan_remsets;
int64_t time_minor_scan_major_blocks;
int64_t time_minor_scan_los;
int64_t time_minor_scan_pinned;
int64_t time_minor_scan_roots;
int64_t time_minor_finish_gray_stack;
int64_t time_minor_fragment_creation;
uint64_t stat_pinned_objects;

// Adds the ticks since *mark to *timer and moves the mark.
// Adds the ticks since mark to the timer, moves mark to now and returns the ticks added.
static int64_t add_elapsed(int64_t *timer, int64_t *mark)
{
    // A single reading ends this phase and starts the next, so consecutive calls neither lose
    // ticks nor count them twice.
    int64_t now = sgen_timestamp();
    int64_t elapsed = now - *mark;
    *timer += elapsed;
    *mark = now;
    return elapsed;
}

// Stages candidate addresses for the pin queue; nothing is pinned yet, and pin_objects_in_nursery
// later resolves the addresses to objects. Normal roots are only counted here for the log, since
// enqueue_scan_from_roots_jobs scans them after pinning.
void pin_from_roots(void *start_nursery, void *end_nursery, ScanCopyContext ctx)
{
    size_t normal = 0, pinned = 0;
    sgen_roots_foreach(ROOT_TYPE_NORMAL, [&](char *, RootRecord *) { ++normal; });
    sgen_roots_foreach(ROOT_TYPE_PINNED, [&](char *, RootRecord *) { ++pinned; });
    sgen_debug_log(2, "Scanning pinned roots (%d bytes, %d/%d entries)\n", (int)roots_size, (int)normal, (int)pinned);
    sgen_roots_foreach(ROOT_TYPE_PINNED, [&](char *start, RootRecord *root) {
        sgen_conservatively_pin_objects_from((void **)start, (void **)root->end_root, start_nursery, end_nursery,
                                             PIN_KIND_OTHER);
    });
    sgen_client().scan_thread_data(start_nursery, end_nursery, false, ctx);
}

// The start of the object search for addr: the nearest scan start at or below addr's index that
// is not above addr, else the section start.
static char *search_start_for(GCMemSection *section, char *addr)
{
    // With addr 2.5 scan-start sizes into the section, index is 2 and slots 2, 1 and 0 are tried
    // in turn. If slot 2 holds an object at 2.7 sizes, it lies above addr and the search falls
    // back to slot 1.
    size_t index = (size_t)(addr - section->data) / SGEN_SCAN_START_SIZE;
    if (index >= section->num_scan_start)
        g_error("Scan start index out of range");
    for (size_t i = index + 1; i-- > 0;) {
        char *start = section->scan_starts[i];
        if (start && start <= addr)
            return start;
    }
    // No usable scan start means walking from the section's beginning, which is slower but gives
    // the same object.
    return section->data;
}

// A filler is recognised by its second word having all bits set. The walk must step over it,
// because it occupies space without being an object that can be pinned.
static bool is_filler(char *p) { return ((mword *)p)[1] == ~(mword)0; }

// The object of the walk from start that contains addr, or null (a filler or free words hold
// it); *walk_end is where the walk stopped.
static GCObject *object_containing(char *start, char *addr, char **walk_end)
{
    // With canaries on, each real object is followed by CANARY_SIZE bytes, which the walk has to
    // add to land on the next object. Fillers are stepped over by their size alone.
    size_t canary = sgen_nursery_canaries_enabled() ? CANARY_SIZE : 0;
    while (start <= addr) {
        // A zero first word cannot be an object, as an object starts with its vtable word, so
        // cleared memory is crossed one word at a time.
        if (!*(mword *)start) {
            start += sizeof(mword);
            continue;
        }
        size_t size = sgen_safe_object_get_size_aligned((GCObject *)start);
        if (is_filler(start)) {
            start += size;
            continue;
        }
        if (canary)
            sgen_check_canary_for_object(start);
        // start is at or below addr here, so this one comparison proves that addr is inside the
        // object. An address in the canary behind it fails the test and the walk ends with null.
        if (addr < start + size) {
            *walk_end = start + size + canary;
            return (GCObject *)start;
        }
        start += size + canary;
    }
    *walk_end = start;
    return nullptr;
}

// Has two modes: scanning only visits the object's references, while pinning fixes it in place,
// pushes it for a later scan and records it in the pin queue. Only pinning advances count.
static void pin_nursery_object(GCObject *obj, bool do_scan_objects, ScanCopyContext ctx, size_t *count,
                               size_t first_entry)
{
    SgenDescriptor desc = sgen_obj_get_descriptor_safe(obj);
    if (do_scan_objects) {
        ctx.ops->scan_object(obj, desc, ctx.queue);
        return;
    }
    SGEN_PIN_OBJECT(obj);
    // A pinned object is never copied, so nothing else would push it; without this its references
    // would not be followed.
    GRAY_OBJECT_ENQUEUE(ctx.queue, obj, desc, false);
    sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    *sgen_pinning_get_entry(first_entry + (*count)++) = obj;
    // A concurrent major collection also has to know which nursery objects were pinned;
    // pin_nursery sets up and finishes that record around this phase.
    if (sgen_concurrent_collection_in_progress)
        sgen_pinning_register_pinned_in_nursery(obj);
}

// Turns the section's sorted range of raw addresses into pinned objects, overwriting the range
// with the object starts as it goes. Each entry yields at most one object and is read before the
// write, so the write position never overtakes the entries still to be read.
void pin_objects_in_nursery(bool do_scan_objects, ScanCopyContext ctx)
{
    GCMemSection *section = sgen_nursery_section;
    size_t first = section->pin_queue_first_entry, last = section->pin_queue_last_entry;
    if (first == last)
        return;
    sgen_nursery_allocator_prepare_for_pinning();
    size_t count = 0;
    // resume is the end of the last walk, so the nursery is crossed at most once however many
    // addresses there are. It is always above the last address looked up.
    char *resume = section->data, *previous = nullptr;
    for (size_t i = first; i < last; ++i) {
        char *addr = (char *)*sgen_pinning_get_entry(i);
        if (addr < section->data || addr >= section->end_data)
            g_error("Potential pinning address out of range");
        if (previous && addr < previous)
            g_error("Pin queue not sorted");
        // Several addresses may point into one object. If the object at 0x1000 ends at 0x1040 and
        // the queue holds 0x1010 and 0x1018, the first lookup moves resume to at least 0x1040 and
        // the second address is skipped, so the object is pinned once.
        bool skip = addr == previous || addr < resume;
        // Updated even for skipped entries, so that the sort check above covers every neighbouring
        // pair.
        previous = addr;
        if (skip)
            continue;
        // The scan start may lie below resume in ground already covered; the later of the two is
        // used. Both are positions from which a walk can proceed object by object.
        char *start = search_start_for(section, addr);
        GCObject *obj = object_containing(start > resume ? start : resume, addr, &resume);
        if (obj)
            pin_nursery_object(obj, do_scan_objects, ctx, &count, first);
    }
    sgen_client_nursery_objects_pinned(sgen_pinning_get_entry(first), count);
    stat_pinned_objects += count;
    // The range shrinks to the objects actually pinned; addresses that hit fillers, free words or
    // an object already found drop out.
    section->pin_queue_last_entry = first + count;
}

// The weak links of the collected generation, and of the nursery too after an old collection.
static void null_links(int generation, ScanCopyContext ctx, bool track)
{
    sgen_null_link_in_range(generation, ctx, track);
    if (generation == GENERATION_OLD)
        sgen_null_link_in_range(GENERATION_NURSERY, ctx, track);
}

// Ephemeron marking rounds, each followed by a drain, until one marks nothing new; the count.
static int mark_ephemerons_until_done(ScanCopyContext ctx)
{
    // The last round, which finds nothing, is counted too, so the result is at least 1. Draining
    // inside the loop matters because a value marked in one round may lead to the key of another
    // ephemeron.
    int rounds = 0;
    for (bool done = false; !done; ++rounds) {
        done = sgen_client_mark_ephemerons(ctx);
        ctx.ops->drain_gray_stack(ctx.queue);
    }
    return rounds;
}

// The nursery for a nursery collection, everything for an old one.
static void heap_range(int generation, char **start, char **end)
{
    if (generation == GENERATION_NURSERY) {
        *start = sgen_nursery_section->data;
        *end = sgen_nursery_section->end_data;
    } else {
        *start = nullptr;
        *end = (char *)~(uintptr_t)0;
    }
}

// Completes marking, then settles everything that depends on whether an object is still alive. The
// steps cannot be swapped freely: each one may revive objects, and the ones after it must see the
// result.
void finish_gray_stack(int generation, ScanCopyContext ctx)
{
    if (!ctx.ops->drain_gray_stack)
        g_error("Why do we have a scan/copy context with a missing drain gray stack function?");
    ctx.ops->drain_gray_stack(ctx.queue);
    sgen_debug_log(2, "%s generation done\n", generation == GENERATION_NURSERY ? "nursery" : "old");
    bool bridge = sgen_client().need_bridge_processing();
    if (bridge)
        sgen_client().bridge_reset_data();
    // For an old collection the range runs from null to the highest address, so the toggleref
    // calls treat every object as being in range.
    char *range_start, *range_end;
    heap_range(generation, &range_start, &range_end);
    sgen_client_mark_togglerefs(range_start, range_end, ctx);
    int64_t start = sgen_timestamp();
    int rounds = mark_ephemerons_until_done(ctx);
    if (bridge) {
        ctx.ops->drain_gray_stack(ctx.queue);
        sgen_collect_bridge_objects(generation, ctx);
        if (generation == GENERATION_OLD)
            sgen_collect_bridge_objects(GENERATION_NURSERY, ctx);
        sgen_client().bridge_processing_stw_step();
    }
    ctx.ops->drain_gray_stack(ctx.queue);
    // Links that do not track resurrection are cleared before finalization. Afterwards an object
    // kept only for its finalizer would look alive and its link would survive.
    null_links(generation, ctx, false);
    if (generation == GENERATION_OLD)
        sgen_finalize_in_range(GENERATION_OLD, ctx);
    sgen_finalize_in_range(GENERATION_NURSERY, ctx);
    // Objects kept for their finalizers bring along everything they refer to, and may be ephemeron
    // keys as well, so draining and the ephemeron rounds are repeated.
    ctx.ops->drain_gray_stack(ctx.queue);
    rounds += mark_ephemerons_until_done(ctx);
    // Has to wait for the second set of rounds, or entries whose keys finalization has just
    // revived would be lost.
    sgen_client_clear_unreachable_ephemerons(ctx);
    sgen_client_clear_togglerefs(range_start, range_end, ctx);
    sgen_debug_log(2, "Finalize queue handling scan for %s generation: %lld usecs %d ephemeron rounds\n",
                   generation == GENERATION_NURSERY ? "nursery" : "old", (long long)((sgen_timestamp() - start) / 10),
                   rounds);
    g_assert(sgen_gray_object_queue_is_empty(ctx.queue));
    // Handling resurrection-tracking links can itself push objects. The pass repeats after a drain
    // until it leaves the queue empty, so that no gray object remains unscanned.
    for (;;) {
        null_links(generation, ctx, true);
        if (sgen_gray_object_queue_is_empty(ctx.queue))
            break;
        ctx.ops->drain_gray_stack(ctx.queue);
    }
}

// The sets of the collecting thread and, in a parallel collection, of the workers.
static SgenObjectOperations *collector_operations(void)
{
    return sgen_concurrent_collection_in_progress ? &sgen_minor_collector.serial_ops_with_concurrent_major
                                                  : &sgen_minor_collector.serial_ops;
}

// Differs from the collecting thread's set because several workers may reach the same object at
// once; both choices depend on whether a concurrent major collection is running.
static SgenObjectOperations *worker_operations(void)
{
    return sgen_concurrent_collection_in_progress ? &sgen_minor_collector.parallel_ops_with_concurrent_major
                                                  : &sgen_minor_collector.parallel_ops;
}

// Workers help only a parallel minor collector, and only from a 16 MiB nursery up.
static bool collection_is_parallel(void)
{
    return sgen_minor_collector.is_parallel && sgen_nursery_size >= SGEN_PARALLEL_NURSERY_MIN_SIZE;
}

// Resets the per-collection state before any phase reads it. Degraded mode is switched off here
// and comes back only if rebuild_fragments finds no room.
static void begin_collection(int64_t *mark)
{
    sgen_binary_protocol_collection_begin(vorn_gc_stats.minor_gc_count, GENERATION_NURSERY);
    if (do_verify_nursery || do_dump_nursery_content)
        sgen_debug_verify_nursery(do_dump_nursery_content);
    sgen_current_collection_generation = GENERATION_NURSERY;
    bytes_pinned_from_failed_allocation = 0;
    if (do_scan_starts_check)
        sgen_check_nursery_scan_starts();
    sgen_nursery_alloc_prepare_for_minor();
    sgen_degraded_mode = 0;
    objects_pinned = 0;
    sgen_debug_log(1, "Start nursery collection %i %p-%p, size: %d\n", vorn_gc_stats.minor_gc_count,
                   (void *)sgen_nursery_section->data, (void *)sgen_nursery_section->end_data,
                   (int)(sgen_nursery_section->end_data - sgen_nursery_section->data));
    add_elapsed(&time_minor_pre_collection_fragment_clear, mark);
    sgen_major_collector.start_nursery_collection();
    sgen_memgov_minor_collection_start();
    // The begin record used the count before this step, so later records subtract 1 to name the
    // same collection: a count of 4 is logged as 4, becomes 5, and the end record again says 4.
    __atomic_add_fetch(&vorn_gc_stats.minor_gc_count, 1, __ATOMIC_SEQ_CST);
    sgen_process_fin_stage_entries();
}

// The order is fixed: gather addresses from roots and cemented objects, sort them, find the part
// that falls in the section, resolve that part to objects, then trim the queue to it.
// pin_objects_in_nursery aborts on an unsorted queue.
static void pin_nursery(ScanCopyContext ctx, int64_t *mark)
{
    GCMemSection *section = sgen_nursery_section;
    sgen_init_pinning();
    if (sgen_concurrent_collection_in_progress)
        sgen_init_pinning_for_conc();
    pin_from_roots(section->data, section->end_data, ctx);
    sgen_pin_cemented_objects();
    sgen_optimize_pin_queue();
    sgen_pinning_setup_section(section);
    pin_objects_in_nursery(false, ctx);
    sgen_pinning_trim_queue_to_section(section);
    if (sgen_concurrent_collection_in_progress)
        sgen_finish_pinning_for_conc();
    if (remset_consistency_checks)
        sgen_check_remset_consistency();
    if (whole_heap_check_before_collection) {
        sgen_clear_nursery_fragments();
        sgen_check_whole_heap(false);
    }
    int64_t elapsed = add_elapsed(&time_minor_pinning, mark);
    sgen_debug_log(2, "Finding pinned pointers: %zud in %lld usecs\n", sgen_get_pinned_count(),
                   (long long)(elapsed / 10));
    sgen_client_pinning_end();
}

// The old generation's cards, then the roots: at once on this thread, or as jobs that the
// workers run once they are started.
static void scan_old_generation_and_roots(ScanCopyContext ctx, bool parallel, int64_t *mark)
{
    remset.start_scan_remsets(remset_copy_clear_par);
    sgen_debug_log(2, "Minor scan copy/clear remsets: %lld usecs\n", (long long)((sgen_timestamp() - *mark) / 10));
    // With jobs that are only queued, no operation set is fixed here; the workers receive theirs
    // in run_workers.
    SgenObjectOperations *job_ops = parallel ? nullptr : ctx.ops;
    sgen_enqueue_old_generation_scan_jobs(ctx.queue, job_ops, parallel);
    // In a parallel collection the jobs have only been queued at this point, so there is no scan
    // time to charge to the remset timer.
    if (!parallel) {
        int64_t elapsed = add_elapsed(&time_minor_scan_remsets, mark);
        sgen_debug_log(2, "Old generation scan: %lld usecs\n", (long long)(elapsed / 10));
    }
    sgen_pin_stats_report();
    sgen_gchandle_stats_report();
    add_elapsed(&time_minor_scan_pinned, mark);
    enqueue_scan_from_roots_jobs(ctx.queue, sgen_nursery_section->data, sgen_nursery_section->end_data, job_ops, parallel);
    if (parallel)
        sgen_workers_flush_deferred_jobs(GENERATION_NURSERY, true);
}

// A parallel collection hands this thread's gray queue to the workers and waits for them; what
// they kept in place because their promotion was refused is pinned here afterwards.
static void run_workers(ScanCopyContext ctx, int64_t *mark)
{
    int64_t major_before = time_minor_scan_major_blocks, los_before = time_minor_scan_los;
    // The queue already holds the pinned objects pushed by pin_nursery, so they are handed over
    // before the workers start. After the join, the collecting thread goes on alone with its own
    // operations in finish_gray_stack.
    sgen_workers_take_from_queue(GENERATION_NURSERY, ctx.queue);
    sgen_workers_start_all_workers(GENERATION_NURSERY, ctx.ops, worker_operations(), nullptr);
    sgen_workers_join(GENERATION_NURSERY);
    sgen_settle_objects_kept_by_workers();
    sgen_debug_log(2, "Minor scan remsets + roots: %lld usecs\n", (long long)((sgen_timestamp() - *mark) / 10));
    // The two scan times are summed over the workers and can together exceed the elapsed time
    // logged just before.
    sgen_debug_log(2, "Minor scan remsets: accumulated major scan=%lld usecs, accumulated los scan=%lld usecs, workers=%d\n",
                   (long long)((time_minor_scan_major_blocks - major_before) / 10),
                   (long long)((time_minor_scan_los - los_before) / 10),
                   sgen_workers_get_active_worker_count(GENERATION_NURSERY));
    *mark = sgen_timestamp();
}

// Must follow all pinning and copying, since the free space is whatever lies between the objects
// that stayed. No free bytes at all puts allocation into degraded mode until the next nursery
// collection resets it.
static void rebuild_fragments(int64_t *mark)
{
    size_t free_bytes = sgen_build_nursery_fragments(sgen_nursery_section);
    if (!free_bytes)
        sgen_degraded_mode = 1;
    // Thread-local allocation buffers still describe the old layout and must not be used against
    // the new fragments.
    sgen_clear_tlabs();
    int64_t elapsed = add_elapsed(&time_minor_fragment_creation, mark);
    sgen_debug_log(2, "Fragment creation: %lld usecs, %lu bytes available\n", (long long)(elapsed / 10),
                   (unsigned long)free_bytes);
}

static bool pause_too_long(int64_t start)
{
    if (!sgen_max_pause_time)
        return false;
    // There are 10000 ticks in a millisecond and the fraction is dropped. With the defaults the
    // limit is 30 * 0.66 = 19.8, so 19.9 ms counts as 19 and passes, while 20 ms is too long.
    int32_t elapsed_ms = (int32_t)((sgen_timestamp() - start) / 10000);
    return (float)elapsed_ms > (float)sgen_max_pause_time * sgen_max_pause_margin;
}

static void end_collection(const char *reason, bool is_overflow, int64_t start)
{
    sgen_major_collector.finish_nursery_collection();
    vorn_gc_stats.minor_gc_time += sgen_timestamp() - start;
    sgen_debug_dump_heap("minor", vorn_gc_stats.minor_gc_count - 1, nullptr);
    sgen_finish_pinning();
    sgen_pin_stats_reset();
    sgen_cement_clear_below_threshold();
    if (do_scan_starts_check)
        sgen_check_nursery_scan_starts();
    sgen_binary_protocol_flush_buffers(false);
    sgen_memgov_minor_collection_end(reason, is_overflow);
}

// Returns whether objects_pinned was nonzero at the end, or true without doing anything when
// nursery collections are disabled.
bool collect_nursery(const char *reason, bool is_overflow)
{
    if (disable_minor_collections)
        return true;
    int64_t start = sgen_timestamp(), mark = start;
    int64_t major_scan_before = time_minor_scan_major_blocks, los_scan_before = time_minor_scan_los;
    int64_t finish_before = time_minor_finish_gray_stack;
    bool parallel = collection_is_parallel();
    SgenGrayQueue queue;
    ScanCopyContext ctx = CONTEXT_FROM_OBJECT_OPERATIONS(collector_operations(), &queue);
    begin_collection(&mark);
    sgen_gray_object_queue_init(&queue, nullptr, true);
    pin_nursery(ctx, &mark);
    scan_old_generation_and_roots(ctx, parallel, &mark);
    if (parallel) {
        run_workers(ctx, &mark);
    } else {
        int64_t elapsed = add_elapsed(&time_minor_scan_roots, &mark);
        sgen_debug_log(2, "Minor scan roots: %lld usecs\n", (long long)(elapsed / 10));
    }
    finish_gray_stack(GENERATION_NURSERY, ctx);
    add_elapsed(&time_minor_finish_gray_stack, &mark);
    // Pins added after pin_nursery sorted the queue leave it unsorted and the section's bounds out
    // of date. Both are restored here because the fragments are built around the queue's entries.
    if (objects_pinned) {
        sgen_optimize_pin_queue();
        sgen_pinning_setup_section(sgen_nursery_section);
    }
    if (remset_consistency_checks)
        sgen_check_remset_consistency();
    // Resizing comes before rebuild_fragments so that the fragments are built from the section as
    // it will be used.
    sgen_resize_nursery(pause_too_long(start));
    sgen_client().collecting_minor_report_roots(&fin_ready_queue, &critical_fin_queue);
    rebuild_fragments(&mark);
    if (remset_consistency_checks)
        sgen_check_major_refs();
    end_collection(reason, is_overflow, start);
    if (sgen_have_pending_finalizers())
        sgen_client().finalize_notify();
    sgen_gray_object_queue_dispose(&queue);
    // Read before the counter is cleared two lines below.
    bool result = objects_pinned != 0;
    sgen_current_collection_generation = -1;
    objects_pinned = 0;
    sgen_binary_protocol_collection_end_stats(parallel ? 0 : time_minor_scan_major_blocks - major_scan_before,
                                              parallel ? 0 : time_minor_scan_los - los_scan_before,
                                              time_minor_finish_gray_stack - finish_before);
    sgen_binary_protocol_collection_end(vorn_gc_stats.minor_gc_count - 1, GENERATION_NURSERY, 0, 0);
    if (check_nursery_objects_untag)
        sgen_check_nursery_objects_untag();
    return result;
}
