// What every part of the collector shares: the object header as the collector sees it, the
// tag bits of the vtable word, alignment and size limits, and the services of the collection
// driver (GC lock, collection requests, debug output, option warnings) that the heap spaces
// call. The driver's functions are defined by the collection code; until it exists, tests
// provide them.
// Invariant: vtables are 8-byte aligned, so the low three bits of an object's first word are
// free for the forwarded, pinned and cemented tags, which exist only during a collection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sgen/core/sgen-object-layout.h"

typedef uintptr_t mword;
typedef VornObject GCObject;
typedef VornVtable GCVTable;

constexpr size_t SGEN_MAX_SMALL_OBJ_SIZE = 8000;
constexpr size_t SGEN_ALLOC_ALIGN = 8;
constexpr int SGEN_ALLOC_ALIGN_BITS = 3;
constexpr size_t SGEN_CLIENT_OBJECT_HEADER_SIZE = sizeof(VornObject);

constexpr int GENERATION_NURSERY = 0;
constexpr int GENERATION_OLD = 1;
constexpr int GENERATION_MAX = 2;

constexpr mword SGEN_FORWARDED_BIT = 1;
constexpr mword SGEN_PINNED_BIT = 2;
constexpr mword SGEN_CEMENTED_BIT = 4;
constexpr mword SGEN_VTABLE_BITS_MASK = 7;

constexpr size_t sgen_align_up(size_t size) { return (size + SGEN_ALLOC_ALIGN - 1) & ~(SGEN_ALLOC_ALIGN - 1); }

inline mword sgen_vtable_word(const GCObject *obj) { return *(const volatile mword *)obj; }
inline GCVTable *SGEN_LOAD_VTABLE(const GCObject *obj)
{
    return (GCVTable *)(sgen_vtable_word(obj) & ~SGEN_VTABLE_BITS_MASK);
}
// The new address of a forwarded object, or null.
inline GCObject *SGEN_OBJECT_IS_FORWARDED(const GCObject *obj)
{
    mword word = sgen_vtable_word(obj);
    return (word & SGEN_FORWARDED_BIT) ? (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK) : nullptr;
}
inline bool SGEN_OBJECT_IS_PINNED(const GCObject *obj) { return sgen_vtable_word(obj) & SGEN_PINNED_BIT; }
inline bool SGEN_OBJECT_IS_CEMENTED(const GCObject *obj) { return sgen_vtable_word(obj) & SGEN_CEMENTED_BIT; }
inline void SGEN_FORWARD_OBJECT(GCObject *obj, GCObject *copy) { *(mword *)obj = (mword)copy | SGEN_FORWARDED_BIT; }
inline void SGEN_PIN_OBJECT(GCObject *obj) { *(mword *)obj |= SGEN_PINNED_BIT; }
inline void SGEN_CEMENT_OBJECT(GCObject *obj) { *(mword *)obj |= SGEN_CEMENTED_BIT; }
inline void SGEN_UNPIN_OBJECT(GCObject *obj) { *(mword *)obj &= ~(SGEN_PINNED_BIT | SGEN_CEMENTED_BIT); }

// Services of the collection driver (GC lock, requests, state), defined with the collection code.
void sgen_gc_lock(void);
void sgen_gc_unlock(void);
void sgen_ensure_free_space(size_t size, int generation);
void sgen_perform_collection(size_t requested_size, int generation_to_collect, const char *reason,
                             bool forced_serial, bool stw);
int sgen_get_current_collection_generation(void);
// The stop-the-world layer's flag: set while all mutators are stopped.
extern uint8_t world_is_stopped;
bool sgen_get_concurrent_collection_in_progress(void);
void sgen_update_heap_boundaries(mword low, mword high);
// The pin-queue index range [first, last) of the entries that point into [start, end);
// whether it is not empty.
bool sgen_find_optimized_pin_queue_area(void *start, void *end, size_t *first_out, size_t *last_out);
// Address of the pin queue's entry at an index (the count itself is allowed: the end).
void **sgen_pinning_get_entry(size_t index);
// Whether nursery objects carry an 8-byte canary after them.
bool sgen_nursery_canaries_enabled(void);
constexpr size_t CANARY_SIZE = 8;
// Timestamp in 100 ns ticks since collector start.
int64_t sgen_timestamp(void);
// Promotion total of the nursery collector.
extern uint64_t sgen_total_promoted_size;

// Debug output and option warnings of the option layer.
extern FILE *sgen_gc_debug_file;
extern int sgen_gc_debug_level;
void sgen_env_var_error(const char *env_var, const char *fallback, const char *description_format, ...)
    __attribute__((format(printf, 3, 4)));
