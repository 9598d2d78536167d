// Mark-and-sweep blocks: size classes, taking blocks from the empty-block stack (filled 32 at
// a time from the operating system), free-block lists changed by compare-and-swap, slot
// allocation for promotion (serial, and parallel from per-worker free lists), pinned and degraded
// allocation, and the collector record in its three variants (serial, concurrent, concurrent with
// parallel marking).
// The sweep thread only ever pushes blocks on free-block lists, so pops under the GC lock do
// not suffer from reuse of a popped head.
#include "sgen/spaces/sgen-marksweep.h"

#include "sgen/collection/sgen-marksweep-conc.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/collection/sgen-marksweep-mark.h"
#include "sgen/collection/sgen-marksweep-sweep.h"

#include <cstdlib>
#include <cstring>
#include <pthread.h>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/core/sgen-thread-pool.h"
#include "sgen/core/sgen-workers.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/os/vorn-proclib.h"

// Hands out fixed-size slots from aligned blocks to the old generation and fills in the record
// through which the rest of the collector reaches this heap. An allocation maps its size to a
// class, picks the free-block list for that class and for its pinned and reference flags, and
// unlinks the first slot of the block at the head. An empty list makes ms_alloc_block reserve
// space, pop an empty block, thread its slots and publish it on the list and in allocated_blocks.
// Parallel workers move blocks from the shared lists to private ones, so their slot handling needs
// no locking. Initialisation must compute the size classes before the tables, since each table has
// one entry per class.
SgenMajorCollector sgen_major_collector;
uint64_t sgen_total_allocated_major;

size_t ms_block_size;
size_t ms_block_header_size;
// Bytes left for slots once the header is taken off ms_block_size; the size classes are fitted to
// this number.
size_t ms_block_free;
int num_block_obj_sizes;
int *block_obj_sizes;
int32_t *evacuate_block_obj_sizes;
// Entries are block addresses with MS_BLOCK_FLAG_REFS or-ed in for blocks that hold references, so
// the tag must be masked off before use. Entries can also be null until
// major_start_nursery_collection removes the gaps.
SgenArrayList allocated_blocks = SGEN_ARRAY_LIST_INIT(nullptr, sgen_array_list_default_is_slot_set,
                                                      sgen_array_list_default_cas_setter, INTERNAL_MEM_PIN_QUEUE);
// Indexed by block type, then by size class. Each entry heads a list linked through
// next_free_block, and a block on it is expected to have at least one free slot once it is swept.
MarkSweepBlock *volatile *free_block_lists[MS_NUM_BLOCK_TYPES];
// Stack of unused blocks, linked through the first word of each block.
void *volatile empty_blocks;
volatile size_t num_empty_blocks;
volatile size_t num_major_sections;
// Kept as a fraction, while the option that sets it takes a percentage: 70 becomes 0.7.
float evacuation_threshold = 0.666f;
bool lazy_sweep = true;
bool concurrent_sweep = true;
// Negative until post_param_init creates the context, and it stays so when concurrent sweep is
// turned off.
int sweep_pool_context = -1;

uint64_t *sweep_slots_available;
uint64_t *sweep_slots_used;
uint64_t *sweep_num_blocks;
// Entry i holds the class for a size of i * 8 bytes, covering sizes up to 248.
static int fast_block_obj_size_indexes[32];
static pthread_key_t worker_block_free_list_key;

uint64_t stat_major_blocks_alloced;
uint64_t stat_major_blocks_freed;
uint64_t stat_major_blocks_lazy_swept;
uint64_t stat_major_blocks_freed_ideal;
uint64_t stat_major_blocks_freed_less_ideal;
uint64_t stat_major_blocks_freed_individual;

constexpr int MS_NUM_FAST_BLOCK_OBJ_SIZE_INDEXES = 32;
constexpr int MS_BATCH_BLOCKS = 32;
// The cube root of two, so the target size doubles every three steps.
constexpr double MS_SIZE_CLASS_GROWTH = 1.2599210498948732;

