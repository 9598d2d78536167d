// The statistical sampling profiler: when the profiler that owns sampling sets a mode other than
// "none", the internal thread "Profiler Sampler" sends SIGPROF to every registered thread (except
// those flagged as not sampled) once per period, and each handler reports the interrupted
// instruction and its context as a sample hit.
//
// The sampler sleeps to absolute deadlines start + k * (10^9 / frequency) ns on the monotonic
// clock, so the time spent signalling never shifts later periods. The handler takes no lock and
// allocates nothing; the sampler and the handlers share only atomically updated counters.
#pragma once

#include <signal.h>

#include <cstdint>

void vorn_runtime_setup_stat_profiler(void);
void profiler_signal_handler(int signo, siginfo_t *info, void *context);

// The sampler's counters and state, for tests and diagnostics.
struct VornSamplerState {
    int32_t signals_sent, signals_received, signals_accepted, shutdown_signals;
    bool running, exited;
    bool scheduling_restored;  // the old policy and parameters are back after the loop left
    bool raised_priority;      // FIFO at its maximum priority was granted
};
VornSamplerState vorn_stat_profiler_state(void);
// The start and the first deadlines (absolute ns) of the current sampling run: out[0] is the
// start, out[k] the k-th deadline; answers how many were written (at most capacity).
int vorn_stat_profiler_deadlines(uint64_t *out, int capacity);
// Clears the running flag, wakes the sampler and waits up to timeout_ms for it to leave; true
// when it left.
bool vorn_stat_profiler_stop(uint32_t timeout_ms);
