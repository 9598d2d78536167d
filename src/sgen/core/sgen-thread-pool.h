// The collector's thread pool: at most three contexts (clients with their own job queue,
// thread count and idle-work callbacks) served by at most eight threads, started once and
// never stopped. Thread k serves every context whose thread count exceeds k. Jobs run outside
// the pool lock; the lock guards queues, job states and idle decisions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-pointer-queue.h"
#include "utils/threads/vorn-threads.h"

constexpr int SGEN_THREADPOOL_MAX_NUM_THREADS = 8;
constexpr int SGEN_THREADPOOL_MAX_NUM_CONTEXTS = 3;

struct SgenThreadPoolJob;
typedef void (*SgenThreadPoolJobFunc)(void *thread_data, SgenThreadPoolJob *job);
typedef void (*SgenThreadPoolThreadInitFunc)(void *thread_data);
typedef void (*SgenThreadPoolIdleJobFunc)(void *thread_data);
typedef bool (*SgenThreadPoolContinueIdleJobFunc)(void *thread_data, int context_id);
typedef bool (*SgenThreadPoolShouldWorkFunc)(void *thread_data);
typedef bool (*SgenThreadPoolContinueIdleWaitFunc)(int context_id, int *threads_context);

enum : int32_t {
    STATE_WAITING = 0,
    STATE_IN_PROGRESS = 1,
    STATE_DONE = 2,
};

struct SgenThreadPoolJob {
    const char *name;
    SgenThreadPoolJobFunc func;
    size_t size;
    volatile int32_t state;
};

struct SgenThreadPoolContext {
    SgenPointerQueue job_queue;
    SgenThreadPoolJob **deferred_jobs;
    int32_t deferred_jobs_len;
    int32_t deferred_jobs_count;
    SgenThreadPoolThreadInitFunc thread_init_func;
    SgenThreadPoolIdleJobFunc idle_job_func;
    SgenThreadPoolContinueIdleJobFunc continue_idle_job_func;
    SgenThreadPoolShouldWorkFunc should_work_func;
    void **thread_datas;
    int32_t num_threads;
};

int sgen_thread_pool_create_context(int num_threads, SgenThreadPoolThreadInitFunc init_func,
                                    SgenThreadPoolIdleJobFunc idle_func,
                                    SgenThreadPoolContinueIdleJobFunc continue_idle_func,
                                    SgenThreadPoolShouldWorkFunc should_work_func, void **thread_datas);
void sgen_thread_pool_start(void);

SgenThreadPoolJob *sgen_thread_pool_job_alloc(const char *name, SgenThreadPoolJobFunc func, size_t size);
void sgen_thread_pool_job_free(SgenThreadPoolJob *job);
void sgen_thread_pool_job_enqueue(int context_id, SgenThreadPoolJob *job);
void sgen_thread_pool_job_enqueue_deferred(int context_id, SgenThreadPoolJob *job);
void sgen_thread_pool_flush_deferred_jobs(int context_id, bool signal);
bool sgen_thread_pool_have_deferred_jobs(int context_id);
void sgen_thread_pool_job_wait(int context_id, SgenThreadPoolJob *job);
void sgen_thread_pool_wait_for_all_jobs(int context_id);
void sgen_thread_pool_idle_signal(int context_id);
void sgen_thread_pool_idle_wait(int context_id, SgenThreadPoolContinueIdleWaitFunc continue_wait);
// Position of a pool thread counting from 1, or 0 for any other thread.
int sgen_thread_pool_is_thread_pool_thread(VornNativeThreadId thread);

// Number of pool threads started.
int sgen_thread_pool_threads_num(void);