// Returns the number of classes and stores at most max_sizes of them, so a first call with a null
// out gives the length for the table that a second call fills. Both calls must get the same
// block_free, or the counts differ. Sizes come out in ascending order, which
// ms_find_block_obj_size_index depends on.
int ms_calculate_block_obj_sizes(size_t block_free, int *out, int max_sizes)
{
    int count = 0;
    auto append = [&](int size) {
        if (count && out && count <= max_sizes && out[count - 1] == size)
            return;
        if (out && count < max_sizes)
            out[count] = size;
        ++count;
    };
    for (int size = 16; size <= 64; size += 8)
        append(size);
    int last = 64;
    // Each target is turned into the largest multiple of 8 that still gives as many slots per
    // block, so little of the block is wasted. With block_free at 16000, a target of 80.6 gives
    // 198 slots, and 16000 / 198 = 80 after rounding down. The loop ends when the largest small
    // size has been added.
    for (double target = 64; last != (int)SGEN_MAX_SMALL_OBJ_SIZE; target *= MS_SIZE_CLASS_GROWTH) {
        size_t slots = (size_t)(block_free / target);
        // A target larger than the block gives zero slots; using the maximum size then avoids a
        // division by zero and ends the loop.
        size_t size = slots ? (block_free / slots) & ~(size_t)7 : SGEN_MAX_SMALL_OBJ_SIZE;
        if (size > SGEN_MAX_SMALL_OBJ_SIZE)
            size = SGEN_MAX_SMALL_OBJ_SIZE;
        // Neighbouring targets can round to the same size, as the first one does when it yields 64
        // again, so repeats are dropped.
        if ((int)size != last) {
            if (out && count < max_sizes)
                out[count] = (int)size;
            ++count;
            last = (int)size;
        }
    }
    return count;
}

// Linear search for the first class that fits, which is the smallest because the table ascends. A
// size above the last class ends the process, so callers must have sent larger objects elsewhere.
int ms_find_block_obj_size_index(size_t size)
{
    for (int i = 0; i < num_block_obj_sizes; ++i) {
        if ((size_t)block_obj_sizes[i] >= size)
            return i;
    }
    g_error("no object of size %zud\n", size);
}

static inline int block_obj_size_index(size_t size)
{
    // Rounding up to a multiple of 8 loses nothing, since class sizes are multiples of 8
    // themselves. A size of 20 gives (20 + 7) >> 3 = 3, the entry for 24 bytes. Sizes from 249 up
    // would index past the table and take the search instead.
    if (size + 7 < 8 * MS_NUM_FAST_BLOCK_OBJ_SIZE_INDEXES)
        return fast_block_obj_size_indexes[(size + 7) >> 3];
    return ms_find_block_obj_size_index(size);
}

int MS_BLOCK_OBJ_SIZE_INDEX(size_t size) { return block_obj_size_index(size); }

static void init_size_classes(size_t page_size)
{
    ms_block_size = ms_block_size_for_page_size(page_size);
    ms_block_header_size = ms_header_size_for_block_size(ms_block_size);
    ms_block_free = ms_block_size - ms_block_header_size;
    num_block_obj_sizes = ms_calculate_block_obj_sizes(ms_block_free, nullptr, 0);
    block_obj_sizes = (int *)sgen_alloc_internal_dynamic(sizeof(int) * (size_t)num_block_obj_sizes,
                                                         INTERNAL_MEM_MS_TABLES, true);
    ms_calculate_block_obj_sizes(ms_block_free, block_obj_sizes, num_block_obj_sizes);
    // Must follow the filling of block_obj_sizes, because the entries are found by searching it.
    // Entry 0 maps size 0 to the first class.
    for (int i = 0; i < MS_NUM_FAST_BLOCK_OBJ_SIZE_INDEXES; ++i)
        fast_block_obj_size_indexes[i] = ms_find_block_obj_size_index((size_t)i * 8);
    // Compares both lookups for every size below 256, which covers the whole fast table and the
    // switch to the search at 249.
    for (size_t i = 0; i < 256; ++i)
        g_assertf(MS_BLOCK_OBJ_SIZE_INDEX(i) == ms_find_block_obj_size_index(i), "%s",
                  "MS_BLOCK_OBJ_SIZE_INDEX (i) == ms_find_block_obj_size_index (i)");
}

