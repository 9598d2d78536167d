// Reflection objects on real metadata: the native layouts against the core library's classes,
// one type object per type (by-reference distinct, open instances over their own parameters
// sharing the definition's), one member object per (member, reflecting class), the fields the
// runtime fills, the module token and the core-library class tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "icall-test-support.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image-storage.h"
#include "support/host-start.h"
#include "vm/objects/string.h"
#include "eglib/glib.h"

using namespace icall_test;

namespace {

// Pairs a managed field, found by name, with the offset at which native code expects it.
struct LayoutCase {
    const char *name_space;
    const char *klass;
    const char *field;
    size_t offset;
};

// Native code reads these objects by casting them to the structs, so a field that is added,
// removed or reordered on one side only would make it read the wrong memory. Methods and
// constructors share VornReflectionMethod, which is why both managed classes are listed with the
// same native fields.
TEST(ReflectionObjectLayout, MatchesTheCoreLibrary)
{
    load_fixture();
    const LayoutCase cases[] = {
        {"System", "Type", "_impl", offsetof(VornReflectionType, type)},
        {"System", "RuntimeType", "keep_alive", offsetof(VornReflectionType, keep_alive)},
        {"System.Reflection", "RuntimeAssembly", "_vorn_assembly", offsetof(VornReflectionAssembly, assembly)},
        {"System.Reflection", "RuntimeAssembly", "keep_alive", offsetof(VornReflectionAssembly, keep_alive)},
        {"System.Reflection", "RuntimeModule", "_impl", offsetof(VornReflectionModule, image)},
        {"System.Reflection", "RuntimeModule", "owner_assembly", offsetof(VornReflectionModule, assembly)},
        {"System.Reflection", "RuntimeModule", "fqname", offsetof(VornReflectionModule, fqname)},
        {"System.Reflection", "RuntimeModule", "name", offsetof(VornReflectionModule, name)},
        {"System.Reflection", "RuntimeModule", "scopename", offsetof(VornReflectionModule, scopename)},
        {"System.Reflection", "RuntimeModule", "is_resource", offsetof(VornReflectionModule, is_resource)},
        {"System.Reflection", "RuntimeModule", "token", offsetof(VornReflectionModule, token)},
        {"System.Reflection", "RuntimeMethodInfo", "mhandle", offsetof(VornReflectionMethod, method)},
        {"System.Reflection", "RuntimeMethodInfo", "name", offsetof(VornReflectionMethod, name)},
        {"System.Reflection", "RuntimeMethodInfo", "reftype", offsetof(VornReflectionMethod, reftype)},
        {"System.Reflection", "RuntimeMethodInfo", "invoke_plan", offsetof(VornReflectionMethod, invoke_plan)},
        {"System.Reflection", "RuntimeConstructorInfo", "invoke_plan", offsetof(VornReflectionMethod, invoke_plan)},
        {"System.Reflection", "RuntimeConstructorInfo", "mhandle", offsetof(VornReflectionMethod, method)},
        {"System.Reflection", "RuntimeConstructorInfo", "reftype", offsetof(VornReflectionMethod, reftype)},
        {"System.Reflection", "RuntimeFieldInfo", "klass", offsetof(VornReflectionField, klass)},
        {"System.Reflection", "RuntimeFieldInfo", "fhandle", offsetof(VornReflectionField, field)},
        {"System.Reflection", "RuntimeFieldInfo", "name", offsetof(VornReflectionField, name)},
        {"System.Reflection", "RuntimeFieldInfo", "type", offsetof(VornReflectionField, type)},
        {"System.Reflection", "RuntimeFieldInfo", "attrs", offsetof(VornReflectionField, attrs)},
        {"System.Reflection", "RuntimePropertyInfo", "klass", offsetof(VornReflectionProperty, klass)},
        {"System.Reflection", "RuntimePropertyInfo", "prop", offsetof(VornReflectionProperty, property)},
        {"System.Reflection", "RuntimeEventInfo", "klass", offsetof(VornReflectionEvent, klass)},
        {"System.Reflection", "RuntimeEventInfo", "handle", offsetof(VornReflectionEvent, event)},
    };
    for (const LayoutCase &c : cases) {
        VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, c.name_space, c.klass);
        // An assertion, as is the one on the field, because the pointer is used right after. A
        // renamed class or field therefore ends the test at that row, while a wrong offset is
        // reported and the loop goes on.
        ASSERT_NE(klass, nullptr) << c.klass;
        VornClassField *field = vorn_class_get_field_from_name_full(klass, c.field, nullptr);
        ASSERT_NE(field, nullptr) << c.klass << "." << c.field;
        // Both offsets count from the start of the object, header included, so they compare
        // without any adjustment.
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.klass << "." << c.field;
    }
}

class ReflectionObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }
    static VornClass *plain() { return find_class(load_fixture(), "Tests", "Plain"); }
    // The `2 in the metadata name is the number of generic parameters, so this is the open
    // definition.
    static VornClass *pair() { return find_class(load_fixture(), "Tests", "Pair`2"); }
    // Also checks that the lookup set no error, so the tests below can compare the returned
    // pointers directly.
    static VornObject *type_object(VornType *type)
    {
        VornError error;
        VornObject *obj = vorn_type_get_object_checked(type, &error);
        EXPECT_TRUE(is_ok(&error));
        return obj;
    }
};

TEST_F(ReflectionObjects, OneTypeObjectPerType)
{
    // The by-value type record that belongs to the class; the object is expected to point back at
    // this very record.
    VornType *byval = m_class_get_byval_arg(plain());
    VornObject *obj = type_object(byval);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->vtable->klass, vorn_defaults.runtimetype_class);
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(obj)->type, byval);
    EXPECT_EQ(type_object(byval), obj);
    // A copy of the type record finds the class's own record's object.
    VornType copy = *byval;
    // This shows that the lookup goes by what the type is and not by the address of its record, so
    // callers may pass a temporary copy.
    EXPECT_EQ(type_object(&copy), obj);
    // The by-reference record of the same class. It names the same class but is a different type,
    // so it must get its own object, which points back at this record.
    VornObject *byref = type_object(m_class_get_this_arg(plain()));
    EXPECT_NE(byref, obj);
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(byref)->type, m_class_get_this_arg(plain()));
}

// The field self has as its type Pair`2 instantiated over its own two parameters. That is a
// different type record from the definition's, yet both mean the same type to managed code, where
// types are compared by object identity.
TEST_F(ReflectionObjects, OpenInstanceOverOwnParametersSharesTheDefinitionsObject)
{
    VornClassField *self = vorn_class_get_field_from_name_full(pair(), "self", nullptr);
    ASSERT_NE(self, nullptr);
    VornError error;
    // The type is asked for through the checked getter, which resolves it if the field has none
    // yet, and the result is asserted before use.
    VornType *self_type = vorn_field_get_type_checked(self, &error);
    ASSERT_NE(self_type, nullptr);
    EXPECT_EQ(type_object(self_type), type_object(m_class_get_byval_arg(pair())));
}

TEST_F(ReflectionObjects, VoidObjectIsKeptInTheRootDomain)
{
    // Asks twice for the type object of void and expects one address, since managed code compares
    // type objects by reference.
    VornObject *obj = type_object(m_class_get_byval_arg(vorn_defaults.void_class));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(type_object(m_class_get_byval_arg(vorn_defaults.void_class)), obj);
}

TEST_F(ReflectionObjects, MethodObjectPerReflectingClass)
{
    VornMethod *take = find_method(pair(), "Take");
    VornError error;
    // With a null reflecting class the method's own class is used, which is why naming pair() on
    // the next lines gives the same object.
    VornObject **own = vorn_method_get_object_handle(take, nullptr, &error);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(*vorn_method_get_object_handle(take, pair(), &error), *own);
    // Plain does not declare Take, but the reflecting class is part of the identity. The result is
    // a second object for the same method, whose reftype is Plain.
    VornObject **other = vorn_method_get_object_handle(take, plain(), &error);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(*other, *own);
    EXPECT_EQ(vorn_reflection_method_get_method(own), take);
    auto *method_obj = reinterpret_cast<VornReflectionMethod *>(*other);
    EXPECT_EQ(method_obj->reftype, type_object(m_class_get_byval_arg(plain())));
    // This check accepts methods and constructors alike, so the class name below is what shows
    // that a method gets RuntimeMethodInfo.
    EXPECT_TRUE(vorn_class_is_reflection_method_or_constructor((*own)->vtable->klass));
    EXPECT_STREQ(m_class_get_name((*own)->vtable->klass), "RuntimeMethodInfo");
}

