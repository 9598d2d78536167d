// Collection requests: the GC lock, the choice of what to collect when an allocator finds no
// room, the collection sequence around a stop-the-world, explicit collections, collection
// counts and pause information, the managed memory-pressure heuristic and the generic write
// barriers. The nursery and major collection bodies are declared here and defined with the
// nursery and major collections.
// Invariant: every collection runs under the GC lock, which is taken before the stop locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"

struct SgenRememberedSet;

struct VornGCStats {
    int32_t minor_gc_count;
    int32_t major_gc_count;
    int64_t minor_gc_time;
    int64_t major_gc_time;
    int64_t major_gc_time_concurrent;
};
extern VornGCStats vorn_gc_stats;
// The longest pause of a collection request so far, in ticks; it never decreases.
extern uint64_t time_max;

extern int sgen_current_collection_generation;
extern bool sgen_concurrent_collection_in_progress;
// The remembered-set operations in use (card table).
extern SgenRememberedSet remset;
struct SgenMajorCollector;
struct SgenMinorCollector;
// The addresses of the statically allocated operation tables.
SgenRememberedSet *sgen_get_remset(void);
SgenMajorCollector *sgen_get_major_collector(void);
SgenMinorCollector *sgen_get_minor_collector(void);

constexpr uint64_t SGEN_MEMORY_PRESSURE_MIN_BUDGET = 4 * 1024 * 1024;
constexpr uint64_t SGEN_MEMORY_PRESSURE_MAX_BUDGET = 40 * 1024 * 1024;
constexpr int SGEN_MEMORY_PRESSURE_SLOTS = 4;

// The nursery collection; true when it left pinned objects behind.
bool collect_nursery(const char *reason, bool is_overflow);
// A serial major collection; true when objects were pinned because allocations failed.
bool major_do_collection(const char *reason, bool is_overflow, bool forced);

// Liveness in the collection in progress: pinned, forwarded, or marked in the old generation.
bool sgen_gc_is_object_ready_for_finalization(GCObject *obj);
// As the negation of the above, but false for every old object in a nursery collection.
bool sgen_object_is_live(GCObject *obj);

void sgen_gc_collect(int generation);
int sgen_gc_collection_count(int generation);
size_t sgen_gc_get_used_size(void);
void sgen_gc_get_gctimeinfo(uint64_t *time_last, uint64_t *time_since_last, uint64_t *time_max);
void sgen_add_memory_pressure(uint64_t bytes);
void sgen_remove_memory_pressure(uint64_t bytes);
void sgen_init_gc_lock(void);
// Takes the GC mutex (a try-lock first, else a wait in a GC-safe region); sgen_gc_lock is this
// after recording where the caller entered the collector.
void sgen_gc_take_lock(void);
void sgen_memory_pressure_reset(void);

void vorn_gc_wbarrier_generic_store_internal(void volatile *ptr, GCObject *value);
void vorn_gc_wbarrier_generic_nostore_internal(void *ptr);
