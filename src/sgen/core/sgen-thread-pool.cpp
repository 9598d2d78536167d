// The collector's thread pool. A job goes waiting -> in progress -> done, each change under
// the pool lock, so no job runs twice; finished jobs are removed from their queue and freed by
// the pool. A pool thread that cannot be started is fatal at start-up: a context without a
// running thread would leave every wait for its jobs unending.
#include "sgen/core/sgen-thread-pool.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-internal.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-posix.h"

// Runs queued jobs and repeated idle rounds for several clients on one shared set of threads. A
// client registers a context, sgen_thread_pool_start creates the threads, and each thread loops in
// thread_func: find_work picks a job or idle work, the lock is dropped while it runs, and is
// retaken to record the outcome. Pool threads with nothing to do sleep on work_cond; callers
// waiting for jobs or for idle work to end sleep on done_cond. Contexts must be created before the
// start, because the thread count and the per-thread initialisation are settled then.
static SgenThreadPoolContext pool_contexts[SGEN_THREADPOOL_MAX_NUM_CONTEXTS];
static int contexts_num;
static int threads_num;
static VornNativeThreadId threads[SGEN_THREADPOOL_MAX_NUM_THREADS];
// Context id each thread is serving, or -1 between pieces of work. Written under the lock and
// handed to the predicate of sgen_thread_pool_idle_wait, which can tell from it whether a thread
// is still inside a context.
static int threads_context[SGEN_THREADPOOL_MAX_NUM_THREADS];
static vorn_mutex_t lock;
static vorn_cond_t work_cond;
static vorn_cond_t done_cond;

// Ids follow creation order and double as priority, since find_work scans from 0 upwards. The
// thread_datas pointer is kept, not copied, so the array must outlive the pool and hold at least
// num_threads entries.
int sgen_thread_pool_create_context(int num_threads, SgenThreadPoolThreadInitFunc init_func,
                                    SgenThreadPoolIdleJobFunc idle_func,
                                    SgenThreadPoolContinueIdleJobFunc continue_idle_func,
                                    SgenThreadPoolShouldWorkFunc should_work_func, void **thread_datas)
{
    if (contexts_num >= SGEN_THREADPOOL_MAX_NUM_CONTEXTS)
        g_error("Maximum sgen thread pool contexts reached");
    if (num_threads > SGEN_THREADPOOL_MAX_NUM_THREADS)
        g_error("Maximum sgen thread pool threads exceeded");
    int id = contexts_num++;
    SgenThreadPoolContext *context = &pool_contexts[id];
    sgen_pointer_queue_init(&context->job_queue, INTERNAL_MEM_PIN_QUEUE);
    // Sixteen slots per thread and one more: 4 threads give 65.
    context->deferred_jobs_len = num_threads * 16 + 1;
    context->deferred_jobs = (SgenThreadPoolJob **)sgen_alloc_internal_dynamic(
        sizeof(SgenThreadPoolJob *) * (size_t)context->deferred_jobs_len, INTERNAL_MEM_THREAD_POOL_JOB, true);
    context->deferred_jobs_count = 0;
    context->thread_init_func = init_func;
    context->idle_job_func = idle_func;
    context->continue_idle_job_func = continue_idle_func;
    context->should_work_func = should_work_func;
    context->thread_datas = thread_datas;
    context->num_threads = num_threads;
    return id;
}

static void *thread_data_of(SgenThreadPoolContext *context, int thread) 
{
    return context->thread_datas ? context->thread_datas[thread] : nullptr;
}

// Thread indices count from 0, so a context with 3 threads is served by threads 0, 1 and 2.
static bool thread_serves(SgenThreadPoolContext *context, int thread) { return context->num_threads > thread; }

// Without a should_work_func the thread may work whenever it serves the context.
static bool thread_may_work(SgenThreadPoolContext *context, int thread)
{
    return !context->should_work_func || context->should_work_func(thread_data_of(context, thread));
}

