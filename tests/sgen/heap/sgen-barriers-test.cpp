// Write barriers: which stores and copies mark cards, and that a copy into the current stack
// or into the nursery is a plain copy. Each test puts the nursery over test memory and clears
// the whole card table, so each runs in a fresh process of the engine; the value types and
// objects are the runtime core's (ShadowPair, PlainPair, ShadowRP).
#include <gtest/gtest.h>

#include <cstring>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-barriers.h"

using namespace sgen_heap;

namespace {

class BarriersTest : public ::testing::Test {
protected:
    char *nursery = nullptr;
    char *old = nullptr; // stands for the old generation: outside the nursery, in the heap
    void SetUp() override
    {
        if (!in_fresh_process())
            return;
        nursery = setup_test_nursery(1024 * 1024);
        old = (char *)aligned_block(64 * 1024, 4096);
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
    }
    static bool marked(const void *p) { return sgen_card_table_address_is_marked((mword)p); }
};

TEST_F(BarriersTest, GenericStoresMarkOnlyForNurseryValues)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *young = (GCObject *)(nursery + 4096);
    struct Case {
        size_t slot_offset;
        GCObject *value;
        bool marks;
    } cases[] = {{0, young, true}, {1024, nullptr, false}, {2048, (GCObject *)(old + 8192), false}};
    for (const Case &c : cases) {
        void **slot = (void **)(old + c.slot_offset);
        vorn_gc_wbarrier_generic_store_internal(slot, c.value);
        EXPECT_EQ(*slot, c.value);
        EXPECT_EQ(marked(slot), c.marks) << c.slot_offset;
    }
}

TEST_F(BarriersTest, ArrayCopiesMarkOldDestinationsOnly)
{
    SGEN_HEAP_FRESH_PROCESS();
    void *src[4] = {nursery + 64, nullptr, old + 128, nursery + 256};
    vorn_gc_wbarrier_arrayref_copy_internal(old + 1024, src, 4);
    EXPECT_EQ(memcmp(old + 1024, src, sizeof src), 0);
    EXPECT_TRUE(marked(old + 1024));
    vorn_gc_wbarrier_arrayref_copy_internal(nursery + 8192, src, 4);
    EXPECT_EQ(memcmp(nursery + 8192, src, sizeof src), 0);
    EXPECT_FALSE(marked(nursery + 8192));
}

// A 16-byte value type whose first word is a reference (ShadowPair), or one without
// references (PlainPair).
VornClass *value_class(bool refs) { return refs ? classes().pair : classes().plain_pair; }

TEST_F(BarriersTest, ValueCopiesMarkOnlyOldDestinationsWithReferences)
{
    SGEN_HEAP_FRESH_PROCESS();
    void *src[4] = {nursery + 64, (void *)1, nursery + 128, (void *)2};
    alignas(8) void *on_stack[4] = {};
    struct Case {
        void *dest;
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
    SGEN_HEAP_FRESH_PROCESS();
    // Shadow21: 48 bytes, an id word, then two references and a payload word.
    VornVtable *vt = (VornVtable *)classes().plain[2][1];
    GCObject *src = (GCObject *)aligned_block(48, 8);
    src->vtable = vt;
    ((void **)src)[2] = (void *)7;
    ((void **)src)[3] = nursery + 64;
    GCObject *dest = (GCObject *)(old + 12288);
    dest->vtable = vt;
    vorn_gc_wbarrier_object_copy_internal(dest, src);
    EXPECT_EQ(dest->vtable, vt);
    EXPECT_EQ(memcmp((char *)dest + 16, (char *)src + 16, 32), 0);
    EXPECT_TRUE(marked(dest));
}

} // namespace

namespace {

// The range-copy barrier handed to compiled code copies whole words and marks the destination's
// first card exactly when some copied word points into the nursery.
TEST_F(BarriersTest, RangeCopyFunctionIsTheRememberedSetsBarrier)
{
    SGEN_HEAP_FRESH_PROCESS();
    using RangeCopy = void (*)(void *, const void *, int);
    auto copy = reinterpret_cast<RangeCopy>(vorn_gc_get_range_copy_func());
    ASSERT_EQ(copy, remset.wbarrier_range_copy);
    struct Case {
        void *words[3];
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
