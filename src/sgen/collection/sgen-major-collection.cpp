// The major collection in its three modes: serial (start and finish in one pause), concurrent
// start (pin, scan the roots, hand the marking to the old generation's workers, which go on while
// the program runs) and concurrent finish (pin and scan the roots again, rescan the mod-union
// cards, finish the gray stack on this thread), each followed by rebuilding the nursery and the
// sweeps.
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/collection/sgen-major-collection.h"

#include "eglib/goutput.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/collection/sgen-scan-jobs.h"
#include "sgen/core/sgen-workers.h"

bool disable_major_collections;
bool precleaning_enabled = true;

int64_t time_major_pre_collection_fragment_clear;
int64_t time_major_pinning;
int64_t time_major_scan_pinned;
int64_t time_major_scan_roots;
int64_t time_major_scan_mod_union_blocks;
int64_t time_major_scan_mod_union_los;
int64_t time_major_finish_gray_stack;
int64_t time_major_fragment_creation;
int64_t time_major_free_bigobjs;
int64_t time_major_los_sweep;
int64_t time_major_sweep;

// Adds the ticks since *mark to *timer and moves the mark.
static void add_elapsed(int64_t *timer, int64_t *mark)
{
    int64_t now = sgen_timestamp();
    *timer += now - *mark;
    *mark = now;
}

static void check_workers_done(const char *message)
{
    if (!sgen_workers_all_done())
        g_error("%s", message);
}

static void pin_whole_heap(int mode, ScanCopyContext ctx, size_t *old_next_pin_slot)
{
    sgen_init_pinning();
    if (mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT)
        sgen_init_pinning_for_conc();
    pin_from_roots((void *)lowest_heap_address, (void *)highest_heap_address, ctx);
    if (mode == COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT)
        sgen_pin_cemented_objects();
    sgen_optimize_pin_queue();
    if (mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT)
        sgen_cement_force_pinned();
    sgen_find_section_pin_queue_start_end(sgen_nursery_section);
    sgen_los_pin_objects(ctx.queue, mode == COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT);
    // At a concurrent start the nursery's pinned objects are scanned, not pinned: nothing
    // moves during the concurrent phase, and the finishing pause pins again.
    pin_objects_in_nursery(mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT, ctx);
    sgen_major_collector.pin_objects(ctx.queue);
    if (old_next_pin_slot)
        *old_next_pin_slot = sgen_get_pinned_count();
}

// Gray work that the stopped concurrent workers left over: with parallel finishing the
// workers take it up later with every worker active; else one worker drains it now with the
// finishing operations.
static void drain_leftover_worker_work(SgenObjectOperations *object_ops, SgenObjectOperations *object_ops_par)
{
    if (object_ops_par) {
        sgen_workers_set_num_active_workers(GENERATION_OLD, 0);
        return;
    }
    if (!sgen_workers_have_idle_work(GENERATION_OLD))
        return;
    sgen_workers_start_all_workers(GENERATION_OLD, object_ops, nullptr, nullptr);
    sgen_workers_join(GENERATION_OLD);
}

// Hands the roots' gray work to the old generation's workers, which mark on while the world
// runs again; with precleaning their finish callback queues the mod-union precleaning.
static void start_concurrent_marking(SgenGrayQueue *queue, SgenObjectOperations *object_ops,
                                     SgenObjectOperations *object_ops_par)
{
    sgen_workers_set_num_active_workers(GENERATION_OLD, object_ops_par ? 0 : 1);
    sgen_workers_take_from_queue(GENERATION_OLD, queue);
    sgen_pin_stats_report();
    sgen_pin_stats_reset();
    sgen_finish_pinning();
    sgen_workers_start_all_workers(GENERATION_OLD, object_ops, object_ops_par,
                                   precleaning_enabled ? workers_finish_callback : nullptr);
    if (do_concurrent_checks)
        sgen_debug_check_nursery_is_clean();
}

// The finishing pause rescans what changed during marking through the mod-union cards: at once
// on this thread, or on the workers together with the leftover gray work.
static void scan_mod_unions(SgenGrayQueue *queue, SgenObjectOperations *object_ops, SgenObjectOperations *object_ops_par)
{
    if (object_ops_par)
        sgen_workers_take_from_queue(GENERATION_OLD, queue);
    sgen_enqueue_mod_union_scan_jobs(queue, object_ops_par ? nullptr : object_ops, object_ops_par != nullptr);
    if (!object_ops_par)
        return;
    sgen_workers_start_all_workers(GENERATION_OLD, object_ops, object_ops_par, nullptr);
    sgen_workers_join(GENERATION_OLD);
    sgen_settle_objects_kept_by_workers();
}

