// Assignability as a table over core-library and fixture classes: class inheritance, arrays of
// references and values, array-special interfaces, generic variance, nullable, pointers,
// generic parameters with constraints, by-reference types, and the slow variant.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace {

// Held once as a constant because three of the builders below look up types in this namespace.
const char *const scg = "System.Collections.Generic";

VornClass *object() { return core("System", "Object"); }
VornClass *string() { return core("System", "String"); }
VornClass *int32() { return core("System", "Int32"); }
VornClass *asg(const char *name) { return fix("Asg", name); }
// The builders from here on construct a generic class over one argument. They take classes and not
// names, so they nest with each other and with array_of and feed straight into the tables.
VornClass *enumerable_of(VornClass *arg) { return instance(core(scg, "IEnumerable`1"), {arg}); }
VornClass *list_of(VornClass *arg) { return instance(core(scg, "IList`1"), {arg}); }
VornClass *comparer_of(VornClass *arg) { return instance(asg("IComparer`1"), {arg}); }
VornClass *nullable_of(VornClass *arg) { return instance(core("System", "Nullable`1"), {arg}); }

// One row of the table. Target and candidate are functions and not class pointers because
// googletest evaluates the parameter lists while it registers tests, before SetUp has prepared the
// type system. The lookups therefore wait until the test body calls them.
struct Case {
    const char *name;
    VornClass *(*target)();
    VornClass *(*candidate)();
    bool expected;
};

// Wraps an expression in a lambda without captures, which is what lets it convert to the plain
// function pointer that Case stores. The expression may therefore use functions and globals but no
// local variables. Commas inside it are harmless as long as they stand within parentheses, as in
// array_of(object(), 2).
#define CLS(expr) [] { return static_cast<VornClass *>(expr); }

class AssignabilityTable : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { typesys_test::prepare(); }
};

