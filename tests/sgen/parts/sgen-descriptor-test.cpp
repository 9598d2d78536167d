// Object and root descriptors from bitmaps and sizes, object sizes, and the reference
// enumeration of every descriptor kind with a recording visitor. The objects are laid out in test
// memory with the runtime's vtables of the fixture's classes (parts/sgen-parts-fixture.il) and of
// the core library's arrays and strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-services.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-scan-object.h"
#include "vm/objects/object.h"

using namespace sgen_parts;

namespace {

// One row of the object table. refs holds word indexes counted from the start of the object, so
// words 0 and 1 are the header and the first field is word 2.
struct ObjectCase {
    const char *what;
    size_t size;
    std::vector<int> refs;
    mword expected_kind;
    mword expected; // 0: only the kind is checked
};

class DescriptorTest : public ::testing::Test {};

// Bit i of the bitmap stands for word i of the object. The bit count passed on is the highest
// index plus one, so {2} gives 3 bits and an empty list gives 0.
SgenDescriptor object_descr(size_t size, const std::vector<int> &refs)
{
    int highest = -1;
    for (int r : refs)
        highest = std::max(highest, r);
    // An empty list still gets one zero word, so data() points at real storage. {63} needs one
    // word, {256, 257} needs five.
    std::vector<mword> bitmap((size_t)std::max(highest, 0) / 64 + 1, 0);
    for (int r : refs)
        bitmap[(size_t)r / 64] |= (mword)1 << (r % 64);
    return vorn_gc_make_descr_for_object(bitmap.data(), highest + 1, size);
}

// Both ends are included: range(2, 70) has 69 entries, the count that the run-length rows expect.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

TEST_F(DescriptorTest, ObjectDescriptorsFollowTheKindRules)
{
    // A bitmap descriptor drops the two header bits and puts three kind bits below the rest, so
    // word w lands on bit w + 1: word 2 on bit 3, word 62 on bit 63. Word 63 no longer fits and
    // needs another kind. A run keeps the size in the low bits, its first word from bit 16 and its
    // length from bit 24; a start of 256 overflows the eight bits between, and a gap as in {2, 70}
    // rules a run out. Pointer-free sizes are rounded up to 8, so 13 becomes 16, and 8000 is the
    // last small size.
    const ObjectCase cases[] = {
        {"24 bytes, ref in word 2", 24, {2}, DESC_TYPE_BITMAP, (1 << 3) | DESC_TYPE_BITMAP},
        {"576 bytes, refs in words 2-70", 576, range(2, 70), DESC_TYPE_RUN_LENGTH,
         576 | (2 << 16) | ((mword)69 << 24) | DESC_TYPE_RUN_LENGTH},
        {"576 bytes, refs in words 2 and 70", 576, {2, 70}, DESC_TYPE_COMPLEX, 0},
        {"64 bytes, refs in words 3-5", 64, {3, 4, 5}, DESC_TYPE_BITMAP, (0x7 << 4) | DESC_TYPE_BITMAP},
        {"8001 bytes with a ref", 8001, {2}, DESC_TYPE_COMPLEX, 0},
        {"8001 bytes without refs", 8001, {}, DESC_TYPE_COMPLEX_PTRFREE, DESC_TYPE_COMPLEX_PTRFREE},
        {"13 bytes without refs", 13, {}, DESC_TYPE_SMALL_PTRFREE, 16 | DESC_TYPE_SMALL_PTRFREE},
        {"8000 bytes without refs", 8000, {}, DESC_TYPE_SMALL_PTRFREE, 8000 | DESC_TYPE_SMALL_PTRFREE},
        {"ref in word 62 stays a bitmap", 600, {62}, DESC_TYPE_BITMAP, ((mword)1 << 63) | DESC_TYPE_BITMAP},
        {"single ref in word 63 is a run", 600, {63}, DESC_TYPE_RUN_LENGTH, 600 | (63 << 16) | ((mword)1 << 24) | 1},
        {"run starting at 256 is complex", 4000, {256, 257}, DESC_TYPE_COMPLEX, 0},
        {"header bits only", 32, {0, 1}, DESC_TYPE_BITMAP, DESC_TYPE_BITMAP},
    };
    for (const ObjectCase &c : cases) {
        SgenDescriptor d = object_descr(c.size, c.refs);
        EXPECT_EQ(d & DESC_TYPE_MASK, c.expected_kind) << c.what;
        // The complex rows leave expected at 0 because such a descriptor refers to a stored
        // record, and its value depends on what was registered before.
        if (c.expected) {
            EXPECT_EQ(d, c.expected) << c.what;
        }
    }
}

// Here refs counts words from the start of one element, with no header in front. An expected value
// of 0 again means that only the kind is checked.
struct ArrayCase {
    const char *what;
    bool vector;
    size_t elem_size;
    std::vector<int> refs;
    mword expected;
    mword expected_kind;
};

TEST_F(DescriptorTest, ArrayDescriptorsFollowTheSubtypeRules)
{
    // Bits 16 to 63 set: the 48 bits in which a vector descriptor can name the reference words of
    // an element.
    const mword all_ones = ~(mword)0 << 16;
    // Above the kind value 5, the element size takes ten bits from bit 3, so 1023 fits and 1024
    // does not. Bit 13 marks an array with bounds, and bits 14 and 15 tell how references lie: 0
    // for none, 1 for every word, 3 for a bitmap from bit 16. A struct with its reference in word
    // 1 therefore sets bit 17, while element word 48 would need bit 64 and falls to the complex
    // array kind.
    const ArrayCase cases[] = {
        {"reference vector", true, 8, {0}, 5 | (8 << 3) | (1 << 14) | all_ones, DESC_TYPE_VECTOR},
        {"reference array with bounds", false, 8, {0}, 5 | (1 << 13) | (8 << 3) | (1 << 14) | all_ones, DESC_TYPE_VECTOR},
        {"16-byte struct of two refs", true, 16, {0, 1}, 5 | (16 << 3) | (1 << 14) | all_ones, DESC_TYPE_VECTOR},
        {"16-byte struct, ref in word 1", true, 16, {1}, 5 | (16 << 3) | 0xc000 | (1 << 17), DESC_TYPE_VECTOR},
        {"4-byte primitives", true, 4, {}, 5 | (4 << 3), DESC_TYPE_VECTOR},
        {"1023-byte pointer-free elements", true, 1023, {}, 5 | (1023 << 3), DESC_TYPE_VECTOR},
        {"1024-byte elements with refs", true, 1024, {0, 127}, 0, DESC_TYPE_COMPLEX_ARR},
        {"1024-byte pointer-free elements", true, 1024, {}, DESC_TYPE_COMPLEX_PTRFREE, DESC_TYPE_COMPLEX_PTRFREE},
        {"ref in element word 48", true, 400, {48}, 0, DESC_TYPE_COMPLEX_ARR},
    };
    for (const ArrayCase &c : cases) {
        int highest = -1;
        for (int r : c.refs)
            highest = std::max(highest, r);
        std::vector<mword> bitmap((size_t)std::max(highest, 0) / 64 + 1, 0);
        for (int r : c.refs)
            bitmap[(size_t)r / 64] |= (mword)1 << (r % 64);
        SgenDescriptor d = vorn_gc_make_descr_for_array(c.vector, bitmap.data(), highest + 1, c.elem_size);
        EXPECT_EQ(d & DESC_TYPE_MASK, c.expected_kind) << c.what;
        if (c.expected) {
            EXPECT_EQ(d, c.expected) << c.what;
        }
    }
}

// For vectors the kind alone does not answer the question: the 4-byte and 8-byte rows share kind
// 5, and only the bits from 14 up tell them apart.
TEST_F(DescriptorTest, HasReferencesTest)
{
    EXPECT_FALSE(SGEN_DESC_HAS_REFERENCES(16 | DESC_TYPE_SMALL_PTRFREE));
    EXPECT_FALSE(SGEN_DESC_HAS_REFERENCES(DESC_TYPE_COMPLEX_PTRFREE));
    EXPECT_FALSE(SGEN_DESC_HAS_REFERENCES(SGEN_DESC_STRING));
    EXPECT_FALSE(SGEN_DESC_HAS_REFERENCES(5 | (4 << 3)));
    EXPECT_TRUE(SGEN_DESC_HAS_REFERENCES(5 | (8 << 3) | (1 << 14)));
    EXPECT_TRUE(SGEN_DESC_HAS_REFERENCES((1 << 3) | DESC_TYPE_BITMAP));
    EXPECT_EQ(vorn_gc_make_descr_for_string(), (mword)15);
}

// Equal bitmaps must give equal descriptors, otherwise each class with the same layout would add
// another record. Moving one reference from word 70 to 71 is enough for a new one.
TEST_F(DescriptorTest, IdenticalComplexBitmapsShareARecord)
{
    SgenDescriptor a = object_descr(576, {2, 70});
    SgenDescriptor b = object_descr(576, {2, 70});
    SgenDescriptor c = object_descr(576, {2, 71});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The first word of a record counts itself as well as the bitmap words, hence 3 for two of
    // them. Unlike the inline bitmap kind, the stored bits keep the header positions: word 2 is
    // bit 2 of the first word, and word 70 is bit 70 - 64 = 6 of the second.
    mword *record = sgen_get_complex_descriptor(a);
    EXPECT_EQ(record[0], (mword)3); // two bitmap words
    EXPECT_EQ(record[1], (mword)1 << 2);
    EXPECT_EQ(record[2], (mword)1 << 6);
}

// A root has no header, so its bit 0 lands right above the three kind bits: nine references give
// 0x1ff << 3. Sixty bits are the most that stay inline; 61 go to a complex record. With a count of
// 0 the bitmap pointer may be null.
TEST_F(DescriptorTest, RootDescriptors)
{
    std::vector<mword> b60(1, ((mword)1 << 60) - 1), b61(1, ~(mword)0);
    EXPECT_EQ(vorn_gc_make_descr_from_bitmap(b60.data(), 60) & 7, (mword)ROOT_DESC_BITMAP);
    EXPECT_EQ(vorn_gc_make_descr_from_bitmap(b61.data(), 61) & 7, (mword)ROOT_DESC_COMPLEX);
    EXPECT_EQ(vorn_gc_make_descr_from_bitmap(nullptr, 0), (mword)ROOT_DESC_BITMAP);
    EXPECT_EQ(vorn_gc_make_root_descr_all_refs(9), ((mword)0x1ff << 3) | ROOT_DESC_BITMAP);
    EXPECT_EQ(vorn_gc_make_root_descr_all_refs(1), ((mword)1 << 3) | ROOT_DESC_BITMAP);
    EXPECT_EQ(vorn_gc_make_root_descr_all_refs(1), vorn_gc_make_root_descr_all_refs(1));
    EXPECT_EQ(vorn_gc_make_root_descr_all_refs(61) & 7, (mword)ROOT_DESC_COMPLEX);
    EXPECT_EQ(vorn_gc_make_vector_descr(), (mword)4);
}

void marker_a(void *, SgenUserMarkFunc, void *) {}

TEST_F(DescriptorTest, UserMarkersAreNumberedInOrderAndASeventeenthIsFatal)
{
    // The threadsafe style runs the statement in a freshly started process, so the markers
    // registered there do not use up the slots of the process running the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Numbering continues after the markers the process registered already (the
            // collector's normal-handle root takes one at start-up).
            int first = (int)(vorn_gc_make_root_descr_user(marker_a) >> ROOT_DESC_TYPE_SHIFT);
            for (int i = first + 1; i < MAX_USER_DESCRIPTORS; ++i) {
                // The same function is registered again and again and still gets a new number each
                // time. A wrong number or function leaves through exit(3), which the expected
                // SIGABRT does not match, so it cannot pass for the fatal check.
                SgenRootDescriptor d = vorn_gc_make_root_descr_user(marker_a);
                if (d != ((mword)i << 3 | ROOT_DESC_USER) || sgen_get_user_descriptor_func(d) != marker_a)
                    exit(3);
            }
            sgen_make_user_root_descriptor(marker_a);
        },
        ::testing::KilledBySignal(SIGABRT), "user_descriptors_next < MAX_USER_DESCRIPTORS");
}