static void *alloc_table(size_t entry_size)
{
    return sgen_alloc_internal_dynamic(entry_size * (size_t)num_block_obj_sizes, INTERNAL_MEM_MS_TABLES, true);
}

// Relies on num_block_obj_sizes being set already, as alloc_table multiplies by it.
static void init_tables(void)
{
    evacuate_block_obj_sizes = (int32_t *)alloc_table(sizeof(int32_t));
    sweep_slots_available = (uint64_t *)alloc_table(sizeof(uint64_t));
    sweep_slots_used = (uint64_t *)alloc_table(sizeof(uint64_t));
    sweep_num_blocks = (uint64_t *)alloc_table(sizeof(uint64_t));
    for (int i = 0; i < MS_NUM_BLOCK_TYPES; ++i)
        free_block_lists[i] = (MarkSweepBlock * volatile *)alloc_table(sizeof(MarkSweepBlock *));
}

static void register_statistics(void)
{
    vorn_counters_register("# major blocks allocated", 0, &stat_major_blocks_alloced);
    vorn_counters_register("# major blocks freed", 0, &stat_major_blocks_freed);
    vorn_counters_register("# major blocks lazy swept", 0, &stat_major_blocks_lazy_swept);
    vorn_counters_register("# major blocks freed ideally", 0, &stat_major_blocks_freed_ideal);
    vorn_counters_register("# major blocks freed less ideally", 0, &stat_major_blocks_freed_less_ideal);
    vorn_counters_register("# major blocks freed individually", 0, &stat_major_blocks_freed_individual);
}

