// Class records: kind accessors, recorded failures (the first wins), property-bag items and the
// fatal misuse of kind-specific accessors.
#include <gtest/gtest.h>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/il-typesys/typesys-fixture.h"

using namespace typesys_test;

namespace {

class ClassRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

TEST_F(ClassRecordsTest, FirstFailureWinsAndEveryReaderGetsACopy)
{
    VornClass *klass = fix("CycleA");
    ASSERT_FALSE(vorn_class_has_failure(klass));
    EXPECT_TRUE(vorn_class_set_type_load_failure(klass, "first %d", 1));
    EXPECT_TRUE(vorn_class_set_type_load_failure(klass, "second"));
    EXPECT_EQ(failure_of(klass), "first 1");

    VornError error;
    error_init(&error);
    vorn_error_set_type_load_class(&error, klass, "other");
    VornErrorBoxed *box = vorn_error_box(&error, klass->image);
    vorn_error_cleanup(&error);
    EXPECT_FALSE(vorn_class_set_failure(klass, box));
    EXPECT_EQ(failure_of(klass), "first 1");

    for (int copy = 0; copy < 2; copy++) {
        error_init(&error);
        vorn_error_set_for_class_failure(&error, klass);
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
        vorn_error_cleanup(&error);
    }

    VornClass *array = vorn_class_create_array(klass, 1);
    EXPECT_EQ(failure_of(array), "Could not load array element type, due to: first 1");
}

TEST_F(ClassRecordsTest, BagItemsKeepTheirFirstValue)
{
    VornClass *klass = fix("Seq");
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 0u);
    EXPECT_EQ(vorn_class_set_ref_info_handle(klass, 7), 7u);
    EXPECT_EQ(vorn_class_set_ref_info_handle(klass, 9), 7u);
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 7u);
    vorn_class_set_ref_info_handle(klass, 0);
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 0u);

    VornFieldDefaultValue values[4] = {};
    struct Case {
        int swizzle;
        bool shares_tag_7;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, true}, {7, true}, {8, false}};
    VornClass *other = fix("RefFirst");
    vorn_class_set_field_def_values(other, &values[0]);
    for (const Case &c : cases)
        EXPECT_EQ(vorn_class_get_field_def_values_with_swizzle(other, c.swizzle) == &values[0], c.shares_tag_7)
            << c.swizzle;
}

TEST_F(ClassRecordsTest, FlagsByKind)
{
    VornClass *inner = fix("Outer/Inner");
    EXPECT_EQ(vorn_class_get_flags(inner) & 7, 2u);
    EXPECT_EQ(vorn_class_get_flags(vorn_class_create_array(inner, 2)), 0x2101u);
    VornMethodSignature sig{};
    EXPECT_EQ(vorn_class_get_flags(vorn_class_create_fnptr(&sig)), 0x101u);
    EXPECT_FALSE(vorn_class_has_metadata_update_info(vorn_class_create_ptr(&inner->byval_arg)));
    EXPECT_EQ(vorn_class_get_field_count(vorn_class_create_ptr(&inner->byval_arg)), 0u);
    EXPECT_EQ(vorn_class_get_method_count(fix("Widget")), 7u);
}

using ClassRecordsDeathTest = ClassRecordsTest;

TEST_F(ClassRecordsDeathTest, KindMisuseIsFatal)
{
    VornClass *filler = vorn_class_create_array_fill_type();
    EXPECT_DEATH(vorn_class_get_flags(filler), "unexpected GC filler class");
    VornClass *pair = fix("Pair`2");
    VornClass *k = vorn_class_create_generic_parameter(&vorn_class_get_generic_container(pair)->type_params[0]);
    EXPECT_DEATH(vorn_class_has_metadata_update_info(k), "");
    EXPECT_DEATH(vorn_class_set_flags(k, 1), "VORN_CLASS_DEF");
    EXPECT_DEATH(vorn_class_get_generic_class(pair), "vorn_class_is_ginst");
}
}