TEST_F(DescriptorTest, UntrustedLayoutsNeverShiftOutOfRange)
{
    // Long bitmaps, bits past numbits, sizes far above the small limit, huge element sizes.
    std::vector<mword> bitmap(2000, 0);
    // The two set bits lie at both ends of 2000 words: bit 2 of the first and the top bit of the
    // last. Whether the far one counts depends only on the bit count passed with the bitmap.
    bitmap[0] = 1 << 2;
    bitmap[1999] = (mword)1 << 63;
    EXPECT_EQ(vorn_gc_make_descr_for_object(bitmap.data(), 1999 * 64 + 64, (size_t)1 << 40) & 7, (mword)DESC_TYPE_COMPLEX);
    // With 3 bits the far reference is out of view and an ordinary bitmap results. A negative
    // count in the next check acts like 0, which makes the object pointer-free.
    EXPECT_EQ(vorn_gc_make_descr_for_object(bitmap.data(), 3, 64), (mword)((1 << 3) | DESC_TYPE_BITMAP));
    EXPECT_EQ(vorn_gc_make_descr_for_object(bitmap.data(), -5, 64), (mword)(64 | DESC_TYPE_SMALL_PTRFREE));
    EXPECT_EQ(vorn_gc_make_descr_for_array(1, bitmap.data(), 1999 * 64 + 64, (size_t)1 << 33) & 7,
              (mword)DESC_TYPE_COMPLEX_ARR);
    // A lone bit 63 meets a different limit in each maker: an object can still express it as a run
    // of one, an array element would need bit 16 + 63, and a root stops at 60 bits.
    mword tail = (mword)1 << 63;
    EXPECT_EQ(vorn_gc_make_descr_for_object(&tail, 64, 600) & 7, (mword)DESC_TYPE_RUN_LENGTH);
    EXPECT_EQ(vorn_gc_make_descr_for_array(1, &tail, 64, 600) & 7, (mword)DESC_TYPE_COMPLEX_ARR);
    EXPECT_EQ(vorn_gc_make_descr_from_bitmap(&tail, 64) & 7, (mword)ROOT_DESC_COMPLEX);
}

