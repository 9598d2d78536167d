// The mark-and-sweep major heap: blocks aligned to their size (at least 16 KiB), each cut into
// equal slots of one size class behind a header with one mark bit per 8 bytes; free-block lists
// per block type and size class; the empty-block stack; and the major collector record through
// which the collection driver reaches every major-heap operation.
// Invariants: the block of an object is its address with the low bits cleared; a slot holds an
// object exactly when its first word is non-zero and points outside its block; a block is
// published in allocated_blocks only after it is fully set up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sgen/core/sgen-array-list.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-gray.h"

constexpr size_t MS_BLOCK_SIZE_MIN = 16384;
constexpr size_t MS_BLOCK_HEADER_FIXED_SIZE = 40;
constexpr int MS_NUM_BLOCK_TYPES = 4;

enum MarkSweepBlockState : int32_t {
    BLOCK_STATE_SWEPT = 0,
    BLOCK_STATE_MARKING = 1,
    BLOCK_STATE_CHECKING = 2,
    BLOCK_STATE_NEED_SWEEPING = 3,
    BLOCK_STATE_SWEEPING = 4,
};

struct MarkSweepBlock {
    uint16_t slot_size;
    uint16_t size_class;
    volatile int32_t state;
    int16_t live_slots;
    uint8_t pinned_block : 1;
    uint8_t holds_refs : 1;
    uint8_t has_pinned : 1;
    uint8_t to_space : 1;
    void **volatile free_slots;
    MarkSweepBlock *volatile next_free_block;
    uint8_t *volatile mod_union;
    uint32_t mark_bits[];
};
static_assert(offsetof(MarkSweepBlock, state) == 4);
static_assert(offsetof(MarkSweepBlock, live_slots) == 8);
static_assert(offsetof(MarkSweepBlock, free_slots) == 16);
static_assert(offsetof(MarkSweepBlock, next_free_block) == 24);
static_assert(offsetof(MarkSweepBlock, mod_union) == 32);
static_assert(offsetof(MarkSweepBlock, mark_bits) == MS_BLOCK_HEADER_FIXED_SIZE);

// Block geometry for a block size: mark words, header bytes and usable bytes.
constexpr size_t ms_block_size_for_page_size(size_t page_size) { return page_size > MS_BLOCK_SIZE_MIN ? page_size : MS_BLOCK_SIZE_MIN; }
constexpr size_t ms_mark_words_for_block_size(size_t block_size) { return (block_size / 8 + 31) / 32; }
constexpr size_t ms_header_size_for_block_size(size_t block_size)
{
    return (MS_BLOCK_HEADER_FIXED_SIZE + 4 * ms_mark_words_for_block_size(block_size) + 15) & ~(size_t)15;
}
// The slot sizes of a block's usable size into out (capacity max_sizes); returns their count.
int ms_calculate_block_obj_sizes(size_t block_free, int *out, int max_sizes);

enum MajorIterateFlags : int {
    ITERATE_OBJECTS_SWEEP = 1,
    ITERATE_OBJECTS_NON_PINNED = 2,
    ITERATE_OBJECTS_PINNED = 4,
};

struct SgenWorkerData;
struct SgenThreadPoolJob;

