// The running engine's pin queue and cementing: the staging filter, sorted section ranges and
// their checks, the cement threshold, collisions, clearing and reset, and cementing switched off.
// The queue and the cement table are the collector's own, used between collections: each test
// starts and leaves them empty, and leaves no object it cemented tagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-gray.h"

using namespace sgen_collect;

namespace {

class PinningTest : public ::testing::Test {
protected:
    char *nursery = nullptr;
    char *nursery_end = nullptr;
    std::vector<GCObject *> made;
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        nursery = sgen_nursery_start;
        nursery_end = sgen_nursery_end;
        reset();
    }
    void TearDown() override
    {
        for (GCObject *obj : made)
            SGEN_UNPIN_OBJECT(obj);
        sgen_cement_init(true);
        sgen_cement_reset();
        sgen_cement_reset();
        reset();
    }
    static void reset()
    {
        sgen_cement_init(true);
        sgen_cement_reset();
        sgen_cement_clear_below_threshold();
        sgen_init_pinning();
        sgen_finish_pinning();
    }
    // A nursery object of 64 bytes of the fixture's class; the test's frame keeps it in place.
    GCObject *object()
    {
        GCObject *obj = alloc(vtable("Plain64"));
        made.push_back(obj);
        return obj;
    }
    // A second address whose filter slot is that of the first.
    char *same_slot_as(char *a)
    {
        for (char *b = a + 8;; b += 8)
            if (sgen_pin_hash_slot(b) == sgen_pin_hash_slot(a))
                return b;
    }
    // A second nursery object whose cement entry is that of the first (the table has 64 entries:
    // a few hundred allocations find one).
    GCObject *same_entry_as(GCObject *a)
    {
        for (int i = 0; i < 100000; ++i) {
            GCObject *b = alloc(vtable("Plain64"));
            if (sgen_cement_hash_index(b) == sgen_cement_hash_index(a) && sgen_ptr_in_nursery(b)) {
                made.push_back(b);
                return b;
            }
        }
        return nullptr;
    }
    std::vector<void *> queue()
    {
        std::vector<void *> out;
        for (size_t i = 0; i < sgen_get_pinned_count(); ++i)
            out.push_back(*sgen_pinning_get_entry(i));
        return out;
    }
};

TEST_F(PinningTest, TheFilterSuppressesOnlyImmediateRepeats)
{
    char *a = nursery + 4096;
    char *b = same_slot_as(a);
    struct Case {
        std::vector<char *> staged;
        size_t staged_count, optimized_count;
    } cases[] = {
        {{a, a}, 1, 1},
        {{a, b, a}, 3, 2},
        {{b, a, a, b}, 3, 2},
    };
    for (const Case &c : cases) {
        sgen_init_pinning();
        sgen_finish_pinning();
        for (char *p : c.staged)
            sgen_pin_stage_ptr(p);
        EXPECT_EQ(sgen_get_pinned_count(), c.staged_count);
        sgen_optimize_pin_queue();
        EXPECT_EQ(sgen_get_pinned_count(), c.optimized_count);
        std::vector<void *> sorted = queue();
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    }
}

TEST_F(PinningTest, SectionRangesAreFoundByBinarySearch)
{
    for (size_t offset : {4000, 100, 9000, 2000, 5000})
        sgen_pin_stage_ptr(nursery + offset);
    sgen_optimize_pin_queue();
    struct Case {
        size_t start, end, first, last;
        bool found;
    } cases[] = {{0, 100, 0, 0, false}, {0, 101, 0, 1, true}, {2000, 5000, 1, 3, true},
                 {5001, 9000, 4, 4, false}, {9000, 20000, 4, 5, true}};
    for (const Case &c : cases) {
        size_t first = 99, last = 99;
        EXPECT_EQ(sgen_find_optimized_pin_queue_area(nursery + c.start, nursery + c.end, &first, &last), c.found);
        EXPECT_EQ(first, c.first) << c.start;
        EXPECT_EQ(last, c.last) << c.start;
    }
    EXPECT_EQ(sgen_pinning_get_entry(5), sgen_pinning_get_entry(0) + 5);
    EXPECT_DEATH(sgen_pinning_get_entry(6), "Pin queue entry out of range");
    GCMemSection section = {nursery + 1000, nursery + 6000, nullptr, 0, 0, 0};
    sgen_find_section_pin_queue_start_end(&section);
    EXPECT_EQ(section.pin_queue_first_entry, 1u);
    EXPECT_EQ(section.pin_queue_last_entry, 4u);
    EXPECT_DEATH(sgen_pinning_trim_queue_to_section(&section),
                 "Pin queue trimming assumes the whole pin queue is used by the nursery");
    section.pin_queue_first_entry = 0;
    sgen_pinning_trim_queue_to_section(&section);
    EXPECT_EQ(sgen_get_pinned_count(), 4u);
}

TEST_F(PinningTest, DiscardedEntriesAreClearedWhileInsideTheSection)
{
    for (size_t offset : {100, 200, 300, 400})
        sgen_pin_stage_ptr(nursery + offset);
    sgen_pin_stage_ptr(nursery_end + 64);
    sgen_optimize_pin_queue();
    GCMemSection section = {nursery, nursery + 300, nullptr, 0, 1, 0};
    sgen_pin_queue_clear_discarded_entries(&section, 5);
    std::vector<void *> got = queue();
    std::vector<void *> expected = {nursery + 100, nullptr, nullptr, nursery + 400, nursery_end + 64};
    EXPECT_EQ(got, expected);
    EXPECT_DEATH(sgen_pin_queue_clear_discarded_entries(&section, 6), "Pin queue entry out of range");
}

