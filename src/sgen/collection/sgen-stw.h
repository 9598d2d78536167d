// Stop-the-world: suspending every other thread that takes part in collections through the
// thread layer's suspend machine, letting threads caught in a critical location run on until
// they leave it, recording where each stopped thread's stack and registers are, and resuming
// them; pause statistics; the runtime's own world stops.
// Invariant: a moving collection never runs beside a live thread it did not stop. A thread is
// left out of a stop only when the platform reports it terminated; any other failure is fatal.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-client-thread.h"

extern int sgen_global_stop_count;
extern int64_t time_stop_world;
extern int64_t time_restart_world;
extern int64_t max_stw_pause_time;

void sgen_stop_world(int generation, bool serial_collection);
void sgen_restart_world(int generation, bool serial_collection);
bool sgen_is_world_stopped(void);
void sgen_check_whole_heap_stw(void);
int64_t vorn_time_since_last_stw(void);
void vorn_stop_world(uint32_t excluded_flags);
void vorn_restart_world(uint32_t excluded_flags);

// An address range [start, end).
struct VornAddressRange {
    uintptr_t start;
    uintptr_t end;
};
// Memory a stopped thread keeps outside its stack that the search must read too: thread_memory
// calls report once per area [start, start + size) of the stopped thread (read as 8-byte words),
// handing on search. It runs with the world stopped: it may neither allocate nor take a lock,
// and it may only follow links the thread keeps walkable at every instruction.
typedef void (*VornHeldWordsReport)(const void *start, size_t size, void *search);
typedef void (*VornThreadMemoryFunc)(VornThreadInfo *thread, VornHeldWordsReport report, void *search);
// Stops the world as vorn_stop_world does for excluded_flags, sets held[i] for every range i
// that a word of a stopped thread's registers or stack (from its stack pointer, red zone
// included, to the end of its stack), or of the areas thread_memory (when not null) reports for
// it, points into, and restarts the world. ranges are sorted by start and do not overlap. The
// calling thread, threads the stop leaves out (excluded flags, the collector's workers) and
// threads that were not running are not searched. A stopped thread whose stack pointer lies
// outside its recorded stack cannot be searched and holds every range. Nothing is allocated
// while the world is stopped, so no stopped thread's lock is needed.
void vorn_threads_find_held_ranges(uint32_t excluded_flags, const VornAddressRange *ranges, size_t count,
                                   bool *held, VornThreadMemoryFunc thread_memory);
void vorn_sgen_init_stw(void);

void sgen_client_stop_world(int generation, bool serial_collection);
void sgen_client_restart_world(int generation, bool serial_collection, int64_t *stw_time);
// Per-thread callbacks of a collection's stop and restart: the first records where the stopped
// thread's registers and scannable stack are, the second writes the restart to the protocol.
void sgen_client_stop_world_thread_stopped_callback(SgenClientThreadInfo *info);
void sgen_client_stop_world_thread_restarted_callback(SgenClientThreadInfo *info);

// Where the thread holding the GC lock entered the collector: its stack pointer at the call of
// sgen_gc_lock (the slot of the return address), the return address and the callee-saved
// registers it had then. A collection it runs scans its stack only from there up, so the
// collector's own frames (whose unwritten slots hold stale words) pin nothing; the registers
// stand for what its callers kept in them. Forgotten when the lock is released.
struct SgenCollectorEntry {
    uint64_t rbx, rbp, r12, r13, r14, r15, rsp, rip;
};
static_assert(sizeof(SgenCollectorEntry) == 64);
void sgen_gc_lock_at_entry(const uint64_t *entry);
void sgen_forget_collector_entry(void);
// Whether the thread is the one that stopped the world (its scan starts at its entry).
bool sgen_is_stopping_thread(SgenClientThreadInfo *info);

// The interruption mutex every stop holds: a try-lock first, else a wait in a GC-safe region.
void sgen_lock_interruption_mutex(void);
void sgen_unlock_interruption_mutex(void);

// Whether the platform reports the thread's native thread ended: it can run no more code.
bool sgen_thread_has_terminated(SgenClientThreadInfo *info);
// The thread layer could not suspend (what = "suspend") or briefly resume the thread: it is
// marked skipped when it has terminated, and the process ends with a message naming it when
// it is live, since a moving collection must never run beside a thread it did not stop.
void sgen_thread_could_not_stop(SgenClientThreadInfo *info, const char *what);
