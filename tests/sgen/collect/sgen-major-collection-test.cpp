// Major collections of the whole engine, hand-made cases on objects of the fixture's classes
// (random graphs across both generations run on the runtime core's classes in test_sgen_jit and
// test_sgen_stress): the sweep's effects (dead slots zeroed, empty blocks freed, a full block
// left off the free lists), the evacuation decision and free lists, evacuation in place and out
// of space, excessive pinning, the release of runs of empty blocks, the collecting thread's
// take-over of a concurrent sweep's checks, the background whole-heap sweep, and the sweep's
// fatal checks of its own invariants. Each case that collects or changes the major heap runs in a
// child of its own, whose engine mostly sweeps lazily on the collecting thread (no concurrent
// sweep), so block counts and sweep results are read when the collection returns.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/collection/sgen-marksweep-mark.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-thread-pool.h"
#include "support/death-test-child.h"

using namespace sgen_collect;

namespace {

constexpr char MAJOR_PARAMS[] = "major=marksweep,nursery-size=4m,no-concurrent-sweep";

void collect_major() { sgen_gc_collect(GENERATION_OLD); }

// Objects of one size class held from a root array; the others die.
struct ClassFill {
    GCVTable *vt;
    int slots;
    std::vector<GCObject *> objects;
};

GCObject *held[2048];

void hold_from_root(int count)
{
    sgen_register_root((char *)held, sizeof held, vorn_gc_make_root_descr_all_refs(count), ROOT_TYPE_NORMAL, 0,
                       nullptr, "held");
}

// blocks blocks of mature objects of the class, every slot taken, live_per_block of each held.
void fill_blocks(ClassFill &fill, GCVTable *vt, int blocks, int live_per_block)
{
    size_t size = instance_size(vt);
    fill.vt = vt;
    fill.slots = (int)(ms_block_free / (size_t)block_obj_sizes[MS_BLOCK_OBJ_SIZE_INDEX(size)]);
    int kept = 0;
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < fill.slots; ++i) {
            GCObject *obj = sgen_alloc_obj_mature(vt, size);
            word(obj, 2) = 0xdead;
            if (i < live_per_block)
                held[kept++] = obj;
            fill.objects.push_back(obj);
        }
}

TEST(MajorCollectionTest, TheSweepZeroesDeadSlotsAndFreesEmptyBlocks)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        int failures = 0;
        hold_from_root(64);
        collect_major();
        ClassFill fill;
        GCVTable *vt = vtable("Plain1336");
        fill_blocks(fill, vt, 2, 0);
        held[0] = fill.objects[0];
        size_t sections = num_major_sections;
        // Earlier collections may have flagged the class: nothing moves in this one.
        memset(evacuate_block_obj_sizes, 0, sizeof(int32_t) * (size_t)num_block_obj_sizes);
        collect_major();
        // The second block held nothing: its check freed it, and the surviving bytes the
        // governor reads count every block the sweep kept.
        CHILD_CHECK(failures, num_major_sections == sections - 1);
        CHILD_CHECK(failures, major_have_swept());
        CHILD_CHECK(failures, get_bytes_survived_last_sweep() == num_major_sections * ms_block_size);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(fill.objects[0]);
        // Force the lazy sweep of the kept block: the dead objects' payloads are zeroed.
        sweep_block(block);
        CHILD_CHECK(failures, word(fill.objects[0], 2) == 0xdeadu);
        for (int i = 1; i < fill.slots; ++i)
            CHILD_CHECK(failures, word(fill.objects[(size_t)i], 2) == 0u);
        return failures;
    });
}