// Jobs in progress stay in the queue until they finish, so the scan has to step over them by
// state.
static SgenThreadPoolJob *first_waiting_job(SgenThreadPoolContext *context)
{
    for (size_t i = 0; i < context->job_queue.next_slot; ++i) {
        SgenThreadPoolJob *job = (SgenThreadPoolJob *)context->job_queue.data[i];
        if (job->state == STATE_WAITING)
            return job;
    }
    return nullptr;
}

// Under the lock: the first context (lowest id) with a waiting job or idle work for this
// thread. A queued job wins over idle work of the same context.
static int find_work(int thread, SgenThreadPoolJob **job_out, bool *idle_out)
{
    for (int id = 0; id < contexts_num; ++id) {
        SgenThreadPoolContext *context = &pool_contexts[id];
        if (!thread_serves(context, thread) || !thread_may_work(context, thread))
            continue;
        bool idle = context->continue_idle_job_func &&
                    context->continue_idle_job_func(thread_data_of(context, thread), id);
        SgenThreadPoolJob *job = first_waiting_job(context);
        if (job) {
            // Claimed within the same hold of the lock that found it, so another thread's scan
            // skips it.
            job->state = STATE_IN_PROGRESS;
            *job_out = job;
            *idle_out = false;
            return id;
        }
        if (idle) {
            *job_out = nullptr;
            *idle_out = true;
            return id;
        }
    }
    return -1;
}

// Under the lock: a finished job leaves its queue and is freed.
static void remove_done_job(SgenThreadPoolContext *context, SgenThreadPoolJob *job)
{
    if (job->state != STATE_IN_PROGRESS)
        g_error("The job should still be in progress.");
    job->state = STATE_DONE;
    if (job->state != STATE_DONE)
        g_error("Why are we removing a job that's not done?");
    size_t i;
    for (i = 0; i < context->job_queue.next_slot; ++i) {
        if (context->job_queue.data[i] == job)
            break;
    }
    if (i == context->job_queue.next_slot)
        g_error("Why is the job we're trying to remove not in the queue?");
    // The slot is cleared and the queue compacted before the job is freed, so no scan under the
    // lock can meet a freed pointer.
    context->job_queue.data[i] = nullptr;
    sgen_pointer_queue_remove_nulls(&context->job_queue);
    sgen_thread_pool_job_free(job);
    vorn_os_cond_signal(&done_cond);
}

// Whether a lower context served by this thread, or this context's queue, has work that
// should interrupt idle work.
static bool idle_work_preempted(int id, int thread)
{
    // Called without the lock, so the answer may be stale. That costs at most an early return or
    // an extra idle round, because find_work decides again under the lock.
    for (int lower = 0; lower < id; ++lower) {
        SgenThreadPoolContext *context = &pool_contexts[lower];
        if (!thread_serves(context, thread) || !thread_may_work(context, thread))
            continue;
        // A non-empty queue also counts jobs already running on other threads; find_work then
        // finds nothing waiting there and can send this thread back to its idle work.
        if (!sgen_pointer_queue_is_empty(&context->job_queue))
            return true;
        if (context->continue_idle_job_func &&
            context->continue_idle_job_func(thread_data_of(context, thread), lower))
            return true;
    }
    return !sgen_pointer_queue_is_empty(&pool_contexts[id].job_queue);
}

// Runs idle rounds without the lock; returns with the lock held.
static void run_idle_work(int id, int thread)
{
    SgenThreadPoolContext *context = &pool_contexts[id];
    if (!context->idle_job_func)
        g_error("Why do we have idle work when there's no idle job function?");
    void *data = thread_data_of(context, thread);
    for (;;) {
        context->idle_job_func(data);
        if (!context->continue_idle_job_func || !context->continue_idle_job_func(data, id)) {
            // The lock is kept through the return, so a waiter woken here cannot test its
            // predicate until thread_func has set this thread's context back to -1.
            vorn_os_mutex_lock(&lock);
            vorn_os_cond_signal(&done_cond);
            return;
        }
        // Idle work remains on this path, so done_cond is not signalled; the thread only goes back
        // to find_work for something of higher priority.
        if (id != 0 && idle_work_preempted(id, thread)) {
            vorn_os_mutex_lock(&lock);
            return;
        }
        if (id == 0 && !sgen_pointer_queue_is_empty(&context->job_queue)) {
            vorn_os_mutex_lock(&lock);
            return;
        }
    }
}