TEST_F(DescriptorTest, CorruptComplexIndexIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The index part is far beyond any record registered here, so the lookup must stop on its
    // check instead of reading past the table.
    EXPECT_DEATH(sgen_get_complex_descriptor(((mword)1 << 40) | DESC_TYPE_COMPLEX),
                 "Why are we accessing an entry that is not allocated");
}

// The runtime's vtable of the fixture's class Parts.name.
GCVTable *parts_vtable(const char *name)
{
    // A failed expectation does not end the helper: null goes back to the caller, which has to
    // test it before use.
    GCVTable *vtable = vtable_of(fixture_class("Parts", name));
    EXPECT_NE(vtable, nullptr) << name;
    return vtable;
}

// The runtime's vtable of the array class of element with rank.
GCVTable *array_vtable(VornClass *element, int rank = 1)
{
    // A fixture class that was not found arrives here as null and is passed on as a null vtable,
    // leaving the report to the caller's assertion.
    if (!element)
        return nullptr;
    VornClass *klass = vorn_class_create_array(element, (uint32_t)rank);
    vorn_class_setup_fields(klass);
    GCVTable *vtable = vtable_of(klass);
    EXPECT_NE(vtable, nullptr) << element->name << " rank " << rank;
    return vtable;
}

// Only the vtable word is written. The first string check in ObjectSizes relies on the rest of the
// block reading as zero, since it expects the size for length 0.
GCObject *new_object(GCVTable *vtable, size_t size)
{
    GCObject *obj = (GCObject *)test_block(size, 8);
    obj->vtable = vtable;
    return obj;
}

