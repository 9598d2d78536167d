// Descriptors of real classes: the classes of the IL fixture, loaded through the engine's own
// loader over our core library, get their descriptors from the runtime core as it makes their
// vtables; objects of them (laid out in test memory) are sized and enumerated.
#include <gtest/gtest.h>

#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-services.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-scan-object.h"

using namespace sgen_parts;

namespace {

// Checks the descriptors that fixture and array classes receive with their vtables, first as bit
// patterns and then by what scanning makes of them. fix and array_of find or build a class,
// descriptor reads gc_descr from its vtable, and two tests compare that with hand-built values.
// The last test gives blocks of test memory a real vtable and compares their size and the word
// indexes of the reported slots.
class IlClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vorn_defaults.corlib || !fixture_image())
            GTEST_FAIL() << "core library or fixture not loaded";
    }
    static VornClass *fix(const char *name)
    {
        VornClass *klass = fixture_class("SgenFix", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }
    static VornClass *array_of(VornClass *element, uint32_t rank)
    {
        VornClass *klass = vorn_class_create_array(element, rank);
        vorn_class_setup_fields(klass);
        return klass;
    }
    // The descriptor the runtime core gave the class's vtable.
    static SgenDescriptor descriptor(VornClass *klass)
    {
        GCVTable *vtable = vtable_of(klass);
        EXPECT_NE(vtable, nullptr);
        // With no vtable this gives 0, which matches no expected value, so the caller's comparison
        // fails instead of crashing.
        return vtable ? (SgenDescriptor)vtable->gc_descr : 0;
    }
};

TEST_F(IlClassesTest, FieldLayoutsGiveTheExpectedDescriptors)
{
    // Bitmaps sit above three type bits, and bit 0 stands for word 2, the first after the header:
    // Mixed's 0x5 means words 2 and 4. Run holds 69 references in a row from word 2, so its size
    // is 16 + 69 * 8 = 568 bytes.
    struct Case {
        const char *name;
        mword expected;
    } cases[] = {
        {"Leaf", 24 | DESC_TYPE_SMALL_PTRFREE},
        {"Pair", (0x3 << 3) | DESC_TYPE_BITMAP},
        {"Mixed", (0x5 << 3) | DESC_TYPE_BITMAP},
        {"Holder", (0xa << 3) | DESC_TYPE_BITMAP},
        {"Derived", (0x7 << 3) | DESC_TYPE_BITMAP},
        {"Run", 568 | (2 << 16) | ((mword)69 << 24) | DESC_TYPE_RUN_LENGTH},
    };
    for (const Case &c : cases) {
        VornClass *klass = fix(c.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(descriptor(klass), c.expected) << c.name;
    }
}

TEST_F(IlClassesTest, ArrayClassesGiveVectorDescriptors)
{
    // Sets every bit from 16 up, where an array descriptor has its element bitmap. RefStruct's 0x5
    // there marks words 0 and 2 of each 24-byte element; Plain has no references and leaves these
    // bits clear.
    const mword all_ones = ~(mword)0 << 16;
    VornClass *object_array = array_of(vorn_defaults.object_class, 1);
    EXPECT_EQ(descriptor(object_array), 5 | (8 << 3) | (1 << 14) | all_ones);
    VornClass *structs = array_of(fix("RefStruct"), 1);
    EXPECT_EQ(descriptor(structs), (mword)(5 | (24 << 3) | 0xc000 | (0x5 << 16)));
    VornClass *plains = array_of(fix("Plain"), 1);
    EXPECT_EQ(descriptor(plains), (mword)(5 | (16 << 3)));
    VornClass *matrix = array_of(vorn_defaults.int32_class, 2);
    EXPECT_EQ(descriptor(matrix), (mword)(5 | (1 << 13) | (4 << 3)));
}

TEST_F(IlClassesTest, ObjectsOfFixtureClassesAreSizedAndEnumerated)
{
    GCVTable *holder_vt = vtable_of(fix("Holder"));
    ASSERT_NE(holder_vt, nullptr);
    GCObject *holder = (GCObject *)test_block(64, 8);
    holder->vtable = holder_vt;
    // Plain words get non-zero values as well, so the slots reported below follow from the
    // descriptor and not from which words are null.
    for (int w = 2; w < 6; ++w)
        ((mword *)holder)[w] = 0x100 * (mword)w;
    EXPECT_EQ(sgen_safe_object_get_size(holder), (size_t)fix("Holder")->instance_size);
    std::vector<long> words;
    sgen_scan_object_slots(holder, holder_vt->gc_descr,
                           [&](GCObject **slot, GCObject *) { words.push_back((long)(slot - (GCObject **)holder)); });
    EXPECT_EQ(words, (std::vector<long>{3, 5}));

    GCVTable *structs_vt = vtable_of(array_of(fix("RefStruct"), 1));
    ASSERT_NE(structs_vt, nullptr);
    // The elements start at byte 32, which is word 4, and three of 24 bytes end at word 12. With
    // references in words 0 and 2 of each, the slots are 4 and 6, 7 and 9, 10 and 12.
    GCObject *array = (GCObject *)test_block(32 + 3 * 24, 8);
    array->vtable = structs_vt;
    ((VornArray *)array)->max_length = 3;
    for (int w = 4; w < 13; ++w)
        ((mword *)array)[w] = 0x100 * (mword)w;
    EXPECT_EQ(sgen_safe_object_get_size(array), 32u + 72u);
    words.clear();
    sgen_scan_object_slots(array, structs_vt->gc_descr,
                           [&](GCObject **slot, GCObject *) { words.push_back((long)(slot - (GCObject **)array)); });
    EXPECT_EQ(words, (std::vector<long>{4, 6, 7, 9, 10, 12}));
}

} // namespace