void major_copy_or_mark_from_roots(SgenGrayQueue *queue, size_t *old_next_pin_slot, int mode,
                                   SgenObjectOperations *object_ops, SgenObjectOperations *object_ops_par)
{
    if ((mode == COPY_OR_MARK_FROM_ROOTS_SERIAL) == sgen_concurrent_collection_in_progress)
        g_error("We've been called with the wrong mode.");
    ScanCopyContext ctx = CONTEXT_FROM_OBJECT_OPERATIONS(object_ops, queue);
    int64_t mark = sgen_timestamp();
    if (mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT) {
        sgen_nursery_allocator_prepare_for_pinning();
        if (do_concurrent_checks)
            sgen_debug_check_nursery_is_clean();
    } else {
        sgen_nursery_alloc_prepare_for_major();
    }
    sgen_clear_nursery_fragments();
    if (whole_heap_check_before_collection)
        sgen_check_whole_heap(true);
    add_elapsed(&time_major_pre_collection_fragment_clear, &mark);
    objects_pinned = 0;
    if (mode != COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT)
        remset.clear_cards();
    sgen_process_fin_stage_entries();
    pin_whole_heap(mode, ctx, old_next_pin_slot);
    add_elapsed(&time_major_pinning, &mark);
    sgen_debug_log(2, "Finding pinned pointers: %zud in %lld usecs\n", sgen_get_pinned_count(),
                   (long long)(time_major_pinning / 10));
    sgen_client_pinning_end();
    if (mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT)
        sgen_finish_pinning_for_conc();
    sgen_major_collector.init_to_space();
    check_workers_done("Why are the workers not done when we start or finish a major collection?");
    if (mode == COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT)
        drain_leftover_worker_work(object_ops, object_ops_par);
    add_elapsed(&time_major_scan_pinned, &mark);
    enqueue_scan_from_roots_jobs(queue, nullptr, (char *)~(uintptr_t)0, object_ops, false);
    add_elapsed(&time_major_scan_roots, &mark);
    if (mode == COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT) {
        start_concurrent_marking(queue, object_ops, object_ops_par);
        return;
    }
    if (mode == COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT)
        scan_mod_unions(queue, object_ops, object_ops_par);
    sgen_pin_stats_report();
}

// The parallel operations a concurrent collection's workers use in the finishing pause: only
// with parallel marking and a minor collector that promotes in parallel.
static SgenObjectOperations *finishing_worker_operations(void)
{
    if (!sgen_major_collector.is_parallel || !sgen_minor_collector.alloc_for_promotion_par)
        return nullptr;
    return &sgen_major_collector.major_ops_conc_par_finish;
}

void major_start_collection(SgenGrayQueue *queue, const char *reason, bool concurrent, size_t *old_next_pin_slot)
{
    if (concurrent) {
        g_assert(sgen_major_collector.is_concurrent);
        sgen_concurrent_collection_in_progress = true;
    }
    sgen_binary_protocol_collection_begin(vorn_gc_stats.major_gc_count, GENERATION_OLD);
    sgen_current_collection_generation = GENERATION_OLD;
    sgen_workers_assert_gray_queue_is_empty(GENERATION_OLD);
    if (!concurrent)
        sgen_cement_reset();
    SgenObjectOperations *ops = concurrent ? &sgen_major_collector.major_ops_concurrent_start
                                           : &sgen_major_collector.major_ops_serial;
    SgenObjectOperations *ops_par =
        concurrent && sgen_major_collector.is_parallel ? &sgen_major_collector.major_ops_conc_par_start : nullptr;
    bytes_pinned_from_failed_allocation = 0;
    sgen_memgov_major_collection_start(concurrent, reason);
    if (do_scan_starts_check)
        sgen_check_nursery_scan_starts();
    sgen_degraded_mode = 0;
    sgen_debug_log(1, "Start major collection %i\n", vorn_gc_stats.major_gc_count);
    __atomic_add_fetch(&vorn_gc_stats.major_gc_count, 1, __ATOMIC_SEQ_CST);
    sgen_major_collector.start_major_collection();
    major_copy_or_mark_from_roots(queue, old_next_pin_slot,
                                  concurrent ? COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT : COPY_OR_MARK_FROM_ROOTS_SERIAL,
                                  ops, ops_par);
}

// Pins added by failed promotions were appended to the queue: keep the nursery's range right.
static void forget_failed_allocation_pins(long old_next_pin_slot)
{
    if (!objects_pinned)
        return;
    sgen_pin_queue_clear_discarded_entries(sgen_nursery_section, (size_t)old_next_pin_slot);
    sgen_optimize_pin_queue();
    sgen_find_section_pin_queue_start_end(sgen_nursery_section);
    objects_pinned = 0;
}