// A block whose every slot is marked is checked into "needs sweeping" without joining a free
// list (it has no room); its later sweep finds no free slot.
TEST(MajorCollectionTest, AFullyMarkedBlockNeedsSweepingAndJoinsNoFreeList)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        int failures = 0;
        hold_from_root(64);
        collect_major();
        ClassFill fill;
        fill_blocks(fill, vtable("Plain1336"), 1, 64);
        memset(evacuate_block_obj_sizes, 0, sizeof(int32_t) * (size_t)num_block_obj_sizes);
        collect_major();
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(fill.objects[0]);
        CHILD_CHECK(failures, block->state == BLOCK_STATE_NEED_SWEEPING);
        CHILD_CHECK(failures, block->live_slots == fill.slots);
        bool listed = false;
        for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
            for (MarkSweepBlock *b = free_block_lists[type][block->size_class]; b; b = b->next_free_block)
                listed |= b == block;
        CHILD_CHECK(failures, !listed);
        CHILD_CHECK(failures, sweep_block(block));
        CHILD_CHECK(failures, block->state == BLOCK_STATE_SWEPT);
        CHILD_CHECK(failures, block->free_slots == nullptr);
        return failures;
    });
}

// The class's flag after a major collection: 6 blocks at half use are flagged, 5 are not, 6 at
// 70% are not. The class is one of 56-byte slots (287 to a block), of which the engine's own
// objects take no block: the test's blocks are all the class has.
TEST(MajorCollectionTest, TheEvacuationDecisionFollowsUseAndBlockCount)
{
    struct Case {
        int blocks, live;
        bool flagged;
    } cases[] = {{6, 143, true}, {5, 143, false}, {6, 201, false}, {7, 10, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.blocks) + " blocks, " + std::to_string(c.live) + " live");
        expect_child_passes(MAJOR_PARAMS, nullptr, [&] {
            hold_from_root(2048);
            collect_major();
            int index = MS_BLOCK_OBJ_SIZE_INDEX(56);
            if (block_obj_sizes[index] != 56 || sweep_num_blocks[index] != 0) {
                fprintf(stderr, "the class of 56-byte slots is not the test's alone\n");
                return 5;
            }
            ClassFill fill;
            fill_blocks(fill, vtable("Plain56"), c.blocks, c.live);
            if (fill.slots != 287)
                return 4;
            collect_major();
            return (evacuate_block_obj_sizes[index] != 0) == c.flagged ? 0 : 3;
        });
    }
}

TEST(MajorCollectionTest, AnEvacuatedClassMovesItsObjectsIntoFewerBlocks)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        hold_from_root(2048);
        collect_major();
        ClassFill fill;
        fill_blocks(fill, vtable("Plain64"), 8, 60);
        for (int i = 0; i < 8 * 60; ++i)
            word(held[i], 3) = (uint64_t)i;
        collect_major();
        size_t sections = num_major_sections;
        collect_major();
        int failures = 0;
        for (int i = 0; i < 8 * 60; ++i)
            failures += word(held[i], 3) != (uint64_t)i || word(held[i], 2) != 0xdead;
        // 480 live slots fit 2 blocks: the sparse blocks were emptied and freed.
        failures += 100 * (num_major_sections + 5 > sections);
        return failures;
    });
}

// A block header of the test's own memory, as the evacuation's free-list choice reads it.
MarkSweepBlock *fake_block(int live)
{
    MarkSweepBlock *block = (MarkSweepBlock *)std::aligned_alloc(ms_block_size, ms_block_size);
    memset(block, 0, ms_block_size);
    block->live_slots = (int16_t)live;
    block->slot_size = 64;
    block->size_class = (uint16_t)MS_BLOCK_OBJ_SIZE_INDEX(64);
    return block;
}

TEST(MajorCollectionTest, TheEvacuationFreeListKeepsTheFullestBlocksThatHoldEveryLiveSlot)
{
    struct Case {
        std::vector<int> live;
        std::vector<int> kept;
    } cases[] = {{{200, 10, 150}, {200, 150}}, {{0, 0}, {}}, {{251, 1}, {251, 1}}, {{5, 90, 30}, {90}}, {{}, {}}};
    for (const Case &c : cases) {
        MarkSweepBlock *volatile head = nullptr;
        std::vector<MarkSweepBlock *> made;
        for (int live : c.live) {
            MarkSweepBlock *block = fake_block(live);
            made.push_back(block);
            block->next_free_block = head;
            head = block;
        }
        sgen_evacuation_freelist_blocks(&head, MS_BLOCK_OBJ_SIZE_INDEX(64));
        std::vector<int> kept;
        for (MarkSweepBlock *b = head; b; b = b->next_free_block) {
            kept.push_back(b->live_slots);
            EXPECT_TRUE(b->to_space);
        }
        EXPECT_EQ(kept, c.kept);
        for (MarkSweepBlock *block : made)
            std::free(block);
    }
}

