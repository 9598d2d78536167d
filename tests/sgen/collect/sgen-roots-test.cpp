// Roots on the running engine's collector: registration and re-registration with roots_size, the
// fatal changes, precise scans by descriptor kind, conservative pinning into the nursery, heap
// bounds, the global remembered set, area walks over fillers and forwarded objects, and the
// canary report of an allocation with nursery canaries on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-roots.h"

using namespace sgen_collect;

namespace {

// The pin queue is the collector's own: no collection runs inside a test, and the next
// collection starts it afresh.
class RootsTest : public ::testing::Test {
protected:
    char *nursery = nullptr;
    char *nursery_end = nullptr;
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        nursery = sgen_nursery_start;
        nursery_end = sgen_nursery_end;
        sgen_init_pinning();
        sgen_finish_pinning();
    }
    void TearDown() override
    {
        sgen_init_pinning();
        sgen_finish_pinning();
    }
};

std::vector<void **> marked;
void record_mark(GCObject **slot, SgenGrayQueue *) { marked.push_back((void **)slot); }
void record_field(GCObject *, GCObject **slot, SgenGrayQueue *) { marked.push_back((void **)slot); }
void user_marker(void *addr, SgenUserMarkFunc mark, void *gc_data)
{
    mark((GCObject **)addr + 1, gc_data);
}

TEST_F(RootsTest, ReRegisteringMovesTheEndAndTheTotal)
{
    static void *area[8];
    size_t before = roots_size;
    struct Case {
        size_t size;
        size_t total;
    } cases[] = {{32, 32}, {64, 64}, {16, 16}};
    for (const Case &c : cases) {
        sgen_register_root((char *)area, c.size, vorn_gc_make_vector_descr(), ROOT_TYPE_NORMAL, 1, nullptr, "t");
        EXPECT_EQ(roots_size - before, c.total);
        EXPECT_EQ(sgen_roots_lookup(ROOT_TYPE_NORMAL, (char *)area)->end_root, (char *)area + c.size);
    }
    // Another kind given now: the record stays where it was.
    sgen_register_root((char *)area, 24, vorn_gc_make_vector_descr(), ROOT_TYPE_WBARRIER, 1, nullptr, "t");
    EXPECT_EQ(sgen_roots_lookup(ROOT_TYPE_WBARRIER, (char *)area), nullptr);
    sgen_deregister_root((char *)area);
    EXPECT_EQ(roots_size, before);
    EXPECT_EQ(sgen_roots_lookup(ROOT_TYPE_NORMAL, (char *)area), nullptr);
}

TEST_F(RootsTest, ChangingARootsNatureIsFatal)
{
    static void *area[4];
    sgen_register_root((char *)area, 32, vorn_gc_make_vector_descr(), ROOT_TYPE_NORMAL, 1, nullptr, "t");
    EXPECT_DEATH(sgen_register_root((char *)area, 32, 0, ROOT_TYPE_PINNED, 1, nullptr, "t"),
                 "Can't change whether a root is precise or conservative.");
    EXPECT_DEATH(sgen_register_root((char *)area, 32, vorn_gc_make_vector_descr(), ROOT_TYPE_NORMAL, 2, nullptr, "t"),
                 "Can't change a root's source identifier.");
    EXPECT_DEATH(sgen_register_root((char *)area, 32, vorn_gc_make_vector_descr(), ROOT_TYPE_NORMAL, 1, nullptr, nullptr),
                 "Can't change a root's message.");
    sgen_deregister_root((char *)area);
}

TEST_F(RootsTest, PreciseScansFollowTheDescriptorKind)
{
    static void *area[8];
    for (int i = 0; i < 8; ++i)
        area[i] = (void *)(uintptr_t)(0x1000 * (i + 1));
    area[2] = nullptr;
    SgenObjectOperations ops = {record_mark, nullptr, nullptr, record_field, nullptr};
    mword bits = 0b10101;
    struct Case {
        SgenRootDescriptor desc;
        std::vector<int> slots;
    } cases[] = {
        {vorn_gc_make_descr_from_bitmap(&bits, 5), {0, 4}},
        {vorn_gc_make_descr_from_bitmap(&bits, 0), {}},
        {vorn_gc_make_vector_descr(), {0, 1, 3, 4, 5}},
        {vorn_gc_make_root_descr_user(user_marker), {1}},
    };
    for (const Case &c : cases) {
        marked.clear();
        RootRecord root = {(char *)(area + 6), c.desc, 1, "t"};
        sgen_scan_root_precisely((char *)area, &root, &ops, nullptr);
        std::vector<void **> expected;
        for (int slot : c.slots)
            expected.push_back(area + slot);
        EXPECT_EQ(marked, expected);
    }
}

