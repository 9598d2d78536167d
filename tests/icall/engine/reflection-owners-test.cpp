// Where reflection objects live and how they go: a generated method's objects in the memory
// manager the method names, a dynamic method's objects forgotten through every reflecting class,
// and a class's reflection-info handle kept once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "icall-test-support.h"
#include "icall/emit/emit-type-builder.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/mem-manager.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-objects.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/tables/handle-stack.h"

using namespace icall_test;

namespace {

VornClass *plain() { return find_class(load_fixture(), "Tests", "Plain"); }

VornObject *method_object(VornMethod *method, VornClass *refclass)
{
    VornError error;
    VornObject **handle = vorn_method_get_object_handle(method, refclass, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return handle ? *handle : nullptr;
}

// The object a manager's concurrent table holds for (item, refclass), or null.
VornObject *table_object(VornMemManager *mm, void *item, VornClass *refclass)
{
    if (!mm->refobject_hash)
        return nullptr;
    VornReflectedEntry key{item, refclass, 0};
    return static_cast<VornObject *>(
        vorn_conc_g_hash_table_lookup(static_cast<VornConcGHashTable *>(mm->refobject_hash), &key));
}

// A copy of a fixture method with no MethodDef row of its own (so no per-class slot holds its
// object); callers keep it in a static for the rest of the process, since the tables keep its
// address.
template <typename Record>
Record *method_copy(VornMethod *from)
{
    auto *record = static_cast<Record *>(calloc(1, sizeof(Record)));
    memcpy(record, from, sizeof(VornMethod));
    auto *method = reinterpret_cast<VornMethod *>(record);
    method->token = 0;
    return record;
}

TEST(ReflectionOwners, AGeneratedMethodsObjectsLiveInTheManagerItNames)
{
    VornHandleFrame frame;
    VornAssemblyLoadContext *alc = vorn_alc_get_default();
    static VornMemManager *own = vorn_mem_manager_new(&alc, 1, false);
    static auto *wrapper = method_copy<VornMethodWrapper>(find_method(plain(), "Missing"));
    wrapper->method.wrapper_type = 1;
    wrapper->mem_manager = own;
    VornObject *obj = method_object(&wrapper->method, nullptr);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(table_object(own, &wrapper->method, plain()), obj);
    EXPECT_EQ(table_object(m_class_get_mem_manager(plain()), &wrapper->method, plain()), nullptr);
    EXPECT_EQ(method_object(&wrapper->method, nullptr), obj);
}

TEST(ReflectionOwners, ClearingADynamicMethodForgetsItsObjectsThroughEveryClass)
{
    VornHandleFrame frame;
    static auto *method = method_copy<VornMethod>(find_method(plain(), "Raced"));
    method->dynamic = 1;
    VornClass *parent = plain()->parent;
    ASSERT_NE(parent, nullptr);
    VornObject *own = method_object(method, nullptr);
    VornObject *through_parent = method_object(method, parent);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(through_parent, nullptr);
    EXPECT_EQ(method_object(method, nullptr), own);
    VornMemManager *mm = m_class_get_mem_manager(plain());
    vorn_method_clear_object(method);
    EXPECT_EQ(table_object(mm, method, plain()), nullptr);
    EXPECT_EQ(table_object(mm, method, parent), nullptr);
    VornObject *remade = method_object(method, nullptr);
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade, own) << "a new object after the old one was forgotten";
    EXPECT_EQ(table_object(mm, method, plain()), remade);
    vorn_method_clear_object(method);
}

TEST(ReflectionOwners, AClassKeepsItsFirstReflectionInfoHandle)
{
    VornHandleFrame frame;
    VornClass *klass = find_class(load_fixture(), "Tests", "Getter");
    VornError error;
    VornObject **first = vorn_handle_new(vorn_object_new_checked(vorn_defaults.object_class, &error), nullptr);
    VornObject **second = vorn_handle_new(vorn_object_new_checked(vorn_defaults.object_class, &error), nullptr);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_FALSE(vorn_class_has_ref_info(klass));
    const int32_t before = vorn_class_ref_info_handle_count;
    vorn_class_set_ref_info(klass, *first);
    vorn_class_set_ref_info(klass, *second);
    EXPECT_EQ(vorn_class_get_ref_info_raw(klass), *first);
    EXPECT_EQ(vorn_class_ref_info_handle_count, before + 1) << "the refused handle is freed, not counted";
    vorn_class_free_ref_info(klass);
    EXPECT_EQ(vorn_class_ref_info_handle_count, before);
}

// While a class keeps a builder as reflection info and was not completed by reflection emit,
// the builder answers for its by-value type and is not entered in the type table; its
// by-reference type gets a runtime type object of its own.
TEST(ReflectionOwners, AClassUnderConstructionIsAnsweredByItsBuilder)
{
    VornHandleFrame frame;
    VornClass *klass = find_class(load_fixture(), "Tests", "Members/C.D");
    ASSERT_NE(klass, nullptr);
    VornError error;
    VornObject **builder = vorn_handle_new(vorn_object_new_checked(vorn_defaults.object_class, &error), nullptr);
    ASSERT_TRUE(is_ok(&error));
    vorn_class_set_ref_info(klass, *builder);
    EXPECT_EQ(vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error), *builder);
    VornObject *byref = vorn_type_get_object_checked(m_class_get_this_arg(klass), &error);
    ASSERT_NE(byref, nullptr);
    EXPECT_EQ(byref->vtable->klass, vorn_defaults.runtimetype_class);
    vorn_class_free_ref_info(klass);
    VornObject *own = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->vtable->klass, vorn_defaults.runtimetype_class) << "the builder was never cached";
    EXPECT_TRUE(is_ok(&error));
}

} // namespace
