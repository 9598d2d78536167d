// What the attribute code reads from reflection-emit builders, on real objects of the core
// library's builder classes: attribute builders and the image of each kind of builder, an
// attribute builder's constructor and blob, objects of other classes answering none, and the
// assignability question put to a class's type builder.
#include <gtest/gtest.h>

#include "engine-test.h"
#include "icall-test-support.h"
#include "icall/emit/emit-builder-access.h"
#include "icall/emit/emit-layouts.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/relations/type-relations-services.h"
#include "reflection/reflection-objects.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"

namespace emit_builder_access_test {

using namespace icall_test;

// Creates real builder objects by class name, links them through their managed fields and checks
// what the native accessors read back from them. The first test follows the links from each kind
// of builder to a module's image, the second reads attribute data, and the last two attach a
// builder to a fixture class and put the assignability question to it. Each test opens a
// VornHandleFrame before it creates a handle. The last two change a class shared through the
// fixture, so they must undo that before they end.
VornObject **new_emit_object(const char *name)
{
    VornError error;
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", name);
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, &error), nullptr);
    EXPECT_TRUE(is_ok(&error)) << name;
    return obj;
}

// Finds the field by name on the object's own class and stores at its offset from the start of the
// object. It fits reference fields only, as the store goes through the collector's write barrier.
// A missing field ends this helper but not the calling test.
void set_field(VornObject **obj, const char *name, VornObject *value)
{
    VornClassField *field = vorn_class_get_field_from_name_full(vorn_object_get_class(*obj), name, nullptr);
    ASSERT_NE(field, nullptr) << name;
    vorn_gc_wbarrier_set_field_internal(*obj, reinterpret_cast<uint8_t *>(*obj) + field->offset, value);
}

// Hands back the bare object, so a caller that keeps it for longer wraps it in a handle again, as
// the attribute test does.
VornObject *new_array(VornClass *element_class, uint32_t length)
{
    VornError error;
    VornObject **array = vorn_array_new_handle(element_class, length, &error);
    EXPECT_TRUE(is_ok(&error));
    return *array;
}

TEST(BuilderAccess, EachBuilderReachesItsModulesImage)
{
    VornHandleFrame frame;
    VornObject **module = new_emit_object("RuntimeModuleBuilder");
    // A plain store is enough here: the image is a native pointer, not a managed reference the
    // collector has to track.
    reinterpret_cast<VornReflectionModule *>(*module)->image = load_fixture();
    VornObject **type = new_emit_object("RuntimeTypeBuilder");
    set_field(type, "pmodule", *module);
    VornObject **method = new_emit_object("RuntimeMethodBuilder");
    // The method has no link to the module itself; its image is reached in steps, from its type to
    // that type's pmodule and on to the image. The constructor and the field take the same path,
    // the field through typeb.
    set_field(method, "type", *type);
    VornObject **ctor = new_emit_object("RuntimeConstructorBuilder");
    set_field(ctor, "type", *type);
    VornObject **field = new_emit_object("RuntimeFieldBuilder");
    set_field(field, "typeb", *type);
    VornObject **assembly = new_emit_object("RuntimeAssemblyBuilder");
    VornObject *modules = new_array(vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "RuntimeModuleBuilder"), 1);
    // Fills element 0 of the array. The address of the element stands in for a field address, and
    // the store needs the barrier for the same reason.
    vorn_gc_wbarrier_set_field_internal(modules, vorn_array_elements<VornObject *>(reinterpret_cast<VornArray *>(modules)), *module);
    set_field(assembly, "modules", modules);
    // Its type field is left null, so the chain breaks at the first step and the answer is a null
    // image.
    VornObject **orphan = new_emit_object("RuntimeMethodBuilder");
    VornObject **not_a_builder = vorn_handle_new(new_string("builder"), nullptr);
    const struct {
        const char *what;
        VornObject **builder;
        VornImage *image;
    } cases[] = {
        {"module", module, load_fixture()},         {"type", type, load_fixture()},
        {"method", method, load_fixture()},         {"constructor", ctor, load_fixture()},
        {"field", field, load_fixture()},           {"assembly", assembly, load_fixture()},
        {"method of no type", orphan, nullptr},     {"a string", not_a_builder, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vorn_reflection_builder_get_image(c.builder), c.image) << c.what;
}

