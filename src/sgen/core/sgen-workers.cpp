// Worker contexts over the collector's thread pool. Worker states change only by
// compare-and-swap; the finish mutex serialises the last-worker decision, the switch between
// parallel and serial operations and the finish callback. Lock order: finish mutex before the
// pool lock (waking workers signals the pool).
#include "sgen/core/sgen-workers.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/spaces/sgen-simple-nursery.h"
#include "sgen/core/sgen-protocol.h"
#include "utils/diagnostics/vorn-counters.h"

// Lets pool threads mark objects together, each draining a private gray queue until no work can be
// found. A context per generation joins its workers, a shared distribution queue and the object
// operations used for draining. A cycle is filled by sgen_workers_take_from_queue, begun by
// sgen_workers_start_all_workers and ended by sgen_workers_join or sgen_workers_stop_all_workers.
// In between, the pool keeps calling marker_idle_func, which gets work, drains it, and turns to
// worker_try_finish when nothing is left. A wake that arrives while a worker is giving up moves it
// back to STATE_WORK_ENQUEUED, so it searches again instead of stopping.
static SgenWorkerContext worker_contexts[GENERATION_MAX];
static uint64_t stat_workers_num_finished;
static bool stat_registered;

// Sections a worker must still hold after a drain before marker_idle_func wakes stopped workers on
// its own account.
constexpr int SGEN_WORKERS_MIN_SECTIONS_SIGNAL = 4;

// Per generation, whether an active worker has stopped for want of work since the workers were
// last woken; written under the finish mutex. Working workers poll it between drains, so it
// lives apart from their states, which share cache lines with their constantly written queues.
alignas(64) static volatile int32_t worker_ran_dry[GENERATION_MAX];

SgenWorkerContext *sgen_workers_get_context(int generation) { return &worker_contexts[generation]; }