// The same call serves methods and constructors, and the managed class of the result depends on
// the method. For .ctor it must be RuntimeConstructorInfo, which still passes the shared
// method-or-constructor check.
TEST_F(ReflectionObjects, ConstructorsAreConstructorInfos)
{
    VornMethod *ctor = find_method(vorn_defaults.object_class, ".ctor");
    VornError error;
    VornObject **obj = vorn_method_get_object_handle(ctor, nullptr, &error);
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(m_class_get_name((*obj)->vtable->klass), "RuntimeConstructorInfo");
    EXPECT_TRUE(vorn_class_is_reflection_method_or_constructor((*obj)->vtable->klass));
}

TEST_F(ReflectionObjects, FieldObjectCarriesNameTypeAndFlags)
{
    VornClassField *field = vorn_class_get_field_from_name_full(pair(), "self", nullptr);
    VornError error;
    VornObject *obj = vorn_field_get_object_checked(pair(), field, &error);
    ASSERT_NE(obj, nullptr);
    // Asking again for the same class and field must return the first object, not an equal one.
    EXPECT_EQ(vorn_field_get_object_checked(pair(), field, &error), obj);
    auto *field_obj = reinterpret_cast<VornReflectionField *>(obj);
    VornClass *klass = nullptr;
    // A handle is the address of an object pointer, so the address of this local serves as one for
    // the call below.
    VornObject *handle = obj;
    // The way back from object to native field, which also gives the reflecting class through the
    // second argument.
    EXPECT_EQ(vorn_reflection_field_get_field(&handle, &klass), field);
    EXPECT_EQ(klass, pair());
    // attrs is cast to unsigned so that it compares with the native flags without a mix of signs.
    EXPECT_EQ(static_cast<uint32_t>(field_obj->attrs), vorn_field_get_flags(field));
    ASSERT_NE(field_obj->name, nullptr);
    // The length of "self", in characters.
    EXPECT_EQ(field_obj->name->length, 4);
    // The field's type is held as the very type object that a direct request for it returns.
    EXPECT_EQ(field_obj->type, type_object(field->type));
}

TEST_F(ReflectionObjects, AssemblyAndMainModule)
{
    VornImage *image = load_fixture();
    VornError error;
    VornObject **assembly = vorn_assembly_get_object_handle(image->assembly, &error);
    ASSERT_NE(assembly, nullptr);
    // A second request gives the same object, which also lets the module's assembly reference be
    // compared by address below.
    EXPECT_EQ(*vorn_assembly_get_object_handle(image->assembly, &error), *assembly);
    EXPECT_EQ(vorn_reflection_assembly_get_assembly(assembly), image->assembly);
    VornObject **module = vorn_module_get_object_handle(image, &error);
    ASSERT_NE(module, nullptr);
    auto *module_obj = reinterpret_cast<VornReflectionModule *>(*module);
    // A metadata token has the table in its top byte and the row in the other three. Token 1 is
    // table 0, the Module table, row 1: the main module's own row.
    EXPECT_EQ(module_obj->token, 1);
    EXPECT_EQ(module_obj->assembly, *assembly);
    EXPECT_EQ(vorn_reflection_module_get_image(module), image);
}

// Turns a managed string into text for comparison. A null string becomes "<null>", so it cannot
// pass for an empty one and shows plainly in a failure message.
std::string text_of(VornString *str)
{
    char *utf8 = str ? vorn_string_to_utf8(str) : nullptr;
    // Copied before the UTF-8 buffer, which this function must free, is released.
    std::string text = utf8 ? utf8 : "<null>";
    vorneg_g_free(utf8);
    return text;
}

