// The card table: card arithmetic, the barrier operations, range marking across the table's
// end, the shadow-table copy, mod unions, the card search and the card scan of large objects.
// Each test clears the whole table and puts the nursery's bounds over test memory, which a
// running engine must not be left with: each runs in a fresh process of the engine. The objects
// are the runtime core's object[], Triple[] and Wide (written over test memory) and ShadowRP.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <vector>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "vm/objects/object-layout.h"

using namespace sgen_heap;

namespace {

// Exercises the card table by storing through barrier functions or marking cards directly, then
// reading the card bytes back. The table has one byte per 512-byte card and spans 4 GiB of
// addresses before it wraps, which is why several tests place memory at a multiple of this
// constant. Barriers write the live table; a collection's scan reads the shadow table, or a card
// array passed in by the caller. The tables, the nursery bounds and the recording vectors are
// global, so a test enters its fresh process first and clears what an earlier step has left.
constexpr mword GiB4 = (mword)1 << 32;

// Two sets over the same table, differing in the flag given to init. They part ways in range
// copies: the normal one marks the destination's first card, the checking one the card of each
// word holding a nursery reference.
SgenRememberedSet normal_remset, checking_remset;

class CardTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the parent process nothing is set up and nursery stays unset, so a test body must not
        // touch it ahead of the fresh-process macro.
        if (!in_fresh_process())
            return;
        sgen_card_table_init(&checking_remset, true);
        sgen_card_table_init(&normal_remset, false);
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
        memset(sgen_shadow_cardtable, 0, CARD_COUNT_IN_BYTES);
        nursery = (char *)aligned_block(64 * 1024, 64 * 1024);
        sgen_nursery_start = nursery;
        // 1 << 16 is 64 KiB, which matches both the size and the alignment of the block; the three
        // have to change together.
        sgen_nursery_bits = 16;
    }
    char *nursery;
};

