// Mark-and-sweep blocks: geometry for 4 KiB and 64 KiB pages, size classes and their lookup,
// block and slot allocation, pinned and degraded allocation, operating-system refusals and
// the collector's options. The tests that change blocks, lists or switches run in a fresh
// process of the engine (sweeping on the collecting thread), whose free lists they empty first
// so that every allocation starts a block of its own; the objects are byte[], object[] and
// System.Object instances.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/os/vorn-proclib.h"
#include "vm/objects/object-layout.h"

using namespace sgen_heap;

namespace {

// The collector options of the fresh processes: sweeping runs on the collecting thread.
constexpr char SERIAL_SWEEP_PARAMS[] = "major=marksweep,nursery-size=4m,no-concurrent-sweep";

// Takes every block off the free lists (they stay allocated): the next allocation of each size
// starts a new block.
void empty_free_lists()
{
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
        for (int i = 0; i < num_block_obj_sizes; ++i)
            free_block_lists[type][i] = nullptr;
}

GCVTable *vtable_for(size_t size, bool refs)
{
    if (size == 16 && !refs)
        return classes().object;
    return refs ? classes().objects : classes().bytes;
}

// A major-heap object of size bytes: System.Object for 16 bytes, an object[] (32 + 8 n bytes)
// with refs, a byte[] otherwise; its length is set at once.
GCObject *ms_alloc(size_t size, bool refs = false)
{
    GCObject *obj = major_alloc_object(vtable_for(size, refs), size, refs);
    if (obj && !(size == 16 && !refs))
        ((VornArray *)obj)->max_length =
            (uint32_t)(refs ? (size - VORN_SIZEOF_VORN_ARRAY) / 8 : size - VORN_SIZEOF_VORN_ARRAY);
    return obj;
}

const int expected_4k_classes[] = {16,  24,  32,  40,  48,  56,  64,   80,   96,   128,  160,  200,  256,
                                   328, 408, 512, 664, 840, 1072, 1336, 1784, 2296, 2680, 4016, 5360, 8000};

TEST(MarkSweepGeometry, BlockHeadersAndClassesPerPageSize)
{
    struct Case {
        size_t page, block, header, classes;
    } cases[] = {{4096, 16384, 304, 26}, {16384, 16384, 304, 26}, {65536, 65536, 1072, 28}};
    for (const Case &c : cases) {
        size_t block = ms_block_size_for_page_size(c.page);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(ms_header_size_for_block_size(block), c.header);
        EXPECT_EQ((size_t)ms_calculate_block_obj_sizes(block - ms_header_size_for_block_size(block), nullptr, 0),
                  c.classes);
    }
    int sizes[26];
    ASSERT_EQ(ms_calculate_block_obj_sizes(16384 - 304, sizes, 26), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(sizes[i], expected_4k_classes[i]) << i;
    int big[28];
    ASSERT_EQ(ms_calculate_block_obj_sizes(65536 - 1072, big, 28), 28);
    EXPECT_EQ(big[27], 8000);
    for (int i = 1; i < 28; ++i)
        EXPECT_LT(big[i - 1], big[i]);
}

// The major collector made again for 64 KiB pages, in a child of its own (a death test's, which
// starts the engine afresh) that ends at once: its threads' records would otherwise meet the
// new collector at exit. The empty blocks of the 16 KiB geometry are forgotten first.
TEST(MarkSweepGeometry, SixtyFourKilobytePagesInitialise)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            empty_blocks = nullptr;
            num_empty_blocks = 0;
            sgen_marksweep_init_with_page_size(&sgen_major_collector, 65536);
            GCObject *obj = ms_alloc(40);
            bool ok = obj && sgen_major_collector.block_bytes == 65536 && num_block_obj_sizes == 28 &&
                      ms_block_header_size == 1072 && ((uintptr_t)obj & 65535) == 1072 &&
                      MS_BLOCK_FOR_OBJ(obj)->slot_size == 40;
            fflush(stderr);
            _exit(ok ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The heap as a mutator finds it between collections: no collection in progress, every listed
// block listed once and not on the empty stack, no block in a collection's marking or checking
// state, and no mark bit left on a swept block. The next major collection starts from this.
void expect_heap_between_collections()
{
    EXPECT_EQ(sgen_current_collection_generation, -1);
    std::set<MarkSweepBlock *> empty;
    size_t bound = num_empty_blocks + 1;
    for (void *b = empty_blocks; b && bound; b = *(void **)b, --bound)
        empty.insert((MarkSweepBlock *)b);
    std::set<MarkSweepBlock *> listed;
    size_t mark_words = ms_mark_words_for_block_size(ms_block_size);
    sgen_array_list_foreach(&allocated_blocks, [&](volatile void **slot, uint32_t index) {
        uintptr_t entry = (uintptr_t)*slot;
        if (!entry)
            return;
        MarkSweepBlock *block = (MarkSweepBlock *)(entry & ~MS_BLOCK_FLAGS_MASK);
        EXPECT_TRUE(listed.insert(block).second) << "listed twice at " << index;
        EXPECT_EQ(empty.count(block), 0u) << "listed at " << index << " and empty";
        int32_t state = block->state;
        EXPECT_TRUE(state == BLOCK_STATE_SWEPT || state == BLOCK_STATE_NEED_SWEEPING)
            << "block at " << index << " in state " << state;
        if (state != BLOCK_STATE_SWEPT)
            return;
        for (size_t w = 0; w < mark_words; ++w)
            EXPECT_EQ(block->mark_bits[w], 0u) << "block at " << index << ", mark word " << w;
    });
}

class MarkSweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!in_fresh_process())
            return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        expect_heap_between_collections();
        empty_free_lists();
    }
    // What a test changed leaves the heap as the next major collection must find it.
    void TearDown() override
    {
        if (in_fresh_process())
            expect_heap_between_collections();
    }
};