TEST_F(RootsTest, ConservativePinningStagesNurseryWordsWithTheirLowBitsCleared)
{
    alignas(8) void *words[] = {nursery + 16 + 3, nursery - 8, nursery_end, nursery + 64, (void *)0x10};
    sgen_conservatively_pin_objects_from(words, words + 5, nursery, nursery_end, 0);
    sgen_optimize_pin_queue();
    ASSERT_EQ(sgen_get_pinned_count(), 2u);
    EXPECT_EQ(*sgen_pinning_get_entry(0), nursery + 16);
    EXPECT_EQ(*sgen_pinning_get_entry(1), nursery + 64);
    EXPECT_DEATH(sgen_conservatively_pin_objects_from((void **)((char *)words + 4), words + 2, nursery, nursery + 64, 0),
                 "Why are we scanning for references in unaligned memory \\?");
}

// Widened bounds stay for the life of the engine: in a child of its own.
TEST_F(RootsTest, HeapBoundsOnlyWiden)
{
    expect_child_passes(nullptr, nullptr, [] {
        mword low = lowest_heap_address, high = highest_heap_address;
        sgen_update_heap_boundaries(0x1000, 0x2000);
        sgen_update_heap_boundaries(0x1800, 0x1900);
        int failures = lowest_heap_address != std::min(low, (mword)0x1000);
        failures += 2 * (highest_heap_address != std::max(high, (mword)0x2000));
        return failures;
    });
}

TEST_F(RootsTest, TheGlobalRemsetIsOnlyForCollections)
{
    GCObject *obj = alloc(vtable("Plain32"));
    ASSERT_TRUE(sgen_ptr_in_nursery(obj));
    static void *slot;
    EXPECT_DEATH(sgen_add_to_global_remset(&slot, obj), "Global remsets can only be added during collections");
    EXPECT_DEATH(sgen_add_to_global_remset(&slot, (GCObject *)&slot), "Target pointer of global remset must be in the nursery");
    sgen_current_collection_generation = GENERATION_NURSERY;
    EXPECT_DEATH(sgen_add_to_global_remset(&slot, obj), "Non-pinned objects can only remain in nursery if it is a split nursery");
    sgen_current_collection_generation = -1;
}

TEST_F(RootsTest, AreaWalksSkipZerosAndFillersAndFollowForwarding)
{
    // Objects of the fixture's classes laid out by hand in memory of the test's own.
    alignas(16) static char memory[256];
    memset(memory, 0, sizeof memory);
    char *area = memory;
    GCObject *a = (GCObject *)area;
    a->vtable = vtable("Plain32");
    // 8 zero bytes, then a filler of 64 bytes, then b, then a forwarded c.
    GCObject *filler = (GCObject *)(area + 40);
    sgen_client_array_fill_range((char *)filler, 64);
    GCObject *b = (GCObject *)(area + 104);
    b->vtable = vtable("Plain48");
    alignas(16) static char copy_memory[64];
    GCObject *c_copy = (GCObject *)copy_memory;
    c_copy->vtable = vtable("Plain24");
    GCObject *c = (GCObject *)(area + 152);
    SGEN_FORWARD_OBJECT(c, c_copy);
    std::vector<std::pair<GCObject *, size_t>> seen;
    sgen_scan_area_with_callback(
        area, area + 176,
        [](GCObject *obj, size_t size, void *data) {
            ((std::vector<std::pair<GCObject *, size_t>> *)data)->emplace_back(obj, size);
        },
        &seen, true, false);
    std::vector<std::pair<GCObject *, size_t>> expected = {{a, 32}, {b, 48}, {c_copy, 24}};
    EXPECT_EQ(seen, expected);
}

// With nursery canaries on (a debug option, so in a child) the allocator writes the canary after
// each object; the check is silent while it is intact and reports it once it is overwritten.
TEST_F(RootsTest, AnOverwrittenCanaryIsReported)
{
    expect_child_passes(nullptr, "nursery-canaries", [] {
        GCObject *obj = alloc(vtable("Plain32"));
        int failures = !enable_nursery_canaries;
        failures += 2 * (memcmp((char *)obj + 32, "koupepia", 8) != 0);
        testing::internal::CaptureStderr();
        sgen_check_canary_for_object(obj);
        failures += 4 * (testing::internal::GetCapturedStderr() != "");
        ((char *)obj)[32] = 'X';
        testing::internal::CaptureStderr();
        sgen_check_canary_for_object(obj);
        std::string report = testing::internal::GetCapturedStderr();
        ((char *)obj)[32] = 'k';
        failures += 8 * (report.find("CANARY ERROR - Type:") == std::string::npos);
        failures += 16 * (report.find("Size:32") == std::string::npos);
        failures += 32 * (report.find("Surrounding nursery") == std::string::npos);
        if (failures)
            fprintf(stderr, "report: %s\n", report.c_str());
        return failures;
    });
}

} // namespace