static void rebuild_nursery(bool concurrent, int64_t *mark)
{
    lowest_heap_address = ~(mword)0;
    highest_heap_address = 0;
    sgen_update_heap_boundaries((mword)sgen_nursery_section->data, (mword)sgen_nursery_section->end_data);
    sgen_client().collecting_major_report_roots(&fin_ready_queue, &critical_fin_queue);
    if (!sgen_build_nursery_fragments(sgen_nursery_section))
        sgen_degraded_mode = 1;
    if (do_concurrent_checks && concurrent)
        sgen_debug_check_nursery_is_clean();
    if (check_nursery_objects_untag)
        sgen_check_nursery_objects_untag();
    sgen_finish_pinning();
    sgen_clear_tlabs();
    sgen_pin_stats_reset();
    sgen_cement_clear_below_threshold();
    // The fragment rebuild above cleared the tags of the nursery objects it kept, and the rest
    // of the nursery is free space (cleared, as this check makes the policy clear-at-GC), so no
    // remaining nursery object carries the pinned tag any more, after a concurrent collection
    // too: the check asks for none and scans them all.
    if (check_mark_bits_after_major_collection)
        sgen_check_heap_marked(false);
    add_elapsed(&time_major_fragment_creation, mark);
}

static void sweep_heaps(int64_t *mark)
{
    sgen_binary_protocol_sweep_begin(GENERATION_OLD, !sgen_major_collector.sweeps_lazily);
    sgen_memgov_major_pre_sweep();
    add_elapsed(&time_major_free_bigobjs, mark);
    sgen_los_sweep();
    add_elapsed(&time_major_los_sweep, mark);
    sgen_major_collector.sweep();
    sgen_binary_protocol_sweep_end(GENERATION_OLD, !sgen_major_collector.sweeps_lazily);
    add_elapsed(&time_major_sweep, mark);
}

void major_finish_collection(SgenGrayQueue *queue, const char *reason, bool is_overflow, long old_next_pin_slot,
                             bool forced)
{
    int64_t mod_union_blocks_before = time_major_scan_mod_union_blocks;
    int64_t mod_union_los_before = time_major_scan_mod_union_los;
    int64_t finish_before = time_major_finish_gray_stack;
    bool concurrent = sgen_concurrent_collection_in_progress;
    SgenObjectOperations *ops = &sgen_major_collector.major_ops_serial;
    if (concurrent) {
        ops = &sgen_major_collector.major_ops_concurrent_finish;
        size_t pin_slot = 0;
        major_copy_or_mark_from_roots(queue, &pin_slot, COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT, ops,
                                      finishing_worker_operations());
        old_next_pin_slot = (long)pin_slot;
    }
    ScanCopyContext ctx = CONTEXT_FROM_OBJECT_OPERATIONS(ops, queue);
    int64_t mark = sgen_timestamp();
    sgen_workers_assert_gray_queue_is_empty(GENERATION_OLD);
    finish_gray_stack(GENERATION_OLD, ctx);
    add_elapsed(&time_major_finish_gray_stack, &mark);
    check_workers_done("Can't have workers working after joining");
    forget_failed_allocation_pins(old_next_pin_slot);
    rebuild_nursery(concurrent, &mark);
    sweep_heaps(&mark);
    sgen_debug_dump_heap("major", vorn_gc_stats.major_gc_count - 1, reason);
    if (sgen_have_pending_finalizers())
        sgen_client().finalize_notify();
    sgen_memgov_major_collection_end(forced, concurrent, reason, is_overflow);
    sgen_current_collection_generation = -1;
    int64_t counts[2] = {0, 0};
    sgen_major_collector.finish_major_collection(counts);
    sgen_workers_assert_gray_queue_is_empty(GENERATION_OLD);
    check_workers_done("Can't have workers working after major collection has finished");
    if (do_scan_starts_check)
        sgen_check_nursery_scan_starts();
    sgen_binary_protocol_flush_buffers(false);
    bool parallel = sgen_major_collector.is_parallel;
    sgen_binary_protocol_collection_end_stats(parallel ? 0 : time_major_scan_mod_union_blocks - mod_union_blocks_before,
                                              parallel ? 0 : time_major_scan_mod_union_los - mod_union_los_before,
                                              time_major_finish_gray_stack - finish_before);
    sgen_binary_protocol_collection_end(vorn_gc_stats.major_gc_count - 1, GENERATION_OLD, counts[0], counts[1]);
    sgen_concurrent_collection_in_progress = false;
}

bool major_do_collection(const char *reason, bool is_overflow, bool forced)
{
    if (disable_major_collections)
        return false;
    long long num_marked = sgen_major_collector.get_and_reset_num_major_objects_marked();
    g_assert(!num_marked);
    int64_t start = sgen_timestamp();
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, true);
    size_t old_next_pin_slot = 0;
    major_start_collection(&queue, reason, false, &old_next_pin_slot);
    major_finish_collection(&queue, reason, is_overflow, (long)old_next_pin_slot, forced);
    sgen_gray_object_queue_dispose(&queue);
    vorn_gc_stats.major_gc_time += sgen_timestamp() - start;
    sgen_major_collector.get_and_reset_num_major_objects_marked();
    return bytes_pinned_from_failed_allocation != 0;
}