// Takes the expected value by copy, so a failed exchange does not refresh the caller's variable;
// retry loops must read the target again themselves.
template <typename T> static bool cas_ptr(T *volatile *target, T *expected, T *value)
{
    return __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Overwrites the first word of the block with the link, so the block must no longer be in use. The
// counter num_empty_blocks is left to the caller, which lets a batch be added with a single atomic
// operation.
static void push_empty_block(void *block)
{
    void *old;
    do {
        old = empty_blocks;
        *(void **)block = old;
    } while (!cas_ptr(&empty_blocks, old, block));
}

// Gets a batch of blocks from the operating system: 32, halving after every refusal; only a
// refusal of a single block is fatal.
static void ms_fill_empty_blocks(void)
{
    size_t count = MS_BATCH_BLOCKS;
    char *p;
    for (;;) {
        // Passing a null description lets a refusal come back as null so a smaller batch can be
        // tried; the description given for a single block makes that refusal fatal. The count goes
        // 32, 16, 8, 4, 2, 1 and so never reaches zero.
        p = (char *)sgen_alloc_os_memory_aligned(ms_block_size * count, ms_block_size,
                                                 SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE,
                                                 count == 1 ? "major heap section" : nullptr,
                                                 VORN_MEM_ACCOUNT_SGEN_MARKSWEEP);
        if (p)
            break;
        count >>= 1;
    }
    // The batch is aligned as a whole to the block size, so each block cut from it is aligned too.
    for (size_t i = 0; i < count; ++i)
        push_empty_block(p + i * ms_block_size);
    __atomic_add_fetch(&num_empty_blocks, count, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&stat_major_blocks_alloced, count, __ATOMIC_RELAXED);
}

// Pops the top of the stack and refills it when empty, so it never returns null. The loop starts
// over after a refill because another thread may take the new blocks first.
static void *ms_get_empty_block(void)
{
    for (;;) {
        void *block = empty_blocks;
        if (!block) {
            ms_fill_empty_blocks();
            continue;
        }
        void *next = *(void **)block;
        if (!cas_ptr(&empty_blocks, block, next))
            continue;
        __atomic_sub_fetch(&num_empty_blocks, 1, __ATOMIC_SEQ_CST);
        *(void **)block = nullptr;
        // The low bits must be zero because ms_alloc_block stores a flag in them when it records
        // the block.
        g_assert(!((mword)block & (ms_block_size - 1)));
        return block;
    }
}

// Threads a list through the first word of every slot, in address order: three 16-byte slots link
// 0 to 16 to 32 to null. The slot size must be set first, as the addresses depend on it.
static void link_free_slots(MarkSweepBlock *block)
{
    size_t slot_size = block->slot_size;
    char *first = MS_BLOCK_FIRST_SLOT(block);
    char *last = first + (size_t)(MS_BLOCK_OBJ_COUNT(block) - 1) * slot_size;
    for (char *p = first; p < last; p += slot_size)
        *(void **)p = p + slot_size;
    *(void **)last = nullptr;
    block->free_slots = (void **)first;
}

// The link is written before the exchange makes the block visible, so whoever sees the new head
// can follow it. It is rewritten after each failed attempt, since the head has changed.
void ms_push_free_block(MarkSweepBlock *volatile *free_blocks, int size_index, MarkSweepBlock *block)
{
    MarkSweepBlock *old;
    do {
        old = free_blocks[size_index];
        block->next_free_block = old;
    } while (!cas_ptr(&free_blocks[size_index], old, block));
}

// Out of line: the allocation fast path stays small; this runs once per block.
__attribute__((noinline)) static bool ms_alloc_block(int size_index, bool pinned, bool has_references)
{
    // The space is reserved before a block is taken, so a refusal leaves nothing to undo.
    if (!sgen_memgov_try_alloc_space(ms_block_size, SPACE_MAJOR))
        return false;
    MarkSweepBlock *block = (MarkSweepBlock *)ms_get_empty_block();
    block->slot_size = (uint16_t)block_obj_sizes[size_index];
    block->size_class = (uint16_t)size_index;
    block->pinned_block = pinned;
    block->has_pinned = pinned;
    block->holds_refs = has_references;
    // Blocks created while an old collection or a concurrent one is running start as marking
    // instead of swept. Both states let allocation proceed at once.
    block->to_space = sgen_get_current_collection_generation() == GENERATION_OLD ||
                      sgen_get_concurrent_collection_in_progress();
    block->state = block->to_space ? BLOCK_STATE_MARKING : BLOCK_STATE_SWEPT;
    block->mod_union = nullptr;
    sgen_update_heap_boundaries((mword)block, (mword)block + ms_block_size);
    // The header fields and the slot list must be complete before the push below, because another
    // worker can take the block as soon as it is on the list.
    link_free_slots(block);
    ms_push_free_block(free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(pinned, has_references)], size_index, block);
    void *tagged = (void *)((uintptr_t)block | (has_references ? MS_BLOCK_FLAG_REFS : 0));
    sgen_array_list_add(&allocated_blocks, tagged, 0, false);
    __atomic_add_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    return true;
}

// Waits until a block taken from a free list may hand out slots, sweeping it if needed.
__attribute__((noinline)) static void wait_until_block_usable(MarkSweepBlock *block)
{
    for (;;) {
        int32_t state = block->state;
        if (state > BLOCK_STATE_SWEEPING)
            g_error("Illegal block state");
        if (state == BLOCK_STATE_CHECKING)
            g_error("How did we get a block that's being checked from a free list?");
        if (state == BLOCK_STATE_NEED_SWEEPING) {
            // Counted only if this call reports success; either way the loop looks at the state
            // again.
            if (sweep_block(block))
                ++stat_major_blocks_lazy_swept;
            continue;
        }
        if (state == BLOCK_STATE_SWEEPING) {
            struct timespec pause = {0, 100 * 1000};
            nanosleep(&pause, nullptr);
            continue;
        }
        return;
    }
}

static inline void ensure_block_usable(MarkSweepBlock *block)
{
    int32_t state = block->state;
    if (__builtin_expect(state != BLOCK_STATE_SWEPT && state != BLOCK_STATE_MARKING, 0))
        wait_until_block_usable(block);
}