TEST_F(DescriptorTest, ObjectSizes)
{
    GCVTable *string_vt = vtable_of(vorn_defaults.string_class);
    ASSERT_NE(string_vt, nullptr);
    GCObject *s = new_object(string_vt, 24);
    // Characters start at byte 20 and a two-byte terminator is counted: 20 + 2 = 22 for the empty
    // string, 20 + 6 * 2 = 32 for length 5. Only the aligned variant rounds 22 up to 24.
    EXPECT_EQ(sgen_safe_object_get_size(s), 22u);
    EXPECT_EQ(sgen_safe_object_get_size_aligned(s), 24u);
    ((VornString *)s)->length = 5;
    EXPECT_EQ(sgen_safe_object_get_size(s), 32u);

    GCVTable *ints = array_vtable(vorn_defaults.int32_class);
    ASSERT_NE(ints, nullptr);
    GCObject *v = new_object(ints, 80);
    ((VornArray *)v)->max_length = 10;
    // An array's elements start after 32 bytes, so ten 4-byte integers end at 72.
    EXPECT_EQ(sgen_safe_object_get_size(v), 72u);

    GCVTable *matrix = array_vtable(vorn_defaults.int32_class, 2);
    ASSERT_NE(matrix, nullptr);
    GCObject *md = new_object(matrix, 80);
    ((VornArray *)md)->max_length = 6;
    ((VornArray *)md)->bounds = (VornArrayBounds *)((char *)md + 56);
    // Six integers end at 32 + 24 = 56, where the bounds were placed, and two bounds of 8 bytes
    // each bring the total to 72.
    EXPECT_EQ(sgen_safe_object_get_size(md), 72u);

    GCVTable *plain40 = parts_vtable("Plain40");
    ASSERT_NE(plain40, nullptr);
    GCObject *plain = new_object(plain40, 48);
    EXPECT_EQ(sgen_safe_object_get_size(plain), 40u);
    // 16 header bytes and 69 words of fields.
    GCVTable *complex_vt = parts_vtable("Complex270");
    ASSERT_NE(complex_vt, nullptr);
    GCObject *complex_size = new_object(complex_vt, 568);
    EXPECT_EQ(sgen_safe_object_get_size(complex_size), 568u);

    GCVTable *bitmap35 = parts_vtable("Bitmap35");
    GCVTable *plain32 = parts_vtable("Plain32");
    ASSERT_TRUE(bitmap35 && plain32);
    GCObject *copy = new_object(bitmap35, 48);
    GCObject *old = new_object(plain32, 32);
    // After forwarding, the size has to come from the copy. The two classes differ in size on
    // purpose, 32 against 48, so that reading the old object's own class would show.
    SGEN_FORWARD_OBJECT(old, copy);
    EXPECT_EQ(sgen_safe_object_get_size(old), 48u);
    // Pinning marks the object but must not disturb the size lookup, so the answer stays the 40
    // bytes found before.
    SGEN_PIN_OBJECT(plain);
    EXPECT_EQ(sgen_safe_object_get_size(plain), 40u);
}

