// The large object space: objects above 8000 bytes never move and are marked by a bit in their
// own 16-byte header. Objects up to LOS_SECTION_OBJECT_LIMIT are carved from 1 MiB sections
// in 4 KiB chunks, with free runs listed by chunk count; larger ones get their own pages.
// Invariant: a section's free-chunk map and its free runs describe the same chunks, except
// that runs freed separately stay unmerged until the next sweep rebuilds the lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-array-list.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-gray.h"

constexpr size_t LOS_SECTION_SIZE = 1024 * 1024;
constexpr size_t LOS_CHUNK_BITS = 12;
constexpr size_t LOS_CHUNK_SIZE = (size_t)1 << LOS_CHUNK_BITS;
constexpr size_t LOS_SECTION_NUM_CHUNKS = LOS_SECTION_SIZE / LOS_CHUNK_SIZE - 1;
constexpr size_t LOS_NUM_FAST_SIZES = 32;

struct LOSObject {
    volatile mword size_word;
    uint8_t *volatile mod_union;
    alignas(8) GCObject data[];
};
static_assert(sizeof(LOSObject) == 16);
static_assert(offsetof(LOSObject, data) == 16);

constexpr size_t LOS_SECTION_OBJECT_LIMIT = LOS_SECTION_SIZE - LOS_CHUNK_SIZE - sizeof(LOSObject);
static_assert(LOS_SECTION_OBJECT_LIMIT == 1044464);

struct LOSSectionHeader {
    LOSSectionHeader *next;
    size_t num_free_chunks;
    uint8_t *free_chunk_map;
};

struct LOSFreeRun {
    LOSFreeRun *next_run;
    size_t run_bytes;
};

extern SgenArrayList sgen_los_object_array_list;
extern size_t sgen_los_memory_usage;
extern size_t sgen_los_memory_usage_total;
extern int los_num_objects;
extern int los_num_sections;
extern LOSSectionHeader *los_sections;

inline LOSObject *sgen_los_header_for_object(GCObject *obj) { return (LOSObject *)((char *)obj - sizeof(LOSObject)); }
inline size_t sgen_los_object_size(LOSObject *obj) { return obj->size_word & ~(mword)1; }

GCObject *sgen_los_alloc_large_inner(GCVTable *vtable, size_t size);
void sgen_los_free_object(LOSObject *obj);
void sgen_los_sweep(void);
bool sgen_los_object_is_pinned(GCObject *obj);
void sgen_los_pin_object(GCObject *obj);
bool sgen_los_pin_object_par(GCObject *obj);
void sgen_los_pin_objects(SgenGrayQueue *gray_queue, bool finish_concurrent_mode);
void sgen_los_scan_card_table(int mode, ScanCopyContext ctx, int job_index, int job_split_count);
void sgen_los_update_cardtable_mod_union(void);
void sgen_los_mark_mod_union_card(GCObject *mono_obj, void **ptr);
void sgen_los_iterate_live_block_ranges(SgenBlockRangeCallback callback);
void sgen_los_iterate_live_block_range_jobs(SgenBlockRangeCallback callback, int job_index, int job_split_count);
void sgen_los_iterate_objects(IterateObjectCallbackFunc cb, void *user_data);
bool sgen_ptr_is_in_los(char *ptr, char **start);
bool sgen_los_is_valid_object(char *object);
bool vorn_sgen_los_describe_pointer(char *ptr);
// The free runs of k chunks (k = 1..31), or of 32 chunks or more for list 0.
LOSFreeRun *sgen_los_free_list(size_t index);

// Card-scan modes shared with the major heap.
enum CardTableScanMode : int {
    CARDTABLE_SCAN_GLOBAL = 0,
    CARDTABLE_SCAN_MOD_UNION = 1,
    CARDTABLE_SCAN_MOD_UNION_PRECLEAN = CARDTABLE_SCAN_MOD_UNION | 2,
};
