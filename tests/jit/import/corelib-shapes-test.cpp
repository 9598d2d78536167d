// The shapes of the core-library methods and types the inline expansions take for granted: the
// number of method type arguments and parameters of each Unsafe and JitHelpers method, the
// by-reference location of every Interlocked operation, the span fields, and the RuntimeHelpers
// and Array methods the expansions read. The expansions stop on a mismatch, so an edit of the
// core library that breaks one of these fails here rather than in a compiled program.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "import-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

// Reads the metadata of the loaded core library and compiles nothing. The first test hands tables
// of Shape rows to expect_shapes, which compares them with a class's methods in both directions: a
// named method must fit a row, and a row must be met by some method. The second test looks at what
// counts cannot show, namely parameter and field types. Both load the fixture first, because the
// class lookups need the core library in place.
struct Shape {
    const char *name;
    int type_args;  // method type arguments
    int params;     // parameters, `this` excluded
};

// The result can be null when there is no such class, so each use is followed by a null check,
// here or in expect_shapes.
VornClass *corelib_class(const char *name_space, const char *name)
{
    return vorn_class_try_load_from_name(vorn_defaults.corlib, name_space, name);
}

// A method that is not generic has no container and counts as 0. An overload with two type
// parameters of its own gives 2; those of its class are not counted.
int type_args_of(VornMethod *m)
{
    VornGenericContainer *container = vorn_method_get_generic_container(m);
    return container ? container->type_argc : 0;
}

// Every overload named in the table has one of the listed shapes, and each listed shape exists.
void expect_shapes(VornClass *klass, const Shape *shapes, size_t count)
{
    // A failed assertion leaves only this helper, so the calling test still goes on to its next
    // table.
    ASSERT_NE(klass, nullptr);
    // One flag for each row and not for each name: As is listed with one and with two type
    // arguments, and both overloads must be found.
    std::vector<bool> seen(count, false);
    // The iterator must start as null; the lookup keeps its position there and returns null after
    // the last method.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        VornMethodSignature *sig = vorn_method_signature(m);
        ASSERT_NE(sig, nullptr) << m->name;
        // Tracked separately because a class may have methods the table does not mention. Those
        // are skipped, while a listed name that fits no row is an error.
        bool named = false, matched = false;
        for (size_t i = 0; i < count; ++i) {
            if (strcmp(shapes[i].name, m->name) != 0)
                continue;
            named = true;
            // Both counts must agree with the same row. As with two type arguments and one
            // parameter is named by the first row but matched only by the second.
            if (type_args_of(m) == shapes[i].type_args && sig->param_count == shapes[i].params) {
                matched = true;
                seen[i] = true;
            }
        }
        if (named) {
            EXPECT_TRUE(matched) << klass->name << "." << m->name << " has " << type_args_of(m)
                                 << " type arguments and " << sig->param_count << " parameters";
        }
    }
    // The reverse direction: a method that was removed or renamed never enters the comparison
    // above and shows up only as a row left unseen.
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(seen[i]) << klass->name << "." << shapes[i].name << " is missing";
}