// Puts each row to both entry points, the one that returns its answer and the one that reports
// through an error, so the two cannot drift apart.
TEST_P(AssignabilityTable, Answers)
{
    const Case &c = GetParam();
    VornClass *target = c.target();
    VornClass *candidate = c.candidate();
    ASSERT_TRUE(target && candidate);
    EXPECT_EQ(vorn_class_is_assignable_from_internal(target, candidate), c.expected);
    VornError error;
    error_init(&error);
    // Starts as the wrong answer, so a call that leaves result unwritten fails the comparison
    // instead of passing by luck.
    bool result = !c.expected;
    vorn_class_is_assignable_from_checked(target, candidate, &result, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    EXPECT_EQ(result, c.expected);
    vorn_error_cleanup(&error);
}

// The row name becomes the last part of the test name, so within a suite it must be unique and
// hold only letters, digits and underscores. Note the contrast of two rows: Object accepts an
// Int32, which can be boxed, but not a pointer to Int32.
INSTANTIATE_TEST_SUITE_P(
    Classes, AssignabilityTable,
    ::testing::Values(
        Case{"same", CLS(asg("Dog")), CLS(asg("Dog")), true},
        Case{"base_from_derived", CLS(asg("Animal")), CLS(asg("Dog")), true},
        Case{"derived_from_base", CLS(asg("Dog")), CLS(asg("Animal")), false},
        Case{"siblings", CLS(asg("Cat")), CLS(asg("Dog")), false},
        Case{"object_from_class", CLS(object()), CLS(asg("Dog")), true},
        Case{"object_from_value", CLS(object()), CLS(int32()), true},
        Case{"object_from_pointer", CLS(object()), CLS(vorn_class_create_ptr(&int32()->byval_arg)), false},
        Case{"valuetype_from_int", CLS(core("System", "ValueType")), CLS(int32()), true},
        Case{"interface_implemented", CLS(asg("IFoo")), CLS(asg("FooImpl")), true},
        Case{"interface_not_implemented", CLS(asg("IFoo")), CLS(asg("Dog")), false},
        Case{"class_from_interface", CLS(asg("FooImpl")), CLS(asg("IFoo")), false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Array compatibility follows the elements only where no conversion is needed. String[] goes to
// Object[], but Int32[] does not, although a single Int32 does go to Object. Ranks must agree as
// well: a two-dimensional Object array rejects a String vector and accepts a two-dimensional
// String array.
INSTANTIATE_TEST_SUITE_P(
    Arrays, AssignabilityTable,
    ::testing::Values(
        Case{"string_arr_to_object_arr", CLS(array_of(object())), CLS(array_of(string())), true},
        Case{"dog_arr_to_animal_arr", CLS(array_of(asg("Animal"))), CLS(array_of(asg("Dog"))), true},
        Case{"animal_arr_to_dog_arr", CLS(array_of(asg("Dog"))), CLS(array_of(asg("Animal"))), false},
        Case{"int_arr_to_object_arr", CLS(array_of(object())), CLS(array_of(int32())), false},
        // UInt32 casts as Int32, so their arrays are compatible both ways.
        Case{"int_arr_to_uint_arr", CLS(array_of(core("System", "UInt32"))), CLS(array_of(int32())), true},
        Case{"uint_arr_to_int_arr", CLS(array_of(int32())), CLS(array_of(core("System", "UInt32"))), true},
        Case{"int_arr_to_long_arr", CLS(array_of(core("System", "Int64"))), CLS(array_of(int32())), false},
        Case{"enum_arr_to_int_arr", CLS(array_of(int32())), CLS(array_of(asg("Color"))), true},
        Case{"int_arr_to_valuetype_arr", CLS(array_of(core("System", "ValueType"))), CLS(array_of(int32())), false},
        Case{"rank_mismatch", CLS(array_of(object(), 2)), CLS(array_of(string())), false},
        Case{"md_covariance", CLS(array_of(object(), 2)), CLS(array_of(string(), 2)), true},
        Case{"array_to_array_class", CLS(core("System", "Array")), CLS(array_of(string())), true},
        Case{"string_arr_to_ilist_object", CLS(list_of(object())), CLS(array_of(string())), true},
        Case{"int_arr_to_ilist_object", CLS(list_of(object())), CLS(array_of(int32())), false},
        Case{"int_arr_to_ilist_int", CLS(list_of(int32())), CLS(array_of(int32())), true},
        Case{"int_arr_to_ienumerable_int", CLS(enumerable_of(int32())), CLS(array_of(int32())), true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Variance applies to reference arguments only: IEnumerable of Object accepts IEnumerable of
// String but not of Int32. IComparer runs the other way, so a comparer of Object serves as a
// comparer of String, and IList accepts no differing argument. Nullable of Int32 takes an Int32,
// while the reverse is refused.
INSTANTIATE_TEST_SUITE_P(
    Generics, AssignabilityTable,
    ::testing::Values(
        Case{"ienumerable_object_from_ienumerable_string", CLS(enumerable_of(object())), CLS(enumerable_of(string())),
             true},
        Case{"ienumerable_string_from_ienumerable_object", CLS(enumerable_of(string())), CLS(enumerable_of(object())),
             false},
        Case{"ienumerable_object_from_ienumerable_int", CLS(enumerable_of(object())), CLS(enumerable_of(int32())),
             false},
        Case{"icomparer_string_from_class_comparing_objects", CLS(comparer_of(string())), CLS(asg("CompareObjects")),
             true},
        Case{"icomparer_object_from_icomparer_string", CLS(comparer_of(object())), CLS(comparer_of(string())), false},
        Case{"ienumerable_object_from_list_of_string", CLS(enumerable_of(object())),
             CLS(instance(asg("List`1"), {string()})), true},
        Case{"ilist_object_from_ilist_string_invariant", CLS(list_of(object())), CLS(list_of(string())), false},
        Case{"nullable_int_from_int", CLS(nullable_of(int32())), CLS(int32()), true},
        Case{"nullable_int_from_nullable_int", CLS(nullable_of(int32())), CLS(nullable_of(int32())), true},
        Case{"int_from_nullable_int", CLS(int32()), CLS(nullable_of(int32())), false},
        Case{"nullable_int_from_long", CLS(nullable_of(int32())), CLS(core("System", "Int64")), false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// An unconstrained-to-class parameter that satisfies IFoo is assignable to IFoo by itself, yet its
// array is not assignable to IFoo[]. The parameter may stand for a value type, whose array holds
// raw values and not references.
TEST(Assignability, GenericParameterArraysNeedTheReferenceConstraint)
{
    VornClass *ifoo = asg("IFoo");
    VornClass *with_class = type_param(asg("WithClass`1"), 0);
    VornClass *without = type_param(asg("Without`1"), 0);
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(array_of(ifoo), array_of(with_class)));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(array_of(ifoo), array_of(without)));
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(ifoo, without));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(asg("Dog"), without));
}

// A target that is a type parameter accepts a candidate only if the candidate's constraints lead
// back to that same parameter. A concrete class is refused even when it meets the constraint,
// because the parameter may be bound to a sibling.
TEST(Assignability, GenericParameterTargetsFollowConstraintSubsumption)
{
    VornClass *g = asg("G`3");
    VornClass *t = type_param(g, 0); // T : Animal
    VornClass *u = type_param(g, 1); // U : T
    VornClass *v = type_param(g, 2); // V : Dog, unrelated to T
    EXPECT_TRUE(vorn_gparam_is_assignable_from(t, u));
    EXPECT_FALSE(vorn_gparam_is_assignable_from(u, t));
    EXPECT_FALSE(vorn_gparam_is_assignable_from(t, v)) << "T may be Cat, so a V : Dog is not a T";
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(t, u));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(t, asg("Dog")));
    // In the other direction the constraints are followed to their end: U leads to T and T to
    // Animal, so a U is an Animal.
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(asg("Animal"), u));
    EXPECT_EQ(vorn_generic_param_get_base_type(v), asg("Dog"));
}

TEST(Assignability, BaseTypeOfValueTypeConstrainedParameterIsValueType)
{
    EXPECT_EQ(vorn_generic_param_get_base_type(type_param(asg("S`1"), 0)), core("System", "ValueType"));
    EXPECT_EQ(vorn_generic_param_get_base_type(type_param(asg("H`1"), 0)), object());
}

TEST(Assignability, ByRefTypes)
{
    // One by-reference question. The row for Animal and Dog appears with sig off and on and
    // changes its answer from true to false, so the flag selects a stricter comparison in which a
    // derived class no longer fits.
    struct ByRef {
        VornClass *target, *candidate;
        bool sig;
        bool expected;
    } cases[] = {
        {int32(), core("System", "UInt32"), false, true},
        {int32(), asg("Color"), false, true},
        {int32(), core("System", "Int64"), false, false},
        {core("System", "Boolean"), core("System", "Byte"), false, true},
        {asg("Animal"), asg("Dog"), false, true},
        {asg("Animal"), asg("Dog"), true, false},
        {asg("Point"), asg("Point"), false, true},
        {asg("Animal"), int32(), false, false},
    };
    // this_arg is the by-reference form of a class's type, which the function demands of both
    // sides. The rows carry no name, so the index is printed to tell which one failed.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(vorn_byref_type_is_assignable_from(&cases[i].target->this_arg, &cases[i].candidate->this_arg,
                                                     cases[i].sig),
                  cases[i].expected)
            << "case " << i;
    // Both types must be managed references.
    EXPECT_DEATH(vorn_byref_type_is_assignable_from(&int32()->byval_arg, &int32()->this_arg, false),
                 "m_type_is_byref \\(type\\)");
    // With the arguments swapped, the other assertion must fire: ctype and not type. Death tests
    // run the statement in a child process, so the abort leaves this test running, and the message
    // is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(vorn_byref_type_is_assignable_from(&int32()->this_arg, &int32()->byval_arg, false),
                 "m_type_is_byref \\(ctype\\)");
    EXPECT_DEATH(vorn_generic_param_get_base_type(int32()), "vorn_type_is_generic_argument \\(type\\)");
}