// The list must not be empty, and only one thread at a time may take slots from it, as free_slots
// is advanced with a plain store. A block leaves the list with its last slot: with slots A and B,
// the first call returns A and leaves B as the head, the second finds no successor, pops the block
// and returns B.
static void *unlink_slot_from_free_list_uncontested(MarkSweepBlock *volatile *free_blocks, int size_index)
{
    for (;;) {
        MarkSweepBlock *block = free_blocks[size_index];
        // Must come before free_slots is read, since the slot list of an unswept block is not
        // ready for use.
        ensure_block_usable(block);
        void **obj = block->free_slots;
        void *next = *obj;
        if (next) {
            block->free_slots = (void **)next;
            return obj;
        }
        // Another thread may have pushed a block in front, which makes the exchange fail. Nothing
        // has been taken at that point, so the loop simply starts again from the new head.
        if (!cas_ptr(&free_blocks[size_index], block, block->next_free_block))
            continue;
        block->free_slots = nullptr;
        block->next_free_block = nullptr;
        return obj;
    }
}

// Returns null when the list is empty and no space can be reserved for a block. Only the first
// word of the slot is written, where the vtable replaces the free-list link. The total grows by
// the slot size, not the requested one: a 20-byte request adds 24.
static GCObject *alloc_obj(GCVTable *vtable, size_t size, bool pinned, bool has_references)
{
    int size_index = block_obj_size_index(size);
    MarkSweepBlock *volatile *free_blocks = free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(pinned, has_references)];
    if (!free_blocks[size_index] && !ms_alloc_block(size_index, pinned, has_references))
        return nullptr;
    void **obj = (void **)unlink_slot_from_free_list_uncontested(free_blocks, size_index);
    *obj = vtable;
    // Serial allocation: under the GC lock or with the world stopped, so a plain add.
    sgen_total_allocated_major += (uint64_t)block_obj_sizes[size_index];
    return (GCObject *)obj;
}

GCObject *major_alloc_object(GCVTable *vtable, size_t size, bool has_references)
{
    return alloc_obj(vtable, size, false, has_references);
}

// Takes a block of the class off the global free list for a worker's own list; null when no
// block can be had. A block taken off the global list does not return to it before the workers
// are done and the sweep starts, so the pop cannot meet a reused head.
static MarkSweepBlock *take_block_for_worker(MarkSweepBlock *volatile *global, int size_index, bool has_references)
{
    for (;;) {
        MarkSweepBlock *block = global[size_index];
        if (!block) {
            // A new block goes onto the shared list and not straight to this worker, so another
            // worker may take it first; the loop then tries again.
            if (!ms_alloc_block(size_index, false, has_references))
                return nullptr;
            continue;
        }
        if (cas_ptr(&global[size_index], block, block->next_free_block)) {
            // Cuts the block off from the shared list, so that the worker's own list ends after
            // it.
            block->next_free_block = nullptr;
            return block;
        }
    }
}

// What this worker allocated and has not yet added to sgen_total_allocated_major (see
// WORKER_TALLY_FLUSH_BYTES); the bound limits what a running concurrent worker holds back.
static thread_local uint64_t worker_allocated_bytes;

// The tally is thread-local, so each worker has to call this itself; bytes not flushed are absent
// from the shared total.
void major_flush_worker_tally(void)
{
    if (!worker_allocated_bytes)
        return;
    __atomic_add_fetch(&sgen_total_allocated_major, worker_allocated_bytes, __ATOMIC_RELAXED);
    worker_allocated_bytes = 0;
}