// Visitor that sorts slots by address: a slot inside the object is kept as a word index, any other
// by the value it holds. The loader allocator is the case that ends up in outside.
struct Recorder {
    GCObject *base;
    std::vector<long> words;
    std::vector<GCObject *> outside;
    void operator()(GCObject **slot, GCObject *obj)
    {
        EXPECT_EQ(obj, base);
        char *p = (char *)slot;
        // The bound of 100000 bytes only has to exceed the largest object scanned here, which is
        // 9000 bytes.
        if (p >= (char *)base && p < (char *)base + 100000)
            words.push_back((long)(p - (char *)base) / 8);
        else
            outside.push_back(*slot);
    }
};

// The recorder is read after the scan, so this relies on the scan calling r itself and not a copy.
// A given outside vector is replaced, not appended to, so callers can reuse it.
std::vector<long> scan(GCObject *obj, std::vector<GCObject *> *outside = nullptr)
{
    Recorder r{obj, {}, {}};
    sgen_scan_object_slots(obj, SGEN_LOAD_VTABLE(obj)->gc_descr, r);
    if (outside)
        *outside = r.outside;
    return r.words;
}

// Fills every word of an object past the header with a non-null value, except listed words.
GCObject *filled(GCVTable *vtable, size_t size, uint32_t length = 0, std::initializer_list<int> nulls = {})
{
    GCObject *obj = new_object(vtable, size);
    // Words 0 and 1 keep the vtable and the rest of the header. The fill values, such as 0x1010
    // for word 2, are no real objects, so a visitor may compare or store them but must not follow
    // them.
    for (size_t w = 2; w < size / 8; ++w)
        ((mword *)obj)[w] = 0x1000 + w * 8;
    for (int n : nulls)
        ((mword *)obj)[n] = 0;
    // The fill has just written junk over the bounds and the length of an array. Both must be set
    // again before a scan, because the length decides how many elements are visited.
    if (vtable->klass->rank) {
        ((VornArray *)obj)->bounds = nullptr;
        ((VornArray *)obj)->max_length = length;
    }
    return obj;
}