TEST(MajorCollectionTest, AFlaggedObjectInAPinnedBlockIsMarkedInPlace)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        int failures = 0;
        GCVTable *vt = vtable("Plain2296");
        GCObject *obj = major_alloc_object(vt, 2296, false);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
        int index = block->size_class;
        SgenGrayQueue queue;
        sgen_gray_object_queue_init(&queue, nullptr, true);
        struct Case {
            bool has_pinned, to_space;
        } cases[] = {{true, false}, {false, true}};
        for (const Case &c : cases) {
            memset(block->mark_bits, 0, 4 * ms_mark_words_for_block_size(ms_block_size));
            block->has_pinned = c.has_pinned;
            block->to_space = c.to_space;
            evacuate_block_obj_sizes[index] = 1;
            GCObject *slot = obj;
            major_copy_or_mark_object_canonical(&slot, &queue);
            CHILD_CHECK(failures, slot == obj);
            CHILD_CHECK(failures, major_is_object_live(obj));
            // Pointer-free, ordinary class: not pushed.
            CHILD_CHECK(failures, sgen_gray_object_queue_is_empty(&queue));
        }
        evacuate_block_obj_sizes[index] = 0;
        block->has_pinned = false;
        block->to_space = false;
        memset(block->mark_bits, 0, 4 * ms_mark_words_for_block_size(ms_block_size));
        sgen_gray_object_queue_dispose(&queue);
        return failures;
    });
}

TEST(MajorCollectionTest, AnEvacuationWithoutSpacePinsTheObjectAndStopsItsClass)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        GCVTable *vt = vtable("Ref2680");
        GCObject *obj = major_alloc_object(vt, 2680, true);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
        int index = block->size_class;
        // No block of the class to copy into, and the governor refuses new ones.
        for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
            free_block_lists[type][index] = nullptr;
        sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
        while (sgen_memgov_try_alloc_space(ms_block_size, SPACE_MAJOR)) {
        }
        evacuate_block_obj_sizes[index] = 1;
        SgenGrayQueue queue;
        sgen_gray_object_queue_init(&queue, nullptr, true);
        GCObject *slots[2];
        slots[0] = slots[1] = obj;
        major_copy_or_mark_object_canonical(&slots[0], &queue);
        major_copy_or_mark_object_canonical(&slots[1], &queue);
        int failures = 0;
        failures += slots[0] != obj || slots[1] != obj;
        failures += 2 * !major_is_object_live(obj);
        failures += 4 * !block->has_pinned;
        failures += 8 * (evacuate_block_obj_sizes[index] != 0);
        GCObject *popped;
        SgenDescriptor desc;
        int pushed = 0;
        while (GRAY_OBJECT_DEQUEUE(&queue, &popped, &desc, false))
            pushed += popped == obj;
        failures += 16 * (pushed != 1);
        failures += 32 * (bytes_pinned_from_failed_allocation == 0);
        return failures;
    });
}

