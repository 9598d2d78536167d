// The sampling profiler's thread and signal handler (see sampling-profiler.h).
#include "engine/diagnostics/sampling-profiler.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstring>

#include "eglib/glib.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/runtime/jit-tls.h"
#include "engine/exceptions/signals.h"
#include "metadata/profiler/profiler.h"
#include "platform/mach-host.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/lock-free/vorn-linked-list-set.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"

namespace {

// Drives periodic SIGPROF sampling from one dedicated thread and handles the signal in the threads
// it interrupts. Setup installs the handler and starts the thread, which waits while no mode is
// set and otherwise signals the registered threads once per period until the mode or frequency
// changes. The handler filters out threads not ready for managed sampling, raises the sample hit
// and chains the signal. Stop clears the running flag, wakes the thread and waits for its exit
// event, so setup has to come first. All of them work on the single static sampler record.
constexpr int COUNTER_PROFILER_INT = (1 << 13) | 0;
constexpr uint64_t kNanosPerSecond = 1000000000ull;
constexpr int kRecordedDeadlines = 64;

struct Sampler {
    int profiler_signal;
    VornNativeThreadId thread;
    // running goes from 0 to 1 in setup and back to 0 in stop. exiting becomes 1 once the sampler
    // thread has left its loop.
    int32_t running, exiting;
    VornOSEvent exited;
    // True while clock holds a port that still has to be deallocated.
    bool clock_started;
    clock_serv_t clock;
    // sent is raised by the sampler thread and the other three inside signal handlers, hence the
    // atomic additions.
    int32_t sent, received, accepted, shutdown;
    int old_policy;
    struct sched_param old_param;
    bool raised, restored;
    // One slot more than kRecordedDeadlines because slot 0 holds the start of the run: 1 + 64 = 65
    // entries.
    uint64_t deadlines[kRecordedDeadlines + 1];
    int32_t deadline_count;
};
Sampler sampler;

// The acquire load pairs with the release store in vorn_stat_profiler_stop.
bool is_running(void) { return __atomic_load_n(&sampler.running, __ATOMIC_ACQUIRE) == 1; }

uint64_t to_ns(const mach_timespec_t &t) { return uint64_t{t.tv_sec} * kNanosPerSecond + static_cast<uint64_t>(t.tv_nsec); }

// Splits nanoseconds into whole seconds and a remainder below one second: 1500000000 becomes 1 s
// and 500000000 ns.
mach_timespec_t from_ns(uint64_t ns)
{
    return {static_cast<unsigned int>(ns / kNanosPerSecond), static_cast<int>(ns % kNanosPerSecond)};
}

// Accepts indexes 0 to 64 and ignores later deadlines, so a long run keeps its first 65 entries.
// Only the sampler thread writes here, so a relaxed load of its own count is enough.
void record_deadline(uint64_t ns)
{
    int32_t index = __atomic_load_n(&sampler.deadline_count, __ATOMIC_RELAXED);
    if (index > kRecordedDeadlines)
        return;
    sampler.deadlines[index] = ns;
    // The count is published after the slot is filled, so a reader that sees the new count with
    // acquire also sees the value.
    __atomic_store_n(&sampler.deadline_count, index + 1, __ATOMIC_RELEASE);
}

// Saves the current policy before changing it, since restore_priority puts back exactly what was
// read here. A refusal is only logged, because sampling also works at normal priority. The pthread
// call returns its error code, so that code goes to strerror, not errno.
void raise_priority(void)
{
    pthread_getschedparam(pthread_self(), &sampler.old_policy, &sampler.old_param);
    struct sched_param param {};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    sampler.raised = error == 0;
    if (error)
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_PROFILER,
                   "Profiler Sampler: FIFO priority refused (%s); sampling at normal priority", strerror(error));
}

void restore_priority(void)
{
    sampler.restored = pthread_setschedparam(pthread_self(), sampler.old_policy, &sampler.old_param) == 0;
}

void signal_threads(void)
{
    vorn_lls_foreach_safe(&thread_list, vorn_hazard_pointer_get(), [](VornLinkedListSetNode *node) {
        auto *info = reinterpret_cast<VornThreadInfo *>(node);
        // The sampler thread carries this flag itself, which keeps it from signalling itself; the
        // assertion below checks that. The return skips only this node and the walk goes on.
        if (vorn_thread_info_get_flags(info) & VORN_THREAD_INFO_FLAGS_NO_SAMPLE)
            return;
        g_assertf(vorn_thread_info_get_tid(info) != sampler.thread, "%s",
                  "vorn_thread_info_get_tid (info) != sampling_thread");
        vorn_threads_pthread_kill(info, sampler.profiler_signal);
        __atomic_fetch_add(&sampler.sent, 1, __ATOMIC_RELAXED);
    });
}