// The expected state is passed by value, so after a failure the caller has to read the state again
// itself.
static bool cas_state(SgenWorkerData *data, int32_t expected, int32_t value)
{
    return __atomic_compare_exchange_n(&data->state, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

static bool state_is_working_or_enqueued(int32_t state) { return state == STATE_WORKING || state == STATE_WORK_ENQUEUED; }

// The position in the context's worker array, which equals the index of the pool thread serving
// this worker.
static int worker_index(SgenWorkerData *data) { return (int)(data - data->context->workers); }

// With the finish mutex held: every active worker becomes enqueued; idle threads are woken
// when one of them was not working.
static void sgen_workers_ensure_awake(SgenWorkerContext *context)
{
    // Chosen anew on each wake, which undoes a switch to the serial operations made when only one
    // worker was left.
    context->idle_func_object_ops = context->active_count > 1 ? context->ops_parallel : context->ops_serial;
    context->all_finished = false;
    worker_ran_dry[context->generation] = 0;
    bool need_signal = false;
    for (int i = 0; i < context->active_count; ++i) {
        SgenWorkerData *data = &context->workers[i];
        for (;;) {
            int32_t old_state = data->state;
            // Workers that are running are marked as well: one that has just searched in vain then
            // finds STATE_WORK_ENQUEUED in worker_try_finish and looks again.
            if (old_state == STATE_WORK_ENQUEUED)
                break;
            if (!cas_state(data, old_state, STATE_WORK_ENQUEUED))
                continue;
            if (old_state == STATE_NOT_WORKING) {
                // Only a stopped worker begins a new timing span; one still running keeps the
                // start it has.
                data->cycle_start = sgen_timestamp();
                need_signal = true;
            }
            break;
        }
    }
    if (need_signal)
        sgen_thread_pool_idle_signal(context->pool_context);
}

// The last worker of a nursery collection keeps the bounded parallel drain, so that it can still
// share its work when another worker comes back for some; elsewhere it drains serially.
static bool last_worker_goes_serial(SgenWorkerContext *context) { return context->generation != GENERATION_NURSERY; }

// Called by a worker that found no work or was told to stop, and by continue_idle_wait on behalf
// of a worker whose thread is not in the context. Ends either with the worker stopped or with it
// enqueued for another round.
static void worker_try_finish(SgenWorkerData *data)
{
    SgenWorkerContext *context = data->context;
    // The collecting thread reads the totals once every worker has stopped.
    major_flush_worker_tally();
    sgen_simple_nursery_flush_worker_tally();
    ++stat_workers_num_finished;
    // Read before the state can become STATE_NOT_WORKING, because from then on a wake by another
    // worker may overwrite cycle_start.
    int64_t last_start = data->cycle_start;
    vorn_os_mutex_lock(&context->finish_mutex);
    int working = 0;
    for (int i = 0; i < context->active_count; ++i) {
        if (state_is_working_or_enqueued(context->workers[i].state))
            ++working;
    }
    // The caller still counts as working, so 1 means it is the last one.
    if (working == 1) {
        if (last_worker_goes_serial(context) && context->idle_func_object_ops != context->ops_serial)
            g_error("Why are we finishing with parallel context");
        if (data->state == STATE_NOT_WORKING)
            g_error("How did we get from doing idle work to NOT WORKING without setting it ourselves?");
        SgenWorkersFinishCallback callback = context->on_finish;
        if (callback) {
            // Cleared before the call so that the callback runs once per start. It runs under the
            // finish mutex while this worker still counts as working, so the cycle cannot look
            // finished in the meantime.
            context->on_finish = nullptr;
            callback();
            context->reawaken_count = 0;
            // The callback may have added work, so all active workers, this one included, are sent
            // to search once more. The next time the last worker arrives here there is no callback
            // left and it stops.
            sgen_workers_ensure_awake(context);
            if (data->state != STATE_WORK_ENQUEUED)
                g_error("Why did we fail to set our own state to ENQUEUED");
            sgen_binary_protocol_worker_finish_stats(worker_index(data) + 1, context->generation, context->forced_stop,
                                                     data->major_scan_ticks, data->los_scan_ticks,
                                                     data->work_ticks + sgen_timestamp() - last_start);
            vorn_os_mutex_unlock(&context->finish_mutex);
            return;
        }
    }
    for (;;) {
        int32_t state = data->state;
        // Work was announced after this worker's search failed. It keeps its state, and the pool
        // calls marker_idle_func again.
        if (state == STATE_WORK_ENQUEUED) {
            vorn_os_mutex_unlock(&context->finish_mutex);
            return;
        }
        if (state == STATE_NOT_WORKING)
            g_error("How did we get from doing idle work to NOT WORKING without setting it ourselves?");
        if (state != STATE_WORKING)
            g_error("What other possibility is there?");
        // Fails if the state changed after it was read, in which case the loop looks at the new
        // state rather than overwriting a wake.
        if (cas_state(data, STATE_WORKING, STATE_NOT_WORKING))
            break;
    }
    worker_ran_dry[context->generation] = 1;
    // Counted before this worker stopped, so 2 means exactly one is left, and it no longer needs
    // the parallel operations.
    if (working == 2 && last_worker_goes_serial(context))
        context->idle_func_object_ops = context->ops_serial;
    // Set whenever a worker stops, not just the last: marker_idle_func reads it as a sign that
    // there is somebody to wake.
    context->all_finished = true;
    vorn_os_mutex_unlock(&context->finish_mutex);
    data->work_ticks += sgen_timestamp() - last_start;
    sgen_binary_protocol_worker_finish_stats(worker_index(data) + 1, context->generation, context->forced_stop,
                                             data->major_scan_ticks, data->los_scan_ticks, data->work_ticks);
    sgen_gray_object_queue_trim_free_list(&data->private_gray_queue);
}

// Needs a second active worker to take from, and a collector for the generation now being
// collected that works in parallel.
static bool stealing_allowed(SgenWorkerContext *context)
{
    if (context->active_count < 2)
        return false;
    int generation = sgen_get_current_collection_generation();
    return (generation == GENERATION_NURSERY && sgen_minor_collector.is_parallel) ||
           (generation == GENERATION_OLD && sgen_major_collector.is_parallel);
}

static bool steal_work(SgenWorkerData *data)
{
    SgenWorkerContext *context = data->context;
    int own = worker_index(data);
    for (int k = 1; k < context->active_count; ++k) {
        // Starts at the next neighbour and wraps round, so thieves do not all begin with the same
        // victim. With 4 active workers, worker 2 tries 3, 0 and then 1.
        SgenWorkerData *victim = &context->workers[(own + k) % context->active_count];
        if (!state_is_working_or_enqueued(victim->state))
            continue;
        // A null section means nothing could be taken from this victim, and the search moves on.
        GrayQueueSection *section = sgen_gray_object_steal_section(&victim->private_gray_queue);
        if (section) {
            sgen_gray_object_enqueue_section(&data->private_gray_queue, section, true);
            return true;
        }
    }
    return false;
}

// Tries the cheapest source first: the worker's own queue, then the shared distribution queue,
// then other workers' queues. Returning true means the private queue has something to drain.
static bool worker_get_work(SgenWorkerData *data)
{
    SgenWorkerContext *context = data->context;
    if (!sgen_gray_object_queue_is_empty(&data->private_gray_queue))
        return true;
    GrayQueueSection *section = sgen_section_gray_queue_dequeue(&context->distribute_queue);
    if (section) {
        g_assertf(sgen_gray_object_queue_is_empty(&data->private_gray_queue), "%s",
                  "sgen_gray_object_queue_is_empty (&data->private_gray_queue)");
        g_assertf(sgen_major_collector.is_concurrent || sgen_minor_collector.is_parallel, "%s",
                  "major->is_concurrent || minor->is_parallel");
        sgen_gray_object_enqueue_section(&data->private_gray_queue, section, sgen_major_collector.is_parallel);
        return true;
    }
    if (stealing_allowed(context) && steal_work(data))
        return true;
    g_assertf(sgen_gray_object_queue_is_empty(&data->private_gray_queue), "%s",
              "sgen_gray_object_queue_is_empty (&data->private_gray_queue)");
    return false;
}

// Stealing takes whole tail sections, so a worker whose gray stack is one section deep would keep
// it to itself while the others stop: between drains it hands part of its queue to the
// distribution queue whenever an active worker has run dry, and wakes the workers for it.
static void share_work_with_idle_workers(SgenWorkerData *data)
{
    SgenWorkerContext *context = data->context;
    // The flag is only a hint and is read without the mutex; a stale value delays the sharing or
    // shares once too often, but loses no work.
    if (!__atomic_load_n(&worker_ran_dry[context->generation], __ATOMIC_RELAXED) || context->forced_stop ||
        !stealing_allowed(context))
        return;
    GrayQueueSection *section = sgen_gray_object_share_section(&data->private_gray_queue);
    if (!section)
        return;
    // Queued before the wake, so a woken worker can find the section. The wake also clears
    // worker_ran_dry, which stops further sharing until another worker stops.
    sgen_section_gray_queue_enqueue(&context->distribute_queue, section);
    vorn_os_mutex_lock(&context->finish_mutex);
    sgen_workers_ensure_awake(context);
    vorn_os_mutex_unlock(&context->finish_mutex);
}

// One round of marking: note the wake, find work, drain, and offer some to others. The pool
// repeats it while the worker's state is working or enqueued.
static void marker_idle_func(void *data_untyped)
{
    SgenWorkerData *data = (SgenWorkerData *)data_untyped;
    SgenWorkerContext *context = data->context;
    if (!state_is_working_or_enqueued(data->state))
        g_error("Why are we called when we're not supposed to work?");
    if (data->state == STATE_WORK_ENQUEUED) {
        // Done before the search for work. A wake that comes later sets the state back to
        // enqueued, and worker_try_finish notices it; changing the state after the search could
        // erase that wake.
        cas_state(data, STATE_WORK_ENQUEUED, STATE_WORKING);
        if (data->state == STATE_NOT_WORKING)
            g_error("How did we get from WORK ENQUEUED to NOT WORKING?");
    }
    // A forced stop skips the search, so gray objects may stay behind in the queues.
    if (context->forced_stop || !worker_get_work(data)) {
        worker_try_finish(data);
        return;
    }
    if (sgen_gray_object_queue_is_empty(&data->private_gray_queue))
        g_error("How is our gray queue empty if we just got work?");
    sgen_drain_gray_stack(CONTEXT_FROM_OBJECT_OPERATIONS(context->idle_func_object_ops, &data->private_gray_queue));
    share_work_with_idle_workers(data);
    // Wakes stopped workers when this one still has plenty to steal. The count limits how often
    // this happens in a cycle, to about the number of active workers, so that workers do not keep
    // waking each other for little work.
    if (data->private_gray_queue.num_sections >= SGEN_WORKERS_MIN_SECTIONS_SIGNAL && context->all_finished &&
        context->reawaken_count < context->active_count) {
        __atomic_add_fetch(&context->reawaken_count, 1, __ATOMIC_SEQ_CST);
        vorn_os_mutex_lock(&context->finish_mutex);
        sgen_workers_ensure_awake(context);
        vorn_os_mutex_unlock(&context->finish_mutex);
    }
}

// Maps a pool context id back to its generation. The worker_count test matters because a context
// never set up has pool_context 0, which is also a valid id.
static SgenWorkerContext *context_for_pool(int pool_context, bool old_first)
{
    SgenWorkerContext *first = &worker_contexts[old_first ? GENERATION_OLD : GENERATION_NURSERY];
    SgenWorkerContext *second = &worker_contexts[old_first ? GENERATION_NURSERY : GENERATION_OLD];
    if (first->worker_count && first->pool_context == pool_context)
        return first;
    g_assert(second->worker_count && second->pool_context == pool_context);
    return second;
}

static bool any_active_working(SgenWorkerContext *context)
{
    for (int i = 0; i < context->active_count; ++i) {
        if (state_is_working_or_enqueued(context->workers[i].state))
            return true;
    }
    return false;
}

// With thread data, asks about that one worker; with null, as sgen_thread_pool_idle_signal passes
// it, asks whether any active worker has something to do.
static bool continue_idle_func(void *data_untyped, int pool_context)
{
    if (data_untyped)
        return state_is_working_or_enqueued(((SgenWorkerData *)data_untyped)->state);
    return any_active_working(context_for_pool(pool_context, false));
}

// Keeps a thread out between cycles, when its index is beyond the active count, and when its
// worker has stopped. The pool asks this before giving out jobs too, so a thread whose worker has
// stopped takes none.
static bool should_work_func(void *data_untyped)
{
    SgenWorkerData *data = (SgenWorkerData *)data_untyped;
    SgenWorkerContext *context = data->context;
    return context->started && worker_index(data) < context->active_count &&
           state_is_working_or_enqueued(data->state);
}

// Checks each object put on a queue during concurrent marking: a concurrent collection must be
// running, and the object must lie outside the nursery and have a vtable.
static void concurrent_enqueue_check(GCObject *obj)
{
    g_assertf(sgen_get_concurrent_collection_in_progress(), "%s", "sgen_get_concurrent_collection_in_progress ()");
    g_assertf(!sgen_ptr_in_nursery(obj), "%s", "!sgen_ptr_in_nursery (obj)");
    g_assertf(SGEN_LOAD_VTABLE(obj), "%s", "SGEN_LOAD_VTABLE (obj)");
}

// Runs on the pool thread itself, before that thread takes its first work.
static void thread_pool_init_func(void *data_untyped)
{
    SgenWorkerData *data = (SgenWorkerData *)data_untyped;
    if (sgen_major_collector.is_concurrent || sgen_minor_collector.is_parallel)
        sgen_gray_object_queue_init(&data->private_gray_queue,
                                    sgen_major_collector.is_concurrent ? concurrent_enqueue_check : nullptr, false);
    if ((sgen_major_collector.is_parallel || sgen_minor_collector.is_parallel) && sgen_major_collector.init_block_free_lists)
        sgen_major_collector.init_block_free_lists(&data->block_free_lists);
}

// Must run before the pool is started, and once per generation. The number of workers is cut to
// SGEN_MAX_WORKERS, and all of them are active at first.
void sgen_workers_create_context(int generation, int num_workers)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    if (context->worker_count)
        g_error("We can't init the worker context for a generation twice");
    if (!stat_registered) {
        vorn_counters_register("# workers finished", 0, &stat_workers_num_finished);
        stat_registered = true;
    }
    int count = num_workers < SGEN_MAX_WORKERS ? num_workers : SGEN_MAX_WORKERS;
    context->worker_count = context->active_count = count;
    context->generation = generation;
    context->workers = (SgenWorkerData *)sgen_alloc_internal_dynamic(sizeof(SgenWorkerData) * (size_t)count,
                                                                     INTERNAL_MEM_WORKER_DATA, true);
    vorn_os_mutex_init_type(&context->finish_mutex, 0);
    sgen_section_gray_queue_init(&context->distribute_queue, true,
                                 sgen_major_collector.is_concurrent ? concurrent_enqueue_check : nullptr);
    void **thread_datas =
        (void **)sgen_alloc_internal_dynamic(sizeof(void *) * (size_t)count, INTERNAL_MEM_WORKER_DATA, true);
    for (int i = 0; i < count; ++i) {
        // Entry i is worker i, which ties pool thread i to that worker; continue_idle_wait relies
        // on the same numbering.
        thread_datas[i] = &context->workers[i];
        context->workers[i].context = context;
    }
    context->pool_context = sgen_thread_pool_create_context(count, thread_pool_init_func, marker_idle_func,
                                                            continue_idle_func, should_work_func, thread_datas);
}

// Zero means all workers that were created. Workers beyond the count keep their threads and
// queues, but should_work_func holds them back.
void sgen_workers_set_num_active_workers(int generation, int num_workers)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    if (num_workers) {
        if (num_workers > context->worker_count)
            g_error("We can't start more workers than we initialized");
        context->active_count = num_workers;
    } else {
        context->active_count = context->worker_count;
    }
}