TEST_F(MarkSweepTest, TheRecordIsFilled)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    EXPECT_EQ(sgen_major_collector.block_bytes, 16384u);
    EXPECT_EQ(sgen_major_collector.uses_card_table, 1);
    EXPECT_FALSE(sgen_major_collector.is_concurrent);
    EXPECT_EQ(sgen_major_collector.alloc_object, major_alloc_object);
    EXPECT_EQ(sgen_major_collector.update_cardtable_mod_union, nullptr);
    EXPECT_EQ(sgen_major_collector.get_cardtable_mod_union_for_reference, nullptr);
    EXPECT_NE(sgen_major_collector.major_ops_serial.copy_or_mark_object, nullptr);
    EXPECT_EQ(sgen_major_collector.major_ops_serial.scan_vtype, nullptr);
    EXPECT_EQ(sgen_major_collector.major_ops_concurrent_start.copy_or_mark_object, nullptr);
    EXPECT_EQ(sgen_major_collector.major_ops_concurrent_finish.copy_or_mark_object, nullptr);
    EXPECT_EQ(sgen_major_collector.major_ops_conc_par_start.copy_or_mark_object, nullptr);
    EXPECT_EQ(sgen_major_collector.major_ops_conc_par_finish.copy_or_mark_object, nullptr);
    EXPECT_DEATH(sgen_major_collector.report_pinned_memory_usage(), "should not be reached");
    sgen_major_collector.get_and_reset_num_major_objects_marked();
    EXPECT_EQ(sgen_major_collector.get_and_reset_num_major_objects_marked(), 0);
    EXPECT_EQ(num_block_obj_sizes, 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(block_obj_sizes[i], expected_4k_classes[i]);
}

TEST_F(MarkSweepTest, SizeLookups)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    struct Case {
        size_t size;
        int slot;
    } cases[] = {{0, 16}, {16, 16}, {17, 24}, {248, 256}, {249, 256}, {255, 256}, {257, 328}, {7999, 8000}, {8000, 8000}};
    for (const Case &c : cases) {
        EXPECT_EQ(block_obj_sizes[MS_BLOCK_OBJ_SIZE_INDEX(c.size)], c.slot) << c.size;
        EXPECT_EQ(block_obj_sizes[ms_find_block_obj_size_index(c.size)], c.slot) << c.size;
    }
    EXPECT_DEATH(ms_find_block_obj_size_index(8001), "no object of size 8001");
}

