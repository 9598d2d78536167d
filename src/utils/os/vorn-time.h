// Clocks: steady 100 ns and millisecond ticks that never go back (the timeouts of every wait),
// milliseconds since boot, wall-clock time in 100 ns units since 1601-01-01, and the system
// clock service of the sampling profiler. Each timebase is fetched once and published only
// when complete.
#pragma once

#include <cstdint>

#include "platform/mach-host.h"

typedef clock_serv_t VornClockId;

int64_t vorn_100ns_ticks(void);
int64_t vorn_msec_ticks(void);
int64_t vorn_msec_boottime(void);
int64_t vorn_100ns_datetime(void);

// Time spent in a stretch of work, added to a shared counter of 100 ns ticks: start returns the
// tick to pass to end, which adds the elapsed ticks atomically.
int64_t vorn_time_track_start(void);
void vorn_time_track_end(int64_t *counter, int64_t start);

// The host's system clock service; failures other than KERN_ABORTED (retried) are fatal.
void vorn_clock_init(VornClockId* clock);
uint64_t vorn_clock_get_time_ns(VornClockId clock);
void vorn_clock_cleanup(VornClockId clock);