// The first question must come before the check for a null bitmap, and nothing earlier may
// initialise SlowDerived, since a table built by someone else would make that check fail.
TEST(Assignability, SlowVariantAgreesWithoutBitmaps)
{
    VornClass *i = cls("VtRaw", "Raw", "ISlow");
    VornClass *j = cls("VtRaw", "Raw", "JSlow");
    VornClass *derived = cls("VtRaw", "Raw", "SlowDerived");
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(i, derived));
    EXPECT_EQ(derived->interface_bitmap, nullptr) << "the slow variant builds no interface table";
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(j, asg("Dog")));
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(array_of(object()), array_of(string())));
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(array_of(object()), array_of(int32())));
    EXPECT_TRUE(vorn_class_is_assignable_from_slow(enumerable_of(object()), enumerable_of(string())));
}

// The last argument decides whether implemented interfaces count. FooImpl is a subclass of IFoo
// with it on and not with it off, while an interface counts as a subclass of Object even with it
// off.
TEST(Assignability, SubclassTest)
{
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(asg("Dog"), asg("Animal"), false));
    EXPECT_FALSE(vorn_class_is_subclass_of_internal(asg("Animal"), asg("Dog"), false));
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(asg("FooImpl"), asg("IFoo"), true));
    EXPECT_FALSE(vorn_class_is_subclass_of_internal(asg("FooImpl"), asg("IFoo"), false));
    EXPECT_TRUE(vorn_class_is_subclass_of_internal(asg("IFoo"), object(), false));
}

// The failure mark stays on the class once it is set, so this test takes a class that the other
// tests of the file leave alone.
TEST(Assignability, FailedClassesReportTheirFailure)
{
    VornClass *broken = cls("VtRaw", "Raw", "Broken");
    vorn_class_set_type_load_failure(broken, "broken on purpose");
    VornError error;
    error_init(&error);
    // Starts as true, so the false checked below proves that the failing call wrote its result and
    // did not only set the error.
    bool result = true;
    vorn_class_is_assignable_from_checked(object(), broken, &result, &error);
    EXPECT_FALSE(result);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("broken on purpose"), std::string::npos);
    vorn_error_cleanup(&error);
    // This entry point has no error to fill, so a failed candidate shows up as a plain false, even
    // against Object.
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(object(), broken));
}

} // namespace
