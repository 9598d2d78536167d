// The scan jobs (see the header). Every job record starts with the pool's job header, then its
// operations and the collecting thread's gray queue, then its own fields. Timers that several
// workers feed are added atomically.
#include "sgen/collection/sgen-scan-jobs.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-major-collection.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-thread-pool.h"
#include "sgen/core/sgen-workers.h"

namespace {

// Job records are built on the stack, filled with what to scan and passed to submit, which calls
// the job's function on the spot or copies the record into a pool job. The function casts the
// header pointer back to its record type, which works because the header is the first member. Scan
// jobs then get operations and a gray queue from scan_job_context, while block-range jobs carry a
// callback and have neither. Work on the major heap and the large objects is cut by slice index,
// so the jobs of one split must share the same split count.
struct ScanJob {
    SgenThreadPoolJob job;
    SgenObjectOperations *ops;
    SgenGrayQueue *gc_thread_gray_queue;
};

// One slice of a split scan. The index runs from 0 to job_split_count - 1. The data field holds
// the blocks per slice for major heap jobs and 0 for large-object jobs, whose scan takes no such
// number.
struct ParallelScanJob {
    ScanJob scan_job;
    int32_t job_index;
    int32_t job_split_count;
    int32_t data;
};

struct ScanFromRegisteredRootsJob {
    ScanJob scan_job;
    char *heap_start;
    char *heap_end;
    int32_t root_type;
};

struct ScanThreadDataJob {
    ScanJob scan_job;
    char *heap_start;
    char *heap_end;
};

// Holds the queue's address and not its contents, so an enqueued job sees the queue as it is when
// the job runs.
struct ScanFinalizerEntriesJob {
    ScanJob scan_job;
    SgenPointerQueue *queue;
};

// Starts with the bare pool header and has no ScanJob part, so these jobs must not be passed to
// scan_job_context, which would read the slice fields as operations and a queue.
struct BlockRangesJob {
    SgenThreadPoolJob job;
    int32_t job_index;
    int32_t job_split_count;
    int32_t data;
    SgenBlockRangeCallback callback;
};

// The operations and gray queue a job works with: a worker's own queue and, without operations
// of the job's own, its context's current ones; on the collecting thread the job's.
ScanCopyContext scan_job_context(void *worker_data_untyped, SgenThreadPoolJob *job)
{
    ScanJob *scan_job = (ScanJob *)job;
    SgenWorkerData *worker = (SgenWorkerData *)worker_data_untyped;
    if (worker) {
        // The context's operations are looked up when the job runs, not when it was enqueued, so a
        // job made with null operations follows whatever the worker context uses by then.
        SgenObjectOperations *ops = scan_job->ops ? scan_job->ops : sgen_workers_get_idle_func_object_ops(worker);
        return CONTEXT_FROM_OBJECT_OPERATIONS(ops, &worker->private_gray_queue);
    }
    // Off a worker there is no context to fall back on, so a job run at once must bring both
    // operations and a gray queue. Either one missing ends the process here, before the scan
    // dereferences it.
    if (!scan_job->ops)
        g_error("We need a context for the scan job");
    if (!scan_job->gc_thread_gray_queue)
        g_error("Why don't we have a default gray queue when we're not running in a worker thread?");
    return CONTEXT_FROM_OBJECT_OPERATIONS(scan_job->ops, scan_job->gc_thread_gray_queue);
}

// A job record filled on the stack; submit runs it there or hands a copy to the workers.
template <typename Job> Job new_job(const char *name, SgenThreadPoolJobFunc func)
{
    // Zeroing the record first gives fields that a caller leaves unset, such as null operations, a
    // defined value that scan_job_context can test.
    Job job = {};
    // Valid only while the pool header sits at offset 0 of Job; a record type with another first
    // member would have its own fields overwritten here.
    SgenThreadPoolJob *header = (SgenThreadPoolJob *)&job;
    header->name = name;
    header->func = func;
    header->size = sizeof(Job);
    return job;
}

// Job must begin with a ScanJob, since the operations and queue are written through a cast of the
// whole record. BlockRangesJob does not, and is built with new_job instead.
template <typename Job>
Job new_scan_job(const char *name, SgenThreadPoolJobFunc func, SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    Job job = new_job<Job>(name, func);
    ScanJob *scan_job = (ScanJob *)&job;
    scan_job->ops = ops;
    scan_job->gc_thread_gray_queue = queue;
    return job;
}

ParallelScanJob new_slice_job(const char *name, SgenThreadPoolJobFunc func, SgenObjectOperations *ops,
                              SgenGrayQueue *queue, int index, int split_count, int block_count)
{
    ParallelScanJob job = new_scan_job<ParallelScanJob>(name, func, ops, queue);
    job.job_index = index;
    job.job_split_count = split_count;
    job.data = block_count;
    return job;
}

// Runs the job at once on this thread (nothing allocated: a serial collection makes several
// per collection), or enqueues a pool-allocated copy for the generation's workers.
template <typename Job> void submit(int generation, Job *local, bool enqueue, bool deferred)
{
    SgenThreadPoolJob *header = (SgenThreadPoolJob *)local;
    if (!enqueue) {
        // The null worker argument tells the job's function that it runs on the collecting thread.
        // The call returns before the caller's stack record goes out of scope, so no copy is
        // needed.
        header->func(nullptr, header);
        return;
    }
    // The local record dies when the caller returns, possibly before a worker picks the job up, so
    // the workers need their own copy.
    SgenThreadPoolJob *job = sgen_thread_pool_job_alloc(header->name, header->func, sizeof(Job));
    // Copies what follows the header and leaves alone the header that the allocation has just set
    // up. The bytes are copied raw, so job records must stay plain data, without members that own
    // something or need a copy constructor.
    memcpy((char *)job + sizeof(SgenThreadPoolJob), (char *)local + sizeof(SgenThreadPoolJob),
           sizeof(Job) - sizeof(SgenThreadPoolJob));
    // Deferred jobs are held until they are flushed, as sgen_iterate_all_block_ranges does before
    // starting the workers; the card scans and precleaning use the direct queue.
    if (deferred)
        sgen_workers_enqueue_deferred_job(generation, job, true);
    else
        sgen_workers_enqueue_job(generation, job, true);
}

// Adds the ticks since start to a shared timer and returns them.
int64_t add_elapsed_atomic(int64_t *timer, int64_t start)
{
    int64_t elapsed = sgen_timestamp() - start;
    // Relaxed order is enough because the timer is a plain sum: no other data is published through
    // it, and the atomic add alone keeps two workers from losing each other's ticks.
    __atomic_add_fetch(timer, elapsed, __ATOMIC_RELAXED);
    return elapsed;
}

// The field is chosen by a member pointer, so one helper serves both the major and the
// large-object totals. The addition is not atomic, because the record belongs to the worker
// running the job. On the collecting thread worker_data is null and nothing is added.
void add_worker_ticks(void *worker_data, int64_t SgenWorkerData::*field, int64_t elapsed)
{
    if (worker_data)
        ((SgenWorkerData *)worker_data)->*field += elapsed;
}

void job_scan_wbroots(void *worker_data, SgenThreadPoolJob *job)
{
    ScanCopyContext ctx = scan_job_context(worker_data, job);
    sgen_wbroots_scan_card_table(ctx.ops, ctx.queue);
}

// A card scan of one slice of the major heap or the large objects, timed into timer and the
// worker's scan time of that space.
void scan_slice(void *worker_data, SgenThreadPoolJob *job, int mode, bool major, int64_t *timer)
{
    ScanCopyContext ctx = scan_job_context(worker_data, job);
    ParallelScanJob *slice = (ParallelScanJob *)job;
    int64_t start = sgen_timestamp();
    if (major)
        sgen_major_collector.scan_card_table(mode, ctx, slice->job_index, slice->job_split_count, slice->data);
    else
        sgen_los_scan_card_table(mode, ctx, slice->job_index, slice->job_split_count);
    // Precleaning passes a null timer: its ticks are left out of the shared pause timers but still
    // reach the worker's own total on the next line.
    int64_t elapsed = timer ? add_elapsed_atomic(timer, start) : sgen_timestamp() - start;
    add_worker_ticks(worker_data, major ? &SgenWorkerData::major_scan_ticks : &SgenWorkerData::los_scan_ticks, elapsed);
}

void job_scan_major_card_table(void *worker_data, SgenThreadPoolJob *job)
{
    scan_slice(worker_data, job, CARDTABLE_SCAN_GLOBAL, true, &time_minor_scan_major_blocks);
}

void job_scan_los_card_table(void *worker_data, SgenThreadPoolJob *job)
{
    scan_slice(worker_data, job, CARDTABLE_SCAN_GLOBAL, false, &time_minor_scan_los);
}

void job_scan_major_mod_union_card_table(void *worker_data, SgenThreadPoolJob *job)
{
    // The mod-union scans belong to a concurrent collection; running one without such a collection
    // is a caller's mistake and stops here.
    g_assert(sgen_concurrent_collection_in_progress);
    scan_slice(worker_data, job, CARDTABLE_SCAN_MOD_UNION, true, &time_major_scan_mod_union_blocks);
}

void job_scan_los_mod_union_card_table(void *worker_data, SgenThreadPoolJob *job)
{
    g_assert(sgen_concurrent_collection_in_progress);
    scan_slice(worker_data, job, CARDTABLE_SCAN_MOD_UNION, false, &time_major_scan_mod_union_los);
}

void job_major_mod_union_preclean(void *worker_data, SgenThreadPoolJob *job)
{
    g_assert(sgen_concurrent_collection_in_progress);
    // workers_finish_callback makes these jobs with null operations and a null queue, so they can
    // run only where a worker supplies both.
    g_assert(worker_data);
    scan_slice(worker_data, job, CARDTABLE_SCAN_MOD_UNION_PRECLEAN, true, nullptr);
}

void job_los_mod_union_preclean(void *worker_data, SgenThreadPoolJob *job)
{
    g_assert(sgen_concurrent_collection_in_progress);
    g_assert(worker_data);
    scan_slice(worker_data, job, CARDTABLE_SCAN_MOD_UNION_PRECLEAN, false, nullptr);
}

void job_scan_last_pinned(void *worker_data, SgenThreadPoolJob *job)
{
    g_assert(sgen_concurrent_collection_in_progress);
    // Goes over the objects in the pin queue with the worker's queue. workers_finish_callback
    // enqueues it after the preclean slices.
    sgen_scan_pin_queue_objects(scan_job_context(worker_data, job));
}

void job_scan_from_registered_roots(void *worker_data, SgenThreadPoolJob *job)
{
    ScanCopyContext ctx = scan_job_context(worker_data, job);
    ScanFromRegisteredRootsJob *roots = (ScanFromRegisteredRootsJob *)job;
    // Visits the roots of one type only, so a collection that needs two types enqueues two jobs.
    // The context is captured by reference, which is fine because the walk ends before this
    // function returns.
    sgen_roots_foreach(roots->root_type,
                       [&](char *start, RootRecord *root) { sgen_scan_root_precisely(start, root, ctx.ops, ctx.queue); });
}

void job_scan_thread_data(void *worker_data, SgenThreadPoolJob *job)
{
    ScanThreadDataJob *data = (ScanThreadDataJob *)job;
    sgen_client().scan_thread_data(data->heap_start, data->heap_end, true, scan_job_context(worker_data, job));
}

void job_scan_finalizer_entries(void *worker_data, SgenThreadPoolJob *job)
{
    sgen_scan_finalizer_queue(((ScanFinalizerEntriesJob *)job)->queue, scan_job_context(worker_data, job));
}

void enqueue_registered_roots_job(int generation, const char *name, int root_type, SgenGrayQueue *queue,
                                  char *heap_start, char *heap_end, SgenObjectOperations *ops, bool enqueue)
{
    ScanFromRegisteredRootsJob job =
        new_scan_job<ScanFromRegisteredRootsJob>(name, job_scan_from_registered_roots, ops, queue);
    job.heap_start = heap_start;
    job.heap_end = heap_end;
    job.root_type = root_type;
    submit(generation, &job, enqueue, true);
}

void enqueue_finalizer_job(int generation, const char *name, SgenPointerQueue *fin_queue, SgenGrayQueue *queue,
                           SgenObjectOperations *ops, bool enqueue)
{
    ScanFinalizerEntriesJob job = new_scan_job<ScanFinalizerEntriesJob>(name, job_scan_finalizer_entries, ops, queue);
    job.queue = fin_queue;
    submit(generation, &job, enqueue, true);
}

// Blocks per slice of the major heap for a split.
int blocks_per_slice(int split_count) { return (int)(sgen_major_collector.get_num_major_sections() / (size_t)split_count); }

// Slices of the major heap's and of the large objects' card scans.
void enqueue_slice_jobs(int generation, const char *major_name, SgenThreadPoolJobFunc major_func,
                        const char *los_name, SgenThreadPoolJobFunc los_func, SgenGrayQueue *queue,
                        SgenObjectOperations *ops, bool enqueue)
{
    // The split count and the blocks per slice are read once, before the loop, so that the slices
    // agree on their borders even if the heap's section count changes while jobs are being
    // enqueued.
    int split_count = sgen_workers_get_job_split_count(generation);
    int block_count = blocks_per_slice(split_count);
    // Each turn submits a major slice and then the large-object slice of the same index; a split
    // count of 3 makes six jobs. Without enqueue each one finishes before the next is built.
    for (int i = 0; i < split_count; ++i) {
        ParallelScanJob major = new_slice_job(major_name, major_func, ops, queue, i, split_count, block_count);
        submit(generation, &major, enqueue, false);
        ParallelScanJob los = new_slice_job(los_name, los_func, ops, queue, i, split_count, 0);
        submit(generation, &los, enqueue, false);
    }
}

void job_iterate_wbroots_ranges(void *, SgenThreadPoolJob *job)
{
    BlockRangesJob *ranges = (BlockRangesJob *)job;
    // The write-barrier roots are not split. Only index 0 walks them, so enqueuing this job for
    // further indices would still report each range once.
    if (ranges->job_index == 0)
        sgen_wbroots_iterate_live_block_ranges(ranges->callback);
}

void job_iterate_major_ranges(void *, SgenThreadPoolJob *job)
{
    BlockRangesJob *ranges = (BlockRangesJob *)job;
    sgen_major_collector.iterate_block_ranges_in_parallel(ranges->callback, ranges->job_index,
                                                          ranges->job_split_count, ranges->data);
}

void job_iterate_los_ranges(void *, SgenThreadPoolJob *job)
{
    BlockRangesJob *ranges = (BlockRangesJob *)job;
    sgen_los_iterate_live_block_range_jobs(ranges->callback, ranges->job_index, ranges->job_split_count);
}

void enqueue_block_ranges_job(const char *name, SgenThreadPoolJobFunc func, SgenBlockRangeCallback callback,
                              int index, int split_count, int block_count, bool parallel)
{
    BlockRangesJob job = new_job<BlockRangesJob>(name, func);
    job.job_index = index;
    job.job_split_count = split_count;
    job.data = block_count;
    job.callback = callback;
    // These jobs go to the nursery generation's workers as deferred jobs, so they need the flush
    // in sgen_iterate_all_block_ranges; when not parallel, submit runs them before returning.
    submit(GENERATION_NURSERY, &job, parallel, true);
}

} // namespace

