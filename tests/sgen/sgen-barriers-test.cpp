// Write barriers: which stores and copies mark cards, and that a copy into the current stack
// or into the nursery is a plain copy.
#include <gtest/gtest.h>

#include <cstring>

#include "sgen/sgen-cardtable.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-nursery-allocator.h"
#include "sgen/sgen-vorn-barriers.h"
#include "support/sgen-object-model.h"

using namespace sgen_test;

namespace {

// Runs each write barrier on made-up memory and checks two things: that the words arrived and
// whether the destination's card is marked. Sources mix nursery pointers, old pointers, nulls and
// plain numbers, while destinations lie in the old block, in the nursery or on the stack. The card
// table is shared by all tests and keeps its marks, so it is wiped before each test and between
// cases that could disturb each other.
class BarriersTest : public ::testing::Test {
protected:
    char *nursery = nullptr;
    char *old = nullptr; // stands for the old generation: outside the nursery, in the heap
    static void SetUpTestSuite()
    {
        init_collector_basics();
        // The table belongs to the process, so it is set up only if nothing has done so yet.
        if (!sgen_cardtable)
            sgen_card_table_init(&remset, false);
    }
    void SetUp() override
    {
        reset_driver_state();
        nursery = setup_nursery(1024 * 1024);
        old = (char *)aligned_block(64 * 1024, 4096);
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
    }
    static bool marked(const void *p) { return sgen_card_table_address_is_marked((mword)p); }
};

TEST_F(BarriersTest, GenericStoresMarkOnlyForNurseryValues)
{
    GCObject *young = (GCObject *)(nursery + 4096);
    struct Case {
        size_t slot_offset;
        GCObject *value;
        bool marks;
    } cases[] = {{0, young, true}, {1024, nullptr, false}, {2048, (GCObject *)(old + 8192), false}};
    // The slots are 1024 bytes apart so that the mark left by the first case does not show up on
    // the slots of the others.
    for (const Case &c : cases) {
        void **slot = (void **)(old + c.slot_offset);
        vorn_gc_wbarrier_generic_store_internal(slot, c.value);
        EXPECT_EQ(*slot, c.value);
        EXPECT_EQ(marked(slot), c.marks) << c.slot_offset;
    }
}

TEST_F(BarriersTest, ArrayCopiesMarkOldDestinationsOnly)
{
    // One array serves both copies. It holds nursery pointers, so the missing mark after the
    // second copy is due to the destination alone.
    void *src[4] = {nursery + 64, nullptr, old + 128, nursery + 256};
    vorn_gc_wbarrier_arrayref_copy_internal(old + 1024, src, 4);
    EXPECT_EQ(memcmp(old + 1024, src, sizeof src), 0);
    EXPECT_TRUE(marked(old + 1024));
    vorn_gc_wbarrier_arrayref_copy_internal(nursery + 8192, src, 4);
    EXPECT_EQ(memcmp(nursery + 8192, src, sizeof src), 0);
    EXPECT_FALSE(marked(nursery + 8192));
}

VornClass *value_class(bool refs)
{
    VornClass *klass = make_class("Test", refs ? "RefStruct" : "PlainStruct", 16 + 16);
    klass->valuetype = 1;
    // Bit 0 stands for the value's first word. With refs false the bitmap length is 0, so the
    // descriptor records no reference at all.
    mword bitmap = 1; // the first word of the value is a reference
    klass->gc_descr = vorn_gc_make_descr_for_object(&bitmap, refs ? 1 : 0, 32);
    return klass;
}

TEST_F(BarriersTest, ValueCopiesMarkOnlyOldDestinationsWithReferences)
{
    // Two values of 16 bytes, each a nursery pointer followed by a plain number, which matches the
    // layout value_class describes.
    void *src[4] = {nursery + 64, (void *)1, nursery + 128, (void *)2};
    alignas(8) void *on_stack[4] = {};
    struct Case {
        void *dest;
        // Only an old destination whose class has references is marked. The second case copies the
        // same nursery pointers, but its class declares none, so the card stays clear.
        bool refs, marks;
    } cases[] = {{old + 4096, true, true}, {old + 8192, false, false}, {nursery + 4096, true, false},
                 {on_stack, true, false}};
    for (const Case &c : cases) {
        vorn_gc_wbarrier_value_copy_internal(c.dest, src, 2, value_class(c.refs));
        EXPECT_EQ(memcmp(c.dest, src, sizeof src), 0);
        EXPECT_EQ(marked(c.dest), c.marks);
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
    }
}

TEST_F(BarriersTest, ObjectCopiesSkipTheHeaderAndMarkOldObjects)
{
    VornVtable *vt = object_vtable(48, {2});
    GCObject *src = (GCObject *)aligned_block(48, 8);
    src->vtable = vt;
    ((void **)src)[2] = nursery + 64;
    ((void **)src)[3] = (void *)7;
    GCObject *dest = (GCObject *)(old + 12288);
    dest->vtable = vt;
    vorn_gc_wbarrier_object_copy_internal(dest, src);
    EXPECT_EQ(dest->vtable, vt);
    // Compares the 32 bytes behind the 16-byte header: the reference in word 2, the plain 7 in
    // word 3 and the rest of the 48-byte object.
    EXPECT_EQ(memcmp((char *)dest + 16, (char *)src + 16, 32), 0);
    EXPECT_TRUE(marked(dest));
}

} // namespace

namespace {

// The range-copy barrier handed to compiled code copies whole words and marks the destination's
// first card exactly when some copied word points into the nursery.
TEST_F(BarriersTest, RangeCopyFunctionIsTheRememberedSetsBarrier)
{
    using RangeCopy = void (*)(void *, const void *, int);
    auto copy = reinterpret_cast<RangeCopy>(vorn_gc_get_range_copy_func());
    ASSERT_EQ(copy, remset.wbarrier_range_copy);
    struct Case {
        void *words[3];
        // In the second case only the last of the three words points into the nursery, so a
        // barrier that looked just at the first word would miss it.
        bool marks;
    } cases[] = {{{old + 64, nullptr, old + 128}, false}, {{nullptr, nullptr, nursery + 512}, true}};
    for (const Case &c : cases) {
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
        char *dest = old + 4096;
        copy(dest, c.words, (int)sizeof c.words);
        EXPECT_EQ(memcmp(dest, c.words, sizeof c.words), 0);
        EXPECT_EQ(marked(dest), c.marks);
    }
}

} // namespace
