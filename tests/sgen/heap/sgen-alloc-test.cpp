// Object allocation on the engine's heap: the buffer paths and their byte accounting, large
// objects, canaries, pinned and mature objects, the handle forms, sizes that cannot be aligned, and the
// collect-before-allocs hook. Objects are the runtime core's (byte[] of any size, object[],
// strings, the fixture's classes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/binding/sgen-vorn-handle-alloc.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/handle-stack.h"
#include "support/polling-wait.h"

using namespace sgen_heap;

namespace {

// Each test starts from an empty nursery: a nursery collection retires every buffer.
class AllocTest : public ::testing::Test {
protected:
    // Record of the thread that runs the test, fetched in SetUp. Both helpers below read its
    // buffer pointers, so they describe this thread's allocations and no other's.
    SgenClientThreadInfo *self = nullptr;
    void SetUp() override
    {
        self = sgen_thread_info_current();
        ASSERT_NE(self, nullptr);
        sgen_gc_collect(GENERATION_NURSERY);
        ASSERT_EQ(self->tlab_start, nullptr);
    }
    // Bytes handed out of the current buffer are not yet in total_bytes_allocated; they join it
    // when the buffer is retired. Adding tlab_next - tlab_start gives a figure that is right at
    // any moment between two allocations.
    uint64_t thread_total() { return self->total_bytes_allocated + (uint64_t)(self->tlab_next - self->tlab_start); }
    size_t buffer_rest() { return (size_t)(self->tlab_real_end - self->tlab_next); }
};

TEST_F(AllocTest, SizesChooseTheSpace)
{
    struct Case {
        size_t size;
        // 8000 is the last size taken from the nursery and 8001 the first that becomes a large
        // object.
        bool nursery, los;
    } cases[] = {{16, true, false}, {4096, true, false}, {8000, true, false}, {8001, false, true}, {20000, false, true}};
    for (const Case &c : cases) {
        GCObject *obj = alloc_sized(c.size);
        ASSERT_NE(obj, nullptr) << c.size;
        EXPECT_EQ(sgen_ptr_in_nursery(obj), c.nursery) << c.size;
        EXPECT_EQ(sgen_ptr_is_in_los((char *)obj, nullptr), c.los) << c.size;
        // The size read back is the requested one, not the aligned one: 8001 stays 8001 although
        // the space used is a multiple of 8.
        EXPECT_EQ(sgen_safe_object_get_size(obj), c.size);
    }
}

TEST_F(AllocTest, AFirstBufferSizedRequestFillsAFreshBuffer)
{
    GCObject *obj = alloc_sized(4096);
    ASSERT_NE(obj, nullptr);
    // The fixture left the thread without a buffer, so this request brings in a new one of 4096
    // bytes and uses it from first to last byte. With tlab_next at the real end, even 16 bytes no
    // longer fit.
    EXPECT_EQ((char *)obj, self->tlab_start);
    EXPECT_EQ(self->tlab_real_end - self->tlab_start, 4096);
    EXPECT_EQ(self->tlab_next, self->tlab_real_end);
    char *first = self->tlab_start;
    alloc_sized(16);
    EXPECT_NE(self->tlab_start, first); // the next small request replaces the buffer
}

TEST_F(AllocTest, WithCanariesABufferSizedRequestIsTakenDirectly)
{
    // Canaries are a setting of the whole engine, so this test gets a process started with them
    // and leaves the other tests' sizes alone.
    SGEN_HEAP_FRESH_PROCESS(HEAP_GC_PARAMS, "nursery-canaries");
    ASSERT_TRUE(enable_nursery_canaries);
    uint64_t before = self->total_bytes_allocated;
    GCObject *obj = alloc_sized(4096);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(self->tlab_start, nullptr);
    EXPECT_EQ(memcmp((char *)obj + 4096, "koupepia", 8), 0);
    // The 8 canary bytes after the object raise the request to 4096 + 8 = 4104, more than a
    // 4096-byte buffer holds. The memory therefore comes straight from the nursery, and the
    // thread's total grows at once instead of when a buffer is retired.
    EXPECT_EQ(self->total_bytes_allocated - before, 4104u);
}

TEST_F(AllocTest, WasteDecidesBetweenKeepingAndRetiringTheBuffer)
{
    struct Case {
        size_t left, request;
        // A request that does not fit retires the buffer when at most 512 bytes would be wasted.
        // With 520 left the buffer is kept and the object is placed elsewhere; with 512 left it is
        // given up and the object opens the next one.
        bool kept;
    } cases[] = {{600, 700, true}, {400, 700, false}, {520, 600, true}, {512, 600, false}};
    for (const Case &c : cases) {
        sgen_gc_collect(GENERATION_NURSERY);
        // The collection took the buffer away; this small object brings in a new one, so that
        // buffer_rest has something to measure.
        alloc_sized(16);
        // From a 4096-byte buffer, 4080 bytes remain after the first object; to leave 600, fill is
        // 3480. The remainders in the table are multiples of 8, so alignment does not shift the
        // result, and the assertion below confirms it.
        size_t fill = buffer_rest() - c.left;
        alloc_sized(fill);
        ASSERT_EQ(buffer_rest(), c.left);
        char *buffer = self->tlab_start;
        GCObject *obj = alloc_sized(c.request);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(self->tlab_start == buffer, c.kept) << c.left;
        // A new buffer begins with the object that caused it, while a kept buffer still begins
        // with the 16-byte one.
        EXPECT_EQ(c.kept, (char *)obj != self->tlab_start) << c.left;
    }
}

TEST_F(AllocTest, TheThreadTotalCountsEveryAllocationAtOnce)
{
    uint64_t expected = thread_total();
    // The order mixes the paths: 16, 24 and 1000 share a buffer, 4000 does not fit in what they
    // leave, 9000 is a large object, and 33 needs rounding.
    size_t sizes[] = {16, 24, 1000, 4000, 700, 8000, 9000, 33, 4096, 500};
    for (size_t size : sizes) {
        ASSERT_NE(alloc_sized(size), nullptr);
        // The total counts aligned sizes, so 33 adds 40.
        expected += sgen_align_up(size);
        EXPECT_EQ(thread_total(), expected) << size;
    }
    // A collection retires the buffers into the thread's total.
    sgen_gc_collect(GENERATION_NURSERY);
    EXPECT_EQ(self->tlab_start, nullptr);
    EXPECT_EQ(self->total_bytes_allocated, expected);
    EXPECT_EQ(vorn_gc_get_allocated_bytes_for_current_thread(), expected);
    uint64_t before = sgen_get_total_allocated_bytes(false);
    // The engine's total also covers other threads, hence a lower bound and not equality.
    EXPECT_GE(before, expected);
}

TEST_F(AllocTest, SizesThatCannotBeAlignedGiveNull)
{
    GCVTable *vt = classes().object;
    // SIZE_MAX - 7 is the largest multiple of 8, so SIZE_MAX - 6 is the smallest size whose
    // rounding wraps to 0. The check has to come before the rounded size is used, or a huge
    // request would pass as an empty one.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 6}) {
        EXPECT_EQ(sgen_alloc_obj(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_pinned(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_mature(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_nolock(vt, size), nullptr);
    }
}

TEST_F(AllocTest, PinnedAndMatureObjectsLiveOutsideTheNursery)
{
    uint64_t before = thread_total();
    // A 60-byte pinned vector takes 64 bytes.
    GCObject *pinned = (GCObject *)vorn_gc_alloc_pinned_vector(classes().bytes, 60, 60 - VORN_SIZEOF_VORN_ARRAY);
    GCObject *large_pinned =
        (GCObject *)vorn_gc_alloc_pinned_vector(classes().bytes, 9000, 9000 - VORN_SIZEOF_VORN_ARRAY);
    // The mature allocation passes 64 by hand; it must equal the instance size of the class, or
    // the heap would see an object of another length than its vtable describes.
    ASSERT_EQ(plain_size(2, 3), 64u);
    GCObject *mature = sgen_alloc_obj_mature(classes().plain[2][3], 64);
    ASSERT_TRUE(pinned && large_pinned && mature);
    EXPECT_FALSE(sgen_ptr_in_nursery(pinned));
    // The block lookup applies to objects in mark-sweep blocks; the 9000-byte one is a large
    // object and is looked up in its own space instead.
    EXPECT_TRUE(MS_BLOCK_FOR_OBJ(pinned)->pinned_block);
    EXPECT_TRUE(sgen_ptr_is_in_los((char *)large_pinned, nullptr));
    EXPECT_FALSE(MS_BLOCK_FOR_OBJ(mature)->pinned_block);
    // All three bypass the buffer and are still counted at once, 9128 bytes in all.
    EXPECT_EQ(thread_total() - before, 64u + 9000 + 64);
}

// The handle forms allocate as the raw forms do and hand the object back in a fresh slot of the
// calling thread's handle stack, which keeps it alive through a collection; a refused size gives
// a handle holding null.
TEST_F(AllocTest, HandleFormsKeepTheirObjectInTheThreadsHandleStack)
{
    using HandleAlloc = VornObject **(*)(GCVTable *, size_t);
    struct Case {
        const char *name;
        HandleAlloc alloc;
        size_t size;
        bool allocated, nursery;
    } cases[] = {
        {"plain", vorn_gc_alloc_handle_obj, 64, true, true},
        {"pinned", vorn_gc_alloc_handle_pinned_obj, 64, true, false},
        {"plain, refused", vorn_gc_alloc_handle_obj, SIZE_MAX, false, false},
        {"pinned, refused", vorn_gc_alloc_handle_pinned_obj, SIZE_MAX, false, false},
    };
    GCVTable *vt = classes().plain[2][3];
    VornHandleStack *stack = vorn_thread_handle_stack(nullptr);
    ASSERT_NE(stack, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornHandleFrame frame;
        VornObject **handle = c.alloc(vt, c.size);
        ASSERT_NE(handle, nullptr);
        // The handle is the address of the newest slot in the stack's top chunk, not a separate
        // allocation.
        EXPECT_EQ(handle, &stack->top->elems[stack->top->size - 1]);
        if (!c.allocated) {
            EXPECT_EQ(*handle, nullptr);
            continue;
        }
        ASSERT_NE(*handle, nullptr);
        EXPECT_EQ((*handle)->vtable, vt);
        EXPECT_EQ(sgen_ptr_in_nursery(*handle), c.nursery);
        EXPECT_EQ(sgen_safe_object_get_size(*handle), c.size);
        sgen_gc_collect(GENERATION_NURSERY);
        // The collection may move a nursery object, so it is read again through the handle; a raw
        // pointer kept from before would be stale.
        EXPECT_EQ((*handle)->vtable, vt);
        EXPECT_EQ(sgen_safe_object_get_size(*handle), c.size);
    }
}

TEST_F(AllocTest, CollectBeforeAllocsCollectsEveryNthAllocation)
{
    SGEN_HEAP_FRESH_PROCESS();
    record_collections_from_trace();
    // Counting starts from zero here; allocations made before this point would shift which one
    // triggers.
    sgen_alloc_reset_counters();
    sgen_has_per_allocation_action = 1;
    sgen_collect_before_allocs = 10;
    GCVTable *vt = classes().plain[0][1];
    for (int i = 1; i <= 35; ++i) {
        ASSERT_NE(sgen_alloc_obj(vt, 32), nullptr) << i;
        // The tenth allocation itself collects: the count is 0 at i = 9, 1 at i = 10 and 3 at i =
        // 35.
        ASSERT_EQ(recorded_collections().size(), (size_t)(i / 10)) << i;
    }
    sgen_collect_before_allocs = 0;
    sgen_has_per_allocation_action = 0;
    for (const CollectionRecord &r : recorded_collections()) {
        EXPECT_EQ(r.generation, GENERATION_NURSERY);
        EXPECT_EQ(r.reason, "collect-before-alloc-triggered");
    }
}

// Objects held by a pinned root fill a 64 KiB nursery: the collection frees nothing, finds no
// free fragment large enough and turns degraded mode on; the next allocation goes to the major
// heap.
TEST_F(AllocTest, AFullNurseryCollectsAndAnEmptyOneDegrades)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep,nursery-size=64k");
    record_collections_from_trace();
    // Static storage starts zeroed, so slots not filled yet hold null when the collector reads the
    // root.
    static void *held[64];
    sgen_register_root((char *)held, sizeof held, 0, ROOT_TYPE_PINNED, 0, nullptr, "held");
    // At most 16 objects of 4000 bytes fit in 65536, so the collection comes by the 17th round; 40
    // is a cap that stays within the 64 slots.
    for (int i = 0; i < 40 && recorded_collections().empty(); ++i) {
        held[i] = new_bytes(4000);
        ASSERT_NE(held[i], nullptr) << i;
    }
    ASSERT_FALSE(recorded_collections().empty());
    EXPECT_EQ(recorded_collections()[0].reason, "Nursery full");
    EXPECT_NE(sgen_degraded_mode, 0u);
    size_t collections = recorded_collections().size();
    GCObject *obj = new_bytes(4000);
    ASSERT_NE(obj, nullptr);
    EXPECT_FALSE(sgen_ptr_in_nursery(obj));
    // Going to the major heap must not cost another collection, although the nursery is still
    // full.
    EXPECT_EQ(recorded_collections().size(), collections);
    sgen_deregister_root((char *)held);
}

TEST_F(AllocTest, VectorsArraysAndStringsGetTheirFields)
{
    uint64_t before = thread_total();
    const HeapClasses &c = classes();
    // The caller passes the full size: 22 bytes for an empty string, plus 2 for each character.
    VornString *empty = vorn_gc_alloc_string(c.string, 22, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(thread_total() - before, 24u); // an empty string takes 24 bytes
    VornString *str = vorn_gc_alloc_string(c.string, 22 + 2 * 5, 5);
    EXPECT_EQ(str->length, 5);
    VornArray *vector = vorn_gc_alloc_vector(c.objects, 32 + 8 * 3, 3);
    EXPECT_EQ(vector->max_length, 3u);
    EXPECT_EQ(vector->bounds, nullptr);
    VornArray *array = vorn_gc_alloc_array(c.ints2, 32 + 4 * 6 + 16, 6, 16);
    EXPECT_EQ(array->max_length, 6u);
    // The bounds follow the elements: 32 bytes of header and 6 * 4 of data put them at offset 56.
    EXPECT_EQ((char *)array->bounds, (char *)array + 32 + 24);
    VornArray *pinned = vorn_gc_alloc_pinned_vector(c.objects, 32 + 8 * 2, 2);
    EXPECT_EQ(pinned->max_length, 2u);
    EXPECT_FALSE(sgen_ptr_in_nursery(pinned));
    // Null must come back before the length is stored, since there is no object to store it in.
    EXPECT_EQ(vorn_gc_alloc_vector(c.objects, SIZE_MAX - 3, 1), nullptr);
    EXPECT_EQ(vorn_gc_alloc_string(c.string, SIZE_MAX, 1), nullptr);
}

// An 8 MiB nursery holds what the threads allocate: no collection moves an object whose address
// was taken.
TEST_F(AllocTest, EightThreadsAllocatingNeverOverlap)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep,nursery-size=8m");
    // Sizes run evenly from 16 to 328 bytes, 172 on average, so 16000 objects take 2,752,000
    // bytes, well within 8 MiB.
    constexpr int THREADS = 8, PER_THREAD = 2000;
    // Each thread appends to its own inner vector and the outer one is not resized, so no lock is
    // needed.
    std::vector<std::vector<std::pair<char *, size_t>>> got(THREADS);
    std::vector<std::thread> threads;
    int collections = vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count;
    std::atomic<int> started{0};
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            test_host_start::enter_managed_thread();
            test_wait::arrive_and_wait_polling(started, THREADS);
            for (int i = 0; i < PER_THREAD; ++i) {
                size_t size = 16 + 8 * (size_t)((i * 7 + t) % 40);
                GCObject *obj = alloc_sized(size);
                // A failed allocation is left out here and shows up as a short count after the
                // join.
                if (obj)
                    got[t].emplace_back((char *)obj, size);
            }
            test_host_start::leave_managed_thread();
        });
    // Joining blocks this thread, so it waits in GC-safe state.
    test_host_start::in_gc_safe([&] {
        for (auto &t : threads)
            t.join();
    });
    ASSERT_EQ(vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count, collections);
    std::vector<std::pair<char *, size_t>> all;
    for (auto &v : got)
        all.insert(all.end(), v.begin(), v.end());
    EXPECT_EQ(all.size(), (size_t)THREADS * PER_THREAD);
    std::sort(all.begin(), all.end());
    // After sorting by address, comparing neighbours is enough: if two ranges overlap, some
    // adjacent pair does too. Touching ranges are allowed.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].first + all[i - 1].second, all[i].first);
}

} // namespace