TEST_F(CardTableTest, CardArithmetic)
{
    SGEN_HEAP_FRESH_PROCESS();
    struct Case {
        mword address, size;
        // An empty range still counts one card. Two bytes from 0x11ff touch 2 cards because 0x1200
        // begins a new one, while 512 bytes from 0x1000 fit in one exactly.
        size_t cards;
    } cases[] = {{0x1000, 0, 1}, {0x11ff, 2, 2}, {0x1000, 512, 1}, {0x1000, 513, 2}, {0x11ff, 1, 1}, {0, 4096, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(sgen_card_table_number_of_cards_in_range(c.address, c.size), c.cards) << c.address << "+" << c.size;
    mword a = 0x7f1234567890;
    // Addresses 4 GiB apart share a card byte, so a mark may belong to either; a marked card is a
    // hint to scan, not proof of a store.
    EXPECT_EQ(sgen_card_table_get_card_address(a), sgen_card_table_get_card_address(a + GiB4));
    EXPECT_EQ(sgen_card_table_get_card_address(0x200), sgen_card_table_get_card_address(0x1ff) + 1);
    // 0x12345 less its low nine bits, 0x145, is 0x12200.
    EXPECT_EQ(sgen_card_table_align_pointer(0x12345), (mword)0x12200);
    int shift;
    mword mask;
    EXPECT_EQ(sgen_get_card_table_configuration(&shift, &mask), sgen_cardtable);
    EXPECT_EQ(shift, 9);
    // The mask is the card count less one: 0x7fffff + 1 cards of 512 bytes make 4 GiB.
    EXPECT_EQ(mask, (mword)0x7fffff);
}

TEST_F(CardTableTest, SetFieldMarksOnlyStoresOfNurseryReferences)
{
    SGEN_HEAP_FRESH_PROCESS();
    // The slots used below, 0, 100, 200 and 400, lie at bytes 0, 800, 1600 and 3200, each in a
    // card of its own, so one store's mark cannot hide another's absence.
    GCObject **old_slots = (GCObject **)aligned_block(4096, 4096);
    GCObject *old_value = (GCObject *)aligned_block(64, 8);
    normal_remset.wbarrier_set_field(nullptr, &old_slots[0], nullptr);
    normal_remset.wbarrier_set_field(nullptr, &old_slots[100], old_value);
    EXPECT_FALSE(normal_remset.find_address((char *)&old_slots[0]));
    EXPECT_FALSE(normal_remset.find_address((char *)&old_slots[100]));
    EXPECT_EQ(old_slots[100], old_value);
    normal_remset.wbarrier_set_field(nullptr, &old_slots[200], (GCObject *)(nursery + 64));
    EXPECT_TRUE(normal_remset.find_address((char *)&old_slots[200]));
    EXPECT_EQ(old_slots[200], (GCObject *)(nursery + 64));
    // This form gets no value to test, and it marks the card although no nursery reference was put
    // in the slot here.
    normal_remset.wbarrier_generic_nostore(&old_slots[400]);
    EXPECT_TRUE(sgen_card_table_address_is_marked((mword)&old_slots[400]));
}

TEST_F(CardTableTest, OverlappingArrayCopyRunsBackward)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject **slots = (GCObject **)aligned_block(8 * 64, 4096);
    for (int i = 0; i < 8; ++i)
        slots[i] = (GCObject *)(nursery + 8 * (i + 1));
    // Source and destination share slots 2 to 5. Copied forward, slot 2 would be overwritten
    // before it is read, and slot 4 would receive slot 0's value.
    normal_remset.wbarrier_arrayref_copy(&slots[2], &slots[0], 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slots[i + 2], (GCObject *)(nursery + 8 * (i + 1))) << i;
    EXPECT_TRUE(normal_remset.find_address((char *)&slots[2]));
    normal_remset.wbarrier_arrayref_copy(&slots[0], &slots[1], 4);
    // Moving down is the other direction. Slot 1 still holds its first value, nursery + 16, as the
    // copy above began at slot 2.
    EXPECT_EQ(slots[0], (GCObject *)(nursery + 16));
}

TEST_F(CardTableTest, ValueCopyAcrossTheTableEndDirtiesBothEnds)
{
    SGEN_HEAP_FRESH_PROCESS();
    // Memory that starts one page before a 4 GiB boundary: its cards wrap around the table.
    char *hint = (char *)(5 * GiB4 - 4096);
    // NOREPLACE keeps the call from unmapping something already there. The result is compared with
    // the hint because the test needs this very address.
    char *base = (char *)mmap(hint, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (base != hint)
        GTEST_SKIP() << "no memory at a 4 GiB boundary";
    std::vector<char> src(1024, 1);
    // The copy covers 512 bytes on each side of the boundary: one full card at the end of the
    // table and one at its start. The neighbours checked below must stay clean.
    normal_remset.wbarrier_value_copy(base + 4096 - 512, src.data(), 1, 1024);
    EXPECT_EQ(sgen_cardtable[CARD_COUNT_IN_BYTES - 1], 1);
    EXPECT_EQ(sgen_cardtable[0], 1);
    EXPECT_EQ(sgen_cardtable[1], 0);
    EXPECT_EQ(sgen_cardtable[CARD_COUNT_IN_BYTES - 2], 0);
    EXPECT_EQ(base[4096 + 511], 1);
    munmap(base, 8192);
}

TEST_F(CardTableTest, ObjectCopyMarksTheWholeDestination)
{
    SGEN_HEAP_FRESH_PROCESS();
    // object[] of 146 references: 1200 bytes.
    GCVTable *vt = classes().objects;
    GCObject *src = (GCObject *)aligned_block(1200, 8);
    GCObject *dst = (GCObject *)aligned_block(2048, 2048);
    src->vtable = (VornVtable *)vt;
    dst->vtable = (VornVtable *)vt;
    ((VornArray *)src)->max_length = 146;
    ((VornArray *)dst)->max_length = 146;
    // One reference in the first element is enough to make the copy mark all the cards of the
    // destination.
    elements((VornArray *)src)[0] = (GCObject *)(nursery + 8);
    normal_remset.wbarrier_object_copy(dst, src);
    EXPECT_EQ(elements((VornArray *)dst)[0], (GCObject *)(nursery + 8));
    EXPECT_EQ(dst->vtable, vt);
    // 1200 bytes from a 2048-aligned start touch the cards at 0, 512 and 1024; the one at 1536
    // lies past the object.
    for (mword a = (mword)dst; a < (mword)dst + 1200; a += 512)
        EXPECT_TRUE(sgen_card_table_address_is_marked(a));
    EXPECT_FALSE(sgen_card_table_address_is_marked((mword)dst + 1536));
}

TEST_F(CardTableTest, RangeCopyMarksTheFirstCardOrEachWordsCard)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *old = (char *)aligned_block(4096, 4096);
    GCObject *value[3] = {(GCObject *)old, (GCObject *)(nursery + 8), (GCObject *)(nursery + 16)};
    // The first word sits at offset 1016 and the other two at 1024 and 1032, in the next card. The
    // first value is an old address, so the nursery references are all in the second card.
    char *dest = old + 1024 - 8; // a 24-byte value straddling a card boundary
    normal_remset.wbarrier_range_copy(dest, value, 24);
    EXPECT_TRUE(sgen_card_table_address_is_marked((mword)dest));
    // The normal barrier leaves the second card clean although the references are there: whoever
    // scans a range-copied value has to start from its first card.
    EXPECT_FALSE(sgen_card_table_address_is_marked((mword)dest + 8));
    memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
    checking_remset.wbarrier_range_copy(dest, value, 24);
    // The checking barrier judges words one by one, and the first one holds no nursery reference.
    EXPECT_FALSE(sgen_card_table_address_is_marked((mword)dest));
    EXPECT_TRUE(sgen_card_table_address_is_marked((mword)dest + 8));
    EXPECT_EQ(memcmp(dest, value, 24), 0);
}

TEST_F(CardTableTest, FindNextCard)
{
    SGEN_HEAP_FRESH_PROCESS();
    alignas(8) uint8_t cards[64] = {};
    // With no marked card the search returns the end pointer, so callers compare with it instead
    // of with null.
    EXPECT_EQ(sgen_find_next_card(cards, cards + 64), cards + 64);
    cards[63] = 1;
    EXPECT_EQ(sgen_find_next_card(cards, cards + 64), cards + 63);
    cards[2] = 1;
    EXPECT_EQ(sgen_find_next_card(cards + 1, cards + 64), cards + 2);
    cards[2] = 0;
    cards[21] = 1;
    // Starting at 3, the search crosses an unaligned start and a clean aligned word before it
    // meets the mark at 21.
    EXPECT_EQ(sgen_find_next_card(cards + 3, cards + 64), cards + 21);
    // The end is exclusive: card 21 is marked, but the pointer returned here means that nothing
    // was found.
    EXPECT_EQ(sgen_find_next_card(cards + 3, cards + 21), cards + 21);
}

TEST_F(CardTableTest, ModUnionsOnlyGainMarks)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *area = (char *)aligned_block(8192, 4096);
    uint8_t *mod_union = sgen_card_table_alloc_mod_union(area, 8192);
    size_t n = 0;
    sgen_card_table_update_mod_union(mod_union, area, 8192, &n);
    // 8192 bytes are 16 cards, and n reports that number. The last argument may be null, as the
    // later call shows.
    EXPECT_EQ(n, 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mod_union[i], 0);
    // This mark exists in the mod union alone while its card in the table is clean. The update has
    // to merge; a plain copy would lose it.
    mod_union[3] = 1;
    sgen_card_table_mark_address((mword)area + 5 * 512);
    sgen_card_table_update_mod_union(mod_union, area, 8192, nullptr);
    EXPECT_EQ(mod_union[3], 1);
    EXPECT_EQ(mod_union[5], 1);
    uint8_t preclean[16];
    // Precleaning moves the marks: the buffer gets them and the mod union is zeroed, ready to
    // collect new ones.
    sgen_card_table_preclean_mod_union(mod_union, preclean, 16);
    EXPECT_EQ(preclean[3], 1);
    EXPECT_EQ(preclean[5], 1);
    EXPECT_EQ(mod_union[3], 0);
    EXPECT_EQ(mod_union[5], 0);
    // Any address inside a card finds its mark; the 7 extra bytes do not matter.
    EXPECT_TRUE(sgen_card_table_find_address_with_cards(area, preclean, area + 5 * 512 + 7));
    EXPECT_FALSE(sgen_card_table_find_address_with_cards(area, preclean, area + 4 * 512));
    sgen_card_table_free_mod_union(mod_union, area, 8192);
    // In this style the death-test child runs the test binary anew instead of continuing from a
    // fork, which suits a process with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sgen_card_table_update_mod_union(nullptr, area, 8192, nullptr), "Why don't we have a mod union\\?");
}