// A class that moved some of its objects and then stopped evacuating (a refused copy stops it)
// leaves forwarded objects in its blocks: the marking without evacuation that runs for the rest
// of the collection follows them to their copies instead of reading a forwarded header.
TEST(MajorCollectionTest, MarkingAfterAnEvacuationStoppedFollowsTheObjectsItMoved)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        int failures = 0;
        GCVTable *ref24 = vtable("Ref24");
        GCObject *moved = major_alloc_object(ref24, 24, true);
        GCObject *holder = major_alloc_object(ref24, 24, true);
        int index = MS_BLOCK_FOR_OBJ(moved)->size_class;
        SgenGrayQueue queue;
        sgen_gray_object_queue_init(&queue, nullptr, true);
        evacuate_block_obj_sizes[index] = 1;
        GCObject *copy = moved;
        major_copy_or_mark_object_canonical(&copy, &queue);
        CHILD_CHECK(failures, copy != moved && SGEN_OBJECT_IS_FORWARDED(moved) == copy);
        evacuate_block_obj_sizes[index] = 0;
        ref(holder, 2) = moved;
        GRAY_OBJECT_ENQUEUE(&queue, holder, sgen_obj_get_descriptor_safe(holder), false);
        drain_gray_stack(&queue);
        CHILD_CHECK(failures, ref(holder, 2) == copy);
        CHILD_CHECK(failures, major_is_object_live(copy));
        CHILD_CHECK(failures, !major_is_object_live(moved));
        sgen_gray_object_queue_dispose(&queue);
        return failures;
    });
}

TEST(MajorCollectionTest, FailedPromotionsInAMajorCollectionLeadToAnExcessivePinningCollection)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        record_collections_from_trace();
        static GCObject *roots[1];
        sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                           nullptr, "roots");
        GCVTable *big = vtable("Plain5000");
        on_other_thread([&] {
            sgen_alloc_obj(big, 5000);
            roots[0] = sgen_alloc_obj(big, 5000);
            word(roots[0], 2) = 99;
        });
        sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
        while (major_alloc_object(big, 5000, false)) {
        }
        recorded_collections().clear();
        collect_major();
        auto &req = recorded_collections();
        int failures = 0;
        failures += req.size() != 2 || req[0].generation != GENERATION_OLD || req[0].reason != "user request";
        failures += 2 * (req.size() != 2 || req[1].generation != GENERATION_NURSERY ||
                         req[1].reason != "Excessive pinning" || !req[1].overflow);
        // The sweep freed the dead blocks, so the second collection may promote it.
        failures += 4 * (word(roots[0], 2) != 99);
        return failures;
    });
}

// 40 empty blocks, 32 of them adjacent, reserve 0: one release of 32; the 8 scattered ones stay
// while blocks in use outnumber them.
TEST(MajorCollectionTest, EmptyBlocksGoBackInRunsOfAdjacentBlocks)
{
    expect_child_passes(MAJOR_PARAMS, nullptr, [] {
        major_finish_sweep_checking();
        empty_blocks = nullptr;
        num_empty_blocks = 0;
        char *run = (char *)sgen_alloc_os_memory_aligned(32 * ms_block_size, ms_block_size,
                                                         SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, "run",
                                                         VORN_MEM_ACCOUNT_SGEN_MARKSWEEP);
        std::vector<void *> blocks;
        for (int i = 0; i < 32; ++i)
            blocks.push_back(run + (size_t)i * ms_block_size);
        for (int i = 0; i < 8; ++i)
            blocks.push_back(sgen_alloc_os_memory_aligned(ms_block_size, 4 * ms_block_size,
                                                          SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, "single",
                                                          VORN_MEM_ACCOUNT_SGEN_MARKSWEEP));
        for (size_t i = blocks.size(); i-- > 0;) {
            *(void **)blocks[i] = empty_blocks;
            empty_blocks = blocks[i];
        }
        num_empty_blocks = 40;
        size_t in_use = num_major_sections;
        num_major_sections = 100;
        uint64_t ideal = stat_major_blocks_freed_ideal;
        uint64_t single = stat_major_blocks_freed_individual;
        major_free_swept_blocks(0);
        int failures = 0;
        failures += num_empty_blocks != 8;
        failures += 2 * (stat_major_blocks_freed_ideal - ideal != 32);
        failures += 4 * (stat_major_blocks_freed_individual != single);
        size_t listed = 0;
        for (void *b = empty_blocks; b; b = *(void **)b)
            ++listed;
        failures += 8 * (listed != 8);
        // With fewer blocks in use than empty ones, the singles go too.
        num_major_sections = 2;
        major_free_swept_blocks(0);
        failures += 16 * (num_empty_blocks != 0 || stat_major_blocks_freed_individual - single != 8);
        num_major_sections = in_use;
        return failures;
    });
}