// A multi-file assembly: its module file gets the token of the ModuleRef that names it, and the
// objects of its File rows (not cached) carry the row's name, flags, token and loaded module.
TEST_F(ReflectionObjects, ModuleFilesOfAMultiFileAssembly)
{
    VornImage *main = test_host_start::open_assembly_image(ICALL_FIXTURE_DIR "/IcallMulti.dll");
    ASSERT_NE(main, nullptr);
    VornError error;
    VornObject **assembly = vorn_assembly_get_object_handle(main->assembly, &error);
    ASSERT_NE(assembly, nullptr);
    // The index counts File rows from 0, so 1 is the second row and the token expected below is
    // 0x26000002: table 0x26, File, row 2.
    VornObject **data = vorn_module_file_get_object_handle(main, 1, &error);
    ASSERT_NE(data, nullptr);
    auto *data_obj = reinterpret_cast<VornReflectionModule *>(*data);
    // A resource file holds no metadata, so there is no image behind its object.
    EXPECT_EQ(data_obj->image, nullptr);
    EXPECT_EQ(data_obj->is_resource, 1);
    EXPECT_EQ(static_cast<uint32_t>(data_obj->token), 0x26000002u);
    EXPECT_EQ(data_obj->assembly, *assembly);
    // With no image to take names from, all three carry the file name from the row, without a
    // directory.
    for (VornString *text : {data_obj->fqname, data_obj->name, data_obj->scopename})
        EXPECT_EQ(text_of(text), "icall-data.bin");
    // Unlike the assembly and module objects, each request builds a new one, so callers must not
    // rely on identity here.
    EXPECT_NE(*vorn_module_file_get_object_handle(main, 1, &error), *data) << "File-row objects are not cached";

    // Row 1, the code module, is asked for before anything has loaded it. The object still comes
    // back, with a null image.
    VornObject **unloaded = vorn_module_file_get_object_handle(main, 0, &error);
    ASSERT_NE(unloaded, nullptr);
    EXPECT_EQ(reinterpret_cast<VornReflectionModule *>(*unloaded)->image, nullptr) << "not loaded yet";

    // This call counts the files from 1, so 1 here is the same file as index 0 in
    // vorn_module_file_get_object_handle.
    VornImage *part = vorn_image_load_file_for_image_checked(main, 1, &error);
    ASSERT_NE(part, nullptr) << vorn_error_get_message(&error);
    // Asked for again after the load, because the object made earlier was filled in while the
    // image was missing. The new one finds the loaded image.
    VornObject **file = vorn_module_file_get_object_handle(main, 0, &error);
    ASSERT_NE(file, nullptr);
    auto *file_obj = reinterpret_cast<VornReflectionModule *>(*file);
    EXPECT_EQ(file_obj->image, part);
    EXPECT_EQ(file_obj->is_resource, 0);
    // Table 0x26 again, now row 1, since this object describes the File row and not the module
    // image.
    EXPECT_EQ(static_cast<uint32_t>(file_obj->token), 0x26000001u);
    EXPECT_EQ(text_of(file_obj->name), "IcallPart.dll");

    VornObject **part_module = vorn_module_get_object_handle(part, &error);
    ASSERT_NE(part_module, nullptr);
    // The same file seen as a module has another token: table 0x1A, ModuleRef, row 1. Code that
    // holds a token from one kind of object cannot use it as one from the other.
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<VornReflectionModule *>(*part_module)->token), 0x1A000001u);
    // The part belongs to the assembly of the main image, so its module object refers to that one
    // assembly object.
    EXPECT_EQ(reinterpret_cast<VornReflectionModule *>(*part_module)->assembly, *assembly);
    EXPECT_EQ(reinterpret_cast<VornReflectionModule *>(*vorn_module_get_object_handle(main, &error))->token, 1);
    // One error serves the whole test, so this also covers the calls above whose results were only
    // compared.
    EXPECT_TRUE(is_ok(&error));
}

TEST(ReflectionClassTests, MatchOnlyTheCoreLibrarysClasses)
{
    VornImage *image = load_fixture();
    // Looks the classes up in the core library, so the cases below differ only in the class name.
    auto reflection = [](const char *name) {
        return vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", name);
    };
    EXPECT_FALSE(vorn_is_sr_vorn_property(find_class(image, "Tests", "Plain")));
    EXPECT_FALSE(vorn_is_sr_vorn_property(reflection("RuntimeFieldInfo")));
    EXPECT_TRUE(vorn_is_sr_vorn_property(reflection("RuntimePropertyInfo")));
    // Asked a second time on purpose: the answer must stay the same once the class has been
    // matched, and the next line checks that a different class is still refused after a match.
    EXPECT_TRUE(vorn_is_sr_vorn_property(reflection("RuntimePropertyInfo")));
    EXPECT_FALSE(vorn_is_sr_vorn_property(reflection("RuntimeEventInfo")));
    EXPECT_TRUE(vorn_is_sre_type_builder(
        vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "RuntimeTypeBuilder")));
    // RuntimeModule is an ordinary module class, not a builder, so being a core-library class that
    // describes a module is not enough to match.
    EXPECT_FALSE(vorn_is_sre_module_builder(reflection("RuntimeModule")));
}

} // namespace