// The deadline is absolute, so repeating the sleep after an abort does not lengthen it. An abort
// while the sampler is stopping ends the loop with KERN_ABORTED, which is therefore not treated as
// an error.
void clock_sleep_ns_abs(uint64_t deadline)
{
    kern_return_t status;
    do {
        status = clock_sleep(sampler.clock, TIME_ABSOLUTE, from_ns(deadline), nullptr);
    } while (status == KERN_ABORTED && is_running());
    if (status != KERN_SUCCESS && status != KERN_ABORTED)
        g_error("%s: clock_sleep () returned %d", "clock_sleep_ns_abs", status);
}

// Does nothing without a held clock, so leave_sampler can call it again after a sampling run has
// already released it.
void release_clock(void)
{
    if (!sampler.clock_started)
        return;
    mach_port_deallocate(mach_task_self(), sampler.clock);
    sampler.clock_started = false;
}

// Samples at the mode's frequency until the mode changes or the sampler stops.
void sample_while_mode_holds(uint32_t mode, uint32_t frequency)
{
    if (!sampler.clock_started) {
        g_assert(host_get_clock_service(mach_host_self(), SYSTEM_CLOCK, &sampler.clock) == KERN_SUCCESS);
        sampler.clock_started = true;
    }
    mach_timespec_t now;
    g_assert(clock_get_time(sampler.clock, &now) == KERN_SUCCESS);
    uint64_t deadline = to_ns(now);
    // Reset before the start is recorded, so that the start lands in slot 0.
    __atomic_store_n(&sampler.deadline_count, 0, __ATOMIC_RELAXED);
    record_deadline(deadline);
    // The caller has ruled out a frequency of 0. At 100 the period is 10000000 ns, so a run
    // starting at 5000000000 has deadlines 5010000000, 5020000000 and so on.
    uint64_t period = kNanosPerSecond / frequency;
    for (;;) {
        uint32_t current_mode, current_frequency;
        vorn_profiler_get_sample_mode(nullptr, &current_mode, &current_frequency);
        // Settings are read again each period. On a difference the run ends, and
        // sampling_thread_func starts another with a new start time and period.
        if (!is_running() || current_mode != mode || current_frequency != frequency)
            break;
        // Signals go out before the first sleep, so the first sample is taken at the start of the
        // run, not one period later.
        signal_threads();
        deadline += period;
        record_deadline(deadline);
        clock_sleep_ns_abs(deadline);
    }
    release_clock();
}

// The exit event is set last: once a waiter in vorn_stat_profiler_stop wakes, the exiting flag and
// the restored priority result are already written.
void leave_sampler(void)
{
    release_clock();
    int32_t expected = 0;
    __atomic_compare_exchange_n(&sampler.exiting, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    restore_priority();
    vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NONE);
    vorn_os_event_set(&sampler.exited);
}

void sampling_thread_func(void *)
{
    // Static because the name is passed as constant and permanent, so its storage has to outlive
    // this call. The length leaves out the terminating zero.
    static char name[] = "Profiler Sampler";
    VornError error;
    error_init(&error);
    vorn_thread_set_name(vorn_thread_internal_current(), name, static_cast<int32_t>(sizeof name) - 1,
                         VORN_THREAD_NAME_CONSTANT | VORN_THREAD_NAME_PERMANENT, &error);
    vorn_error_cleanup(&error);
    // Set before the first sampling run, because signal_threads relies on the no-sample flag to
    // pass over this thread.
    vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC | VORN_THREAD_INFO_FLAGS_NO_SAMPLE);
    raise_priority();
    while (is_running()) {
        uint32_t mode, frequency;
        vorn_profiler_get_sample_mode(nullptr, &mode, &frequency);
        if (mode == VORN_PROFILER_SAMPLE_MODE_NONE || frequency == 0) {
            // Sleeps until posted, then goes back to the loop condition, so a post from stop ends
            // the thread and any other post leads to a fresh look at the mode.
            vorn_profiler_sampling_thread_wait();
            continue;
        }
        sample_while_mode_holds(mode, frequency);
    }
    leave_sampler();
}

}  // namespace