// --- the hand-over of a concurrent sweep ---

std::atomic<bool> sweep_thread_held;

void hold_sweep_thread(void *, SgenThreadPoolJob *)
{
    while (sweep_thread_held.load())
        usleep(100);
}

bool blocks_in_state(const ClassFill &fill, int32_t state)
{
    for (GCObject *obj : fill.objects)
        if (MS_BLOCK_FOR_OBJ(obj)->state != state)
            return false;
    return true;
}

// Whether this collection checked every block of the fill: each keeps live objects, so its check
// leaves it needing a sweep (before the collection they are swept, during marking marked).
bool blocks_checked(const ClassFill &fill) { return blocks_in_state(fill, BLOCK_STATE_NEED_SWEEPING); }

// With concurrent sweeping the collecting thread takes over the checks the sweep job has not
// reached and then waits for the job (a forced collection does so before the governor reads the
// sweep's results). A job queued in front of the sweep keeps it from starting; a thread outside
// the runtime (never stopped) lets it go once every block of the test is checked, which only
// the collecting thread can have done by then.
TEST(MajorCollectionTest, TheCollectingThreadChecksTheBlocksTheSweepJobHasNotReached)
{
    expect_child_passes("major=marksweep,nursery-size=4m", nullptr, [] {
        int failures = 0;
        CHILD_CHECK(failures, concurrent_sweep);
        hold_from_root(64);
        collect_major();
        ClassFill fill;
        fill_blocks(fill, vtable("Plain1336"), 2, 3);
        memset(evacuate_block_obj_sizes, 0, sizeof(int32_t) * (size_t)num_block_obj_sizes);
        sweep_thread_held = true;
        sgen_thread_pool_job_enqueue(sweep_pool_context,
                                     sgen_thread_pool_job_alloc("hold", hold_sweep_thread, sizeof(SgenThreadPoolJob)));
        bool checked_while_held = false;
        std::thread releaser([&] {
            for (int i = 0; i < 20000 && !blocks_checked(fill); ++i)
                usleep(1000);
            checked_while_held = blocks_checked(fill);
            sweep_thread_held = false;
        });
        collect_major();
        releaser.join();
        CHILD_CHECK(failures, checked_while_held);
        CHILD_CHECK(failures, MS_BLOCK_FOR_OBJ(fill.objects[0])->live_slots == 3);
        CHILD_CHECK(failures, major_have_swept());
        return failures;
    });
}

// --- the background whole-heap sweep ---

bool dead_slots_zeroed(const ClassFill &fill, int live_per_block)
{
    for (size_t i = 0; i < fill.objects.size(); ++i)
        if ((int)(i % (size_t)fill.slots) >= live_per_block && word(fill.objects[i], 2) != 0)
            return false;
    return true;
}

// After a major collection the blocks that kept live objects need sweeping. Only concurrent
// lazy sweeping queues the background job, which sweeps every one of them (dead slots zeroed)
// and clears itself; without concurrent sweeping they stay for the allocator, and without lazy
// sweeping the checks swept them at once.
TEST(MajorCollectionTest, TheBackgroundSweepJobSweepsEveryBlockOnlyUnderConcurrentLazySweeping)
{
    struct Case {
        const char *params;
        int32_t block_state;
        bool zeroed;
    } cases[] = {
        {"major=marksweep,nursery-size=4m", BLOCK_STATE_SWEPT, true},
        {"major=marksweep,nursery-size=4m,no-concurrent-sweep", BLOCK_STATE_NEED_SWEEPING, false},
        {"major=marksweep,nursery-size=4m,no-lazy-sweep", BLOCK_STATE_SWEPT, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params);
        expect_child_passes(c.params, nullptr, [&] {
            int failures = 0;
            hold_from_root(64);
            collect_major();
            ClassFill fill;
            fill_blocks(fill, vtable("Plain1336"), 3, 2);
            memset(evacuate_block_obj_sizes, 0, sizeof(int32_t) * (size_t)num_block_obj_sizes);
            collect_major();
            if (concurrent_sweep)
                sgen_thread_pool_wait_for_all_jobs(sweep_pool_context);
            CHILD_CHECK(failures, __atomic_load_n(&sweep_blocks_job, __ATOMIC_ACQUIRE) == nullptr);
            CHILD_CHECK(failures, blocks_in_state(fill, c.block_state));
            CHILD_CHECK(failures, dead_slots_zeroed(fill, 2) == c.zeroed);
            CHILD_CHECK(failures, major_have_swept());
            return failures;
        });
    }
}