TEST_F(MarkSweepTest, AFreshBlockOfTheSmallestClassHands1005Slots)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    GCVTable *vt = classes().object;
    std::set<GCObject *> seen;
    GCObject *first = major_alloc_object(vt, 16, false);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(first);
    EXPECT_EQ((char *)first, MS_BLOCK_FIRST_SLOT(block));
    EXPECT_EQ(block->slot_size, 16);
    EXPECT_EQ(block->state, BLOCK_STATE_SWEPT);
    EXPECT_FALSE(block->to_space);
    seen.insert(first);
    for (int i = 1; i < 1005; ++i) {
        GCObject *obj = major_alloc_object(vt, 16, false);
        ASSERT_EQ(MS_BLOCK_FOR_OBJ(obj), block) << i;
        ASSERT_EQ(obj->vtable, vt);
        ASSERT_TRUE(MS_OBJ_ALLOCATED(obj, block));
        seen.insert(obj);
    }
    EXPECT_EQ(seen.size(), 1005u);
    EXPECT_EQ(block->free_slots, nullptr);
    EXPECT_NE(free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, false)][0], block);
    GCObject *next = major_alloc_object(vt, 16, false);
    EXPECT_NE(MS_BLOCK_FOR_OBJ(next), block);
}

// The index of the block's entry in the allocated blocks, or -1.
int64_t listed_index(MarkSweepBlock *block)
{
    int64_t found = -1;
    sgen_array_list_foreach(&allocated_blocks, [&](volatile void **slot, uint32_t index) {
        if (((uintptr_t)*slot & ~MS_BLOCK_FLAGS_MASK) == (uintptr_t)block)
            found = index;
    });
    return found;
}

TEST_F(MarkSweepTest, BlocksAllocatedDuringAMajorCollectionAreBornToSpace)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    sgen_current_collection_generation = GENERATION_OLD;
    GCObject *obj = ms_alloc(5000, true);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    EXPECT_TRUE(block->to_space);
    EXPECT_EQ(block->state, BLOCK_STATE_MARKING);
    EXPECT_TRUE(block->holds_refs);
    EXPECT_GE(highest_heap_address, (uintptr_t)block + 16384);
    bool tagged = false;
    sgen_array_list_foreach(&allocated_blocks, [&](volatile void **slot, uint32_t) {
        if ((uintptr_t)*slot == ((uintptr_t)block | MS_BLOCK_FLAG_REFS))
            tagged = true;
    });
    EXPECT_TRUE(tagged);
    // The collection's sweep checks the block born during it like the blocks it marked: nothing
    // marked its object, so the check frees it (off its free list first, as the sweep empties
    // the free lists before checking).
    sgen_current_collection_generation = -1;
    MarkSweepBlock *volatile &free_list =
        free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, true)][MS_BLOCK_OBJ_SIZE_INDEX(5000)];
    ASSERT_EQ(free_list, block);
    free_list = block->next_free_block;
    int64_t index = listed_index(block);
    ASSERT_GE(index, 0);
    bool checked = false;
    EXPECT_FALSE(ensure_block_is_checked_for_sweeping((uint32_t)index, false, &checked));
    EXPECT_TRUE(checked);
    EXPECT_EQ(listed_index(block), -1);
}

TEST_F(MarkSweepTest, PinnedAndDegradedAllocationUseTheirOwnLists)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    GCObject *pinned = major_alloc_small_pinned_obj(classes().bytes, 64, false);
    EXPECT_TRUE(MS_BLOCK_FOR_OBJ(pinned)->pinned_block);
    EXPECT_TRUE(MS_BLOCK_FOR_OBJ(pinned)->has_pinned);
    GCObject *degraded = major_alloc_degraded(classes().objects, 64);
    EXPECT_FALSE(MS_BLOCK_FOR_OBJ(degraded)->pinned_block);
    EXPECT_TRUE(MS_BLOCK_FOR_OBJ(degraded)->holds_refs);
    EXPECT_NE(MS_BLOCK_FOR_OBJ(pinned), MS_BLOCK_FOR_OBJ(degraded));
}

TEST_F(MarkSweepTest, LivenessIsTheMarkBit)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    // A nursery object and a large object are never live here: other spaces answer for them.
    EXPECT_FALSE(major_is_object_live(alloc_sized(16)));
    GCObject *large = new_bytes(9000);
    ASSERT_FALSE(sgen_ptr_in_nursery(large));
    EXPECT_FALSE(major_is_object_live(large));
    GCObject *obj = ms_alloc(96);
    EXPECT_FALSE(major_is_object_live(obj));
    size_t word;
    int bit;
    MS_CALC_MARK_BIT(&word, &bit, obj);
    MS_SET_MARK_BIT(MS_BLOCK_FOR_OBJ(obj), word, bit);
    EXPECT_TRUE(major_is_object_live(obj));
    // Only a collection marks, and its sweep clears the bits again.
    MS_BLOCK_FOR_OBJ(obj)->mark_bits[word] &= ~(1u << bit);
}