TEST_F(CardTableTest, StartScanCopiesCardsToTheShadowTableAndClearsThem)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *root = (char *)aligned_block(4096, 4096);
    // Cards are copied and cleared for the memory the collector knows about, so the block must be
    // registered as a write-barrier root first.
    sgen_register_root(root, 4096, vorn_gc_make_vector_descr(), ROOT_TYPE_WBARRIER, 0, nullptr, "card test");
    sgen_card_table_mark_address((mword)root + 1024);
    normal_remset.start_scan_remsets(false);
    EXPECT_TRUE(sgen_card_table_shadow_address_is_marked((mword)root + 1024));
    EXPECT_FALSE(sgen_card_table_address_is_marked((mword)root + 1024));
    sgen_card_table_mark_address((mword)root);
    // Clearing on its own does not need a scan before it; the card marked just above goes clean.
    normal_remset.clear_cards();
    EXPECT_FALSE(sgen_card_table_address_is_marked((mword)root));
    sgen_deregister_root(root);
}

TEST_F(CardTableTest, ALargeObjectIsScannedWhenOnlyItsLastCardIsDirty)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *area = (char *)aligned_block(16384, 4096);
    // From offset 16 the object covers bytes 16 to 1048 and so touches three cards, although its
    // size is little more than two. A count taken from the size alone, ignoring the start, could
    // miss the last card.
    GCObject *obj = (GCObject *)(area + 16);
    size_t size = 2 * 512 + 8; // its last 8 bytes lie in a further card
    obj->vtable = (VornVtable *)classes().wide;
    ASSERT_EQ(sgen_safe_object_get_size(obj), size);
    SgenObjectOperations ops = {};
    ops.scan_object = record_scan;
    ScanCopyContext ctx = {&ops, nullptr};
    scanned.clear();
    sgen_cardtable_scan_object(obj, size, nullptr, ctx);
    EXPECT_TRUE(scanned.empty());
    *sgen_card_table_get_shadow_card_address((mword)obj + size - 1) = 1;
    sgen_cardtable_scan_object(obj, size, nullptr, ctx);
    EXPECT_EQ(scanned, std::vector<GCObject *>{obj});
    // A caller's array is indexed from the card the object starts in, so entry 2 stands for bytes
    // 1024 to 1048. Passing null, as above, reads the shadow table.
    uint8_t own_cards[3] = {0, 0, 1};
    scanned.clear();
    sgen_cardtable_scan_object(obj, size, own_cards, ctx);
    EXPECT_EQ(scanned.size(), 1u);
}

