// The name and rank queries of System.RuntimeType and System.RuntimeTypeHandle on real classes of
// the fixture and the core library: the reflection, full and assembly-qualified names, the simple
// name with "&" for a by-reference type, the namespace of the outermost enclosing class (none for
// a class without one), and the rank of arrays with the argument error for anything else.
#include <gtest/gtest.h>

#include <string>

#include "icall-test-support.h"
#include "icall/reflection/icall-runtime-type.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-error-services.h"

using namespace icall_test;

namespace {

struct RuntimeTypeIcalls : ::testing::Test {
    static void SetUpTestSuite() { load_fixture(); }
    // A handle holding the type object of type.
    static VornObject **type_handle(VornType *type)
    {
        VornError error;
        error_init(&error);
        VornObject *obj = vorn_type_get_object_checked(type, &error);
        EXPECT_TRUE(is_ok(&error));
        static VornObject *slot;
        slot = obj;
        return &slot;
    }
    static std::string text(VornObject **str) { return str ? string_text(*str) : "<null>"; }
};

VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }

TEST_F(RuntimeTypeIcalls, NamesInEachFormat)
{
    VornClass *inner = find_class(load_fixture(), "Tests", "Outer/Mid/Inner");
    VornClass *no_ns = find_class(load_fixture(), "", "NoNamespace");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(no_ns, nullptr);
    const struct {
        VornType *type;
        const char *name, *name_space, *full;
    } cases[] = {
        {byval(vorn_defaults.int32_class), "Int32", "System", "System.Int32"},
        {byval(inner), "Inner", "Tests", "Tests.Outer+Mid+Inner"},
        {byval(no_ns), "NoNamespace", "<null>", "NoNamespace"},
        {byval(vorn_class_create_array(vorn_defaults.string_class, 1)), "String[]", "System", "System.String[]"},
        {m_class_get_this_arg(vorn_defaults.int32_class), "Int32&", "System", "System.Int32&"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.full);
        VornError error;
        error_init(&error);
        EXPECT_EQ(text(ves_icall_RuntimeType_GetName(type_handle(c.type), &error)), c.name);
        EXPECT_EQ(text(ves_icall_RuntimeType_GetNamespace(type_handle(c.type), &error)), c.name_space);
        EXPECT_EQ(text(ves_icall_RuntimeType_getFullName(type_handle(c.type), true, false, &error)), c.full);
        std::string qualified = text(ves_icall_RuntimeType_getFullName(type_handle(c.type), true, true, &error));
        EXPECT_EQ(qualified.rfind(std::string(c.full) + ", ", 0), 0u) << qualified;
        EXPECT_TRUE(is_ok(&error));
    }
}

TEST_F(RuntimeTypeIcalls, ArrayRankOfArraysAndTheErrorForOtherTypes)
{
    const struct {
        VornType *type;
        int32_t rank;
    } cases[] = {
        {byval(vorn_class_create_array(vorn_defaults.int32_class, 1)), 1},
        {byval(vorn_class_create_array(vorn_defaults.object_class, 3)), 3},
        {byval(vorn_defaults.int32_class), 0},
        {m_class_get_this_arg(vorn_class_create_array(vorn_defaults.int32_class, 1)), 0},
    };
    for (const auto &c : cases) {
        VornError error;
        error_init(&error);
        EXPECT_EQ(ves_icall_RuntimeTypeHandle_GetArrayRank(type_handle(c.type), &error), c.rank);
        EXPECT_EQ(is_ok(&error), c.rank != 0);
        if (!is_ok(&error)) {
            EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("Type must be an array type", 0), 0u);
        }
        vorn_error_cleanup(&error);
    }
}

} // namespace