void sgen_workers_start_all_workers(int generation, SgenObjectOperations *object_ops_nopar,
                                    SgenObjectOperations *object_ops_par, SgenWorkersFinishCallback finish_job)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    if (context->started)
        g_error("Why are we starting to work without finishing previous cycle");
    if (sgen_thread_pool_have_deferred_jobs(context->pool_context))
        g_error("All deferred jobs should have been flushed");
    context->ops_serial = object_ops_nopar;
    context->ops_parallel = object_ops_par;
    context->forced_stop = false;
    context->on_finish = finish_job;
    context->reawaken_count = 0;
    // Set before the wake, since should_work_func turns threads away while it is false and they
    // would go back to sleep.
    context->started = true;
    for (int i = 0; i < context->active_count; ++i) {
        SgenWorkerData *data = &context->workers[i];
        data->major_scan_ticks = data->los_scan_ticks = data->work_ticks = data->cycle_start = 0;
    }
    vorn_os_mutex_lock(&context->finish_mutex);
    sgen_workers_ensure_awake(context);
    vorn_os_mutex_unlock(&context->finish_mutex);
}

// Judges by the queues and not by worker states, so it can be true when every worker has stopped.
// Queues of inactive workers are not looked at.
bool sgen_workers_have_idle_work(int generation)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    if (!sgen_section_gray_queue_is_empty(&context->distribute_queue))
        return true;
    for (int i = 0; i < context->active_count; ++i) {
        if (!sgen_gray_object_queue_is_empty(&context->workers[i].private_gray_queue))
            return true;
    }
    return false;
}