TEST_F(CardTableTest, AnObjectLargerThanTheTableIsFatal)
{
    SGEN_HEAP_FRESH_PROCESS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A range longer than 4 GiB would wrap onto cards it has already marked, so it is refused.
    EXPECT_DEATH(sgen_card_table_mark_range(0, CARD_COUNT_IN_BYTES * 512 + 1024),
                 "How did we get an object larger than the card table\\?");
}

} // namespace

namespace {

// Filled by the recorders below; a test clears the one it uses before each scan.
std::vector<GCObject **> scanned_slots;
std::vector<char *> scanned_values;

// The recorders note the address and follow nothing, so the scans can run without a gray queue.
void record_slot(GCObject *, GCObject **slot, SgenGrayQueue *) { scanned_slots.push_back(slot); }
void record_value(GCObject *, char *start, SgenDescriptor, SgenGrayQueue *) { scanned_values.push_back(start); }

SgenObjectOperations recording_ops()
{
    // Operations not set here stay null, so a scan that called another one would crash instead of
    // passing unnoticed.
    SgenObjectOperations ops = {};
    ops.scan_ptr_field = record_slot;
    ops.scan_vtype = record_value;
    ops.scan_object = record_scan;
    return ops;
}

// A vector at the given offset from a card boundary, with its length set.
GCObject *vector_at(char *card_aligned, size_t offset, GCVTable *vt, uint32_t length)
{
    auto *array = (VornArray *)(card_aligned + offset);
    array->object.vtable = (VornVtable *)vt;
    array->max_length = length;
    return (GCObject *)array;
}

// The card scan of large arrays visits only the elements overlapping marked cards, each once.
TEST_F(CardTableTest, ArrayCardScanVisitsTheElementsOfMarkedCardsOnly)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *area = (char *)aligned_block(8 * 512, 512);
    GCVTable *refs = classes().objects;
    // 32-byte header at offset 480: the first card holds the header's start only, the data begins
    // in card 1 (offset 512); 200 references end at 512 + 1600, in card 4.
    GCObject *obj = vector_at(area, 480, refs, 200);
    SgenObjectOperations ops = recording_ops();
    ScanCopyContext ctx = {&ops, nullptr};
    struct Case {
        std::vector<int> marked; // card indexes from the object's aligned start
        // Indexes count elements. A full card holds 512 / 8 = 64 references; card 4 begins 1536
        // bytes into the data, at element 192, and the 8 that remain end the array.
        size_t first_slot, slots;
    } cases[] = {
        {{0}, 0, 0},      // only the header's start: no element
        {{1}, 0, 64},     // the card the data starts in, from element 0
        {{2}, 64, 64},    // a card inside the data
        {{4}, 192, 8},    // the last card: elements up to the end of the data
        {{1, 2}, 0, 128}, // adjacent cards: each element once
    };
    for (const Case &c : cases) {
        uint8_t cards[5] = {};
        for (int m : c.marked)
            cards[m] = 1;
        scanned_slots.clear();
        EXPECT_TRUE(sgen_client_cardtable_scan_object(obj, cards, ctx));
        ASSERT_EQ(scanned_slots.size(), c.slots) << c.marked[0];
        GCObject **data = (GCObject **)((char *)obj + VORN_SIZEOF_VORN_ARRAY);
        // Comparing in order also catches an element visited twice, which the count alone could
        // balance against one left out.
        for (size_t i = 0; i < c.slots; ++i)
            EXPECT_EQ(scanned_slots[i], data + c.first_slot + i) << c.marked[0];
    }
    // 24-byte value elements with the data at offset 40: card 1 begins inside element 19
    // (bytes 456 to 480 of the data), which starts the walk; the last is the one card 2 begins in.
    GCVTable *values = classes().triple_array;
    GCObject *varr = vector_at(area, 8, values, 100);
    uint8_t cards[6] = {0, 1, 0, 0, 0, 0};
    scanned_values.clear();
    EXPECT_TRUE(sgen_client_cardtable_scan_object(varr, cards, ctx));
    char *vdata = (char *)varr + VORN_SIZEOF_VORN_ARRAY;
    // Card 1 covers bytes 472 to 984 of the data. Element 19 spans the first of these and element
    // 40 ends at 984, which makes 22.
    ASSERT_EQ(scanned_values.size(), 22u);
    for (size_t i = 0; i < scanned_values.size(); ++i)
        EXPECT_EQ(scanned_values[i], vdata + (19 + i) * 24);
    // Not an array: the caller scans the whole object.
    GCObject *plain = (GCObject *)area;
    plain->vtable = (VornVtable *)classes().plain[1][0];
    // One reference field but no elements to pick by card, so false tells the caller to handle the
    // object itself.
    EXPECT_FALSE(sgen_client_cardtable_scan_object(plain, cards, ctx));
    plain->vtable = (VornVtable *)classes().plain[0][0];
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sgen_client_cardtable_scan_object(plain, cards, ctx),
                 "Why would we ever call this on reference-free objects\\?");
}