TEST_F(PinningTest, TheThousandthRegistrationCements)
{
    GCObject *obj = object();
    for (uint32_t i = 1; i <= 999; ++i)
        ASSERT_FALSE(sgen_cement_lookup_or_register(obj)) << i;
    EXPECT_FALSE(SGEN_OBJECT_IS_CEMENTED(obj));
    EXPECT_FALSE(sgen_cement_lookup(obj));
    EXPECT_FALSE(sgen_cement_lookup_or_register(obj)); // the 1000th
    EXPECT_TRUE(SGEN_OBJECT_IS_CEMENTED(obj));
    EXPECT_TRUE(sgen_cement_lookup(obj));
    EXPECT_TRUE(sgen_cement_lookup_or_register(obj)); // the 1001st
    SGEN_UNPIN_OBJECT(obj);
    sgen_pin_cemented_objects();
    EXPECT_EQ(queue(), std::vector<void *>{obj});
    EXPECT_TRUE(SGEN_OBJECT_IS_CEMENTED(obj));
    sgen_cement_clear_below_threshold();
    EXPECT_TRUE(sgen_cement_lookup(obj));
    sgen_cement_reset();
    EXPECT_FALSE(sgen_cement_lookup(obj));
}

TEST_F(PinningTest, ACollidingObjectIsNeverCemented)
{
    GCObject *first = object();
    GCObject *second = same_entry_as(first);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(sgen_cement_lookup_or_register(first));
    for (int i = 0; i < 1500; ++i)
        ASSERT_FALSE(sgen_cement_lookup_or_register(second));
    EXPECT_FALSE(SGEN_OBJECT_IS_CEMENTED(second));
    EXPECT_FALSE(sgen_cement_lookup(second));
    sgen_cement_clear_below_threshold(); // the first's count of 1 is cleared
    EXPECT_FALSE(sgen_cement_lookup_or_register(second));
}

TEST_F(PinningTest, AForcedEntrySurvivesOneReset)
{
    GCObject *obj = object();
    for (int i = 0; i < 1000; ++i)
        sgen_cement_lookup_or_register(obj);
    sgen_pin_stage_ptr((char *)obj + 8);
    sgen_optimize_pin_queue();
    sgen_cement_force_pinned();
    EXPECT_TRUE(sgen_cement_is_forced(obj));
    sgen_cement_reset();
    EXPECT_FALSE(sgen_cement_is_forced(obj));
    EXPECT_TRUE(sgen_cement_lookup(obj));
    sgen_cement_reset();
    EXPECT_FALSE(sgen_cement_lookup(obj));
}

// Cementing steps out of their order: forcing twice without the reset between, and pinning the
// cemented objects while an entry below the threshold is still in the table.
TEST_F(PinningTest, CementingOutOfOrderIsFatal)
{
    GCObject *obj = object();
    EXPECT_DEATH(
        {
            for (int i = 0; i < 1000; ++i)
                sgen_cement_lookup_or_register(obj);
            sgen_pin_stage_ptr((char *)obj + 8);
            sgen_optimize_pin_queue();
            sgen_cement_force_pinned();
            sgen_cement_force_pinned();
        },
        "Why do we have a forced cemented object before forcing \\?");
    EXPECT_DEATH(
        {
            sgen_cement_lookup_or_register(obj);
            sgen_pin_cemented_objects();
        },
        "Cementing hash inconsistent");
}

// Pins the nursery objects of the staged addresses exactly as staged (not sorted or filtered
// again), as the nursery collection does once the queue is set up.
void pin_staged_as_they_are(size_t count)
{
    sgen_nursery_section->pin_queue_first_entry = 0;
    sgen_nursery_section->pin_queue_last_entry = count;
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, false);
    SgenObjectOperations ops = {};
    pin_objects_in_nursery(false, CONTEXT_FROM_OBJECT_OPERATIONS(&ops, &queue));
}

// The nursery's pin range must hold sorted nursery addresses.
TEST_F(PinningTest, AnUnsortedOrForeignPinRangeIsFatal)
{
    GCObject *first = object();
    GCObject *second = object();
    EXPECT_DEATH(
        {
            sgen_pin_stage_ptr(nursery_end + 8);
            pin_staged_as_they_are(1);
        },
        "Potential pinning address out of range");
    EXPECT_DEATH(
        {
            sgen_pin_stage_ptr(std::max(first, second));
            sgen_pin_stage_ptr(std::min(first, second));
            pin_staged_as_they_are(2);
        },
        "Pin queue not sorted");
}

TEST_F(PinningTest, CementingOffAnswersFalse)
{
    GCObject *obj = object();
    sgen_cement_init(false);
    for (int i = 0; i < 1200; ++i)
        ASSERT_FALSE(sgen_cement_lookup_or_register(obj));
    EXPECT_FALSE(SGEN_OBJECT_IS_CEMENTED(obj));
    EXPECT_FALSE(sgen_cement_lookup(obj));
    EXPECT_FALSE(sgen_cement_lookup_or_register((GCObject *)nursery - 1)); // off before the nursery test
    sgen_cement_init(true);
    EXPECT_DEATH(sgen_cement_lookup_or_register((GCObject *)nursery_end),
                 "Can only cement pointers to nursery objects");
    EXPECT_DEATH(sgen_cement_lookup((GCObject *)nursery_end),
                 "Looking up cementing for non-nursery objects makes no sense");
}

} // namespace