static void init_thread_contexts(int thread)
{
    for (int id = 0; id < contexts_num; ++id) {
        SgenThreadPoolContext *context = &pool_contexts[id];
        if (!thread_serves(context, thread) || !context->thread_init_func)
            break;
        context->thread_init_func(thread_data_of(context, thread));
    }
}

static void *thread_func(void *arg)
{
    // The argument is the thread's index stored in the pointer itself, not an address.
    int thread = (int)(intptr_t)arg;
    sgen_client().thread_register_worker();
    init_thread_contexts(thread);
    vorn_os_mutex_lock(&lock);
    for (;;) {
        // Reset under the lock on every turn, before find_work may choose another context or the
        // thread goes to sleep.
        threads_context[thread] = -1;
        SgenThreadPoolJob *job;
        bool idle;
        int id = find_work(thread, &job, &idle);
        if (id < 0) {
            vorn_os_cond_wait(&work_cond, &lock);
            continue;
        }
        // Published before the lock is dropped, so an idle waiter sees the thread as busy from the
        // moment its work was chosen.
        threads_context[thread] = id;
        vorn_os_mutex_unlock(&lock);
        if (job) {
            job->func(thread_data_of(&pool_contexts[id], thread), job);
            vorn_os_mutex_lock(&lock);
            remove_done_job(&pool_contexts[id], job);
        } else {
            run_idle_work(id, thread);
        }
    }
    return nullptr;
}

// The pool needs as many threads as its largest context, not the sum: contexts of 1 and 4 threads
// share four threads. With no context, or only empty ones, nothing is started and the lock stays
// uninitialised.
void sgen_thread_pool_start(void)
{
    int count = 0;
    for (int id = 0; id < contexts_num; ++id) {
        if (pool_contexts[id].num_threads > count)
            count = pool_contexts[id].num_threads;
    }
    if (!count)
        return;
    vorn_os_mutex_init_type(&lock, 0);
    vorn_os_cond_init(&work_cond);
    vorn_os_cond_init(&done_cond);
    // Done before any thread exists, because a new thread writes its own entry as soon as it holds
    // the lock.
    for (int i = 0; i < count; ++i)
        threads_context[i] = -1;
    threads_num = count;
    for (int i = 0; i < count; ++i) {
        if (!vorn_native_thread_create(&threads[i], thread_func, (void *)(intptr_t)i))
            g_error("The collector's thread pool (\"SGen worker\") could not start thread %d of %d", i + 1, count);
    }
}

int sgen_thread_pool_threads_num(void) { return threads_num; }

// The size may exceed that of SgenThreadPoolJob, so a client can put its own fields behind the
// header. It is stored because freeing needs the same size.
SgenThreadPoolJob *sgen_thread_pool_job_alloc(const char *name, SgenThreadPoolJobFunc func, size_t size)
{
    SgenThreadPoolJob *job =
        (SgenThreadPoolJob *)sgen_alloc_internal_dynamic(size, INTERNAL_MEM_THREAD_POOL_JOB, true);
    job->name = name;
    job->func = func;
    job->size = size;
    job->state = STATE_WAITING;
    return job;
}

void sgen_thread_pool_job_free(SgenThreadPoolJob *job)
{
    sgen_free_internal_dynamic(job, job->size, INTERNAL_MEM_THREAD_POOL_JOB);
}

// The job belongs to the pool from here on and is freed after it has run. All sleeping threads are
// woken, because a single signal could reach a thread that does not serve this context.
void sgen_thread_pool_job_enqueue(int context_id, SgenThreadPoolJob *job)
{
    vorn_os_mutex_lock(&lock);
    sgen_pointer_queue_add(&pool_contexts[context_id].job_queue, job);
    vorn_os_cond_broadcast(&work_cond);
    vorn_os_mutex_unlock(&lock);
}