struct SgenMajorCollector {
    size_t block_bytes;
    int32_t is_concurrent;
    int32_t is_parallel;
    int32_t uses_card_table;
    int32_t sweeps_lazily;
    void *(*alloc_heap)(size_t nursery_size, size_t nursery_align);
    bool (*is_object_live)(GCObject *obj);
    GCObject *(*alloc_small_pinned_obj)(GCVTable *vtable, size_t size, bool has_references);
    GCObject *(*alloc_degraded)(GCVTable *vtable, size_t size);
    SgenObjectOperations major_ops_serial;
    SgenObjectOperations major_ops_concurrent_start;
    SgenObjectOperations major_ops_concurrent_finish;
    SgenObjectOperations major_ops_conc_par_start;
    SgenObjectOperations major_ops_conc_par_finish;
    GCObject *(*alloc_object)(GCVTable *vtable, size_t size, bool has_references);
    GCObject *(*alloc_object_par)(GCVTable *vtable, size_t size, bool has_references);
    void (*iterate_objects)(int flags, IterateObjectCallbackFunc callback, void *data);
    void (*pin_objects)(SgenGrayQueue *queue);
    void (*pin_major_object)(GCObject *obj, SgenGrayQueue *queue);
    void (*scan_card_table)(int mode, ScanCopyContext ctx, int job_index, int job_split_count, int block_count);
    void (*iterate_block_ranges)(SgenBlockRangeCallback callback);
    void (*iterate_block_ranges_in_parallel)(SgenBlockRangeCallback callback, int job_index, int job_split_count,
                                             int block_count);
    void (*update_cardtable_mod_union)(void);
    void (*init_to_space)(void);
    void (*sweep)(void);
    bool (*have_swept)(void);
    void (*finish_sweep_checking)(void);
    void (*free_swept_blocks)(size_t section_reserve);
    void (*check_scan_starts)(void);
    void (*dump_heap)(FILE *heap_dump_file);
    int64_t (*get_used_size)(void);
    void (*start_nursery_collection)(void);
    void (*finish_nursery_collection)(void);
    void (*start_major_collection)(void);
    void (*finish_major_collection)(int64_t *bytes_swept);
    bool (*ptr_is_in_non_pinned_space)(char *ptr, char **start);
    bool (*ptr_is_from_pinned_alloc)(char *ptr);
    void (*report_pinned_memory_usage)(void);
    size_t (*get_num_major_sections)(void);
    size_t (*get_num_empty_blocks)(void);
    size_t (*get_bytes_survived_last_sweep)(void);
    bool (*handle_gc_param)(const char *opt);
    void (*print_gc_param_usage)(void);
    void (*post_param_init)(SgenMajorCollector *collector);
    bool (*is_valid_object)(char *ptr);
    GCVTable *(*describe_pointer)(char *pointer);
    uint8_t *(*get_cardtable_mod_union_for_reference)(char *object);
    long long (*get_and_reset_num_major_objects_marked)(void);
    void (*count_cards)(long long *num_total_cards, long long *num_marked_cards);
    void (*init_block_free_lists)(void **list_p);
};

extern SgenMajorCollector sgen_major_collector;
extern uint64_t sgen_total_allocated_major;

// Heap state shared with sweeping, marking and block inspection.
extern size_t ms_block_size;
extern size_t ms_block_header_size;
extern size_t ms_block_free;
extern int num_block_obj_sizes;
extern int *block_obj_sizes;
extern int32_t *evacuate_block_obj_sizes;
extern SgenArrayList allocated_blocks;
extern MarkSweepBlock *volatile *free_block_lists[MS_NUM_BLOCK_TYPES];
extern void *volatile empty_blocks;
extern volatile size_t num_empty_blocks;
extern volatile size_t num_major_sections;
extern float evacuation_threshold;
extern bool lazy_sweep;
extern bool concurrent_sweep;
extern int sweep_pool_context;

constexpr uintptr_t MS_BLOCK_FLAG_REFS = 1;
constexpr uintptr_t MS_BLOCK_FLAG_CHECKING = 2;
constexpr uintptr_t MS_BLOCK_FLAGS_MASK = 3;