// The keep-waiting predicate of joining and stopping; under the pool lock.
static bool continue_idle_wait(int pool_context, int *threads_context)
{
    SgenWorkerContext *context = context_for_pool(pool_context, true);
    for (int i = 0; i < context->active_count; ++i) {
        // A thread still inside the context may be draining or about to change its worker's state,
        // so nothing is decided until it has left.
        if (threads_context[i] == pool_context)
            return true;
    }
    // Work left in a queue must still be marked by the workers, unless the cycle was forced to
    // stop.
    if (sgen_workers_have_idle_work(context->generation) && !context->forced_stop)
        return true;
    for (int i = 0; i < context->active_count; ++i) {
        SgenWorkerData *data = &context->workers[i];
        // No thread is in the context here, yet a worker may still be enqueued because its thread
        // never got round to it. The waiting thread takes it through the usual states and finishes
        // it; both callers have made sure that no finish callback is left to run.
        if (data->state == STATE_WORK_ENQUEUED)
            cas_state(data, STATE_WORK_ENQUEUED, STATE_WORKING);
        if (data->state == STATE_WORKING)
            worker_try_finish(data);
    }
    return false;
}

static void wait_for_cycle_end(SgenWorkerContext *context)
{
    // Jobs come first because continue_idle_wait does not look at the job queue and would miss a
    // job no thread has picked up yet.
    sgen_thread_pool_wait_for_all_jobs(context->pool_context);
    sgen_thread_pool_idle_wait(context->pool_context, continue_idle_wait);
    if (any_active_working(context))
        g_error("Can only signal enqueue work when in no work state");
}

