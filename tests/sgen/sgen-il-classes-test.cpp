// Descriptors of real classes: the classes of an IL fixture, loaded through the engine's own
// loader over our core library, get their reference bitmaps from their field layout and their
// descriptors from the collector's builders; objects of them are sized and enumerated.
#include <gtest/gtest.h>

#include <vector>

#include "metadata/class-constructed.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-scan-object.h"
#include "support/sgen-object-model.h"
#include "support/test-host.h"
#include "metadata/assembly-load-context.h"

using namespace sgen_test;

namespace {

// Follows a class from loaded metadata to the descriptor that steers scanning: it is looked up in
// the fixture image, its fields are laid out, and class_descriptor turns the layout into bits that
// the tests compare or hand to the scanner. Both images are static and loaded once for the suite.
// Classes come from fix() or array_of(), which set up the fields before a descriptor is asked for.
class IlClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        init_collector_basics();
#ifdef VORN_CORELIB_DIR
        corlib = test_host::load_corlib(std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll");
#endif
        // Without the core library the fixture is not opened either; both images stay null and
        // SetUp fails each test before its body runs.
        if (!corlib)
            return;
        VornAssembly *assembly =
            test_host::open_assembly(vorn_alc_get_default(), std::string(SGEN_FIXTURE_DIR) + "/SgenFix.dll");
        fixture = assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
    }
    void SetUp() override
    {
        if (!corlib || !fixture)
            GTEST_FAIL() << "core library or fixture not loaded";
    }
    static VornClass *fix(const char *name)
    {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_from_name_checked(fixture, "SgenFix", name, &error);
        vorn_error_cleanup(&error);
        EXPECT_NE(klass, nullptr) << name;
        if (klass)
            vorn_class_setup_fields(klass);
        return klass;
    }
    static VornClass *array_of(VornClass *element, uint32_t rank)
    {
        VornClass *klass = vorn_class_create_array(element, rank);
        vorn_class_setup_fields(klass);
        return klass;
    }
    static VornVtable *vtable_of(VornClass *klass) { return make_vtable(klass, class_descriptor(klass)); }
    static VornImage *corlib;
    static VornImage *fixture;
};
VornImage *IlClassesTest::corlib;
VornImage *IlClassesTest::fixture;

TEST_F(IlClassesTest, FieldLayoutsGiveTheExpectedDescriptors)
{
    // Bitmap bit 0 stands for word 2, the first after the object header, so Holder's 0xa (bits 1
    // and 3) marks words 3 and 5. Run keeps its size in the low bits, its first reference word
    // from bit 16 and the count from bit 24: 2 + 69 = 71 words, or 568 bytes.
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
        EXPECT_EQ(class_descriptor(klass), c.expected) << c.name;
    }
}

TEST_F(IlClassesTest, ArrayClassesGiveVectorDescriptors)
{
    const mword all_ones = ~(mword)0 << 16;
    VornClass *object_array = array_of(vorn_defaults.object_class, 1);
    EXPECT_EQ(class_descriptor(object_array), 5 | (8 << 3) | (1 << 14) | all_ones);
    VornClass *structs = array_of(fix("RefStruct"), 1);
    // The element bitmap starts at bit 16: 0x5 marks words 0 and 2 of each 24-byte element.
    EXPECT_EQ(class_descriptor(structs), (mword)(5 | (24 << 3) | 0xc000 | (0x5 << 16)));
    VornClass *plains = array_of(fix("Plain"), 1);
    EXPECT_EQ(class_descriptor(plains), (mword)(5 | (16 << 3)));
    // Rank 2 sets bit 13, which the rank 1 arrays above leave clear.
    VornClass *matrix = array_of(vorn_defaults.int32_class, 2);
    EXPECT_EQ(class_descriptor(matrix), (mword)(5 | (1 << 13) | (4 << 3)));
}

TEST_F(IlClassesTest, ObjectsOfFixtureClassesAreSizedAndEnumerated)
{
    VornVtable *holder_vt = vtable_of(fix("Holder"));
    GCObject *holder = (GCObject *)aligned_block(64, 8);
    holder->vtable = holder_vt;
    // Plain words get non-null values too, so a slot wrongly taken for a reference would show up
    // in the list. The callback must not follow these made-up pointers.
    for (int w = 2; w < 6; ++w)
        ((mword *)holder)[w] = 0x100 * (mword)w;
    EXPECT_EQ(sgen_safe_object_get_size(holder), (size_t)fix("Holder")->instance_size);
    std::vector<long> words;
    sgen_scan_object_slots(holder, holder_vt->gc_descr,
                           [&](GCObject **slot, GCObject *) { words.push_back((long)(slot - (GCObject **)holder)); });
    EXPECT_EQ(words, (std::vector<long>{3, 5}));

    VornVtable *structs_vt = vtable_of(array_of(fix("RefStruct"), 1));
    GCObject *array = (GCObject *)aligned_block(32 + 3 * 24, 8);
    array->vtable = structs_vt;
    ((VornArray *)array)->max_length = 3;
    for (int w = 4; w < 13; ++w)
        ((mword *)array)[w] = 0x100 * (mword)w;
    EXPECT_EQ(sgen_safe_object_get_size(array), 32u + 72u);
    words.clear();
    sgen_scan_object_slots(array, structs_vt->gc_descr,
                           [&](GCObject **slot, GCObject *) { words.push_back((long)(slot - (GCObject **)array)); });
    // Elements start at word 4, after the 32-byte array header, and are 3 words apart. Words 0 and
    // 2 of each give 4 and 6, then 7 and 9, then 10 and 12.
    EXPECT_EQ(words, (std::vector<long>{4, 6, 7, 9, 10, 12}));
}

} // namespace
