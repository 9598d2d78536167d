// Hazard pointers: every thread owns three pointer slots in one global table indexed by its
// small id. A reader publishes a shared pointer in a slot and re-reads it after a full fence;
// a reclaimer frees an unlinked block only when no slot of any thread names it, and otherwise
// defers the free to a lock-free queue that the finalizer thread and detaching threads drain.
// Light reads replace the reader's fence with a compiler barrier while the process barrier is
// on (the system's expedited membarrier, registered at initialisation): every scan that may see
// a lightly read block first makes every running thread of the process execute a full barrier,
// so either the reader's re-read sees the unlink or the scan sees the published slot. A block a
// light reader can reach must therefore be freed only through the barriered try-free or the
// delayed queue, whose drains always issue the barrier.
// Small ids 0 to 63 are taken at initialisation; their records hold the slots that signal
// handlers move aside. The table is reserved once at its full size and committed a page at a
// time, so its address never changes and scanners index it without a lock.
#pragma once

#include <cstdint>

constexpr int HAZARD_POINTER_COUNT = 3;
constexpr int HAZARD_TABLE_MAX_SIZE = 16384;
constexpr int HAZARD_TABLE_OVERFLOW = 64;

struct VornThreadHazardPointers {
    void* hazard_pointers[HAZARD_POINTER_COUNT];
};

typedef void (*VornHazardousFreeFunc)(void* pointer);
typedef void (*VornHazardFreeQueueSizeCallback)(uint32_t size);

void vorn_thread_smr_init(void);

int vorn_thread_small_id_alloc(void);
void vorn_thread_small_id_free(int id);

// The calling thread's record; a thread without a small id gets the shared emergency record
// (with a warning).
VornThreadHazardPointers* vorn_hazard_pointer_get(void);
// Reads *pp and publishes the value in the slot until a re-read confirms it. A null record
// gives a plain read.
void* vorn_get_hazardous_pointer(void* volatile* pp, VornThreadHazardPointers* hp, int hazard_index);

// Whether light reads skip the fence now. Written only by initialisation and by
// vorn_hazard_pointer_set_process_barrier.
extern bool vorn_hazard_light_reads;

// As vorn_get_hazardous_pointer, for blocks freed only through
// vorn_thread_hazardous_try_free_barriered or the delayed queue. hazard_index is a constant
// below HAZARD_POINTER_COUNT.
static inline void* vorn_get_hazardous_pointer_light(void* volatile* pp, VornThreadHazardPointers* hp, int hazard_index)
{
    if (!hp || !__atomic_load_n(&vorn_hazard_light_reads, __ATOMIC_RELAXED))
        return vorn_get_hazardous_pointer(pp, hp, hazard_index);
    void* p = __atomic_load_n(pp, __ATOMIC_ACQUIRE);
    for (;;) {
        __atomic_store_n(&hp->hazard_pointers[hazard_index], p, __ATOMIC_RELAXED);
        // The store stays before the re-read in program order; the scanner's process barrier
        // orders it in memory.
        __atomic_signal_fence(__ATOMIC_SEQ_CST);
        void* again = __atomic_load_n(pp, __ATOMIC_ACQUIRE);
        if (again == p)
            return p;
        p = again;
    }
}

// Switches light reads to the fence (false) or back to the compiler barrier (true, when the
// system granted the process barrier). Safe at any time: once granted, every scan issues the
// process barrier whichever way reads go. Answers whether light reads skip the fence now.
bool vorn_hazard_pointer_set_process_barrier(bool enabled);

static inline void vorn_hazard_pointer_set(VornThreadHazardPointers* hp, int index, void* pointer)
{
    if (hp)
        __atomic_store_n(&hp->hazard_pointers[index], pointer, __ATOMIC_RELEASE);
}

static inline void vorn_hazard_pointer_clear(VornThreadHazardPointers* hp, int index)
{
    if (hp)
        __atomic_store_n(&hp->hazard_pointers[index], nullptr, __ATOMIC_RELEASE);
}

static inline void vorn_hazard_pointer_clear_all(VornThreadHazardPointers* hp)
{
    for (int i = 0; i < HAZARD_POINTER_COUNT; i++)
        vorn_hazard_pointer_clear(hp, i);
}

int vorn_hazard_pointer_save_for_signal_handler(void);
void vorn_hazard_pointer_restore_for_signal_handler(int small_id);

// True when freed now, false when deferred because some slot still names the pointer.
bool vorn_thread_hazardous_try_free(void* pointer, VornHazardousFreeFunc free_func);
// As vorn_thread_hazardous_try_free, after the process barrier: for blocks light readers reach.
bool vorn_thread_hazardous_try_free_barriered(void* pointer, VornHazardousFreeFunc free_func);
void vorn_thread_hazardous_queue_free(void* pointer, VornHazardousFreeFunc free_func);
void vorn_hazard_pointer_install_free_queue_size_callback(VornHazardFreeQueueSizeCallback callback);
void vorn_thread_hazardous_try_free_all(void);
void vorn_thread_hazardous_try_free_some(void);

// Whether any slot of any record holds the pointer (the reclaimers' scan, after the process
// barrier).
bool vorn_hazard_pointer_is_hazardous(void* pointer);
// The number of deferred frees now queued.
uint32_t vorn_hazard_pointer_delayed_free_count(void);