// Collects jobs without taking the lock, so a context's deferred jobs must not be added or flushed
// from two threads at once. The add that fills the buffer moves it to the queue without waking
// anyone: with 65 slots, that is the 65th job.
void sgen_thread_pool_job_enqueue_deferred(int context_id, SgenThreadPoolJob *job)
{
    SgenThreadPoolContext *context = &pool_contexts[context_id];
    context->deferred_jobs[context->deferred_jobs_count++] = job;
    if (context->deferred_jobs_count >= context->deferred_jobs_len)
        sgen_thread_pool_flush_deferred_jobs(context_id, false);
}

void sgen_thread_pool_flush_deferred_jobs(int context_id, bool signal)
{
    SgenThreadPoolContext *context = &pool_contexts[context_id];
    // With signal set, an empty buffer is no reason to return: an earlier silent flush may have
    // queued jobs that sleeping threads have not been told about.
    if (!signal && !context->deferred_jobs_count)
        return;
    vorn_os_mutex_lock(&lock);
    for (int i = 0; i < context->deferred_jobs_count; ++i) {
        sgen_pointer_queue_add(&context->job_queue, context->deferred_jobs[i]);
        context->deferred_jobs[i] = nullptr;
    }
    context->deferred_jobs_count = 0;
    if (signal)
        vorn_os_cond_broadcast(&work_cond);
    vorn_os_mutex_unlock(&lock);
}

// Looks at the buffer only; jobs already flushed to the queue do not count.
bool sgen_thread_pool_have_deferred_jobs(int context_id) { return pool_contexts[context_id].deferred_jobs_count != 0; }

// Compares addresses without reading the job, which may already have been freed.
static bool queue_contains(SgenPointerQueue *queue, void *job)
{
    for (size_t i = 0; i < queue->next_slot; ++i) {
        if (queue->data[i] == job)
            return true;
    }
    return false;
}

// A job counts as finished once it is gone from the queue, so waiting for one that has already
// completed returns at once.
void sgen_thread_pool_job_wait(int context_id, SgenThreadPoolJob *job)
{
    if (!job)
        g_error("Where's the job?");
    SgenPointerQueue *queue = &pool_contexts[context_id].job_queue;
    vorn_os_mutex_lock(&lock);
    while (!sgen_pointer_queue_is_empty(queue) && queue_contains(queue, job))
        vorn_os_cond_wait(&done_cond, &lock);
    vorn_os_mutex_unlock(&lock);
}

// Waits until the queue is seen empty, which includes jobs added during the wait.
void sgen_thread_pool_wait_for_all_jobs(int context_id)
{
    SgenPointerQueue *queue = &pool_contexts[context_id].job_queue;
    vorn_os_mutex_lock(&lock);
    while (!sgen_pointer_queue_is_empty(queue))
        vorn_os_cond_wait(&done_cond, &lock);
    vorn_os_mutex_unlock(&lock);
}

void sgen_thread_pool_idle_signal(int context_id)
{
    SgenThreadPoolContext *context = &pool_contexts[context_id];
    if (!context->idle_job_func)
        g_error("Why are we signaling idle without an idle function?");
    vorn_os_mutex_lock(&lock);
    // Null thread data asks the client whether any of its threads has idle work, not one
    // particular thread.
    if (context->continue_idle_job_func(nullptr, context_id))
        vorn_os_cond_broadcast(&work_cond);
    vorn_os_mutex_unlock(&lock);
}

// The predicate runs under the pool lock, first on entry and again after each wake-up of
// done_cond, so it must not call pool functions that take this lock.
void sgen_thread_pool_idle_wait(int context_id, SgenThreadPoolContinueIdleWaitFunc continue_wait)
{
    if (!pool_contexts[context_id].idle_job_func)
        g_error("Why are we waiting for idle without an idle function?");
    vorn_os_mutex_lock(&lock);
    while (continue_wait(context_id, threads_context))
        vorn_os_cond_wait(&done_cond, &lock);
    vorn_os_mutex_unlock(&lock);
}

int sgen_thread_pool_is_thread_pool_thread(VornNativeThreadId thread)
{
    for (int i = 0; i < threads_num; ++i) {
        if (threads[i] == thread)
            return i + 1;
    }
    return 0;
}