void sgen_enqueue_old_generation_scan_jobs(SgenGrayQueue *queue, SgenObjectOperations *ops, bool enqueue)
{
    ScanJob wbroots = new_scan_job<ScanJob>("scan wbroots", job_scan_wbroots, ops, queue);
    submit(GENERATION_NURSERY, &wbroots, enqueue, false);
    enqueue_slice_jobs(GENERATION_NURSERY, "scan major remsets", job_scan_major_card_table, "scan LOS remsets",
                       job_scan_los_card_table, queue, ops, enqueue);
}

void enqueue_scan_from_roots_jobs(SgenGrayQueue *queue, char *heap_start, char *heap_end, SgenObjectOperations *ops,
                                 bool enqueue)
{
    // The generation being collected picks both the workers that get the jobs and the set of
    // roots, so it must be set before this call.
    int generation = sgen_current_collection_generation;
    enqueue_registered_roots_job(generation, "scan from registered roots normal", ROOT_TYPE_NORMAL, queue, heap_start,
                                 heap_end, ops, enqueue);
    // A nursery collection leaves these roots out here because its "scan wbroots" job covers them
    // through their cards. An old collection scans them in full.
    if (generation == GENERATION_OLD)
        enqueue_registered_roots_job(generation, "scan from registered roots wbarrier", ROOT_TYPE_WBARRIER, queue,
                                     heap_start, heap_end, ops, enqueue);
    ScanThreadDataJob threads = new_scan_job<ScanThreadDataJob>("scan thread data", job_scan_thread_data, ops, queue);
    threads.heap_start = heap_start;
    threads.heap_end = heap_end;
    submit(generation, &threads, enqueue, true);
    // Both finalizer queues are scanned as roots, which keeps objects waiting for their finalizer
    // alive until it has run.
    enqueue_finalizer_job(generation, "scan finalizer entries", &fin_ready_queue, queue, ops, enqueue);
    enqueue_finalizer_job(generation, "scan critical finalizer entries", &critical_fin_queue, queue, ops, enqueue);
}