std::atomic<bool> second_hold;

void hold_sweep_thread_again(void *, SgenThreadPoolJob *)
{
    while (second_hold.load())
        usleep(100);
}

bool wait_until(bool (*ready)())
{
    for (int i = 0; i < 20000; ++i) {
        if (ready())
            return true;
        usleep(1000);
    }
    return false;
}

// A background sweep still queued when the next major collection starts is waited for: the
// collection's start needs every block swept. A first job held on the sweep thread lets the
// collecting thread check the blocks; a second one, queued by a thread outside the runtime
// before it lets the first go, holds the background sweep (queued by the sweep job behind it)
// until the next collection has stopped the world.
TEST(MajorCollectionTest, TheNextMajorCollectionWaitsForAQueuedBackgroundSweep)
{
    expect_child_passes("major=marksweep,nursery-size=4m", nullptr, [] {
        int failures = 0;
        CHILD_CHECK(failures, concurrent_sweep && lazy_sweep);
        hold_from_root(64);
        collect_major();
        static ClassFill fill;
        fill_blocks(fill, vtable("Plain1336"), 3, 2);
        memset(evacuate_block_obj_sizes, 0, sizeof(int32_t) * (size_t)num_block_obj_sizes);
        SgenThreadPoolJob *second = sgen_thread_pool_job_alloc("hold", hold_sweep_thread_again, sizeof(SgenThreadPoolJob));
        sweep_thread_held = true;
        second_hold = true;
        sgen_thread_pool_job_enqueue(sweep_pool_context,
                                     sgen_thread_pool_job_alloc("hold", hold_sweep_thread, sizeof(SgenThreadPoolJob)));
        std::thread first_releaser([&] {
            wait_until([] { return blocks_checked(fill); });
            sgen_thread_pool_job_enqueue(sweep_pool_context, second);
            sweep_thread_held = false;
        });
        collect_major();
        first_releaser.join();
        CHILD_CHECK(failures, __atomic_load_n(&sweep_blocks_job, __ATOMIC_ACQUIRE) != nullptr);
        CHILD_CHECK(failures, blocks_in_state(fill, BLOCK_STATE_NEED_SWEEPING));
        bool held_into_the_pause = false;
        std::thread second_releaser([&] {
            held_into_the_pause = wait_until([] { return __atomic_load_n(&world_is_stopped, __ATOMIC_ACQUIRE) != 0; });
            second_hold = false;
        });
        collect_major();
        second_releaser.join();
        CHILD_CHECK(failures, held_into_the_pause);
        CHILD_CHECK(failures, dead_slots_zeroed(fill, 2));
        CHILD_CHECK(failures, major_have_swept());
        return failures;
    });
}

// --- broken invariants of the sweep ---

// A block of mature objects of its own, after any sweep still running finished (a death child
// changes the sweep's state by hand, which a running sweep job must not see half-way).
MarkSweepBlock *settled_block()
{
    major_finish_sweep_checking();
    GCVTable *vt = vtable("Plain24");
    return MS_BLOCK_FOR_OBJ(sgen_alloc_obj_mature(vt, instance_size(vt)));
}

// The index of the block's entry in the list of allocated blocks (the entry's tag bit is the
// block's check lock).
uint32_t listed_index(MarkSweepBlock *block)
{
    for (uint32_t i = 0; i < allocated_blocks.next_slot; ++i)
        if (((uintptr_t)*sgen_array_list_get_slot(&allocated_blocks, i) & ~MS_BLOCK_FLAGS_MASK) == (uintptr_t)block)
            return i;
    abort();
}