TEST_F(CardTableTest, AnArrayAcrossTheShadowTablesEndIsScannedInTwoRounds)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *hint = (char *)(5 * GiB4 - 4096);
    char *base = (char *)mmap(hint, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (base != hint)
        GTEST_SKIP() << "no memory at a 4 GiB boundary";
    // 500 references from 1024 bytes before the boundary: cards wrap around the table's end.
    GCObject *obj = vector_at(base + 4096 - 1024, 0, classes().objects, 500);
    // With all cards marked, each element has to be visited, so a gap or a repeat at the wrap
    // shows up in the list.
    memset(sgen_shadow_cardtable, 1, CARD_COUNT_IN_BYTES);
    SgenObjectOperations ops = recording_ops();
    scanned_slots.clear();
    EXPECT_TRUE(sgen_client_cardtable_scan_object(obj, nullptr, ScanCopyContext{&ops, nullptr}));
    GCObject **data = (GCObject **)((char *)obj + VORN_SIZEOF_VORN_ARRAY);
    // The data starts 992 bytes before the boundary: 124 elements belong to the round up to the
    // table's end and 376 to the round from its start.
    ASSERT_EQ(scanned_slots.size(), 500u) << "every element once";
    for (size_t i = 0; i < 500; ++i)
        EXPECT_EQ(scanned_slots[i], data + i);
    memset(sgen_shadow_cardtable, 0, CARD_COUNT_IN_BYTES);
    munmap(base, 8192);
}

} // namespace