// Ends a cycle by letting the workers mark everything. The finish callback must already have run,
// as it could still add work.
void sgen_workers_join(int generation)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    if (context->on_finish)
        g_error("Why are we joining concurrent mark early");
    wait_for_cycle_end(context);
    if (sgen_workers_have_idle_work(generation))
        g_error("Why is there still work left to do?");
    context->started = false;
}

void sgen_workers_stop_all_workers(int generation)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    vorn_os_mutex_lock(&context->finish_mutex);
    // Dropped before forced_stop is set, as otherwise the last worker to obey the stop would run
    // the callback. Under the mutex, a worker has either taken the callback already or will not
    // see it.
    context->on_finish = nullptr;
    vorn_os_mutex_unlock(&context->finish_mutex);
    context->forced_stop = true;
    wait_for_cycle_end(context);
    context->started = false;
}

// Splits the queue into sections and moves them all to the distribution queue, leaving the given
// queue empty. To be called before the workers start.
void sgen_workers_take_from_queue(int generation, SgenGrayQueue *queue)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    sgen_gray_object_spread(queue, sgen_workers_get_job_split_count(generation));
    for (;;) {
        GrayQueueSection *section = sgen_gray_object_dequeue_section(queue);
        if (!section)
            break;
        sgen_section_gray_queue_enqueue(&context->distribute_queue, section);
    }
    if (any_active_working(context))
        g_error("We should fully populate the distribute gray queue before we start the workers");
}