std::vector<long> longs(std::vector<int> v) { return std::vector<long>(v.begin(), v.end()); }

TEST_F(DescriptorTest, EnumerationVisitsTheSlotsOfEveryKind)
{
    VornClass *wide = fixture_class("Parts", "Wide");
    VornClass *long_ref = fixture_class("Parts", "LongRef");
    ASSERT_TRUE(wide && long_ref);
    GCVTable *run = vtable_of(fixture_class("SgenFix", "Run"));
    ASSERT_NE(run, nullptr);
    // Array data begins at word 4. Three 16-byte structs with a reference in their second word
    // give 5, 7 and 9; two 128-word elements with references in their first and last words give 4,
    // 131, 132 and 259. Some arrays are allocated longer than their length needs, and the surplus
    // words are filled too, so a scan that ran past the length would report extra slots.
    struct Case {
        const char *what;
        GCVTable *vtable;
        SgenDescriptor kind;
        size_t size;
        uint32_t length;
        std::initializer_list<int> nulls;
        std::vector<int> expected;
    } cases[] = {
        {"run", run, DESC_TYPE_RUN_LENGTH, 568, 0, {}, range(2, 70)},
        {"bitmap", parts_vtable("Bitmap35"), DESC_TYPE_BITMAP, 48, 0, {}, {3, 5}},
        {"complex", parts_vtable("Complex270"), DESC_TYPE_COMPLEX, 568, 0, {}, {2, 70}},
        {"bitmap, a null slot", parts_vtable("Bitmap35"), DESC_TYPE_BITMAP, 48, 0, {5}, {3}},
        {"reference vector", array_vtable(vorn_defaults.object_class), DESC_TYPE_VECTOR, 64, 3, {}, {4, 5, 6}},
        {"vector of 16-byte structs", array_vtable(long_ref), DESC_TYPE_VECTOR, 96, 3, {}, {5, 7, 9}},
        {"vector of primitives", array_vtable(vorn_defaults.int32_class), DESC_TYPE_VECTOR, 96, 3, {}, {}},
        {"complex array", array_vtable(wide), DESC_TYPE_COMPLEX_ARR, 32 + 2048, 2, {}, {4, 131, 132, 259}},
        {"small pointer-free", parts_vtable("Plain40"), DESC_TYPE_SMALL_PTRFREE, 40, 0, {}, {}},
        {"large pointer-free", parts_vtable("Big"), DESC_TYPE_COMPLEX_PTRFREE, 9000, 0, {}, {}},
        {"string", vtable_of(vorn_defaults.string_class), DESC_TYPE_SMALL_PTRFREE, 64, 0, {}, {}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.vtable, nullptr) << c.what;
        // The string row leaves out the kind comparison and checks only that no slot is visited.
        if (strcmp(c.what, "string")) {
            EXPECT_EQ(c.vtable->gc_descr & DESC_TYPE_MASK, c.kind) << c.what;
        }
        EXPECT_EQ(scan(filled(c.vtable, c.size, c.length, c.nulls)), longs(c.expected)) << c.what;
    }
}

// The descriptor describes the boxed form, whose words 0 and 1 are a header that the embedded data
// lacks. Data at byte 24 is word 3 of the holder, so the imagined box starts at word 1 and its
// reference in word 3 falls on holder word 4. The holder's own vtable is pointer-free and plays no
// part.
TEST_F(DescriptorTest, ValueTypeEnumerationStartsOneHeaderBeforeTheData)
{
    GCVTable *holder_vt = parts_vtable("Plain40");
    ASSERT_NE(holder_vt, nullptr);
    GCObject *holder = filled(holder_vt, 64);
    SgenDescriptor boxed = object_descr(32, {3});
    std::vector<long> seen;
    sgen_scan_vtype_slots(holder, (char *)holder + 24, boxed, [&](GCObject **slot, GCObject *obj) {
        EXPECT_EQ(obj, holder);
        seen.push_back((long)((char *)slot - (char *)holder) / 8);
    });
    EXPECT_EQ(seen, longs({4}));
}

