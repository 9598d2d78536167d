// Counting semaphores with the calling convention of the Mach semaphore calls, built on Linux
// futexes. A semaphore is a 32-bit name; 0 is never a valid one.
// A wait interrupted by a signal handler (one installed without SA_RESTART) answers
// KERN_ABORTED, as a Mach wait does when the thread is aborted; callers that are not
// alertable simply wait again. Timed waits measure their deadline on CLOCK_MONOTONIC, so a
// wake-up that finds no count left waits only for the time that remains.
#pragma once

#include "platform/mach-host.h"

typedef mach_port_t semaphore_t;

constexpr int SYNC_POLICY_FIFO = 0;
constexpr kern_return_t KERN_TERMINATED = 37;

extern "C" {
// Creates a semaphore of the task with an initial count (not negative).
kern_return_t semaphore_create(task_t task, semaphore_t* out_semaphore, int policy, int value);
// Releases the name; threads still waiting on it answer KERN_TERMINATED.
kern_return_t semaphore_destroy(task_t task, semaphore_t semaphore);
kern_return_t semaphore_signal(semaphore_t semaphore);
kern_return_t semaphore_wait(semaphore_t semaphore);
// Waits at most the relative time `wait_time`; KERN_OPERATION_TIMED_OUT when it ran out.
kern_return_t semaphore_timedwait(semaphore_t semaphore, mach_timespec_t wait_time);
}
