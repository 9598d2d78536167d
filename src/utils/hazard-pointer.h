// Hazard pointers: every thread owns three pointer slots in one global table indexed by its
// small id. A reader publishes a shared pointer in a slot and re-reads it after a full fence;
// a reclaimer frees an unlinked block only when no slot of any thread names it, and otherwise
// defers the free to a lock-free queue that the finalizer thread and detaching threads drain.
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
void vorn_thread_hazardous_queue_free(void* pointer, VornHazardousFreeFunc free_func);
void vorn_hazard_pointer_install_free_queue_size_callback(VornHazardFreeQueueSizeCallback callback);
void vorn_thread_hazardous_try_free_all(void);
void vorn_thread_hazardous_try_free_some(void);

// Whether any slot of any record holds the pointer (the reclaimers' scan).
bool vorn_hazard_pointer_is_hazardous(void* pointer);
// The number of deferred frees now queued.
uint32_t vorn_hazard_pointer_delayed_free_count(void);