TEST_F(MarkSweepTest, ABlockThatNeedsSweepingIsSweptBeforeUse)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    GCVTable *vt = classes().bytes;
    GCObject *obj = ms_alloc(1784);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    ((uint64_t *)obj)[2] = 0x55;
    block->state = BLOCK_STATE_NEED_SWEEPING;
    // No mark bit is set: the sweep zeroes the dead object.
    uint64_t lazy = stat_major_blocks_lazy_swept;
    major_alloc_object(vt, 1784, false);
    EXPECT_EQ(block->state, BLOCK_STATE_SWEPT);
    EXPECT_EQ(stat_major_blocks_lazy_swept, lazy + 1);
    EXPECT_EQ(((uint64_t *)obj)[2], 0u);
    block->state = BLOCK_STATE_CHECKING;
    EXPECT_DEATH(major_alloc_object(vt, 1784, false), "How did we get a block that's being checked from a free list\\?");
    block->state = 7;
    EXPECT_DEATH(major_alloc_object(vt, 1784, false), "Illegal block state");
    block->state = BLOCK_STATE_SWEPT;
}

TEST_F(MarkSweepTest, FreedBlocksReturnToTheEmptyStack)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    GCObject *obj = ms_alloc(2680);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    // Take the block off its free list and out of the allocated blocks as sweeping does before
    // freeing it: a freed block that stayed listed would be swept again once reused.
    int index = MS_BLOCK_OBJ_SIZE_INDEX(2680);
    free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, false)][index] = block->next_free_block;
    int64_t listed = listed_index(block);
    ASSERT_GE(listed, 0);
    *sgen_array_list_get_slot(&allocated_blocks, (uint32_t)listed) = nullptr;
    __atomic_sub_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    size_t empty = num_empty_blocks;
    ms_free_block(block);
    EXPECT_EQ(num_empty_blocks, empty + 1);
    EXPECT_EQ(empty_blocks, (void *)block);
    EXPECT_EQ(((uint64_t *)block)[100], 0u);
}

TEST_F(MarkSweepTest, TheSystemGranting16Of32BlocksGives16)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    // Use up the empty blocks the engine holds: the next block needs the system.
    for (int i = 0; i < 4096 && num_empty_blocks; ++i) {
        empty_free_lists();
        ASSERT_NE(ms_alloc(4016), nullptr);
    }
    empty_free_lists();
    uint64_t limit = (uint64_t)vorn_mem_account_get_total() + 17 * 16384 + 1;
    vorn_valloc_set_limit(limit);
    size_t before = num_empty_blocks;
    uint64_t from_system = stat_major_blocks_alloced;
    GCObject *obj = ms_alloc(4016);
    vorn_valloc_set_limit(0);
    EXPECT_NE(obj, nullptr);
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(num_empty_blocks, 15u);
    EXPECT_EQ(stat_major_blocks_alloced, from_system + 16);
    EXPECT_GE(num_major_sections, 1u);
}

// A slot of the size's class is counted in the bytes allocated in the major heap, not the size
// asked for.
TEST_F(MarkSweepTest, AllocationCountsTheSlotSize)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    struct Case {
        size_t size, slot;
    } cases[] = {{16, 16}, {17, 24}, {249, 256}, {5000, 5360}};
    for (const Case &c : cases) {
        uint64_t before = sgen_total_allocated_major;
        GCObject *obj = major_alloc_object(classes().object, c.size, false);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(MS_BLOCK_FOR_OBJ(obj)->slot_size, c.slot);
        EXPECT_EQ(sgen_total_allocated_major - before, c.slot) << c.size;
    }
}

