// The bridge finders' growable arrays: growth by doubling, the borrowed form and its copy on
// write, the pointer arrays' one-element form (held in the data field, moved into a block by a
// second element, emptied by popping or emptying), and the refused capacity.
#include <gtest/gtest.h>

#include "sgen/binding/sgen-bridge-dynarray.h"
#include "support/death-test-child.h"

namespace {

TEST(BridgeDynArray, GrowsByDoublingFromTwo)
{
    BridgeDynArray<int32_t> a = {};
    struct Step {
        int32_t add_until, capacity;
    } steps[] = {{1, 2}, {2, 2}, {3, 4}, {5, 8}, {9, 16}};
    int32_t next = 0;
    for (const Step &s : steps) {
        while (next < s.add_until)
            dyn_array_add(&a, next++);
        EXPECT_EQ(a.capacity, s.capacity) << s.add_until;
    }
    dyn_array_ensure_capacity(&a, 40);
    EXPECT_EQ(a.capacity, 64);
    for (int32_t i = 0; i < next; ++i)
        EXPECT_EQ(dyn_array_get(&a, i), i);
    dyn_array_empty(&a);
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(a.capacity, 64); // an owned block is kept
    dyn_array_uninit(&a);
    EXPECT_EQ(a.data, nullptr);
}

// A borrowed list reads the lender's data; growing it copies the elements into a block of its
// own and leaves the lender as it was; emptying a borrowed list zeroes it.
TEST(BridgeDynArray, ABorrowedArrayCopiesBeforeGrowing)
{
    BridgeDynArray<int32_t> lender = {};
    for (int32_t i = 0; i < 3; ++i)
        dyn_array_add(&lender, 10 + i);
    BridgeDynArray<int32_t> borrower = {lender.size, -1, lender.data};
    EXPECT_TRUE(dyn_array_is_borrowed(&borrower));
    dyn_array_make_own(&borrower);
    EXPECT_FALSE(dyn_array_is_borrowed(&borrower));
    EXPECT_NE(borrower.data, lender.data);
    dyn_array_add(&borrower, 99);
    EXPECT_EQ(lender.size, 3);
    EXPECT_EQ(dyn_array_get(&borrower, 2), 12);
    EXPECT_EQ(dyn_array_get(&borrower, 3), 99);
    BridgeDynArray<int32_t> again = {lender.size, -1, lender.data};
    dyn_array_empty(&again);
    EXPECT_EQ(again.capacity, 0);
    EXPECT_EQ(again.data, nullptr);
    EXPECT_EQ(dyn_array_get(&lender, 0), 10);
    dyn_array_uninit(&borrower);
    dyn_array_uninit(&lender);
}

// The one-element form: the first element (null included) is kept in the data field itself.
TEST(BridgeDynArray, APointerArrayHoldsOneElementWithoutABlock)
{
    int x = 0, y = 0, z = 0;
    int *firsts[] = {&x, nullptr};
    for (int *first : firsts) {
        BridgePtrArray<int> a = {};
        dyn_array_ptr_add(&a, first);
        EXPECT_EQ(a.array.capacity, 1);
        EXPECT_EQ(dyn_array_ptr_size(&a), 1);
        EXPECT_EQ((void *)a.array.data, (void *)first);
        EXPECT_EQ(dyn_array_ptr_get(&a, 0), first);
        dyn_array_ptr_add(&a, &y);
        EXPECT_EQ(a.array.capacity, 2);
        EXPECT_EQ(dyn_array_ptr_get(&a, 0), first);
        EXPECT_EQ(dyn_array_ptr_get(&a, 1), &y);
        dyn_array_ptr_add(&a, &z);
        EXPECT_EQ(a.array.capacity, 4);
        EXPECT_EQ(dyn_array_ptr_pop(&a), &z);
        EXPECT_EQ(dyn_array_ptr_pop(&a), &y);
        EXPECT_EQ(dyn_array_ptr_pop(&a), first);
        EXPECT_EQ(a.array.capacity, 4); // an ordinary array keeps its block when popped empty
        dyn_array_ptr_add(&a, &x);
        EXPECT_EQ(a.array.capacity, 4);
        dyn_array_ptr_uninit(&a);
        EXPECT_EQ(a.array.capacity, 0);
    }
}

TEST(BridgeDynArray, PoppingOrEmptyingTheOneElementFormZeroesIt)
{
    int x = 0;
    BridgePtrArray<int> a = {};
    dyn_array_ptr_add(&a, &x);
    EXPECT_EQ(dyn_array_ptr_pop(&a), &x);
    EXPECT_EQ(a.array.size, 0);
    EXPECT_EQ(a.array.capacity, 0);
    EXPECT_EQ(a.array.data, nullptr);
    dyn_array_ptr_add(&a, &x);
    dyn_array_ptr_empty(&a);
    EXPECT_EQ(a.array.capacity, 0);
    EXPECT_EQ(a.array.data, nullptr);
    dyn_array_ptr_add(&a, &x);
    dyn_array_ptr_uninit(&a);
    EXPECT_EQ(a.array.capacity, 0);
    EXPECT_EQ(a.array.data, nullptr);
}

void ensure_no_capacity()
{
    BridgeDynArray<int32_t> a = {};
    dyn_array_ensure_capacity(&a, 0);
}

void ensure_negative_capacity()
{
    BridgeDynArray<int32_t> a = {};
    dyn_array_ensure_capacity(&a, -3);
}

TEST(BridgeDynArray, ACapacityBelowOneIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const test_death_child::FatalCase cases[] = {
        {"zero", ensure_no_capacity, "capacity > 0"},
        {"negative", ensure_negative_capacity, "capacity > 0"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