// Allocation for a worker of a parallel collection, from free lists only that worker touches.
GCObject *major_alloc_object_par(GCVTable *vtable, size_t size, bool has_references)
{
    int size_index = block_obj_size_index(size);
    int type = MS_BLOCK_FREE_BLOCK_TYPE(false, has_references);
    MarkSweepBlock ***lists = (MarkSweepBlock ***)pthread_getspecific(worker_block_free_list_key);
    // Fails if sgen_init_block_free_lists has not set up the lists on this thread.
    g_assert(lists);
    MarkSweepBlock *volatile *own = lists[type];
    // The private list holds at most one block per type and class, as a new one is fetched only
    // when the entry is null. Taking the last slot sets the entry back to null, and the next
    // allocation fetches another block.
    if (!own[size_index]) {
        MarkSweepBlock *block = take_block_for_worker(free_block_lists[type], size_index, has_references);
        if (!block)
            return nullptr;
        own[size_index] = block;
    }
    void **obj = (void **)unlink_slot_from_free_list_uncontested(own, size_index);
    *obj = vtable;
    worker_allocated_bytes += (uint64_t)block_obj_sizes[size_index];
    if (worker_allocated_bytes >= WORKER_TALLY_FLUSH_BYTES)
        major_flush_worker_tally();
    return (GCObject *)obj;
}

GCObject *major_alloc_small_pinned_obj(GCVTable *vtable, size_t size, bool has_references)
{
    GCObject *res = alloc_obj(vtable, size, true, has_references);
    if (res)
        return res;
    // Runs one old collection to free space and retries once; the result can still be null, so
    // callers have to check it.
    sgen_perform_collection(0, GENERATION_OLD, "pinned alloc failure", true, true);
    return alloc_obj(vtable, size, true, has_references);
}

GCObject *major_alloc_degraded(GCVTable *vtable, size_t size)
{
    return alloc_obj(vtable, size, false, SGEN_DESC_HAS_REFERENCES(vtable->gc_descr));
}

// False does not mean dead for every object: nursery objects and those above the small size limit
// also give false, because they have no mark bit in a block.
bool major_is_object_live(GCObject *obj)
{
    if (sgen_ptr_in_nursery(obj))
        return false;
    // Must be ruled out before the mark bit is computed, since a larger object does not lie in a
    // block and the address arithmetic would reach unrelated memory.
    if (sgen_safe_object_get_size_aligned(obj) > SGEN_MAX_SMALL_OBJ_SIZE)
        return false;
    size_t word;
    int bit;
    MS_CALC_MARK_BIT(&word, &bit, obj);
    return MS_MARK_BIT(MS_BLOCK_FOR_OBJ(obj), word, bit);
}

// Gives the space back to the governor and keeps the memory on the empty stack for reuse. The
// block must already be off every free list, because wiping its header erases next_free_block and
// would cut the list there.
void ms_free_block(MarkSweepBlock *block)
{
    sgen_memgov_release_space(ms_block_size, SPACE_MAJOR);
    // Has to precede the memset, which erases the pointer to this table.
    if (block->mod_union)
        sgen_card_table_free_mod_union(block->mod_union, (char *)block, ms_block_size);
    memset(block, 0, ms_block_size);
    push_empty_block(block);
    __atomic_add_fetch(&num_empty_blocks, 1, __ATOMIC_SEQ_CST);
}

static void *major_alloc_heap(size_t nursery_size, size_t nursery_align)
{
    uint32_t flags = SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE;
    // An alignment of zero means the caller has no requirement, and the plain allocation is used.
    if (nursery_align)
        return sgen_alloc_os_memory_aligned(nursery_size, nursery_align, flags, "nursery", VORN_MEM_ACCOUNT_SGEN_NURSERY);
    return sgen_alloc_os_memory(nursery_size, flags, "nursery", VORN_MEM_ACCOUNT_SGEN_NURSERY);
}

// Removes null entries from allocated_blocks when that has been requested. Doing so moves entries
// to other indices, so it is put off while a sweep, a sweep job or a concurrent collection may be
// working through the array. The request flag stays set in that case and a later nursery
// collection tries again.
static void major_start_nursery_collection(void)
{
    int32_t state = sweep_state;
    bool sweeping = state == 2 || state == 3 || state == 4;
    if (!compact_blocks || sweeping || sweep_blocks_job || sgen_get_concurrent_collection_in_progress())
        return;
    sgen_array_list_remove_nulls(&allocated_blocks);
    compact_blocks = false;
}