void sgen_enqueue_mod_union_scan_jobs(SgenGrayQueue *queue, SgenObjectOperations *ops, bool enqueue)
{
    enqueue_slice_jobs(GENERATION_OLD, "scan mod union cardtable", job_scan_major_mod_union_card_table,
                       "scan LOS mod union cardtable", job_scan_los_mod_union_card_table, queue, ops, enqueue);
}

void workers_finish_callback(void)
{
    int split_count = sgen_workers_get_job_split_count(GENERATION_OLD);
    int block_count = blocks_per_slice(split_count);
    for (int i = 0; i < split_count; ++i) {
        // Null operations and a null queue make the job take both from the worker that runs it.
        ParallelScanJob job = new_slice_job("preclean major mod union cardtable", job_major_mod_union_preclean,
                                             nullptr, nullptr, i, split_count, block_count);
        submit(GENERATION_OLD, &job, true, false);
    }
    // The large objects get a loop of their own, so their slices are enqueued after all the major
    // ones, unlike the alternating order of enqueue_slice_jobs.
    for (int i = 0; i < split_count; ++i) {
        ParallelScanJob job = new_slice_job("preclean los mod union cardtable", job_los_mod_union_preclean, nullptr,
                                             nullptr, i, split_count, 0);
        submit(GENERATION_OLD, &job, true, false);
    }
    ScanJob last_pinned = new_scan_job<ScanJob>("scan last pinned", job_scan_last_pinned, nullptr, nullptr);
    submit(GENERATION_OLD, &last_pinned, true, false);
}