void check_block_in_state(int32_t state)
{
    MarkSweepBlock *block = settled_block();
    block->state = state;
    ensure_block_is_checked_for_sweeping(listed_index(block), false, nullptr);
}

void sweep_block_in_state(int32_t state)
{
    MarkSweepBlock *block = settled_block();
    block->state = state;
    sweep_block(block);
}

void set_sweep_state(int32_t state)
{
    major_finish_sweep_checking();
    sweep_state = state;
}

TEST(MajorCollectionTest, TheSweepsBrokenInvariantsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test_death_child::FatalCase cases[] = {
        {"a query before the sweep finished",
         [] {
             set_sweep_state(SWEEP_STATE_NEED_SWEEPING);
             get_bytes_survived_last_sweep();
         },
         "Can only query unswept sections after sweep"},
        {"freeing blocks during a sweep",
         [] {
             set_sweep_state(SWEEP_STATE_SWEEPING);
             major_free_swept_blocks(0);
         },
         "Sweeping must have finished before freeing blocks"},
        {"a sweep started without a collection's start",
         [] {
             set_sweep_state(SWEEP_STATE_SWEPT);
             major_sweep();
         },
         "Could not set sweep state\\."},
        {"a second hand-over of the checks",
         [] {
             set_sweep_state(SWEEP_STATE_SWEEPING_AND_ITERATING);
             concurrent_sweep = true;
             major_finish_sweep_checking();
         },
         "Is there another minor collection running\\?"},
        {"an unknown sweep state",
         [] {
             set_sweep_state(9);
             concurrent_sweep = true;
             major_finish_sweep_checking();
         },
         "Invalid sweep state\\."},
        {"sweeping a block being marked", [] { sweep_block_in_state(BLOCK_STATE_MARKING); },
         "How did we get to sweep a block that's being marked or being checked\\?"},
        {"sweeping a block being checked", [] { sweep_block_in_state(BLOCK_STATE_CHECKING); },
         "How did we get to sweep a block that's being marked or being checked\\?"},
        {"sweeping a block in an unknown state", [] { sweep_block_in_state(9); }, "Illegal block state"},
        {"checking a block already being checked", [] { check_block_in_state(BLOCK_STATE_CHECKING); },
         "We set the CHECKING bit - how can the stage be CHECKING\\?"},
        {"checking a block in an unknown state", [] { check_block_in_state(9); }, "Illegal block state"},
        {"checking past the list",
         [] {
             major_finish_sweep_checking();
             ensure_block_is_checked_for_sweeping(allocated_blocks.capacity, false, nullptr);
         },
         "Why are we accessing an entry that is not allocated"},
        {"a linked block on a worker's own list",
         [] {
             static MarkSweepBlock *arrays[MS_NUM_BLOCK_TYPES][64];
             static MarkSweepBlock **lists[MS_NUM_BLOCK_TYPES] = {arrays[0], arrays[1], arrays[2], arrays[3]};
             MarkSweepBlock *block = settled_block();
             block->next_free_block = block;
             arrays[2][0] = block;
             sgen_worker_clear_free_block_lists_evac(lists);
         },
         "Why do we have linked free blocks on the workers"},
        {"live slots past a block's capacity on an evacuated list",
         [] {
             MarkSweepBlock *block = settled_block();
             block->live_slots = MS_BLOCK_OBJ_COUNT(block) + 1;
             block->next_free_block = nullptr;
             MarkSweepBlock *volatile list = block;
             sgen_evacuation_freelist_blocks(&list, block->size_class);
         },
         "Why do we need more blocks for compaction than we already had \\?"},
        {"an unswept block at the start of a major collection",
         [] {
             MarkSweepBlock *block = settled_block();
             concurrent_sweep = false;
             lazy_sweep = false;
             block->state = BLOCK_STATE_NEED_SWEEPING;
             major_start_major_collection();
         },
         "All blocks must be swept when we're pinning\\."},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