TEST(CoreLibraryShapes, UnsafeAndJitHelpersMethodsHaveTheArgumentCountsTheExpansionsRead)
{
    ASSERT_TRUE(load_fixture());
    // Only counts are compared, so overloads that differ just in their parameter types share one
    // row.
    const Shape unsafe[] = {
        {"As", 1, 1},           {"As", 2, 1},          {"AsRef", 1, 1},           {"AsPointer", 1, 1},
        {"AreSame", 1, 2},      {"IsAddressLessThan", 1, 2}, {"IsAddressGreaterThan", 1, 2},
        {"Add", 1, 2},          {"AddByteOffset", 1, 2}, {"SubtractByteOffset", 1, 2},
        {"ByteOffset", 1, 2},   {"SizeOf", 1, 0},      {"ReadUnaligned", 1, 1},   {"WriteUnaligned", 1, 2},
        {"Unbox", 1, 1},        {"Copy", 1, 2},        {"SkipInit", 1, 1},        {"IsNullRef", 1, 1},
        {"NullRef", 1, 0},      {"CopyBlock", 0, 3},   {"CopyBlockUnaligned", 0, 3},
        {"InitBlock", 0, 3},    {"InitBlockUnaligned", 0, 3},
    };
    expect_shapes(corelib_class("System.Runtime.CompilerServices", "Unsafe"), unsafe, std::size(unsafe));
    const Shape helpers[] = {{"DisableInline", 0, 0}, {"EnumEquals", 1, 2}, {"EnumCompareTo", 1, 2}};
    expect_shapes(corelib_class("System.Runtime.CompilerServices", "JitHelpers"), helpers, std::size(helpers));
    const Shape runtime_helpers[] = {
        {"IsReferenceOrContainsReferences", 1, 0}, {"IsBitwiseEquatable", 1, 0}, {"ObjectHasComponentSize", 0, 1},
        {"ObjectHasReferences", 0, 1},             {"GetRawData", 0, 1},         {"CreateSpan", 1, 1},
    };
    expect_shapes(corelib_class("System.Runtime.CompilerServices", "RuntimeHelpers"), runtime_helpers,
                  std::size(runtime_helpers));
    // The two getters are instance methods; their receiver is not part of param_count, so they are
    // listed with 0.
    const Shape array[] = {{"GetGenericValueImpl", 1, 2}, {"SetGenericValueImpl", 1, 2}, {"get_Length", 0, 0},
                           {"get_Rank", 0, 0}};
    expect_shapes(vorn_defaults.array_class, array, std::size(array));
}

// ObjectHasComponentSize takes an object; every Interlocked operation's location is by reference.
TEST(CoreLibraryShapes, LocationsAreByReferenceAndSpansHaveTheirTwoFields)
{
    ASSERT_TRUE(load_fixture());
    VornClass *runtime_helpers = corelib_class("System.Runtime.CompilerServices", "RuntimeHelpers");
    ASSERT_NE(runtime_helpers, nullptr);
    VornMethod *has_size = vorn_class_get_method_from_name(runtime_helpers, "ObjectHasComponentSize", 1);
    ASSERT_NE(has_size, nullptr);
    EXPECT_EQ(vorn_method_signature(has_size)->params[0]->type, VORN_TYPE_OBJECT);

    VornClass *interlocked = corelib_class("System.Threading", "Interlocked");
    ASSERT_NE(interlocked, nullptr);
    int operations = 0;
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(interlocked, &iter)) {
        VornMethodSignature *sig = vorn_method_signature(m);
        // The access level is a number within the masked bits and not a flag of its own, so the
        // whole field is compared. Methods without parameters are left out because they have no
        // params[0] to read below.
        if ((m->flags & METHOD_ATTRIBUTE_MEMBER_ACCESS_MASK) != METHOD_ATTRIBUTE_PUBLIC || sig->param_count == 0)
            continue;
        ++operations;
        EXPECT_TRUE(sig->params[0]->byref) << "Interlocked." << m->name;
    }
    // A lower bound, so that the loop cannot pass by finding few or no methods to check.
    EXPECT_GE(operations, 20);

    for (const char *span : {"Span`1", "ReadOnlySpan`1"}) {
        SCOPED_TRACE(span);
        VornClass *klass = corelib_class("System", span);
        ASSERT_NE(klass, nullptr);
        VornClassField *reference = vorn_class_get_field_from_name_full(klass, "_reference", nullptr);
        VornClassField *length = vorn_class_get_field_from_name_full(klass, "_length", nullptr);
        ASSERT_NE(reference, nullptr);
        ASSERT_NE(length, nullptr);
        // The expansions need a managed pointer and a 32-bit length under exactly these names;
        // another type or a renamed field fails here.
        EXPECT_TRUE(reference->type->byref);
        EXPECT_EQ(length->type->type, VORN_TYPE_I4);
        EXPECT_NE(vorn_class_get_method_from_name(klass, "get_Item", 1), nullptr);
        EXPECT_NE(vorn_class_get_method_from_name(klass, "get_Length", 0), nullptr);
    }
}

}  // namespace