// Runs on whichever thread the signal interrupted. errno is saved and put back on both exits,
// since the interrupted code may be about to read it after a failed call.
void profiler_signal_handler(int signo, siginfo_t *info, void *context)
{
    int saved_errno = errno;
    // A signal that lands on the sampler thread itself is only counted as a shutdown signal; it is
    // neither sampled nor chained.
    if (pthread_self() == static_cast<pthread_t>(sampler.thread)) {
        __atomic_fetch_add(&sampler.shutdown, 1, __ATOMIC_RELAXED);
        errno = saved_errno;
        return;
    }
    __atomic_fetch_add(&sampler.received, 1, __ATOMIC_RELAXED);
    VornThreadInfo *thread = vorn_thread_info_current_unchecked();
    // A sample needs an attached thread with a small id, a domain and JIT data. Other threads
    // count as received but not accepted, and their signal is still chained.
    if (thread && vorn_thread_info_get_small_id() >= 0 && vorn_tls_get(TLS_KEY_DOMAIN) && vorn_tls_get_jit_tls()) {
        __atomic_store_n(&thread->profiler_signal_ack, 1, __ATOMIC_RELAXED);
        __atomic_fetch_add(&sampler.accepted, 1, __ATOMIC_RELAXED);
        // The interrupted code may be using its hazard pointers, so they are set aside before the
        // sample callback runs and restored after it.
        int hp_id = vorn_hazard_pointer_save_for_signal_handler();
        vorn_thread_info_set_is_async_context(true);
        if (vorn_profiler_counters.sample_hit_count)
            vorn_profiler_raise_sample_hit(static_cast<const uint8_t *>(vorn_arch_ip_from_context(context)), context);
        vorn_thread_info_set_is_async_context(false);
        vorn_hazard_pointer_restore_for_signal_handler(hp_id);
    }
    vorn_chain_signal(signo, info, context);
    errno = saved_errno;
}

void vorn_runtime_setup_stat_profiler(void)
{
    sampler.profiler_signal = SIGPROF;
    // Installed before the sampler thread exists, because the default action of SIGPROF ends the
    // process. SA_RESTART lets restartable system calls continue after a sample.
    vorn_install_signal_handler(SIGPROF, profiler_signal_handler, SA_RESTART);
    vorn_counters_register("Sampling signals sent", COUNTER_PROFILER_INT, &sampler.sent);
    vorn_counters_register("Sampling signals received", COUNTER_PROFILER_INT, &sampler.received);
    vorn_counters_register("Sampling signals accepted", COUNTER_PROFILER_INT, &sampler.accepted);
    vorn_counters_register("Shutdown signals received", COUNTER_PROFILER_INT, &sampler.shutdown);
    vorn_os_event_init(&sampler.exited, false);
    int32_t expected = 0;
    // Only the call that moves running from 0 to 1 goes on to create a thread.
    if (!__atomic_compare_exchange_n(&sampler.running, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return;
    VornError error;
    error_init(&error);
    VornThreadInternal *thread = vorn_thread_create_internal(sampling_thread_func, nullptr,
                                                             VORN_THREAD_CREATE_FLAGS_NONE, &error);
    g_assertf(is_ok(&error), "%s", vorn_error_get_message(&error));
    sampler.thread = static_cast<VornNativeThreadId>(thread->tid);
}

// Each field is read separately, so counts taken while sampling runs may belong to slightly
// different moments.
VornSamplerState vorn_stat_profiler_state(void)
{
    return {__atomic_load_n(&sampler.sent, __ATOMIC_RELAXED),
            __atomic_load_n(&sampler.received, __ATOMIC_RELAXED),
            __atomic_load_n(&sampler.accepted, __ATOMIC_RELAXED),
            __atomic_load_n(&sampler.shutdown, __ATOMIC_RELAXED),
            is_running(),
            __atomic_load_n(&sampler.exiting, __ATOMIC_ACQUIRE) == 1,
            sampler.restored,
            sampler.raised};
}

// The count includes the start, so it can reach 65; a smaller capacity cuts it off at the earliest
// entries.
int vorn_stat_profiler_deadlines(uint64_t *out, int capacity)
{
    int count = __atomic_load_n(&sampler.deadline_count, __ATOMIC_ACQUIRE);
    if (count > capacity)
        count = capacity;
    for (int i = 0; i < count; i++)
        out[i] = sampler.deadlines[i];
    return count;
}

bool vorn_stat_profiler_stop(uint32_t timeout_ms)
{
    // Cleared before the post, otherwise the woken sampler could find running still set and wait
    // again. A sampler asleep between samples notices only at its deadline, so at frequency 1 the
    // timeout may need to cover about a second.
    __atomic_store_n(&sampler.running, 0, __ATOMIC_RELEASE);
    vorn_profiler_sampling_thread_post();
    return vorn_os_event_wait_one(&sampler.exited, timeout_ms, false) == VORN_OS_EVENT_WAIT_RET_SUCCESS_0;
}
