// Reflection cache keys and type normalisation on real metadata: the key's hash and equality,
// and the type that stands for an open generic instance (the definition for its own
// parameters, a rebuilt instance for normalised arguments, unchanged otherwise, by-reference
// kept). The cache itself is tested on the whole engine (engine/reflection-object-cache-test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "icall-test-support.h"
#include "reflection/reflection-cache.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-lookup.h"
#include "reflection/reflection-objects.h"
#include "vm/objects/object.h"
#include "vm/tables/handle-stack.h"

using namespace icall_test;

namespace {

TEST(ReflectedEntry, HashAndEqualityIgnoreTheGeneration)
{
    int items[3];
    VornClass *classes[2] = {reinterpret_cast<VornClass *>(&items[1]), nullptr};
    const VornReflectedEntry a = {&items[0], classes[0], 1};
    const VornReflectedEntry b = {&items[0], classes[0], 9};
    const VornReflectedEntry c = {&items[0], classes[1], 1};
    const VornReflectedEntry d = {&items[2], classes[0], 1};
    EXPECT_TRUE(vorn_reflected_equal(&a, &b));
    EXPECT_EQ(vorn_reflected_hash(&a), vorn_reflected_hash(&b));
    EXPECT_FALSE(vorn_reflected_equal(&a, &c));
    EXPECT_FALSE(vorn_reflected_equal(&a, &d));
    // The mixing formula, computed independently over the address hash.
    for (const VornReflectedEntry *e : {&a, &c, &d}) {
        const uint32_t h_item = vorn_aligned_addr_hash(e->item);
        const uint32_t h_class = vorn_aligned_addr_hash(e->refclass);
        const uint32_t seed = h_item + 0x9E3779B9u;
        EXPECT_EQ(vorn_reflected_hash(e), seed ^ (h_class + 0x9E3779B9u + (seed << 6) + (seed >> 2)));
    }
}

// Type objects of the runtime's own class are no user types; those of a class of another
// library, or of the core library's type delegator, are.
TEST(ReflectionUserTypes, OtherLibrariesAndTheDelegatorMakeUserTypes)
{
    VornError error;
    error_init(&error);
    auto object_of = [&](VornClass *klass) { return vorn_handle_new(vorn_object_new_checked(klass, &error), nullptr); };
    VornObject **runtime_type = vorn_type_get_object_handle(m_class_get_byval_arg(vorn_defaults.int32_class), &error);
    ASSERT_NE(runtime_type, nullptr);
    EXPECT_FALSE(vorn_reflection_is_usertype(runtime_type));
    VornClass *delegator = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "TypeDelegator");
    ASSERT_NE(delegator, nullptr);
    EXPECT_TRUE(vorn_reflection_is_usertype(object_of(delegator)));
    EXPECT_TRUE(vorn_reflection_is_usertype(object_of(find_class(load_fixture(), "Tests", "Plain"))));
    EXPECT_TRUE(is_ok(&error));
}

std::string name_of(VornType *type)
{
    char *name = vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_IL);
    std::string text = name;
    vorneg_g_free(name);
    return text;
}

class TypeNormalize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }
    static VornClass *pair() { return find_class(load_fixture(), "Tests", "Pair`2"); }
    static VornType *field_type(const char *name)
    {
        VornClassField *field = vorn_class_get_field_from_name_full(pair(), name, nullptr);
        EXPECT_NE(field, nullptr) << name;
        VornError error;
        VornType *type = vorn_field_get_type_checked(field, &error);
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
};

TEST_F(TypeNormalize, OwnParametersGiveTheDefinition)
{
    VornType *self = field_type("self");
    EXPECT_EQ(self->type, VORN_TYPE_GENERICINST);
    EXPECT_EQ(vorn_type_normalize(self), m_class_get_byval_arg(pair()));
}

TEST_F(TypeNormalize, OtherOpenInstancesStayOrAreRebuilt)
{
    VornType *swapped = field_type("swapped");
    EXPECT_EQ(vorn_type_normalize(swapped), swapped);
    VornType *open_box = field_type("open_box");
    EXPECT_EQ(vorn_type_normalize(open_box), open_box);
    VornType *boxed = field_type("boxed");
    VornType *normal = vorn_type_normalize(boxed);
    // Box over the normalised argument (the definition, which the type system keeps as its
    // canonical instance): the class's own type record.
    EXPECT_EQ(normal->type, VORN_TYPE_GENERICINST);
    VornClass *box_class = vorn_class_from_vorn_type_internal(normal);
    EXPECT_EQ(normal, m_class_get_byval_arg(box_class)) << name_of(normal);
    VornType *arg = normal->data.generic_class->context.class_inst->type_argv[0];
    EXPECT_EQ(vorn_class_from_vorn_type_internal(arg), pair()) << name_of(normal);
    EXPECT_EQ(vorn_type_normalize(normal), normal) << "normalising twice changes nothing";
}

TEST_F(TypeNormalize, ByReferenceIsKept)
{
    VornMethod *take = find_method(pair(), "Take");
    VornMethodSignature *sig = vorn_method_signature(take);
    ASSERT_EQ(sig->param_count, 1);
    VornType *byref = sig->params[0];
    ASSERT_TRUE(byref->byref);
    EXPECT_EQ(vorn_type_normalize(byref), m_class_get_this_arg(pair()));
}

TEST_F(TypeNormalize, ClosedAndPlainTypesAreThemselves)
{
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    EXPECT_EQ(vorn_type_normalize(int32), int32);
    VornType *plain = m_class_get_byval_arg(find_class(load_fixture(), "Tests", "Plain"));
    EXPECT_EQ(vorn_type_normalize(plain), plain);
}

} // namespace