static size_t get_num_major_sections(void) { return num_major_sections; }
static size_t get_num_empty_blocks(void) { return num_empty_blocks; }
static void major_do_nothing(void) {}
static void major_finish_major_collection(int64_t *) {}
static void major_report_pinned_memory_usage(void) { g_assert_not_reached(); }
static long long major_get_and_reset_num_major_objects_marked(void) { return 0; }

// "evacuation-threshold=" takes a decimal integer in 0..100: an optional sign, then digits
// and nothing else. Anything else, or a value out of range, ends the process.
static bool parse_percentage(const char *text, long *out)
{
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!*text)
        return false;
    long value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        // Stops accumulating once the value passes 100, so a long digit string cannot overflow:
        // 1000000 stays at 1000 and is still out of range. The remaining characters are still
        // checked to be digits.
        if (value <= 100)
            value = value * 10 + (*text - '0');
    }
    *out = negative ? -value : value;
    return true;
}

static void parse_evacuation_threshold(const char *text)
{
    long value;
    // The sign is accepted by the parser but a negative value is refused here, so -5 ends the
    // process while -0 and +50 pass.
    if (!parse_percentage(text, &value) || value < 0 || value > 100) {
        fprintf(stderr, "evacuation-threshold must be an integer in the range 0-100.\n");
        exit(1);
    }
    evacuation_threshold = (float)value / 100.0f;
}

// Returns false for an option it does not know, leaving the caller to deal with it. The flags take
// effect later, when post_param_init reads them.
bool major_handle_gc_param(const char *opt)
{
    static const char prefix[] = "evacuation-threshold=";
    // The length leaves out the terminating null, so the prefix matches with text after it and the
    // same offset leads to the number.
    if (!strncmp(opt, prefix, sizeof(prefix) - 1)) {
        parse_evacuation_threshold(opt + sizeof(prefix) - 1);
        return true;
    }
    if (!strcmp(opt, "lazy-sweep"))
        lazy_sweep = true;
    else if (!strcmp(opt, "no-lazy-sweep"))
        lazy_sweep = false;
    else if (!strcmp(opt, "concurrent-sweep"))
        concurrent_sweep = true;
    else if (!strcmp(opt, "no-concurrent-sweep"))
        concurrent_sweep = false;
    else
        return false;
    return true;
}

void major_print_gc_param_usage(void)
{
    fprintf(stderr, "  evacuation-threshold=P (where P is a percentage, an integer in 0-100)\n"
                    "  (no-)lazy-sweep\n"
                    "  (no-)concurrent-sweep\n");
}