// The variants with concurrent marking fill their object-operations tables and the mod-union
// operations; the parallel one also its two parallel tables and the per-worker free lists.
TEST_F(MarkSweepTest, TheConcurrentParallelRecordIsFilled)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep-conc-par,nursery-size=4m,no-concurrent-sweep");
    SgenMajorCollector &c = sgen_major_collector;
    EXPECT_TRUE(c.is_concurrent);
    EXPECT_EQ((bool)c.is_parallel, vorn_cpu_limit() >= 2);
    EXPECT_NE(c.update_cardtable_mod_union, nullptr);
    EXPECT_NE(c.get_cardtable_mod_union_for_reference, nullptr);
    EXPECT_EQ(c.major_ops_serial.scan_vtype, nullptr);
    for (const SgenObjectOperations *ops : {&c.major_ops_concurrent_start, &c.major_ops_concurrent_finish}) {
        EXPECT_NE(ops->copy_or_mark_object, nullptr);
        EXPECT_NE(ops->scan_vtype, nullptr);
    }
    for (const SgenObjectOperations *ops : {&c.major_ops_conc_par_start, &c.major_ops_conc_par_finish})
        EXPECT_EQ(ops->copy_or_mark_object != nullptr, (bool)c.is_parallel);
    EXPECT_EQ(c.init_block_free_lists, sgen_init_block_free_lists);
}

// A worker takes a whole block off the global free list into its own list and allocates from
// it alone; once that block is full it takes a new one, which never stays on the global list.
// Its bytes reach the major heap's total when it flushes its tally.
TEST_F(MarkSweepTest, AWorkerAllocatesFromBlocksOfItsOwn)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep-conc-par,minor=simple-par,nursery-size=4m,no-concurrent-sweep");
    if (!sgen_major_collector.is_parallel)
        GTEST_SKIP() << "parallel marking needs two CPUs";
    GCVTable *vt = classes().object;
    int size_index = MS_BLOCK_OBJ_SIZE_INDEX(40);
    MarkSweepBlock *volatile *global = free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, false)];
    GCObject *serial = major_alloc_object(vt, 40, false);
    MarkSweepBlock *first = MS_BLOCK_FOR_OBJ(serial);
    ASSERT_EQ(global[size_index], first);
    void *lists = nullptr;
    sgen_init_block_free_lists(&lists);
    ASSERT_NE(lists, nullptr);
    MarkSweepBlock **own = ((MarkSweepBlock ***)lists)[MS_BLOCK_FREE_BLOCK_TYPE(false, false)];
    uint64_t before = sgen_total_allocated_major;
    int slots = MS_BLOCK_OBJ_COUNT(first);
    int allocated = 0;
    for (int i = 1; i < slots; ++i, ++allocated) {
        GCObject *obj = major_alloc_object_par(vt, 40, false);
        ASSERT_EQ(MS_BLOCK_FOR_OBJ(obj), first) << i;
        ASSERT_EQ(obj->vtable, vt);
        ASSERT_EQ(global[size_index], nullptr) << i;
    }
    EXPECT_EQ(own[size_index], nullptr);
    EXPECT_EQ(first->free_slots, nullptr);
    GCObject *next = major_alloc_object_par(vt, 40, false);
    ++allocated;
    MarkSweepBlock *second = MS_BLOCK_FOR_OBJ(next);
    EXPECT_NE(second, first);
    EXPECT_EQ(own[size_index], second);
    EXPECT_EQ(global[size_index], nullptr);
    EXPECT_GE(listed_index(second), 0);
    major_flush_worker_tally();
    EXPECT_EQ(sgen_total_allocated_major - before, (uint64_t)allocated * 40);
}

// The number of entries of the allocated blocks, nulls included.
uint32_t listed_entries() { return allocated_blocks.next_slot; }

// Compaction drops the null entries that sweeping left, only when a sweep asked for it and no
// sweep, whole-heap sweep job or concurrent collection runs.
TEST_F(MarkSweepTest, CompactionRemovesNullEntriesWhenNoSweepRuns)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    GCObject *obj = ms_alloc(2296);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    int64_t listed = listed_index(block);
    ASSERT_GE(listed, 0);
    free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, false)][MS_BLOCK_OBJ_SIZE_INDEX(2296)] = block->next_free_block;
    *sgen_array_list_get_slot(&allocated_blocks, (uint32_t)listed) = nullptr;
    __atomic_sub_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    ms_free_block(block);
    uint32_t entries = listed_entries();
    int32_t state = sweep_state;
    ASSERT_EQ(state, SWEEP_STATE_SWEPT);
    sgen_major_collector.start_nursery_collection();
    EXPECT_EQ(listed_entries(), entries) << "compaction without a request";
    compact_blocks = true;
    for (int32_t busy : {SWEEP_STATE_SWEEPING, SWEEP_STATE_SWEEPING_AND_ITERATING, SWEEP_STATE_COMPACTING}) {
        sweep_state = busy;
        sgen_major_collector.start_nursery_collection();
        EXPECT_EQ(listed_entries(), entries) << busy;
        EXPECT_TRUE(compact_blocks) << busy;
    }
    sweep_state = state;
    sgen_major_collector.start_nursery_collection();
    EXPECT_FALSE(compact_blocks);
    EXPECT_LT(listed_entries(), entries);
    int nulls = 0;
    sgen_array_list_foreach(&allocated_blocks, [&](volatile void **slot, uint32_t) { nulls += !*slot; });
    EXPECT_EQ(nulls, 0);
}