inline MarkSweepBlock *MS_BLOCK_FOR_OBJ(const void *obj) { return (MarkSweepBlock *)((uintptr_t)obj & ~(ms_block_size - 1)); }
inline char *MS_BLOCK_FOR_BLOCK_INFO(MarkSweepBlock *block) { return (char *)block; }
inline char *MS_BLOCK_FIRST_SLOT(MarkSweepBlock *block) { return (char *)block + ms_block_header_size; }
inline int MS_BLOCK_FREE_BLOCK_TYPE(bool pinned, bool has_references) { return (pinned ? 1 : 0) + (has_references ? 2 : 0); }
inline void MS_CALC_MARK_BIT(size_t *word, int *bit, const void *obj)
{
    size_t offset = (size_t)((const char *)obj - (const char *)MS_BLOCK_FOR_OBJ(obj));
    *word = offset >> 8;
    *bit = (int)((offset & 255) >> 3);
}
inline bool MS_MARK_BIT(MarkSweepBlock *block, size_t word, int bit) { return (block->mark_bits[word] >> bit) & 1; }
inline void MS_SET_MARK_BIT(MarkSweepBlock *block, size_t word, int bit) { block->mark_bits[word] |= 1u << bit; }
// The mark of markers that run at the same time: true only for the one caller whose
// compare-and-swap set the bit; no atomic operation when the bit is already set.
inline bool MS_SET_MARK_BIT_PAR(MarkSweepBlock *block, size_t word, int bit)
{
    uint32_t *mark_word = &block->mark_bits[word];
    uint32_t old = __atomic_load_n(mark_word, __ATOMIC_RELAXED);
    for (;;) {
        if (old & (1u << bit))
            return false;
        if (__atomic_compare_exchange_n(mark_word, &old, old | (1u << bit), true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
            return true;
    }
}
// Marks a block object; true when this call set its bit (Par: marks by compare-and-swap).
template <bool Par> inline bool ms_mark_object(GCObject *obj)
{
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    size_t word;
    int bit;
    MS_CALC_MARK_BIT(&word, &bit, obj);
    if (Par)
        return MS_SET_MARK_BIT_PAR(block, word, bit);
    if (MS_MARK_BIT(block, word, bit))
        return false;
    MS_SET_MARK_BIT(block, word, bit);
    return true;
}
// The push condition of a marked block object: references, or a collectible class whose loader
// allocator the scan must visit.
inline bool ms_object_needs_scan(GCObject *obj, SgenDescriptor desc)
{
    return SGEN_DESC_HAS_REFERENCES(desc) || SGEN_LOAD_VTABLE(obj)->loader_alloc;
}
// The allocated-slot test: a non-zero first word that points outside the block.
inline bool MS_OBJ_ALLOCATED(const void *obj, MarkSweepBlock *block)
{
    uintptr_t word = *(const uintptr_t *)obj;
    return word && (word < (uintptr_t)block || word >= (uintptr_t)block + ms_block_size);
}
inline int MS_BLOCK_OBJ_COUNT(MarkSweepBlock *block) { return (int)(ms_block_free / block->slot_size); }

void sgen_marksweep_init(SgenMajorCollector *collector);
// The concurrent collector (one marking worker) and the one with parallel marking (one worker
// per CPU, parallel only with a CPU limit of at least 2).
void sgen_marksweep_conc_init(SgenMajorCollector *collector);
void sgen_marksweep_conc_par_init(SgenMajorCollector *collector);
// The serial collector for a given page size (the block geometry's only input).
void sgen_marksweep_init_with_page_size(SgenMajorCollector *collector, size_t page_size);
void sgen_marksweep_init_internal(SgenMajorCollector *collector, bool is_concurrent, bool is_parallel,
                                  size_t page_size);
int ms_find_block_obj_size_index(size_t size);
int MS_BLOCK_OBJ_SIZE_INDEX(size_t size);
void sgen_init_block_free_lists(void **list_p);

GCObject *major_alloc_object(GCVTable *vtable, size_t size, bool has_references);
// Worker threads of a parallel collection only.
GCObject *major_alloc_object_par(GCVTable *vtable, size_t size, bool has_references);
// Adds what the calling worker allocated since its last flush to sgen_total_allocated_major.
void major_flush_worker_tally(void);
GCObject *major_alloc_small_pinned_obj(GCVTable *vtable, size_t size, bool has_references);
GCObject *major_alloc_degraded(GCVTable *vtable, size_t size);
bool major_is_object_live(GCObject *obj);
bool major_handle_gc_param(const char *opt);
void major_print_gc_param_usage(void);
// Per size class: slots available and used and blocks counted by the last sweep's checks.
extern uint64_t *sweep_slots_available;
extern uint64_t *sweep_slots_used;
extern uint64_t *sweep_num_blocks;
// "# major blocks allocated" (from the operating system) and "# major blocks lazy swept".
extern uint64_t stat_major_blocks_alloced;
extern uint64_t stat_major_blocks_lazy_swept;
extern uint64_t stat_major_blocks_freed;
extern uint64_t stat_major_blocks_freed_ideal;
extern uint64_t stat_major_blocks_freed_less_ideal;
extern uint64_t stat_major_blocks_freed_individual;
// Pushes a block on a free-block list head by compare-and-swap.
void ms_push_free_block(MarkSweepBlock *volatile *free_blocks, int size_index, MarkSweepBlock *block);
// Gives an empty block back to the empty-block stack.
void ms_free_block(MarkSweepBlock *block);

// Sweep services of the sweeping code.
extern volatile int32_t sweep_state;
extern SgenThreadPoolJob *volatile sweep_blocks_job;
extern bool compact_blocks;
bool sweep_block(MarkSweepBlock *block);