// The sweep context is made once the options are read: "no-concurrent-sweep" leaves the pool
// without it (and, with serial collectors, without any thread).
static void post_param_init(SgenMajorCollector *collector)
{
    collector->sweeps_lazily = lazy_sweep;
    // The test for a negative context keeps a second call from creating another one.
    if (concurrent_sweep && sweep_pool_context < 0)
        sweep_pool_context = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Builds the private lists that major_alloc_object_par uses, indexed like free_block_lists. The
// caller's pointer keeps them, and a second call with it returns at once, so the first call must
// run on the worker thread that will allocate.
void sgen_init_block_free_lists(void **list_p)
{
    if (*list_p)
        return;
    MarkSweepBlock ***lists = (MarkSweepBlock ***)sgen_alloc_internal_dynamic(
        sizeof(MarkSweepBlock **) * MS_NUM_BLOCK_TYPES, INTERNAL_MEM_MS_TABLES, true);
    for (int i = 0; i < MS_NUM_BLOCK_TYPES; ++i)
        lists[i] = (MarkSweepBlock **)alloc_table(sizeof(MarkSweepBlock *));
    *list_p = lists;
    // The key exists only when one of the two collectors is parallel, so nothing may be stored
    // under it otherwise.
    if (sgen_major_collector.is_parallel || sgen_minor_collector.is_parallel)
        pthread_setspecific(worker_block_free_list_key, lists);
}

// Copies ms_block_size into the record, so the size classes must have been set up before.
static void fill_record(SgenMajorCollector *collector, bool is_concurrent, bool is_parallel)
{
    collector->block_bytes = ms_block_size;
    collector->is_concurrent = is_concurrent;
    collector->is_parallel = is_parallel;
    collector->uses_card_table = 1;
    collector->alloc_heap = major_alloc_heap;
    collector->is_object_live = major_is_object_live;
    collector->alloc_small_pinned_obj = major_alloc_small_pinned_obj;
    collector->alloc_degraded = major_alloc_degraded;
    collector->alloc_object = major_alloc_object;
    collector->alloc_object_par = major_alloc_object_par;
    collector->init_to_space = major_do_nothing;
    collector->check_scan_starts = major_do_nothing;
    collector->start_nursery_collection = major_start_nursery_collection;
    collector->finish_nursery_collection = major_do_nothing;
    collector->finish_major_collection = major_finish_major_collection;
    collector->report_pinned_memory_usage = major_report_pinned_memory_usage;
    collector->get_num_major_sections = get_num_major_sections;
    collector->get_num_empty_blocks = get_num_empty_blocks;
    collector->handle_gc_param = major_handle_gc_param;
    collector->print_gc_param_usage = major_print_gc_param_usage;
    collector->post_param_init = post_param_init;
    collector->get_and_reset_num_major_objects_marked = major_get_and_reset_num_major_objects_marked;
    collector->init_block_free_lists = sgen_init_block_free_lists;
    sgen_marksweep_fill_block_operations(collector);
    sgen_marksweep_fill_serial_operations(collector);
    sgen_marksweep_fill_sweep_operations(collector);
    if (is_concurrent)
        sgen_marksweep_fill_concurrent_operations(collector);
}

void sgen_marksweep_init_internal(SgenMajorCollector *collector, bool is_concurrent, bool is_parallel,
                                  size_t page_size)
{
    init_size_classes(page_size);
    init_tables();
    // With fewer than two processors the parallel variant falls back to a single marking worker.
    if (vorn_cpu_limit() < 2)
        is_parallel = false;
    // Also needed when just the nursery collector is parallel, because its workers promote into
    // these blocks through private lists. That record must therefore be filled in before this
    // call.
    if (is_parallel || sgen_minor_collector.is_parallel)
        pthread_key_create(&worker_block_free_list_key, nullptr);
    register_statistics();
    fill_record(collector, is_concurrent, is_parallel);
    // Guarantees at least two slots per block even in the largest class: with a limit of 8000
    // bytes, a block needs 16000 bytes after its header.
    if (ms_block_free < 2 * SGEN_MAX_SMALL_OBJ_SIZE)
        g_error("MAX_SMALL_OBJ_SIZE must be at most MS_BLOCK_FREE / 2");
    g_assert((ms_block_size % (8 * CARD_SIZE_IN_BYTES)) == 0);
    if (is_concurrent)
        sgen_workers_create_context(GENERATION_OLD, is_parallel ? vorn_cpu_count() : 1);
}

// Sets up the serial variant for a given page size, from which the block size is derived.
void sgen_marksweep_init_with_page_size(SgenMajorCollector *collector, size_t page_size)
{
    sgen_marksweep_init_internal(collector, false, false, page_size);
}

void sgen_marksweep_init(SgenMajorCollector *collector)
{
    sgen_marksweep_init_with_page_size(collector, (size_t)vorn_pagesize());
}

void sgen_marksweep_conc_init(SgenMajorCollector *collector)
{
    sgen_marksweep_init_internal(collector, true, false, (size_t)vorn_pagesize());
}

// Asks for parallel marking, which the shared initialisation may still turn off.
void sgen_marksweep_conc_par_init(SgenMajorCollector *collector)
{
    sgen_marksweep_init_internal(collector, true, true, (size_t)vorn_pagesize());
}