// No load context of the engine is collectible, so no class it loads has a loader allocator: the
// scan of one is checked on a copy of a runtime vtable whose loader-allocator handle names a
// live heap object.
GCVTable *collectible_copy(GCVTable *vtable, VornGCHandle loader)
{
    // Working on a copy keeps the handle out of the runtime's own vtable, which other tests use
    // through the same class.
    GCVTable *copy = (GCVTable *)test_block(sizeof(VornVtable), 8);
    memcpy((void *)copy, vtable, sizeof(VornVtable));
    copy->loader_alloc = loader;
    return copy;
}

TEST_F(DescriptorTest, CollectibleClassesVisitTheirLoaderAllocator)
{
    GCVTable *plain40 = parts_vtable("Plain40");
    GCVTable *holder = parts_vtable("Holder");
    ASSERT_TRUE(plain40 && holder);
    VornError error;
    error_init(&error);
    GCObject *loader = (GCObject *)vorn_object_new_checked(fixture_class("Parts", "Plain32"), &error);
    ASSERT_TRUE(is_ok(&error));
    VornGCHandle handle = vorn_gchandle_new_internal((VornObject *)loader, false);
    GCVTable *collectible = collectible_copy(plain40, handle);
    std::vector<GCObject *> outside;
    // The class itself has no references, yet its loader allocator must still be visited, or the
    // allocator could be collected while instances are alive.
    EXPECT_EQ(scan(filled(collectible, 40), &outside), longs({}));
    ASSERT_EQ(outside.size(), 1u);
    // The expected object is read through the handle again instead of from the earlier local, so
    // the comparison follows the handle's current target.
    EXPECT_EQ(outside[0], vorn_gchandle_get_target_internal(handle));

    GCVTable *with_refs = collectible_copy(holder, handle);
    EXPECT_EQ(scan(filled(with_refs, 32), &outside), longs({2}));
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0], vorn_gchandle_get_target_internal(handle));
    // Both vtable copies still hold this handle, so no object using them may be scanned after this
    // point.
    vorn_gchandle_free_internal(handle);
}

TEST_F(DescriptorTest, MovingTheLoaderAllocatorIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GCVTable *plain40 = parts_vtable("Plain40");
    ASSERT_NE(plain40, nullptr);
    // Plain40 has no reference slots, so the only slot the visitor can overwrite is the loader
    // allocator's. The handle is created inside the dying process and needs no release here.
    EXPECT_DEATH(
        {
            VornError error;
            error_init(&error);
            GCObject *loader = (GCObject *)vorn_object_new_checked(fixture_class("Parts", "Plain32"), &error);
            VornGCHandle handle = vorn_gchandle_new_internal((VornObject *)loader, false);
            GCVTable *collectible = collectible_copy(plain40, handle);
            GCObject *obj = filled(collectible, 40);
            sgen_scan_object_slots(obj, collectible->gc_descr, [](GCObject **slot, GCObject *) { *slot = (GCObject *)8; });
        },
        "ptr_loc == class_obj");
}

TEST_F(DescriptorTest, KindZeroIsUnreachable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GCVTable *plain40 = parts_vtable("Plain40");
    ASSERT_NE(plain40, nullptr);
    GCObject *obj = filled(plain40, 40);
    // The descriptor is passed in directly, so a kind of 0 reaches the scan although the object's
    // own vtable is valid.
    EXPECT_DEATH(sgen_scan_object_slots(obj, 0, [](GCObject **, GCObject *) {}), "should not be reached");
    // An element size of 2000 is over the 1023 limit and gives the complex array kind. A value
    // type is never an array, so the value-type scan has no branch for it and must abort.
    SgenDescriptor complex_arr = vorn_gc_make_descr_for_array(1, (const mword[]){1}, 1, 2000);
    EXPECT_DEATH(sgen_scan_vtype_slots(obj, (char *)obj + 16, complex_arr, [](GCObject **, GCObject *) {}),
                 "should not be reached");
}

} // namespace
