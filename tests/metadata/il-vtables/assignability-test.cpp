// Assignability as a table over the core classes and test types: class inheritance, arrays of
// references and values, array-special interfaces, generic variance, nullable, pointers,
// generic parameters with constraints, by-reference types, and the slow variant.
#include <gtest/gtest.h>

#include <string>

#include "class-world-double.h"
#include "eglib/glib.h"
#include "metadata/assignability.h"
#include "metadata/class-init.h"

using namespace world;

namespace {

struct TestTypes {
    VornClass *animal, *dog, *cat, *ifoo, *foo_impl, *compare_objects, *list_of_string, *point, *color;
};

TestTypes &types()
{
    static TestTypes *t = [] {
        Core &c = core();
        VornImage *image = new_image("Assign");
        auto *t = new TestTypes();
        t->animal = def(image, "Test", "Animal", nullptr, T_PUBLIC);
        t->dog = def(image, "Test", "Dog", t->animal, T_PUBLIC);
        t->cat = def(image, "Test", "Cat", t->animal, T_PUBLIC);
        t->ifoo = iface(image, "Test", "IFoo");
        t->foo_impl = def(image, "Test", "FooImpl", nullptr, T_PUBLIC, {}, {t->ifoo});
        t->compare_objects = def(image, "Test", "CompareObjects", nullptr, T_PUBLIC,
                                 {method("Compare", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)}, {inst(c.icomparer, {c.object})});
        VornClass *list = gtd(image, "Test", "List`1", {0}, nullptr, T_PUBLIC,
                              {method("GetEnumerator", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)});
        list->interfaces = static_cast<VornClass **>(world::alloc0(sizeof(VornClass *)));
        list->interfaces[0] = inst(c.ienumerable, {var(list, 0)});
        list->interface_count = 1;
        t->list_of_string = inst(list, {c.string});
        t->point = value_type(image, "Test", "Point");
        t->color = enum_of(image, "Color", c.int32);
        return t;
    }();
    return *t;
}

struct Case {
    const char *name;
    VornClass *(*target)();
    VornClass *(*candidate)();
    bool expected;
};

#define CLS(expr) [] { return static_cast<VornClass *>(expr); }

class AssignabilityTable : public ::testing::TestWithParam<Case> {};

TEST_P(AssignabilityTable, Answers)
{
    const Case &c = GetParam();
    VornClass *target = c.target();
    VornClass *candidate = c.candidate();
    EXPECT_EQ(vorn_class_is_assignable_from_internal(target, candidate), c.expected);
    VornError error;
    error_init(&error);
    bool result = !c.expected;
    vorn_class_is_assignable_from_checked(target, candidate, &result, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(result, c.expected);
    vorn_error_cleanup(&error);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, AssignabilityTable,
    ::testing::Values(
        Case{"same", CLS(types().dog), CLS(types().dog), true},
        Case{"base_from_derived", CLS(types().animal), CLS(types().dog), true},
        Case{"derived_from_base", CLS(types().dog), CLS(types().animal), false},
        Case{"siblings", CLS(types().cat), CLS(types().dog), false},
        Case{"object_from_class", CLS(core().object), CLS(types().dog), true},
        Case{"object_from_value", CLS(core().object), CLS(core().int32), true},
        Case{"object_from_pointer", CLS(core().object), CLS(pointer_to(core().int32)), false},
        Case{"valuetype_from_int", CLS(core().valuetype), CLS(core().int32), true},
        Case{"interface_implemented", CLS(types().ifoo), CLS(types().foo_impl), true},
        Case{"interface_not_implemented", CLS(types().ifoo), CLS(types().dog), false},
        Case{"class_from_interface", CLS(types().foo_impl), CLS(types().ifoo), false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Arrays, AssignabilityTable,
    ::testing::Values(
        Case{"string_arr_to_object_arr", CLS(szarray(core().object)), CLS(szarray(core().string)), true},
        Case{"dog_arr_to_animal_arr", CLS(szarray(types().animal)), CLS(szarray(types().dog)), true},
        Case{"animal_arr_to_dog_arr", CLS(szarray(types().dog)), CLS(szarray(types().animal)), false},
        Case{"int_arr_to_object_arr", CLS(szarray(core().object)), CLS(szarray(core().int32)), false},
        Case{"int_arr_to_uint_arr", CLS(szarray(core().uint32)), CLS(szarray(core().int32)), false},
        Case{"enum_arr_to_int_arr", CLS(szarray(core().int32)), CLS(szarray(types().color)), true},
        Case{"int_arr_to_valuetype_arr", CLS(szarray(core().valuetype)), CLS(szarray(core().int32)), false},
        Case{"rank_mismatch", CLS(md_array(core().object, 2)), CLS(szarray(core().string)), false},
        Case{"md_covariance", CLS(md_array(core().object, 2)), CLS(md_array(core().string, 2)), true},
        Case{"array_to_array_class", CLS(core().array), CLS(szarray(core().string)), true},
        Case{"string_arr_to_ilist_object", CLS(inst(core().ilist, {core().object})), CLS(szarray(core().string)), true},
        Case{"int_arr_to_ilist_object", CLS(inst(core().ilist, {core().object})), CLS(szarray(core().int32)), false},
        Case{"int_arr_to_ilist_int", CLS(inst(core().ilist, {core().int32})), CLS(szarray(core().int32)), true},
        Case{"int_arr_to_ienumerable_int", CLS(inst(core().ienumerable, {core().int32})), CLS(szarray(core().int32)),
             true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Generics, AssignabilityTable,
    ::testing::Values(
        Case{"ienumerable_object_from_ienumerable_string", CLS(inst(core().ienumerable, {core().object})),
             CLS(inst(core().ienumerable, {core().string})), true},
        Case{"ienumerable_string_from_ienumerable_object", CLS(inst(core().ienumerable, {core().string})),
             CLS(inst(core().ienumerable, {core().object})), false},
        Case{"ienumerable_object_from_ienumerable_int", CLS(inst(core().ienumerable, {core().object})),
             CLS(inst(core().ienumerable, {core().int32})), false},
        Case{"icomparer_string_from_class_comparing_objects", CLS(inst(core().icomparer, {core().string})),
             CLS(types().compare_objects), true},
        Case{"icomparer_object_from_icomparer_string", CLS(inst(core().icomparer, {core().object})),
             CLS(inst(core().icomparer, {core().string})), false},
        Case{"ienumerable_object_from_list_of_string", CLS(inst(core().ienumerable, {core().object})),
             CLS(types().list_of_string), true},
        Case{"ilist_object_from_ilist_string_invariant", CLS(inst(core().ilist, {core().object})),
             CLS(inst(core().ilist, {core().string})), false},
        Case{"nullable_int_from_int", CLS(inst(core().nullable, {core().int32})), CLS(core().int32), true},
        Case{"nullable_int_from_nullable_int", CLS(inst(core().nullable, {core().int32})),
             CLS(inst(core().nullable, {core().int32})), true},
        Case{"int_from_nullable_int", CLS(core().int32), CLS(inst(core().nullable, {core().int32})), false},
        Case{"nullable_int_from_long", CLS(inst(core().nullable, {core().int32})), CLS(core().int64), false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(Assignability, GenericParameterArraysNeedTheReferenceConstraint)
{
    VornImage *image = new_image("GParamArrays");
    VornClass *ifoo = types().ifoo;
    VornClass *with_class = gtd(image, "Test", "WithClass`1", {0x4}, nullptr, T_PUBLIC);
    VornClass *without = gtd(image, "Test", "Without`1", {0}, nullptr, T_PUBLIC);
    constrain(var(with_class, 0), {ifoo});
    constrain(var(without, 0), {ifoo});
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(szarray(ifoo), szarray(var(with_class, 0))));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(szarray(ifoo), szarray(var(without, 0))));
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(ifoo, var(without, 0)));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(types().dog, var(without, 0)));
}

TEST(Assignability, GenericParameterTargetsFollowConstraintSubsumption)
{
    VornImage *image = new_image("GParams");
    VornClass *g = gtd(image, "Test", "G`3", {0x4, 0x4, 0x4}, nullptr, T_PUBLIC);
    VornClass *t = var(g, 0);
    VornClass *u = var(g, 1);
    VornClass *v = var(g, 2);
    constrain(t, {types().animal});
    constrain(u, {t});             // U : T
    constrain(v, {types().dog});   // V : Dog, unrelated to T
    EXPECT_TRUE(vorn_gparam_is_assignable_from(t, u));
    EXPECT_FALSE(vorn_gparam_is_assignable_from(u, t));
    EXPECT_FALSE(vorn_gparam_is_assignable_from(t, v)) << "T may be Cat, so a V : Dog is not a T";
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(t, u));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(t, types().dog));
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(types().animal, u));
    EXPECT_EQ(vorn_generic_param_get_base_type(v), types().dog);
}

TEST(Assignability, BaseTypeOfValueTypeConstrainedParameterIsValueType)
{
    VornClass *g = gtd(new_image("GBase"), "Test", "S`1", {0x8}, nullptr, T_PUBLIC);
    EXPECT_EQ(vorn_generic_param_get_base_type(var(g, 0)), core().valuetype);
    VornClass *h = gtd(new_image("GBase2"), "Test", "H`1", {0}, nullptr, T_PUBLIC);
    EXPECT_EQ(vorn_generic_param_get_base_type(var(h, 0)), core().object);
}

TEST(Assignability, ByRefTypes)
{
    Core &c = core();
    struct ByRef {
        VornType *target, *candidate;
        bool sig;
        bool expected;
    } cases[] = {
        {&c.int32->this_arg, &c.uint32->this_arg, false, true},
        {&c.int32->this_arg, &types().color->this_arg, false, true},
        {&c.int32->this_arg, &c.int64->this_arg, false, false},
        {&c.boolean->this_arg, &c.byte->this_arg, false, true},
        {&types().animal->this_arg, &types().dog->this_arg, false, true},
        {&types().animal->this_arg, &types().dog->this_arg, true, false},
        {&types().point->this_arg, &types().point->this_arg, false, true},
        {&types().animal->this_arg, &c.int32->this_arg, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(vorn_byref_type_is_assignable_from(cases[i].target, cases[i].candidate, cases[i].sig),
                  cases[i].expected)
            << "case " << i;
}

TEST(Assignability, SlowVariantAgreesWithoutBitmaps)
{
    Core &c = core();
    VornImage *image = new_image("Slow");
    VornClass *i = iface(image, "Test", "ISlow");
    VornClass *j = iface(image, "Test", "JSlow", {}, {i});
    VornClass *impl = def(image, "Test", "SlowImpl", nullptr, T_PUBLIC, {}, {j});
    VornClass *derived = def(image, "Test", "SlowDerived", impl, T_PUBLIC);
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(i, derived));
    EXPECT_EQ(derived->interface_bitmap, nullptr);
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(j, types().dog));
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(szarray(c.object), szarray(c.string)));
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(szarray(c.object), szarray(c.int32)));
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(inst(c.ienumerable, {c.object}), inst(c.ienumerable, {c.string})));
}

TEST(Assignability, SubclassTest)
{
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(types().dog, types().animal, false));
    EXPECT_FALSE(vorn_class_is_subclass_of_internal(types().animal, types().dog, false));
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(types().foo_impl, types().ifoo, true));
    EXPECT_FALSE(vorn_class_is_subclass_of_internal(types().foo_impl, types().ifoo, false));
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(types().ifoo, core().object, false));
}

TEST(Assignability, FailedClassesReportTheirFailure)
{
    VornClass *broken = def(new_image("Broken"), "Test", "Broken", nullptr, T_PUBLIC);
    vorn_class_set_type_load_failure(broken, "broken on purpose");
    VornError error;
    error_init(&error);
    bool result = true;
    vorn_class_is_assignable_from_checked(core().object, broken, &result, &error);
    EXPECT_FALSE(result);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("broken on purpose"), std::string::npos);
    vorn_error_cleanup(&error);
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(core().object, broken));
}

} // namespace