// A 16 MiB heap whose space is all reserved: the allocation of a new block collects the old
// generation once, still finds no space (a collection just before left nothing dead to free)
// and fails.
TEST_F(MarkSweepTest, APinnedAllocationWithoutSpaceCollectsOnce)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep,nursery-size=1m,no-concurrent-sweep,max-heap-size=16m");
    sgen_gc_collect(GENERATION_OLD);
    empty_free_lists();
    while (sgen_memgov_try_alloc_space(16384, SPACE_MAJOR)) {
    }
    int majors = vorn_gc_stats.major_gc_count;
    GCObject *obj = major_alloc_small_pinned_obj(classes().bytes, 5360, false);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(vorn_gc_stats.major_gc_count, majors + 1);
}

// The option handlers set process-wide switches; the suites after this one collect in-process
// with lazy sweeping on the collecting thread, so the switches are put back on every way out.
struct SweepOptionsRestorer {
    bool lazy = lazy_sweep, concurrent = concurrent_sweep;
    float threshold = evacuation_threshold;
    ~SweepOptionsRestorer()
    {
        lazy_sweep = lazy;
        concurrent_sweep = concurrent;
        evacuation_threshold = threshold;
        sgen_major_collector.post_param_init(&sgen_major_collector);
    }
};

TEST_F(MarkSweepTest, Options)
{
    SGEN_HEAP_FRESH_PROCESS(SERIAL_SWEEP_PARAMS);
    SweepOptionsRestorer restore;
    EXPECT_TRUE(major_handle_gc_param("evacuation-threshold=100"));
    EXPECT_FLOAT_EQ(evacuation_threshold, 1.0f);
    EXPECT_TRUE(major_handle_gc_param("evacuation-threshold=0"));
    EXPECT_FLOAT_EQ(evacuation_threshold, 0.0f);
    EXPECT_TRUE(major_handle_gc_param("evacuation-threshold=66"));
    EXPECT_FLOAT_EQ(evacuation_threshold, 0.66f);
    EXPECT_TRUE(major_handle_gc_param("no-lazy-sweep"));
    sgen_major_collector.post_param_init(&sgen_major_collector);
    EXPECT_FALSE(sgen_major_collector.sweeps_lazily);
    EXPECT_TRUE(major_handle_gc_param("lazy-sweep"));
    sgen_major_collector.post_param_init(&sgen_major_collector);
    EXPECT_TRUE(sgen_major_collector.sweeps_lazily);
    EXPECT_TRUE(major_handle_gc_param("no-concurrent-sweep"));
    EXPECT_FALSE(concurrent_sweep);
    EXPECT_TRUE(major_handle_gc_param("concurrent-sweep"));
    EXPECT_FALSE(major_handle_gc_param("lazy-sweeping"));
    EXPECT_FALSE(major_handle_gc_param("evacuation-threshold"));
    for (const char *bad : {"evacuation-threshold=101", "evacuation-threshold=-1", "evacuation-threshold=",
                            "evacuation-threshold=5x", "evacuation-threshold=99999999999999999999999",
                            "evacuation-threshold= 5", "evacuation-threshold=0x10"}) {
        EXPECT_EXIT(major_handle_gc_param(bad), ::testing::ExitedWithCode(1),
                    "evacuation-threshold must be an integer in the range 0-100.")
            << bad;
    }
    testing::internal::CaptureStderr();
    major_print_gc_param_usage();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "  evacuation-threshold=P (where P is a percentage, an integer in 0-100)\n  (no-)lazy-sweep\n"
              "  (no-)concurrent-sweep\n");
}

} // namespace