TEST(BuilderAccess, AttributeBuildersTheirConstructorsAndBlobs)
{
    VornHandleFrame frame;
    VornClass *cattr_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "CustomAttributeBuilder");
    VornObject **cattrs = vorn_handle_new(new_array(cattr_class, 1), nullptr);
    VornObject **type = new_emit_object("RuntimeTypeBuilder");
    set_field(type, "cattrs", *cattrs);
    // The accessor must return the very array stored in the field, so the pointers are compared;
    // its single element stays null.
    EXPECT_EQ(reinterpret_cast<VornObject *>(vorn_reflection_builder_get_cattrs(type)), *cattrs);
    VornObject **string = vorn_handle_new(new_string("builder"), nullptr);
    EXPECT_EQ(vorn_reflection_builder_get_cattrs(string), nullptr);

    VornObject **cattr = new_emit_object("CustomAttributeBuilder");
    // Asked before ctor_info is set: an empty slot gives null.
    EXPECT_EQ(vorn_reflection_cattr_builder_get_ctor(cattr), nullptr);
    VornMethod *ctor = find_method(find_class(load_fixture(), "Tests", "EmitAttr"), ".ctor", nullptr);
    VornError error;
    // The field holds a reflection object, while the accessor checked below answers the native
    // method behind it.
    set_field(cattr, "ctor_info", vorn_method_get_object_checked(ctor, nullptr, &error));
    // The four bytes are never filled in, since only the identity of the array is compared.
    VornObject *data = new_array(vorn_defaults.byte_class, 4);
    set_field(cattr, "data", data);
    EXPECT_EQ(vorn_reflection_cattr_builder_get_ctor(cattr), ctor);
    EXPECT_EQ(reinterpret_cast<VornObject *>(vorn_reflection_cattr_builder_get_data(cattr)), data);
    // A constructor slot holding something else is no constructor.
    set_field(cattr, "ctor_info", *string);
    EXPECT_EQ(vorn_reflection_cattr_builder_get_ctor(cattr), nullptr);
}

// The class's type builder answers through managed code; a class without one is an error.
TEST(BuilderAccess, AssignabilityIsAskedOfTheTypeBuilder)
{
    VornHandleFrame frame;
    VornClass *plain = find_class(load_fixture(), "Tests", "Plain");
    bool result = true;
    VornError error;
    // Has to run before a handle is attached below, as this part depends on Plain having no type
    // builder.
    vorn_reflection_call_is_assignable_to(plain, vorn_defaults.object_class, &result, &error);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);

    VornObject **builder = new_emit_object("RuntimeTypeBuilder");
    // The class stores this handle's number rather than the object, so the handle must stay alive
    // for as long as the class refers to it.
    auto handle = static_cast<uint32_t>(vorn_gchandle_new(*builder, false));
    ASSERT_EQ(vorn_class_set_ref_info_handle(plain, handle), handle);
    // Set back to true so that the false expected at the end must have been written by the call.
    result = true;
    vorn_reflection_call_is_assignable_to(plain, vorn_defaults.string_class, &result, &error);
    // The class is detached before the handle is freed, so it never refers to a freed handle, and
    // the other tests find Plain unchanged.
    vorn_class_set_ref_info_handle(plain, 0);
    vorn_gchandle_free(handle);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    // No type builder is a String.
    EXPECT_FALSE(result);
}

// Reflection info of another kind (a generic parameter's builder) is not asked: the method is
// the type builder's own.
TEST(BuilderAccess, OnlyATypeBuilderIsAsked)
{
    VornHandleFrame frame;
    VornClass *derived = find_class(load_fixture(), "Tests", "Derived");
    // Also a builder from the emit namespace, but of a different class, so being attached to the
    // class is not enough to be asked.
    VornObject **param_builder = new_emit_object("RuntimeGenericTypeParameterBuilder");
    auto handle = static_cast<uint32_t>(vorn_gchandle_new(*param_builder, false));
    ASSERT_EQ(vorn_class_set_ref_info_handle(derived, handle), handle);
    bool result = true;
    VornError error;
    vorn_reflection_call_is_assignable_to(derived, vorn_defaults.string_class, &result, &error);
    // Detached before the checks, so that Derived is restored even when one of them fails.
    vorn_class_set_ref_info_handle(derived, 0);
    vorn_gchandle_free(handle);
    // The code is read before the cleanup, and it is the kind of error that matters: a load error
    // for the type, not a false answer.
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    vorn_error_cleanup(&error);
}

} // namespace emit_builder_access_test
