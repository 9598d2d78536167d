// Worker contexts: the collector's tracing threads of one generation, each worker a pool
// thread with its own gray queue, fed with gray sections through the context's distribution
// queue or by stealing. A three-state machine per worker (not working, working, work
// enqueued), changed only by compare-and-swap, tells the pool who still has idle work; the
// finish mutex decides which worker is the last to finish.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"
#include "sgen/core/sgen-thread-pool.h"

constexpr int SGEN_MAX_WORKERS = 8;
// A worker keeps what it promotes and allocates in its own tally and adds it to the shared
// totals when it stops working, or sooner once the tally passes this bound: an atomic add per
// object would make every parallel promotion contend for one cache line.
constexpr uint64_t WORKER_TALLY_FLUSH_BYTES = 256 * 1024;

enum WorkerState : int32_t {
    STATE_NOT_WORKING = 0,
    STATE_WORKING = 1,
    STATE_WORK_ENQUEUED = 2,
};

struct SgenWorkerContext;

struct SgenWorkerData {
    volatile int32_t state;
    SgenGrayQueue private_gray_queue;
    void *block_free_lists;
    SgenWorkerContext *context;
    int64_t major_scan_ticks;
    int64_t los_scan_ticks;
    int64_t work_ticks;
    int64_t cycle_start;
};

typedef void (*SgenWorkersFinishCallback)(void);
typedef void (*SgenWorkerCallback)(SgenWorkerData *data);

struct SgenWorkerContext {
    int32_t worker_count;
    int32_t active_count;
    volatile int32_t started;
    volatile int32_t forced_stop;
    SgenWorkerData *workers;
    vorn_mutex_t finish_mutex;
    volatile int32_t all_finished;
    volatile int32_t reawaken_count;
    SgenSectionGrayQueue distribute_queue;
    SgenObjectOperations *volatile idle_func_object_ops;
    SgenObjectOperations *ops_parallel;
    SgenObjectOperations *ops_serial;
    volatile SgenWorkersFinishCallback on_finish;
    int32_t generation;
    int32_t pool_context;
};

void sgen_workers_create_context(int generation, int num_workers);
void sgen_workers_set_num_active_workers(int generation, int num_workers);
void sgen_workers_start_all_workers(int generation, SgenObjectOperations *object_ops_nopar,
                                    SgenObjectOperations *object_ops_par, SgenWorkersFinishCallback finish_job);
void sgen_workers_join(int generation);
void sgen_workers_stop_all_workers(int generation);
void sgen_workers_take_from_queue(int generation, SgenGrayQueue *queue);
int sgen_workers_get_job_split_count(int generation);
void sgen_workers_enqueue_job(int generation, SgenThreadPoolJob *job, bool enqueue);
void sgen_workers_enqueue_deferred_job(int generation, SgenThreadPoolJob *job, bool enqueue);
void sgen_workers_flush_deferred_jobs(int generation, bool signal);
bool sgen_workers_all_done(void);
bool sgen_workers_have_idle_work(int generation);
void sgen_workers_assert_gray_queue_is_empty(int generation);
SgenObjectOperations *sgen_workers_get_idle_func_object_ops(SgenWorkerData *worker);
int sgen_workers_get_active_worker_count(int generation);
void sgen_workers_foreach(int generation, SgenWorkerCallback callback);
bool sgen_workers_is_worker_thread(VornNativeThreadId thread);
SgenWorkerContext *sgen_workers_get_context(int generation);