void sgen_iterate_all_block_ranges(SgenBlockRangeCallback callback, bool parallel)
{
    int split_count = sgen_workers_get_job_split_count(GENERATION_NURSERY);
    int block_count = blocks_per_slice(split_count);
    // A single job with index 0, the only index for which the job does its walk.
    enqueue_block_ranges_job("iterate wbroots block ranges", job_iterate_wbroots_ranges, callback, 0, split_count, 0,
                             parallel);
    for (int i = 0; i < split_count; ++i) {
        enqueue_block_ranges_job("iterate major block ranges", job_iterate_major_ranges, callback, i, split_count,
                                 block_count, parallel);
        enqueue_block_ranges_job("iterate LOS block ranges", job_iterate_los_ranges, callback, i, split_count, 0,
                                 parallel);
    }
    // Without parallel each job has already run inside submit, so nothing is left to flush, start
    // or wait for.
    if (!parallel)
        return;
    // The order matters: the deferred jobs must reach the workers' queue before the workers start,
    // and the join keeps the caller from going on while callbacks are still running.
    sgen_workers_flush_deferred_jobs(GENERATION_NURSERY, true);
    sgen_workers_start_all_workers(GENERATION_NURSERY, nullptr, nullptr, nullptr);
    sgen_workers_join(GENERATION_NURSERY);
}