int sgen_workers_get_job_split_count(int generation)
{
    int active = worker_contexts[generation].active_count;
    // Four pieces per worker leave some to pick up for those that finish early: 3 active workers
    // give 12 pieces, while a single worker gets one.
    return active > 1 ? 4 * active : 1;
}

void sgen_workers_enqueue_job(int generation, SgenThreadPoolJob *job, bool enqueue)
{
    if (!enqueue) {
        // Run at once on the calling thread with null thread data, so job functions must cope
        // without a worker. The job is freed here because the pool never sees it.
        job->func(nullptr, job);
        sgen_thread_pool_job_free(job);
        return;
    }
    sgen_thread_pool_job_enqueue(worker_contexts[generation].pool_context, job);
}

// Like sgen_workers_enqueue_job, but a pooled job waits in the deferred buffer. It has to be
// flushed before the next cycle starts, which sgen_workers_start_all_workers checks.
void sgen_workers_enqueue_deferred_job(int generation, SgenThreadPoolJob *job, bool enqueue)
{
    if (!enqueue) {
        job->func(nullptr, job);
        sgen_thread_pool_job_free(job);
        return;
    }
    sgen_thread_pool_job_enqueue_deferred(worker_contexts[generation].pool_context, job);
}

void sgen_workers_flush_deferred_jobs(int generation, bool signal)
{
    sgen_thread_pool_flush_deferred_jobs(worker_contexts[generation].pool_context, signal);
}

// Looks at worker states only; queues may still hold work after a forced stop.
bool sgen_workers_all_done(void)
{
    for (int generation = 0; generation < GENERATION_MAX; ++generation) {
        if (worker_contexts[generation].worker_count && any_active_working(&worker_contexts[generation]))
            return false;
    }
    return true;
}

// Covers the distribution queue, not the workers' private queues.
void sgen_workers_assert_gray_queue_is_empty(int generation)
{
    if (!sgen_section_gray_queue_is_empty(&worker_contexts[generation].distribute_queue))
        g_error("Why is the workers gray queue not empty?");
}

// The answer can change within a cycle, as the context switches between parallel and serial
// operations when workers stop or wake.
SgenObjectOperations *sgen_workers_get_idle_func_object_ops(SgenWorkerData *worker)
{
    g_assert(worker->context->idle_func_object_ops);
    return worker->context->idle_func_object_ops;
}

int sgen_workers_get_active_worker_count(int generation) { return worker_contexts[generation].active_count; }

void sgen_workers_foreach(int generation, SgenWorkerCallback callback)
{
    SgenWorkerContext *context = &worker_contexts[generation];
    // Goes over every worker created, not just the active ones, so data left by workers since made
    // inactive is reached too.
    for (int i = 0; i < context->worker_count; ++i)
        callback(&context->workers[i]);
}

// True for any thread of the pool, whichever context it serves.
bool sgen_workers_is_worker_thread(VornNativeThreadId thread) { return sgen_thread_pool_is_thread_pool_thread(thread) != 0; }
