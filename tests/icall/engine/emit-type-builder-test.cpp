// Dynamic assemblies, modules and type builders on the whole engine: the builder records'
// layouts against the core library; version and key-token texts; one assembly per builder and
// the placeholder image's module list; module tokens (user strings, stand-alone signatures,
// field builders from the process-wide counter, one MemberRef per outside method, user type
// objects refused); type creation with its failures (an enum without its value field, a
// by-reference field in an ordinary type), a second creation answering the same type; and
// generic builders: a type's parameters making a definition, instances over builders, and a
// method's parameters moving from a shared anonymous container to the method's own; parameter
// builders filling a method's auxiliary record, their marshalling information among it; and
// platform-invoke builders' import data and flags; constructor names and IL headers of method
// builders.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "reflection/reflection-type-lookup.h"
#include "metadata/types/type-names.h"
#include "engine-test.h"
#include "icall/emit/emit-assembly-builder.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/emit/emit-tokens.h"
#include "icall/emit/emit-type-builder.h"
#include "metadata/assembly/assembly.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-aux.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/method-header.h"
#include "metadata/image/image.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"
#include "reflection/reflection-objects.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"
#include "vm/domain/native-library.h"
#include "vm/objects/string.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"

namespace emit_type_builder_test {

using namespace icall_engine_test;

// Namespace that emit_class searches in the core library. Classes outside it, such as
// TypeDelegator in System.Reflection or Enum in System, are loaded by direct calls to
// vorn_class_load_from_name where a test needs them.
constexpr const char *kEmit = "System.Reflection.Emit";

// Releases the handles a test made.
struct HandleFrame {
    // Position of the handle stack when the frame began. Popping back to it in the destructor ends
    // the handles made since, so a VornObject ** made under a frame must not be used after that
    // frame closes. The helper functions below open no frame of their own and leave their handles
    // to the calling test's frame.
    VornHandleStackMark mark;
    HandleFrame() { vorn_stack_mark_record(nullptr, &mark); }
    ~HandleFrame() { vorn_stack_mark_pop(nullptr, &mark); }
};

// Gives the managed class of a builder type by its simple name. new_object turns the class into an
// instance, and set_ref then fills the instance at the offsets of the matching native struct.
VornClass *emit_class(const char *name) { return vorn_class_load_from_name(vorn_defaults.corlib, kEmit, name); }

// One comparison between a managed field, found by its name at run time, and the native struct
// member that stands for it, whose offset is known when the test is compiled.
struct LayoutCase {
    const char *klass;
    const char *field;
    // Distance from the start of the object, header included. The field offset reported by the
    // class is measured from the same point, which is also why set_ref can add such an offset to
    // the object pointer directly.
    size_t offset;
};

// Native code reads and writes builder objects by laying C structs over managed memory, so a field
// added, removed or reordered on one side shifts what the other side sees. This test ties each
// listed member to the managed field's real offset; the helpers in the rest of the file write
// through these same structs and depend on the agreement.
TEST(EmitBuilderLayouts, MatchTheCoreLibrary)
{
// The # operator turns the member into the name to look up, so one spelling serves both sides:
// TB(tname) becomes {"RuntimeTypeBuilder", "tname", offsetof(VornReflectionTypeBuilder, tname)}.
// The native member must therefore be named exactly like the managed field.
#define TB(f) {"RuntimeTypeBuilder", #f, offsetof(VornReflectionTypeBuilder, f)}
// Takes the class as well, because method builders and constructor builders are read through one
// native struct. The fields they share must lie at the same offsets in both managed classes, so
// ilgen, attrs, mhandle and cattrs are listed once for each class.
#define MB(k, f) {k, #f, offsetof(VornReflectionMethodBuilder, f)}
#define FB(f) {"RuntimeFieldBuilder", #f, offsetof(VornReflectionFieldBuilder, f)}
#define AB(f) {"RuntimeAssemblyBuilder", #f, offsetof(VornReflectionAssemblyBuilder, f)}
#define MOD(f) {"RuntimeModuleBuilder", #f, offsetof(VornReflectionModuleBuilder, f)}
#define PB(f) {"RuntimePropertyBuilder", #f, offsetof(VornReflectionPropertyBuilder, f)}
#define EB(f) {"RuntimeEventBuilder", #f, offsetof(VornReflectionEventBuilder, f)}
#define PAR(f) {"RuntimeParameterBuilder", #f, offsetof(VornReflectionParamBuilder, f)}
#define GP(f) {"RuntimeGenericTypeParameterBuilder", #f, offsetof(VornReflectionGenericParamBuilder, f)}
#define AM(f) {"VornArrayMethod", #f, offsetof(VornReflectionArrayMethod, f)}
#define MI(f) {"MarshalInfo", #f, offsetof(VornReflectionMarshalInfo, f)}
    // Rows written out in full are mostly those whose names differ between the two sides or whose
    // struct has few members. The managed fields base_method, cb and fb, for instance, all
    // correspond to the one native member called member, since the three on-instance classes share
    // the start of their layout.
    const LayoutCase cases[] = {
        TB(tname), TB(nspace), TB(parent), TB(nesting_type), TB(pmodule), TB(attrs), TB(table_idx), TB(state),
        TB(is_byreflike), TB(cattrs), TB(subtypes), TB(generic_params), TB(ctors), TB(methods), TB(num_methods),
        TB(interfaces), TB(fields), TB(num_fields), TB(properties), TB(events), TB(class_size), TB(packing_size),
        TB(created),
        MB("RuntimeMethodBuilder", ilgen), MB("RuntimeMethodBuilder", rtype), MB("RuntimeMethodBuilder", parameters),
        MB("RuntimeMethodBuilder", attrs), MB("RuntimeMethodBuilder", table_idx), MB("RuntimeMethodBuilder", name),
        MB("RuntimeMethodBuilder", init_locals), MB("RuntimeMethodBuilder", mhandle), MB("RuntimeMethodBuilder", nrefs),
        MB("RuntimeMethodBuilder", dllentry), MB("RuntimeMethodBuilder", override_methods), MB("RuntimeMethodBuilder", cattrs),
        MB("RuntimeConstructorBuilder", ilgen), MB("RuntimeConstructorBuilder", attrs), MB("RuntimeConstructorBuilder", mhandle),
        MB("RuntimeConstructorBuilder", cattrs),
        FB(name), FB(type), FB(attrs), FB(offset), FB(rva_data), FB(def_value), FB(handle), FB(cattrs), FB(marshal_info),
        FB(typeb), FB(table_idx), FB(required_modifiers), FB(optional_modifiers),
        AB(dynamic_assembly), AB(name), AB(version), AB(culture), AB(public_key_token), AB(modules), AB(cattrs),
        MOD(dynamic_image), MOD(unparented_classes), MOD(table_indexes), MOD(assemblyb), MOD(types), MOD(num_types),
        MOD(cattrs),
        {"SymbolType", "element_type", offsetof(VornReflectionSymbolType, element_type)},
        {"SymbolType", "type_kind", offsetof(VornReflectionSymbolType, type_kind)},
        {"SymbolType", "rank", offsetof(VornReflectionSymbolType, rank)},
        {"RuntimeEnumBuilder", "tb", offsetof(VornReflectionEnumBuilder, tb)},
        PAR(name), PAR(type), PAR(attrs), PAR(position), PAR(def_value), PAR(cattrs), PAR(marshal_info), PAR(table_idx),
        PAR(methodb),
        {"TypeBuilderInstantiation", "generic_type", offsetof(VornReflectionTypeBuilderInstantiation, generic_type)},
        {"TypeBuilderInstantiation", "type_arguments", offsetof(VornReflectionTypeBuilderInstantiation, type_arguments)},
        {"MethodOnTypeBuilderInstantiation", "base_method", offsetof(VornReflectionMemberOnInstance, member)},
        {"MethodOnTypeBuilderInstantiation", "instantiation", offsetof(VornReflectionMemberOnInstance, instantiation)},
        {"MethodOnTypeBuilderInstantiation", "method_arguments", offsetof(VornReflectionMethodOnInstance, method_arguments)},
        {"ConstructorOnTypeBuilderInstantiation", "cb", offsetof(VornReflectionMemberOnInstance, member)},
        {"ConstructorOnTypeBuilderInstantiation", "instantiation", offsetof(VornReflectionMemberOnInstance, instantiation)},
        {"FieldOnTypeBuilderInstantiation", "fb", offsetof(VornReflectionMemberOnInstance, member)},
        {"FieldOnTypeBuilderInstantiation", "instantiation", offsetof(VornReflectionMemberOnInstance, instantiation)},
        GP(tbuilder), GP(mbuilder), GP(name), GP(index), GP(attrs), GP(base_type), GP(iface_constraints), GP(cattrs),
        MB("RuntimeMethodBuilder", generic_params), MB("RuntimeMethodBuilder", generic_container),
        PB(name), PB(type), PB(attrs), PB(def_value), PB(get_method), PB(set_method), PB(cattrs), PB(typeb),
        PB(table_idx), PB(parameters),
        EB(name), EB(type), EB(attrs), EB(add_method), EB(remove_method), EB(raise_method), EB(other_methods),
        EB(cattrs), EB(typeb), EB(table_idx),
        AM(parent), AM(ret), AM(parameters), AM(name), AM(call_conv), AM(token),
        MI(marshaller_type), MI(cookie), MI(native_type), MI(element_type), MI(element_count), MI(param_num),
        MI(has_size),
    };
#undef TB
#undef MB
#undef FB
#undef AB
#undef MOD
#undef PB
#undef EB
#undef GP
#undef PAR
#undef AM
#undef MI
    // A missing class or field ends the test, because the lines after it would dereference null. A
    // wrong offset is merely recorded, so a single run lists each field that moved and not just
    // the first one.
    for (const LayoutCase &c : cases) {
        VornClass *klass = emit_class(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornClassField *field = vorn_class_get_field_from_name_full(klass, c.field, nullptr);
        ASSERT_NE(field, nullptr) << c.klass << "." << c.field;
        // The cast gives both sides the same unsigned type, which avoids a comparison between
        // signed and unsigned values inside the macro.
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.klass << "." << c.field;
    }
}

// The pieces are filled from left to right as major, minor, build and revision. "1.2" leaves build
// and revision at 0, "7" sets the major number alone, and the fifth piece of "1.2.3.4.5" is
// ignored, giving 1, 2, 3, 4 and no failure.
TEST(EmittedAssemblyName, VersionPiecesMissingReadAsZero)
{
    const struct {
        const char *text;
        int32_t major, minor, build, revision;
    } cases[] = {{"1.2", 1, 2, 0, 0}, {"1.2.3", 1, 2, 3, 0}, {"1.2.3.4", 1, 2, 3, 4}, {"7", 7, 0, 0, 0}, {"", 0, 0, 0, 0},
                 {"1.2.3.4.5", 1, 2, 3, 4}};
    for (const auto &c : cases) {
        // A fresh zeroed record for each text, so numbers parsed from the previous case cannot
        // pass for this one's.
        VornAssemblyName aname{};
        vorn_emit_parse_version(c.text, &aname);
        EXPECT_EQ(aname.major, c.major) << c.text;
        EXPECT_EQ(aname.minor, c.minor) << c.text;
        EXPECT_EQ(aname.build, c.build) << c.text;
        EXPECT_EQ(aname.revision, c.revision) << c.text;
    }
}

// Two bytes give four hexadecimal digits, and ten bytes give sixteen: the text stops after the
// eighth byte, so the two 0xFF bytes at the end of the longer array leave no trace in it.
TEST(EmittedAssemblyName, KeyTokenTextHasTwoLowercaseDigitsPerByteOfAtMostEight)
{
    const uint8_t two[] = {0xB7, 0x7A};
    const uint8_t ten[] = {0xB7, 0x7A, 0x5C, 0x56, 0x19, 0x34, 0xE0, 0x89, 0xFF, 0xFF};
    // Sixteen digits and the terminator need 17 characters, so 32 leaves room to spare.
    char text[32] = {};
    vorn_emit_public_key_token_text(two, sizeof two, text);
    EXPECT_STREQ(text, "b77a");
    // Clears the four digits of the first token, so that the second comparison sees what the
    // second call wrote.
    memset(text, 0, sizeof text);
    vorn_emit_public_key_token_text(ten, sizeof ten, text);
    EXPECT_STREQ(text, "b77a5c561934e089");
}

// Allocates an instance with its constructor not run, so each field starts as null or zero until a
// test sets it; several cases depend on that, such as a method builder without an IL generator.
// The object comes back in a handle, which keeps it reachable while later allocations may start a
// collection. Read it through the handle at each use and do not keep the raw pointer.
VornObject **new_object(VornClass *klass)
{
    VornError error;
    VornObject *obj = vorn_object_new_checked(klass, &error);
    EXPECT_TRUE(is_ok(&error));
    return vorn_handle_new(obj, nullptr);
}

// Stores a reference through the collector's write barrier. A plain assignment would hide the new
// reference from a generational collector, which could then miss an object that nothing else
// refers to. The value argument is evaluated before the body runs, so in a call such as
// set_ref(tb, offset, new_string(name)) the holder's address is read after the string was
// allocated.
void set_ref(VornObject **holder, size_t offset, VornObject *value)
{
    vorn_gc_wbarrier_set_field_internal(*holder, reinterpret_cast<char *>(*holder) + offset, value);
}

// Returns the bare object and not a handle, so the result is meant to be stored at once, by
// set_ref or vorn_handle_new, before anything else is allocated.
VornObject *new_string(const char *text)
{
    VornError error;
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    return &s->object;
}

// Fills the name, and the culture if there is one, and then lets the engine make the dynamic
// assembly. Afterwards the builder's dynamic_assembly points to it, and the builder is ready to be
// handed to new_module_builder.
VornObject **new_assembly_builder(const char *name, const char *culture)
{
    VornObject **ab = new_object(emit_class("RuntimeAssemblyBuilder"));
    set_ref(ab, offsetof(VornReflectionAssemblyBuilder, name), new_string(name));
    // A null culture leaves the managed field null; OneAssemblyPerBuilderAndModulesListedInOrder
    // checks that the assembly name then carries an empty culture text and not a null pointer.
    if (culture)
        set_ref(ab, offsetof(VornReflectionAssemblyBuilder, culture), new_string(culture));
    VornError error;
    // Comes after the name and culture are stored, because the assembly's name record is made from
    // them here. Calling it again for the same builder keeps the first assembly.
    ves_icall_AssemblyBuilder_basic_init(ab, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return ab;
}

// A module builder as DefineDynamicModule leaves it: row indexes of 1 (TypeDef from 2).
VornObject **new_module_builder(VornObject **ab, const char *name)
{
    VornObject **mb = new_object(emit_class("RuntimeModuleBuilder"));
    // The module has to know its assembly builder before the initialization below, which adds the
    // new module's image to the list kept by that assembly's placeholder image.
    set_ref(mb, offsetof(VornReflectionModuleBuilder, assemblyb), *ab);
    set_ref(mb, offsetof(VornReflectionModuleBuilder, module.fqname), new_string(name));
    VornError error;
    VornArray *rows = vorn_array_new_checked(vorn_defaults.int32_class, 64, &error);
    // The array holds the next free row of each metadata table, indexed by table number. Table 2
    // is TypeDef, whose row 1 belongs to the <Module> type, so user types begin at row 2; that is
    // why tests pass 2 as the table_idx of a module's first type. The elements are plain integers,
    // so they are stored without a write barrier.
    for (int i = 0; i < 64; i++)
        reinterpret_cast<int32_t *>(rows->vector)[i] = i == 2 ? 2 : 1;
    set_ref(mb, offsetof(VornReflectionModuleBuilder, table_indexes), &rows->object);
    // Creates the native dynamic image and records it in the builder, where image_of finds it. A
    // failure is reported as an expectation, so the handle is returned in either case.
    EXPECT_TRUE(vorn_image_module_basic_init(mb, &error)) << vorn_error_get_message(&error);
    return mb;
}

// The builder must have been through new_module_builder first, since the image pointer is null
// before the module is initialized. The image is native memory, so its address may be kept across
// managed allocations.
VornDynamicImage *image_of(VornObject **mb) { return reinterpret_cast<VornReflectionModuleBuilder *>(*mb)->dynamic_image; }

TEST(DynamicAssembly, OneAssemblyPerBuilderAndModulesListedInOrder)
{
    HandleFrame frame;
    VornObject **ab = new_assembly_builder("EmitOnce", nullptr);
    VornAssembly *assembly = reinterpret_cast<VornReflectionAssemblyBuilder *>(*ab)->dynamic_assembly;
    ASSERT_NE(assembly, nullptr);
    VornError error;
    // A second initialization of the same builder must leave the assembly pointer alone, because
    // images and types made since the first call already refer to it.
    ves_icall_AssemblyBuilder_basic_init(ab, &error);
    EXPECT_EQ(reinterpret_cast<VornReflectionAssemblyBuilder *>(*ab)->dynamic_assembly, assembly);
    EXPECT_TRUE(assembly->dynamic);
    EXPECT_STREQ(assembly->aname.name, "EmitOnce");
    EXPECT_STREQ(assembly->aname.culture, "");
    // The assembly starts with a placeholder image that belongs to no module builder. Real modules
    // are attached to that image's module list, as the two builders below show, and the
    // placeholder stays the assembly's own image.
    EXPECT_STREQ(assembly->image->module_name, "RefEmit_YouForgotToDefineAModule");
    EXPECT_EQ(reinterpret_cast<VornDynamicImage *>(assembly->image)->initial_image, 1u);
    VornObject **first = new_module_builder(ab, "one.dll");
    VornObject **second = new_module_builder(ab, "two.dll");
    ASSERT_EQ(assembly->image->module_count, 2u);
    // The list keeps the order in which the modules were initialized, and its entries are the
    // images the module builders hold, not copies of them.
    EXPECT_EQ(assembly->image->modules[0], &image_of(first)->image);
    EXPECT_EQ(assembly->image->modules[1], &image_of(second)->image);
    // Initializing a module twice succeeds without listing it again, so the count stays at 2.
    EXPECT_TRUE(vorn_image_module_basic_init(first, &error));
    EXPECT_EQ(assembly->image->module_count, 2u);
}

// Like set_ref, but finds the offset by the managed field's name, for classes such as
// CustomAttributeBuilder that this file reads through no native struct. The ASSERT leaves this
// helper alone and not the calling test, which goes on with the field unset.
void set_named(VornObject **holder, const char *field, VornObject *value)
{
    VornClassField *f = vorn_class_get_field_from_name_full(vorn_object_get_class(*holder), field, nullptr);
    ASSERT_NE(f, nullptr) << field;
    set_ref(holder, static_cast<size_t>(f->offset), value);
}

// An attribute builder of a core attribute's parameterless constructor and the blob 01 00 00 00.
VornObject **new_attribute_builder(const char *attribute)
{
    // Asks for the constructor with 0 parameters, since the blob below carries no constructor
    // arguments.
    VornMethod *ctor =
        vorn_class_get_method_from_name(vorn_class_load_from_name(vorn_defaults.corlib, "System", attribute), ".ctor", 0);
    EXPECT_NE(ctor, nullptr) << attribute;
    VornObject **builder = new_object(vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "CustomAttributeBuilder"));
    VornError error;
    set_named(builder, "ctor_info", vorn_method_get_object_checked(ctor, nullptr, &error));
    VornArray *blob = vorn_array_new_checked(vorn_defaults.byte_class, 4, &error);
    // The array starts zeroed, so this one store yields the whole blob: 01 00 is the prolog, the
    // number 1 in little-endian order, and 00 00 is a count of zero named arguments. The attribute
    // test expects this length back as a data_size of 4.
    blob->vector[0] = 1;
    set_named(builder, "data", &blob->object);
    EXPECT_TRUE(is_ok(&error));
    return builder;
}

// Collects attribute builders into a managed array in the given order, ready to be stored in a
// builder's cattrs field.
VornObject **attribute_array(std::initializer_list<VornObject **> builders)
{
    VornError error;
    VornArray *array = vorn_array_new_checked(
        vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "CustomAttributeBuilder"), builders.size(), &error);
    VornObject **handle = vorn_handle_new(&array->object, nullptr);
    size_t i = 0;
    // The array is read from its handle again for each element, and each builder from its own, so
    // no raw address is carried from one step to the next.
    for (VornObject **b : builders)
        vorn_gc_wbarrier_set_arrayref(reinterpret_cast<VornArray *>(*handle), vorn_array_elements<VornObject *>(reinterpret_cast<VornArray *>(*handle)) + i++, *b);
    return handle;
}

// Native code reads a dynamic assembly's attributes from the list stored for it; each update
// replaces the list with one made from all the builder's attribute builders.
TEST(DynamicAssembly, AttributesAreStoredForTheAssemblyWhereNativeCodeReadsThem)
{
    HandleFrame frame;
    VornObject **ab = new_assembly_builder("EmitAttributes", nullptr);
    VornAssembly *assembly = reinterpret_cast<VornReflectionAssemblyBuilder *>(*ab)->dynamic_assembly;
    VornError error;
    // Run while cattrs is still null: the update succeeds and stores nothing, so the lookup after
    // it answers null without an error, which means that there are no attributes.
    ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(ab, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    EXPECT_EQ(vorn_custom_attrs_from_assembly_checked(assembly, false, &error), nullptr) << "no attributes yet";

    VornObject **flags = new_attribute_builder("FlagsAttribute");
    VornObject **serializable = new_attribute_builder("SerializableAttribute");
    // Changing the managed field does not by itself reach native readers in this test; the update
    // call that follows rebuilds the native list from the array.
    set_ref(ab, offsetof(VornReflectionAssemblyBuilder, cattrs), *attribute_array({flags}));
    ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(ab, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    VornCustomAttrInfo *one = vorn_custom_attrs_from_assembly_checked(assembly, false, &error);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->num_attrs, 1);
    EXPECT_STREQ(one->attrs[0].ctor->klass->name, "FlagsAttribute");
    EXPECT_EQ(one->attrs[0].data_size, 4u);
    // The info returned by the lookup belongs to the caller, so each non-null answer is freed here
    // before the list is replaced.
    vorn_custom_attrs_free(one);

    // The new array repeats the first attribute. A result of 2 shows that the list was replaced,
    // since appending would give 3, and attrs[1] shows that the builders' order is kept.
    set_ref(ab, offsetof(VornReflectionAssemblyBuilder, cattrs), *attribute_array({flags, serializable}));
    ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(ab, &error);
    VornCustomAttrInfo *two = vorn_custom_attrs_from_assembly_checked(assembly, false, &error);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->num_attrs, 2);
    EXPECT_STREQ(two->attrs[1].ctor->klass->name, "SerializableAttribute");
    vorn_custom_attrs_free(two);

    // This builder skipped new_assembly_builder, so its dynamic_assembly is null and there is no
    // assembly to store attributes for.
    VornObject **bare = new_object(emit_class("RuntimeAssemblyBuilder"));
    ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(bare, &error);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT) << "a builder without its assembly";
    vorn_error_cleanup(&error);
}

// The wrappers' type of a module is the class of a type that has its runtime type; a null
// type or a type object without one is an argument error that leaves the module as it was.
TEST(ModuleTokens, TheWrappersTypeIsTheClassOfATypeWithItsRuntimeType)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitWrappers", nullptr), "w.dll");
    VornError error;
    VornObject **string_type = vorn_handle_new(vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.string_class), &error), nullptr);
    ves_icall_ModuleBuilder_set_wrappers_type(mb, string_type, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    // Set to a valid class first, so that the loop below can tell a refused call that leaves the
    // field alone from one that clears it.
    EXPECT_EQ(image_of(mb)->wrappers_type, vorn_defaults.string_class);

    // A type builder that was never set up is a type object, but its runtime type is still null,
    // which is a different refusal from that of the string object on the next line.
    VornObject **unset_builder = new_object(emit_class("RuntimeTypeBuilder"));
    VornObject **not_a_type = vorn_handle_new(new_string("System.Int32"), nullptr);
    // The cast is needed because a braced list in a range-for takes one common element type, and
    // nullptr has a type of its own.
    for (VornObject **bad : {static_cast<VornObject **>(nullptr), unset_builder, not_a_type}) {
        ves_icall_ModuleBuilder_set_wrappers_type(mb, bad, &error);
        EXPECT_FALSE(is_ok(&error));
        vorn_error_cleanup(&error);
        EXPECT_EQ(image_of(mb)->wrappers_type, vorn_defaults.string_class);
    }
}

// Each request takes a new number, even for the same string object: the two calls give 0x70000001
// and 0x70000002. The high byte 0x70 marks a user-string token. Both numbers stay tied to the
// object, so the engine can get back from a token to its string.
TEST(ModuleTokens, UserStringsCountFromOneAndRepeat)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitStrings", "en"), "s.dll");
    VornObject **hello = vorn_handle_new(new_string("hello"), nullptr);
    EXPECT_EQ(ves_icall_ModuleBuilder_getUSIndex_raw(mb, hello), 0x70000001);
    EXPECT_EQ(ves_icall_ModuleBuilder_getUSIndex_raw(mb, hello), 0x70000002);
    EXPECT_EQ(vorn_dynamic_image_get_registered_token(image_of(mb), 0x70000002), *hello);
}

// Three kinds of object follow three numbering rules. A signature helper gets a new stand-alone
// signature row on each request, an outside method keeps one MemberRef for the module, and a field
// builder keeps a token taken from a counter shared by the whole process.
TEST(ModuleTokens, SignatureHelpersMemberRefsAndFieldBuilders)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitTokens", nullptr), "t.dll");
    VornDynamicImage *image = image_of(mb);
    VornError error;
    VornObject **sig = new_object(emit_class("SignatureHelper"));
    EXPECT_EQ(vorn_image_create_token(image, sig, false, true, &error), 0x11000001u);
    EXPECT_EQ(vorn_image_create_token(image, sig, false, true, &error), 0x11000002u);
    VornMethod *to_string = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    VornObject **method = vorn_handle_new(vorn_method_get_object_checked(to_string, nullptr, &error), nullptr);
    uint32_t memberref = vorn_image_create_token(image, method, false, true, &error);
    EXPECT_EQ(memberref >> 24, 0x0Au);
    // The method belongs to the core library and not to this module, so it is named by a MemberRef
    // (0x0A), and asking again must find the row already made.
    EXPECT_EQ(vorn_image_create_token(image, method, false, true, &error), memberref);
    VornObject **fb1 = new_object(emit_class("RuntimeFieldBuilder"));
    VornObject **fb2 = new_object(emit_class("RuntimeFieldBuilder"));
    // This token is compared by its table byte, 0x04, and then relative to itself, because tests
    // run earlier in the same process may already have taken numbers from the shared counter.
    uint32_t first = vorn_image_create_token(image, fb1, false, true, &error);
    EXPECT_EQ(first >> 24, 0x04u);
    VornObject **other_mb = new_module_builder(new_assembly_builder("EmitTokens2", nullptr), "u.dll");
    // A field builder of another module takes the next number, and the counter runs downward: if
    // the first token were 0x04FFFFF0, this one would be 0x04FFFFEF. Provisional tokens therefore
    // differ across modules and stay away from the low rows that real fields receive at type
    // creation.
    EXPECT_EQ(vorn_image_create_token(image_of(other_mb), fb2, false, true, &error), first - 1);
    // The first builder's token is remembered, so the request made in between for another module
    // does not change it.
    EXPECT_EQ(vorn_image_create_token(image, fb1, false, true, &error), first);
    EXPECT_TRUE(is_ok(&error));
}

// A refusal has two signs that go together: the token is 0 and the error is set. The two objects
// stand for a type implemented by user code and for an object that is no member, type, string or
// signature at all.
TEST(ModuleTokens, UserTypeObjectsAndOtherObjectsAreNotSupported)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitRefused", nullptr), "r.dll");
    VornObject **delegator = new_object(vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "TypeDelegator"));
    VornObject **plain = new_object(vorn_defaults.object_class);
    for (VornObject **obj : {delegator, plain}) {
        VornError error;
        EXPECT_EQ(vorn_image_create_token(image_of(mb), obj, false, true, &error), 0u);
        EXPECT_FALSE(is_ok(&error));
        vorn_error_cleanup(&error);
    }
}

// Answers the reflection object of a class's by-value type as a bare pointer, to be stored at once
// like the result of new_string.
VornObject *type_object(VornClass *klass)
{
    VornError error;
    VornObject *obj = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

// A managed Type[] of n int32 types.
VornObject **int_types(int n)
{
    // Length n may be any count the test needs; the elements are filled one by one below, because
    // a fresh Type[] holds nulls.
    VornError error;
    VornArray *types = vorn_array_new_checked(vorn_defaults.systemtype_class, n, &error);
    EXPECT_TRUE(is_ok(&error));
    VornObject **handle = vorn_handle_new(&types->object, nullptr);
    for (int i = 0; i < n; i++) {
        // The type object is obtained before the array's address is read from its handle, because
        // the call may allocate. Reversing the two lines would keep a raw array pointer across a
        // possible collection.
        VornObject *int_type = type_object(vorn_defaults.int32_class);
        auto *array = reinterpret_cast<VornArray *>(*handle);
        vorn_gc_wbarrier_set_arrayref(array, vorn_array_elements<VornObject *>(array) + i, int_type);
    }
    return handle;
}

// A VornArrayMethod as GetArrayMethod leaves it: an instance method of parent taking nparams
// int32 values.
VornObject **new_array_method(VornClass *parent, const char *name, VornClass *ret, int nparams, int32_t call_conv)
{
    // Nothing here asks for a token, so the object's token field is still 0 when it is returned;
    // vorn_image_create_token fills it in later. A null ret leaves the return type null, as for a
    // Set method that returns nothing.
    VornObject **am = new_object(emit_class("VornArrayMethod"));
    set_ref(am, offsetof(VornReflectionArrayMethod, parent), type_object(parent));
    set_ref(am, offsetof(VornReflectionArrayMethod, name), new_string(name));
    if (ret)
        set_ref(am, offsetof(VornReflectionArrayMethod, ret), type_object(ret));
    set_ref(am, offsetof(VornReflectionArrayMethod, parameters), *int_types(nparams));
    // An integer field, so a plain store is enough and no write barrier is involved.
    reinterpret_cast<VornReflectionArrayMethod *>(*am)->call_conv = call_conv;
    return am;
}

// The row number alone, without the table byte: a MemberRef token 0x0A000001 is stored as 1. Zero
// means that the object has no token yet.
int32_t token_field(VornObject **am) { return reinterpret_cast<VornReflectionArrayMethod *>(*am)->token; }

// Two separate objects that describe the same array method must lead to one MemberRef row. The
// request compares parent, name, return type and parameters; the tests below change these to show
// that each one matters.
TEST(ArrayMethodTokens, EqualRequestsShareOneMemberRefAndBothObjectsLearnIt)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitArrays", nullptr), "a.dll");
    VornDynamicImage *image = image_of(mb);
    VornClass *grid = vorn_class_create_array(vorn_defaults.int32_class, 2);
    VornError error;
    VornObject **get1 = new_array_method(grid, "Get", vorn_defaults.int32_class, 2, 0x20);
    // The calling convention is 0x21 here and 0x20 above, and the two requests still count as
    // equal.
    VornObject **get2 = new_array_method(grid, "Get", vorn_defaults.int32_class, 2, 0x21);
    uint32_t first = vorn_image_create_token(image, get1, false, true, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    EXPECT_EQ(first >> 24, 0x0Au);
    EXPECT_EQ(vorn_image_create_token(image, get2, false, true, &error), first);
    EXPECT_EQ(token_field(get1), static_cast<int32_t>(first & 0xFFFFFF));
    // The second object never caused a new row, yet it has to learn the number as well, because
    // managed code reads the token from whichever object it holds.
    EXPECT_EQ(token_field(get2), static_cast<int32_t>(first & 0xFFFFFF));
    // The rows are requests that must not share the first token: the first changes the name, the
    // return type and the count together, the second changes the return type alone, and the third
    // the parameter count alone.
    struct Differing {
        const char *name;
        VornClass *ret;
        int nparams;
    } const differing[] = {{"Set", nullptr, 3}, {"Get", vorn_defaults.int64_class, 2}, {"Get", vorn_defaults.int32_class, 3}};
    for (const Differing &d : differing) {
        uint32_t token = vorn_image_create_token(image, new_array_method(grid, d.name, d.ret, d.nparams, 0x20), false,
                                                 true, &error);
        EXPECT_TRUE(is_ok(&error));
        EXPECT_EQ(token >> 24, 0x0Au) << d.name;
        EXPECT_NE(token, first) << d.name << " " << d.nparams;
    }
    // Name, return type and parameters equal those of the first request, and the array class alone
    // differs, so the parent has to be part of the comparison.
    VornObject **other_parent = new_array_method(vorn_class_create_array(vorn_defaults.int64_class, 2), "Get",
                                                 vorn_defaults.int32_class, 2, 0x20);
    EXPECT_NE(vorn_image_create_token(image, other_parent, false, true, &error), first);
}

// One object has int32 itself as its parent, the other a valid array but the calling convention
// 0x23, next to the accepted 0x20 and 0x21. Both are refused before a number is written, so the
// token field still reads 0.
TEST(ArrayMethodTokens, AParentThatIsNoArrayOrAnUnnamedCallingConventionIsAnArgumentError)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitArraysRefused", nullptr), "r.dll");
    VornClass *grid = vorn_class_create_array(vorn_defaults.int32_class, 2);
    VornObject **refused[] = {new_array_method(vorn_defaults.int32_class, "Get", vorn_defaults.int32_class, 2, 0x20),
                              new_array_method(grid, "Get", vorn_defaults.int32_class, 2, 0x23)};
    for (VornObject **am : refused) {
        VornError error;
        EXPECT_EQ(vorn_image_create_token(image_of(mb), am, false, true, &error), 0u);
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
        EXPECT_EQ(token_field(am), 0);
        vorn_error_cleanup(&error);
    }
}

// An array class supplies its own methods, and the lookup goes by name and parameter count, so the
// return type can stay null here. For two dimensions a constructor takes either 2 lengths or 4
// values, a lower bound and a length for each dimension; Get and Address take 2 indices, and Set
// takes 2 indices and the value.
TEST(ArrayMethodTokens, ResolveToTheArrayClassMethodOfThatNameAndParameterCount)
{
    HandleFrame frame;
    VornClass *grid = vorn_class_create_array(vorn_defaults.int32_class, 2);
    struct Case {
        const char *name;
        int nparams;
        bool found;
    } const cases[] = {{".ctor", 2, true}, {".ctor", 4, true}, {"Get", 2, true}, {"Set", 3, true},
                       {"Address", 2, true}, {"Get", 5, false}, {"Missing", 2, false}};
    for (const Case &c : cases) {
        VornObject **am = new_array_method(grid, c.name, nullptr, c.nparams, 0x20);
        VornError error;
        VornClass *handle_class = nullptr;
        auto *method = static_cast<VornMethod *>(vorn_reflection_resolve_object(nullptr, *am, &handle_class, nullptr, &error));
        // A name or count that the array class lacks gives null and an invalid-program error. The
        // loop continues there, since the checks below read the method.
        if (!c.found) {
            EXPECT_EQ(method, nullptr) << c.name << " " << c.nparams;
            EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_INVALID_PROGRAM);
            vorn_error_cleanup(&error);
            continue;
        }
        ASSERT_NE(method, nullptr) << c.name << " " << c.nparams << ": " << vorn_error_get_message(&error);
        EXPECT_EQ(method->klass, grid);
        EXPECT_STREQ(method->name, c.name);
        EXPECT_EQ(vorn_method_signature(method)->param_count, c.nparams);
        // The resolver also tells the caller which runtime handle type fits the result; for a
        // method that is the method handle class.
        EXPECT_EQ(handle_class, vorn_defaults.methodhandle_class);
    }
}

// A call site with extra argument types makes sense for a method with a variable argument list.
// The three cases fail at different points and carry different codes: a handle that holds null, an
// object that is no method, and a real method whose arguments are fixed.
TEST(VarargCallSites, ANullMethodAnObjectThatIsNoMethodOrAFixedArgumentMethodIsRefused)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitVarargRefused", nullptr), "v.dll");
    VornError error;
    VornMethod *to_string = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    VornObject **fixed = vorn_handle_new(vorn_method_get_object_checked(to_string, nullptr, &error), nullptr);
    VornObject **types = int_types(1);
    struct Case {
        VornObject **method;
        VornErrorCode code;
    } const cases[] = {{vorn_handle_new(nullptr, nullptr), VORN_ERROR_ARGUMENT_NULL},
                       {new_object(vorn_defaults.object_class), VORN_ERROR_ARGUMENT},
                       {fixed, VORN_ERROR_GENERIC}};
    // Taken before the refused requests and compared after them, to show that a failure uses up no
    // MemberRef row.
    uint32_t memberrefs = image_of(mb)->tables[VORN_TABLE_MEMBERREF].next_index;
    for (const Case &c : cases) {
        EXPECT_EQ(vorn_image_get_vararg_token(mb, c.method, types, &error), 0);
        EXPECT_EQ(vorn_error_get_error_code(&error), c.code);
        vorn_error_cleanup(&error);
    }
    EXPECT_EQ(image_of(mb)->tables[VORN_TABLE_MEMBERREF].next_index, memberrefs);
}

TEST(OverridesOnInstances, OnlyAMethodOnAnInstanceOfItsOwnCreatedDefinitionIsAnOverrideDeclaration)
{
    HandleFrame frame;
    VornObject **plain = new_object(vorn_defaults.object_class);
    VornError error;
    // Null without an error means that the object is not a method on an instance at all, so the
    // caller may treat it as an ordinary method. Null with an error, as in the two cases below,
    // means that it is one but cannot be resolved. Callers have to look at the error to tell the
    // two apart.
    EXPECT_EQ(vorn_emit_method_on_instance(plain, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    // The object has the right class, but its base method and its instantiation are both null.
    VornObject **empty = new_object(emit_class("MethodOnTypeBuilderInstantiation"));
    EXPECT_EQ(vorn_emit_method_on_instance(empty, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    vorn_error_cleanup(&error);
    // A method of a class that is no generic definition names no instance's method.
    VornMethod *to_string = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    VornObject **on_plain = new_object(emit_class("MethodOnTypeBuilderInstantiation"));
    set_ref(on_plain, offsetof(VornReflectionMemberOnInstance, member), vorn_method_get_object_checked(to_string, nullptr, &error));
    set_ref(on_plain, offsetof(VornReflectionMemberOnInstance, instantiation), type_object(vorn_defaults.int32_class));
    EXPECT_EQ(vorn_emit_method_on_instance(on_plain, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    vorn_error_cleanup(&error);
}

// A type builder as DefineType leaves it, with the given parent.
VornObject **new_type_builder(VornObject **mb, const char *name, VornClass *parent, uint32_t table_idx)
{
    // The new builder has no runtime type yet; the engine makes one on the first conversion or at
    // creation. Fields, methods, generic parameters and a changed parent can be set on the
    // returned builder before that.
    VornObject **tb = new_object(emit_class("RuntimeTypeBuilder"));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, tname), new_string(name));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, nspace), new_string("Emitted"));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, pmodule), *mb);
    VornError error;
    set_ref(tb, offsetof(VornReflectionTypeBuilder, parent),
            vorn_type_get_object_checked(m_class_get_byval_arg(parent), &error));
    auto *raw = reinterpret_cast<VornReflectionTypeBuilder *>(*tb);
    raw->attrs = 1;
    // Becomes the low part of the type's token, so 2 gives 0x02000002. Two types in one module
    // need different values here, since the token is registered for the builder.
    raw->table_idx = table_idx;
    raw->packing_size = -1;
    return tb;
}

TEST(TypeCreation, SecondCreationAnswersTheSameTypeAndTheTokenIsRegisteredOnce)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitCreate", nullptr), "c.dll");
    VornObject **tb = new_type_builder(mb, "Plain", vorn_defaults.object_class, 2);
    VornError error;
    // The first conversion sets the class up and registers its token, before the type is created.
    // Later conversions answer the same VornType, so native code can compare these pointers.
    VornType *type = vorn_reflection_type_handle_vorn_type(tb, &error);
    ASSERT_NE(type, nullptr) << vorn_error_get_message(&error);
    EXPECT_EQ(vorn_reflection_type_handle_vorn_type(tb, &error), type);
    // The token leads back to the builder object itself, not to the runtime type.
    EXPECT_EQ(vorn_dynamic_image_get_registered_token(image_of(mb), 0x02000002), *tb);
    VornObject **first = ves_icall_TypeBuilder_create_runtime_class(tb, &error);
    ASSERT_TRUE(first && *first) << vorn_error_get_message(&error);
    VornObject **second = ves_icall_TypeBuilder_create_runtime_class(tb, &error);
    ASSERT_TRUE(second);
    // Both calls answer the same managed type object, so creating a type twice is harmless and
    // does not build a second class.
    EXPECT_EQ(*first, *second);
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // Once the type is finished, the class is marked as having come from a builder; the failure
    // and generic tests use this same mark to see that creation reached its end.
    EXPECT_TRUE(klass->wastypebuilder);
    EXPECT_EQ(klass->parent, vorn_defaults.object_class);
    EXPECT_EQ(klass->type_token, 0x02000002u);
}

// The public forms answer the type and class of a type object or a builder, and null for a
// null object or an object that is no type; the class of a builder under construction answers
// its builder until the reference is dropped.
TEST(TypeCreation, PublicFormsOfTheTypeAndTheBuilderOfAClass)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitPublicForms", nullptr), "p.dll");
    VornObject **tb = new_type_builder(mb, "Forms", vorn_defaults.object_class, 2);
    VornError error;
    VornObject **string_type = vorn_handle_new(vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.string_class), &error), nullptr);
    EXPECT_EQ(vorn_reflection_type_get_type(*string_type), m_class_get_byval_arg(vorn_defaults.string_class));
    EXPECT_EQ(vorn_class_from_vorn_type_handle(string_type), vorn_defaults.string_class);
    // This public form takes the bare object and sets the builder up when needed, so the class is
    // available on the next lines without any earlier conversion.
    VornType *built = vorn_reflection_type_get_type(*tb);
    ASSERT_NE(built, nullptr);
    VornClass *klass = vorn_class_from_vorn_type_handle(tb);
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(m_class_get_byval_arg(klass), built);
    EXPECT_EQ(*vorn_class_get_ref_info(klass), *tb);
    // The answer is a handle even for a class that no builder made; such a handle holds null, so
    // the test reads through it before comparing.
    EXPECT_EQ(*vorn_class_get_ref_info(vorn_defaults.string_class), nullptr);
    VornObject **not_a_type = vorn_handle_new(new_string("Forms"), nullptr);
    // An object that is no type, and a null pointer, both answer null here, without an error
    // argument to report through. Callers of the public forms have to check the result.
    EXPECT_EQ(vorn_reflection_type_get_type(*not_a_type), nullptr);
    EXPECT_EQ(vorn_reflection_type_get_type(nullptr), nullptr);
    EXPECT_EQ(vorn_class_from_vorn_type_handle(not_a_type), nullptr);
    EXPECT_EQ(vorn_class_from_vorn_type_handle(nullptr), nullptr);
}

// Two creations fail for different reasons, and each has to leave a message that tells the user
// what to change. The texts are searched for and not compared whole, so that wording around them
// may differ.
TEST(TypeCreation, FailuresCarryTheirMessages)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitFail", nullptr), "f.dll");
    VornClass *enum_class = vorn_class_load_from_name(vorn_defaults.corlib, "System", "Enum");
    // Its parent is System.Enum but it has no fields, so there is no instance field to hold the
    // enumeration's value.
    VornObject **bad_enum = new_type_builder(mb, "NoValue", enum_class, 3);
    VornError error;
    EXPECT_EQ(ves_icall_TypeBuilder_create_runtime_class(bad_enum, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Not a valid enumeration"), std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);

    VornObject **byref_holder = new_type_builder(mb, "ByRefHolder", vorn_defaults.object_class, 4);
    VornObject **fb = new_object(emit_class("RuntimeFieldBuilder"));
    set_ref(fb, offsetof(VornReflectionFieldBuilder, name), new_string("r"));
    // The by-reference form of int32. Such a field is allowed in by-ref-like types alone, and
    // ByRefHolder derives from Object and is not marked as one.
    VornType *int_byref = m_class_get_this_arg(vorn_defaults.int32_class);
    set_ref(fb, offsetof(VornReflectionFieldBuilder, type), vorn_type_get_object_checked(int_byref, &error));
    reinterpret_cast<VornReflectionFieldBuilder *>(*fb)->offset = -1;
    VornArray *fields = vorn_array_new_checked(emit_class("RuntimeFieldBuilder"), 1, &error);
    vorn_gc_wbarrier_set_arrayref(fields, vorn_array_elements<VornObject *>(fields), *fb);
    set_ref(byref_holder, offsetof(VornReflectionTypeBuilder, fields), &fields->object);
    // The count is kept apart from the array, and creation reads it, so it must be set along with
    // fields. A count larger than the array is the subject of
    // AFieldCountBeyondTheFieldsIsAnArgumentError.
    reinterpret_cast<VornReflectionTypeBuilder *>(*byref_holder)->num_fields = 1;
    EXPECT_EQ(ves_icall_TypeBuilder_create_runtime_class(byref_holder, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Field 'r' is a byref in a non-byref-like type"),
              std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    // Read straight from the builder, without a conversion, to look at the state that the failed
    // creation left behind. The class still exists and is marked both as failed and as finished
    // with its builder, so later users see a broken type and not one still under construction.
    VornType *type = reinterpret_cast<VornReflectionTypeBuilder *>(*byref_holder)->type.type;
    ASSERT_NE(type, nullptr);
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    EXPECT_TRUE(klass->has_failure);
    EXPECT_TRUE(klass->wastypebuilder);
}

TEST(TypeCreation, AFieldCountBeyondTheFieldsIsAnArgumentError)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitCount", nullptr), "n.dll");
    VornObject **tb = new_type_builder(mb, "Lying", vorn_defaults.object_class, 5);
    // The builder has no fields array at all while its count says 3. The count has to be checked
    // against the array before any element is read, or creation would run past its end.
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_fields = 3;
    VornError error;
    EXPECT_EQ(ves_icall_TypeBuilder_create_runtime_class(tb, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// Field builders of int32 named f0.. on the type builder.
void add_int_fields(VornObject **tb, int count)
{
    // The field builders get the names f0, f1 and so on in array order. Creation assigns their
    // rows in that same order, which FieldsTakeConsecutiveRowsOfTheModule relies on.
    VornError error;
    VornArray *fields = vorn_array_new_checked(emit_class("RuntimeFieldBuilder"), count, &error);
    VornObject **array = vorn_handle_new(&fields->object, nullptr);
    for (int i = 0; i < count; i++) {
        VornObject **fb = new_object(emit_class("RuntimeFieldBuilder"));
        set_ref(fb, offsetof(VornReflectionFieldBuilder, name), new_string(("f" + std::to_string(i)).c_str()));
        set_ref(fb, offsetof(VornReflectionFieldBuilder, type),
                vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error));
        reinterpret_cast<VornReflectionFieldBuilder *>(*fb)->attrs = 6;
        reinterpret_cast<VornReflectionFieldBuilder *>(*fb)->offset = -1;
        // The array is read from its handle after the field builder and its strings were
        // allocated, so the address is current at the store.
        vorn_gc_wbarrier_set_arrayref(reinterpret_cast<VornArray *>(*array),
                                      vorn_array_elements<VornObject *>(reinterpret_cast<VornArray *>(*array)) + i, *fb);
    }
    set_ref(tb, offsetof(VornReflectionTypeBuilder, fields), *array);
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_fields = count;
}

// A type's fields take consecutive FieldDef rows from the module's next Field row, and the next
// type's fields continue after them.
TEST(TypeCreation, FieldsTakeConsecutiveRowsOfTheModule)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitRows", nullptr), "r.dll");
    VornObject **first = new_type_builder(mb, "Three", vorn_defaults.object_class, 2);
    VornObject **second = new_type_builder(mb, "Two", vorn_defaults.object_class, 3);
    // Three fields and then two, so that the second type's first row shows whether the module's
    // counter moved on by the right amount.
    add_int_fields(first, 3);
    add_int_fields(second, 2);
    VornError error;
    // Rows are handed out in the order of creation: Three takes rows 1 to 3, which moves the
    // module's next Field row to 4, and Two then takes 4 and 5. Creating Two first would reverse
    // the ranges.
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(first, &error)) << vorn_error_get_message(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(second, &error)) << vorn_error_get_message(&error);
    std::vector<uint32_t> tokens;
    for (VornObject **tb : {first, second}) {
        VornArray *fields = reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->fields;
        for (uintptr_t i = 0; i < vorn_array_length_internal(fields); i++) {
            VornObject **fb = vorn_handle_new(vorn_array_elements<VornObject *>(fields)[i], nullptr);
            VornClassField *field = reinterpret_cast<VornReflectionFieldBuilder *>(*fb)->handle;
            // The runtime field is filled in by the creation; before it, the builder's handle is
            // null and there is no token to ask for.
            ASSERT_NE(field, nullptr);
            tokens.push_back(vorn_class_get_field_token(field));
            // Each final token has to lead back to its field builder, in the same way as the
            // provisional tokens do.
            EXPECT_EQ(vorn_dynamic_image_get_registered_token(image_of(mb), tokens.back()), *fb);
        }
    }
    // Begins at row 1 because new_module_builder starts the Field table there.
    EXPECT_EQ(tokens, (std::vector<uint32_t>{0x04000001, 0x04000002, 0x04000003, 0x04000004, 0x04000005}));
}

// A parent set after set-up is the class's parent once created; a parent deriving from the
// type itself is refused at creation.
TEST(TypeCreation, TheParentAtCreationIsTheBuildersCurrentOneUnlessItLeadsBack)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitParents", nullptr), "q.dll");
    VornObject **base = new_type_builder(mb, "Base", vorn_defaults.object_class, 2);
    VornObject **child = new_type_builder(mb, "Child", vorn_defaults.object_class, 3);
    VornError error;
    // Converting the child first sets its class up with Object as the parent. Without this step
    // the test would not show that creation reads the parent again.
    ASSERT_NE(vorn_reflection_type_handle_vorn_type(child, &error), nullptr) << "set up with Object as parent";
    set_ref(child, offsetof(VornReflectionTypeBuilder, parent), *base);
    // The base type is created before the type that derives from it, so the child finds a finished
    // parent.
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(base, &error)) << vorn_error_get_message(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(child, &error)) << vorn_error_get_message(&error);
    VornClass *child_class = vorn_class_from_vorn_type_handle(child);
    EXPECT_EQ(child_class->parent, vorn_class_from_vorn_type_handle(base));

    VornObject **loop = new_type_builder(mb, "Loop", vorn_defaults.object_class, 4);
    VornObject **inner = new_type_builder(mb, "Inner", vorn_defaults.object_class, 5);
    // Both classes are set up while each still has Object as its parent; the circle is closed
    // afterwards, one link at a time.
    ASSERT_NE(vorn_reflection_type_handle_vorn_type(inner, &error), nullptr);
    ASSERT_NE(vorn_reflection_type_handle_vorn_type(loop, &error), nullptr);
    set_ref(inner, offsetof(VornReflectionTypeBuilder, parent), *loop);
    // Inner derives from Loop, whose own parent is still Object at this moment, so there is no
    // circle yet and the creation succeeds.
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(inner, &error)) << vorn_error_get_message(&error);
    // Now the chain runs from Loop to Inner and back to Loop. Creation has to find this by walking
    // up the parents and refuse, because code that follows parent links would otherwise go round
    // without end.
    set_ref(loop, offsetof(VornReflectionTypeBuilder, parent), *inner);
    EXPECT_EQ(ves_icall_TypeBuilder_create_runtime_class(loop, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("derives from the type itself"), std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

// A managed array of the given objects, of element class klass.
VornObject **object_array(VornClass *klass, std::initializer_list<VornObject *> items)
{
    // Keeps the order of the items and accepts null among them, which tests use for a missing type
    // argument and for a method without a builder for its return value.
    VornError error;
    VornArray *array = vorn_array_new_checked(klass, items.size(), &error);
    EXPECT_TRUE(is_ok(&error));
    size_t i = 0;
    for (VornObject *item : items)
        vorn_gc_wbarrier_set_arrayref(array, vorn_array_elements<VornObject *>(array) + i++, item);
    return vorn_handle_new(&array->object, nullptr);
}

// A generic parameter builder as DefineGenericParameters leaves it.
VornObject **new_gparam_builder(VornObject **tb, VornObject **mb, const char *name, int32_t index)
{
    // The parameter mb is a method builder here, not a module builder as elsewhere in this file.
    // Null makes the parameter belong to the type; a method builder makes it belong to that
    // method. The index counts from 0 within its owner.
    VornObject **gp = new_object(emit_class("RuntimeGenericTypeParameterBuilder"));
    set_ref(gp, offsetof(VornReflectionGenericParamBuilder, tbuilder), *tb);
    if (mb)
        set_ref(gp, offsetof(VornReflectionGenericParamBuilder, mbuilder), *mb);
    set_ref(gp, offsetof(VornReflectionGenericParamBuilder, name), new_string(name));
    reinterpret_cast<VornReflectionGenericParamBuilder *>(*gp)->index = index;
    return gp;
}

// For conversions that are expected to succeed: an error becomes a test failure with its message.
// Tests of refused conversions call vorn_reflection_type_handle_vorn_type themselves.
VornType *converted(VornObject **obj)
{
    VornError error;
    error_init(&error);
    VornType *type = vorn_reflection_type_handle_vorn_type(obj, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return type;
}

TEST(GenericBuilders, TypeParametersMakeADefinitionWhoseSlotsCarryTheConstraintsAtCreation)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitGenericType", nullptr), "g.dll");
    VornObject **tb = new_type_builder(mb, "Pair`2", vorn_defaults.object_class, 2);
    VornObject **k = new_gparam_builder(tb, nullptr, "K", 0);
    VornObject **v = new_gparam_builder(tb, nullptr, "V", 1);
    // The parameters have to be in place before the first conversion of the type builder, because
    // that conversion decides whether the class is a generic definition.
    set_ref(tb, offsetof(VornReflectionTypeBuilder, generic_params),
            *object_array(emit_class("RuntimeGenericTypeParameterBuilder"), {*k, *v}));
    VornClass *klass = vorn_class_from_vorn_type_internal(converted(tb));
    ASSERT_TRUE(vorn_class_is_gtd(klass));
    VornGenericContainer *container = vorn_class_get_generic_container(klass);
    ASSERT_EQ(container->type_argc, 2);
    const char *names[] = {"K", "V"};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(container->type_params[i].owner, container);
        EXPECT_EQ(container->type_params[i].num, i);
        EXPECT_STREQ(container->type_params[i].name, names[i]);
        // Converting the definition prepares the parameter slots but makes no class for them; a
        // slot's class comes later, when the parameter itself is needed.
        EXPECT_EQ(container->type_params[i].param_class, nullptr);
    }
    VornType *v_type = converted(v);
    // A type's parameter converts to VAR and carries its position, 1 for V. A method's parameter
    // would be MVAR, as the test of method parameters shows.
    EXPECT_EQ(v_type->type, VORN_TYPE_VAR);
    EXPECT_EQ(v_type->data.generic_param->num, 1);
    EXPECT_EQ(converted(v), v_type);

    VornError error;
    error_init(&error);
    uint32_t token = vorn_image_create_token(image_of(mb), v, false, true, &error);
    // A type parameter has no TypeDef row of its own, so it is named through a TypeSpec (0x1B),
    // and repeated requests give the same token.
    EXPECT_EQ(token >> 24, 0x1Bu);
    EXPECT_EQ(vorn_image_create_token(image_of(mb), v, false, true, &error), token);

    // Set after the conversions above and before creation, which is when the base type, the
    // interface constraints and the attributes are copied into the slot.
    set_ref(v, offsetof(VornReflectionGenericParamBuilder, base_type),
            vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.exception_class), &error));
    reinterpret_cast<VornReflectionGenericParamBuilder *>(*v)->attrs = 0x10;
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    // K was given no constraint, so its list is a null pointer and not an empty list. V's list is
    // closed by a null entry, so a reader has to check the pointer first and then walk to that
    // null.
    EXPECT_EQ(container->type_params[0].constraints, nullptr);
    ASSERT_NE(container->type_params[1].constraints, nullptr);
    EXPECT_EQ(container->type_params[1].constraints[0], vorn_defaults.exception_class);
    EXPECT_EQ(container->type_params[1].constraints[1], nullptr);
    EXPECT_EQ(container->type_params[1].flags, 0x10);
    EXPECT_TRUE(vorn_class_from_vorn_type_internal(v_type)->wastypebuilder);
}

TEST(GenericBuilders, InstancesOverBuildersConvertOnceAndRefuseBadArguments)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitInstances", nullptr), "i.dll");
    VornObject **tb = new_type_builder(mb, "Box`1", vorn_defaults.object_class, 2);
    VornObject **plain = new_type_builder(mb, "Plain", vorn_defaults.object_class, 3);
    set_ref(tb, offsetof(VornReflectionTypeBuilder, generic_params),
            *object_array(emit_class("RuntimeGenericTypeParameterBuilder"), {*new_gparam_builder(tb, nullptr, "T", 0)}));
    VornError error;
    error_init(&error);
    VornObject *int_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error);
    struct Case {
        VornObject **definition;
        VornObject *argument;
        bool converts;
    } cases[] = {{tb, int_type, true}, {tb, nullptr, false}, {plain, int_type, false}};
    for (const Case &c : cases) {
        error_init(&error);
        VornObject **inst = new_object(emit_class("TypeBuilderInstantiation"));
        set_ref(inst, offsetof(VornReflectionTypeBuilderInstantiation, generic_type), *c.definition);
        set_ref(inst, offsetof(VornReflectionTypeBuilderInstantiation, type_arguments),
                *object_array(vorn_defaults.systemtype_class, {c.argument}));
        // Called directly and not through converted, since two of the three cases are meant to
        // fail; a null result and a set error have to appear together.
        VornType *type = vorn_reflection_type_handle_vorn_type(inst, &error);
        EXPECT_EQ(type != nullptr, c.converts);
        EXPECT_EQ(is_ok(&error), c.converts) << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        if (!type)
            continue;
        ASSERT_EQ(type->type, VORN_TYPE_GENERICINST);
        EXPECT_EQ(type->data.generic_class->container_class, vorn_class_from_vorn_type_internal(converted(tb)));
        EXPECT_EQ(type->data.generic_class->context.class_inst->type_argv[0]->type, VORN_TYPE_I4);
        // Converting the same instance object again gives the same pointer, so types built over
        // instances can be compared by address.
        EXPECT_EQ(converted(inst), type);
    }
}

// An instance of a definition that reflection emit has not created yet has no type object: a
// type-load error names the instance; once the definition is created the instance has one.
TEST(GenericBuilders, AnInstanceOfAnUncreatedDefinitionHasNoTypeObject)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitPending", nullptr), "p.dll");
    VornObject **tb = new_type_builder(mb, "Cell`1", vorn_defaults.object_class, 2);
    set_ref(tb, offsetof(VornReflectionTypeBuilder, generic_params),
            *object_array(emit_class("RuntimeGenericTypeParameterBuilder"), {*new_gparam_builder(tb, nullptr, "T", 0)}));
    VornClass *definition = vorn_class_from_vorn_type_internal(converted(tb));
    ASSERT_TRUE(vorn_class_is_gtd(definition));
    VornType *int32_type = m_class_get_byval_arg(vorn_defaults.int32_class);
    // The instance is bound while its definition is still under construction. Binding is allowed;
    // it is the managed type object that is refused until the definition is finished.
    VornClass *instance = vorn_class_bind_generic_parameters(definition, 1, &int32_type, true);
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_type_get_object_checked(m_class_get_byval_arg(instance), &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    char *name = vorn_type_get_full_name(instance);
    const std::string expected = std::string("TypeBuilder.CreateType() not called for generic class ") + name;
    // An rfind limited to position 0 is a test for a prefix, so the message has to start with this
    // text and may go on after the name.
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind(expected, 0), 0u) << vorn_error_get_message(&error);
    // The full name was allocated for the caller, and it is freed after the expected text was
    // built from it.
    vorneg_g_free(name);
    vorn_error_cleanup(&error);

    error_init(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    // The same instance class as before now has a type object, so the earlier failure did not mark
    // the instance as broken.
    VornObject *created = vorn_type_get_object_checked(m_class_get_byval_arg(instance), &error);
    ASSERT_NE(created, nullptr) << vorn_error_get_message(&error);
    EXPECT_EQ(created->vtable->klass, vorn_defaults.runtimetype_class);
}

TEST(GenericBuilders, MethodParametersShareAnAnonymousContainerUntilTheMethodHasItsOwn)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitGenericMethod", nullptr), "m.dll");
    VornObject **tb = new_type_builder(mb, "Util", vorn_defaults.object_class, 2);
    VornObject **method = new_object(emit_class("RuntimeMethodBuilder"));
    VornObject **u = new_gparam_builder(tb, method, "U", 0);
    VornObject **w = new_gparam_builder(tb, method, "W", 1);
    // The parameters are declared as U, W, while the signature below uses U as the return type and
    // W, U as its arguments. The different order makes a mistaken mapping visible.
    set_ref(method, offsetof(VornReflectionMethodBuilder, generic_params),
            *object_array(emit_class("RuntimeGenericTypeParameterBuilder"), {*u, *w}));
    set_ref(method, offsetof(VornReflectionMethodBuilder, name), new_string("Id"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, type), *tb);
    set_ref(method, offsetof(VornReflectionMethodBuilder, rtype), *u);
    set_ref(method, offsetof(VornReflectionMethodBuilder, parameters), *object_array(vorn_defaults.systemtype_class, {*w, *u}));
    auto *raw = reinterpret_cast<VornReflectionMethodBuilder *>(*method);
    raw->attrs = 0x16;
    raw->table_idx = 1;

    // These conversions happen before any runtime method exists, so there is nothing that could
    // own the parameters yet. A container marked as anonymous stands in for the method.
    VornType *u_type = converted(u);
    VornType *w_type = converted(w);
    EXPECT_EQ(u_type->type, VORN_TYPE_MVAR);
    VornGenericContainer *anonymous = u_type->data.generic_param->owner;
    EXPECT_TRUE(anonymous->is_method);
    EXPECT_TRUE(anonymous->is_anonymous);
    EXPECT_EQ(w_type->data.generic_param->owner, anonymous);
    // The method builder remembers the container, which is how W, converted after U, ends up in
    // the same one instead of getting a container of its own.
    EXPECT_EQ(reinterpret_cast<VornReflectionMethodBuilder *>(*method)->generic_container, anonymous);

    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods), *object_array(emit_class("RuntimeMethodBuilder"), {*method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 1;
    VornError error;
    error_init(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    // The creation stores the runtime method in its builder, and from here on the tests can
    // compare the two.
    VornMethod *created = reinterpret_cast<VornReflectionMethodBuilder *>(*method)->mhandle;
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->is_generic);
    VornGenericContainer *own = vorn_method_get_generic_container(created);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->owner.method, created);
    EXPECT_FALSE(own->is_anonymous);
    EXPECT_EQ(own->context.method_inst->type_argc, 2u);
    // The signature has to point into the method's own container and no longer into the anonymous
    // one. The return type is U, slot 0; the first argument is W, slot 1; the second is U again.
    EXPECT_EQ(created->signature->ret->data.generic_param, &own->type_params[0]);
    EXPECT_EQ(created->signature->params[0]->data.generic_param, &own->type_params[1]);
    EXPECT_EQ(created->signature->params[1]->data.generic_param, &own->type_params[0]);
    EXPECT_EQ(converted(u)->data.generic_param, &own->type_params[0]);
    EXPECT_TRUE(vorn_class_from_vorn_type_internal(converted(w))->wastypebuilder);
}

TEST(GenericBuilders, AMethodOnAnInstanceIsAMemberRefThatResolvesOnceItsDefinitionIsCreated)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitOnInstance", nullptr), "o.dll");
    VornObject **tb = new_type_builder(mb, "Cell`1", vorn_defaults.object_class, 2);
    set_ref(tb, offsetof(VornReflectionTypeBuilder, generic_params),
            *object_array(emit_class("RuntimeGenericTypeParameterBuilder"), {*new_gparam_builder(tb, nullptr, "T", 0)}));
    VornObject **method = new_object(emit_class("RuntimeMethodBuilder"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, name), new_string("Touch"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, type), *tb);
    // The static bit 0x10 is not set, so Touch is an instance method; it has no parameters and no
    // return type object.
    reinterpret_cast<VornReflectionMethodBuilder *>(*method)->attrs = 0x06;
    reinterpret_cast<VornReflectionMethodBuilder *>(*method)->table_idx = 1;
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods), *object_array(emit_class("RuntimeMethodBuilder"), {*method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 1;
    VornError error;
    error_init(&error);
    VornObject **inst = new_object(emit_class("TypeBuilderInstantiation"));
    set_ref(inst, offsetof(VornReflectionTypeBuilderInstantiation, generic_type), *tb);
    set_ref(inst, offsetof(VornReflectionTypeBuilderInstantiation, type_arguments),
            *object_array(vorn_defaults.systemtype_class,
                          {vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error)}));
    VornObject **on = new_object(emit_class("MethodOnTypeBuilderInstantiation"));
    set_ref(on, offsetof(VornReflectionMemberOnInstance, member), *method);
    set_ref(on, offsetof(VornReflectionMemberOnInstance, instantiation), *inst);
    // A token can be given out before the type is created, because a MemberRef names the method
    // and its parent without needing the finished class.
    uint32_t token = vorn_image_create_token(image_of(mb), on, false, true, &error);
    EXPECT_EQ(token >> 24, 0x0Au) << vorn_error_get_message(&error);

    VornClass *handle_class = nullptr;
    // Resolving needs the real method, so it fails with a type-load error while Cell`1 is
    // unfinished. The same call succeeds after the creation below, which shows that the failure
    // was not remembered.
    EXPECT_EQ(vorn_reflection_resolve_object(&image_of(mb)->image, *on, &handle_class, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    vorn_error_cleanup(&error);

    error_init(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    auto *resolved = static_cast<VornMethod *>(
        vorn_reflection_resolve_object(&image_of(mb)->image, *on, &handle_class, nullptr, &error));
    ASSERT_NE(resolved, nullptr) << vorn_error_get_message(&error);
    EXPECT_EQ(handle_class, vorn_defaults.methodhandle_class);
    EXPECT_STREQ(resolved->name, "Touch");
    // The resolved method belongs to the instance over int32 and not to the open definition: its
    // class is a generic instance whose container is Cell`1 and whose one argument is I4.
    VornGenericClass *gclass = vorn_class_try_get_generic_class(resolved->klass);
    ASSERT_NE(gclass, nullptr);
    EXPECT_EQ(gclass->container_class, vorn_class_from_vorn_type_internal(converted(tb)));
    EXPECT_EQ(gclass->context.class_inst->type_argv[0]->type, VORN_TYPE_I4);
}

// A parameter builder as DefineParameter leaves it.
VornObject **new_param_builder(VornObject **method, const char *name, uint32_t attrs, int32_t position)
{
    // Position 0 describes the return value, and the method's parameters count from 1. The
    // method's pinfo array, filled by the callers, uses the same numbering.
    VornObject **pb = new_object(emit_class("RuntimeParameterBuilder"));
    set_ref(pb, offsetof(VornReflectionParamBuilder, name), new_string(name));
    set_ref(pb, offsetof(VornReflectionParamBuilder, methodb), *method);
    reinterpret_cast<VornReflectionParamBuilder *>(*pb)->attrs = attrs;
    reinterpret_cast<VornReflectionParamBuilder *>(*pb)->position = position;
    return pb;
}

TEST(ParameterBuilders, NamesAttributesAndDefaultsGoToTheMethodsAuxiliaryRecord)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitParams", nullptr), "p.dll");
    VornObject **tb = new_type_builder(mb, "Calc", vorn_defaults.object_class, 2);
    VornError error;
    error_init(&error);
    VornObject *int_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error);
    VornObject **methods[2];
    const char *names[] = {"Add", "Bare"};
    // Both methods have the same types and attributes and differ in their parameter builders
    // alone, so each difference found later comes from those.
    for (int i = 0; i < 2; i++) {
        methods[i] = new_object(emit_class("RuntimeMethodBuilder"));
        set_ref(methods[i], offsetof(VornReflectionMethodBuilder, name), new_string(names[i]));
        set_ref(methods[i], offsetof(VornReflectionMethodBuilder, type), *tb);
        set_ref(methods[i], offsetof(VornReflectionMethodBuilder, rtype), int_type);
        set_ref(methods[i], offsetof(VornReflectionMethodBuilder, parameters),
                *object_array(vorn_defaults.systemtype_class, {int_type, int_type}));
        reinterpret_cast<VornReflectionMethodBuilder *>(*methods[i])->attrs = 0x16;
        reinterpret_cast<VornReflectionMethodBuilder *>(*methods[i])->table_idx = static_cast<uint32_t>(i + 1);
    }
    // The attributes 0x1010 combine the optional bit 0x10 with 0x1000, which says that there is a
    // default value; the value itself, a boxed 5, is stored two lines below.
    VornObject **b = new_param_builder(methods[0], "b", 0x1010, 2);
    int32_t five = 5;
    set_ref(b, offsetof(VornReflectionParamBuilder, def_value), vorn_value_box_checked(vorn_defaults.int32_class, &five, &error));
    // The array index equals the position: "sum" at 0 for the return value, then "a" and "b".
    // Parameter "a" has the default bit 0x1000 in 0x1001 but no value object, which is the case
    // checked as a null reference further down.
    set_ref(methods[0], offsetof(VornReflectionMethodBuilder, pinfo),
            *object_array(emit_class("RuntimeParameterBuilder"),
                          {*new_param_builder(methods[0], "sum", 0, 0), *new_param_builder(methods[0], "a", 0x1001, 1), *b}));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods),
            *object_array(emit_class("RuntimeMethodBuilder"), {*methods[0], *methods[1]}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 2;
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);

    VornMethod *add = reinterpret_cast<VornReflectionMethodBuilder *>(*methods[0])->mhandle;
    VornMethod *bare = reinterpret_cast<VornReflectionMethodBuilder *>(*methods[1])->mhandle;
    ASSERT_TRUE(add && bare);
    VornImage *image = &image_of(mb)->image;
    // A method without parameter builders, and without import data, gets no auxiliary record at
    // all, so readers have to expect null here.
    EXPECT_EQ(vorn_dynamic_image_method_aux(image, bare), nullptr);
    VornMethodAuxInfo *aux = vorn_dynamic_image_method_aux(image, add);
    ASSERT_NE(aux, nullptr);
    ASSERT_NE(aux->param_names, nullptr);
    EXPECT_STREQ(aux->param_names[0], "sum");
    EXPECT_STREQ(aux->param_names[1], "a");
    EXPECT_STREQ(aux->param_names[2], "b");
    // The signature's parameters count from 0 and leave out the return value, while the record's
    // arrays count from 1 for them. Thus params[0] holds the attributes of position 1, "a".
    EXPECT_EQ(add->signature->params[0]->attrs, 0x1001);
    EXPECT_EQ(add->signature->params[1]->attrs, 0x1010);
    EXPECT_EQ(bare->signature->params[1]->attrs, 0);
    ASSERT_NE(aux->param_defaults, nullptr);
    // The return value was given no default bit, so its entry stays null, unlike that of "a",
    // which has the bit and a blob.
    EXPECT_EQ(aux->param_defaults[0], nullptr);
    // Default values are kept as blobs: a length byte, 4, and then four data bytes. A default bit
    // without a value is written as four zero bytes of type CLASS, the form metadata uses for a
    // null reference.
    const uint8_t null_reference[] = {0x04, 0x00, 0x00, 0x00, 0x00};
    ASSERT_NE(aux->param_defaults[1], nullptr);
    EXPECT_EQ(memcmp(aux->param_defaults[1], null_reference, sizeof null_reference), 0);
    EXPECT_EQ(aux->param_default_types[1], static_cast<uint32_t>(VORN_TYPE_CLASS));
    // The boxed 5 as a blob: the length 4, then 05 00 00 00, the 32-bit number with its lowest
    // byte first. The type beside it is I4.
    const uint8_t expected[] = {0x04, 0x05, 0x00, 0x00, 0x00};
    ASSERT_NE(aux->param_defaults[2], nullptr);
    EXPECT_EQ(memcmp(aux->param_defaults[2], expected, sizeof expected), 0);
    EXPECT_EQ(aux->param_default_types[2], static_cast<uint32_t>(VORN_TYPE_I4));

    // This reader leaves out the return value, so two entries are enough and "a" lands at index 0.
    const char *read[2] = {nullptr, nullptr};
    vorn_method_get_param_names_internal(add, read);
    EXPECT_STREQ(read[0], "a");
    EXPECT_STREQ(read[1], "b");
    vorn_method_get_param_names_internal(bare, read);
    // A method without a record gives empty names and not null pointers, which also replaces the
    // names left in the array by the call before.
    EXPECT_STREQ(read[0], "");
    EXPECT_STREQ(read[1], "");
}

// Marshalling information as a parameter builder carries it.
struct MarshalInput {
    // The unmanaged type code. The tests use 0x17 for a fixed string, 0x2A for an array and 0x2C
    // for a custom marshaler; which of the fields below matter depends on it.
    int32_t native;
    int32_t element_type = 0;
    // The length of a fixed string, or the number of elements of an array. An array's count is
    // used when has_size is true, while a fixed string keeps its count without that flag.
    int32_t count = 0;
    // The parameter that holds an array's size at run time. With has_size set, -1 means that there
    // is no such parameter and the count stands alone.
    int32_t param_num = 0;
    // Tells a size that was given from the zeros of a fresh object. When it is false for an array,
    // the count and the parameter number are both dropped and read back as -1.
    bool has_size = false;
    bool marshaller = false; // the type Int32 as a custom marshaler
    const char *cookie = nullptr;
};

VornObject **new_marshal_info(const MarshalInput &in)
{
    // References go through set_ref and numbers are stored directly. Absent references stay null,
    // so a plain array description carries neither a marshaler type nor a cookie.
    VornObject **info = new_object(emit_class("MarshalInfo"));
    VornError error;
    if (in.marshaller)
        set_ref(info, offsetof(VornReflectionMarshalInfo, marshaller_type),
                vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error));
    if (in.cookie)
        set_ref(info, offsetof(VornReflectionMarshalInfo, cookie), new_string(in.cookie));
    auto *raw = reinterpret_cast<VornReflectionMarshalInfo *>(*info);
    raw->native_type = in.native;
    raw->element_type = in.element_type;
    raw->element_count = in.count;
    raw->param_num = in.param_num;
    raw->has_size = in.has_size;
    return info;
}

// A type "name" whose static method M(int, int, int, int) returns int and has one parameter
// builder per position 0 to 4 (builder 1 claiming position_of_1), builder i carrying marshal[i]
// (nothing for a null entry); true when the type was created, with the method in *out.
bool create_with_marshalling(const char *name, VornObject **const marshal[5], VornMethod **out, VornError *error,
                             int32_t position_of_1 = 1)
{
    // The name serves for the assembly and for the type. Each call makes its own module, so row 2
    // for the type and row 1 for the method can be reused every time.
    VornObject **mb = new_module_builder(new_assembly_builder(name, nullptr), "m.dll");
    VornObject **tb = new_type_builder(mb, name, vorn_defaults.object_class, 2);
    error_init(error);
    VornObject *int_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), error);
    VornObject **method = new_object(emit_class("RuntimeMethodBuilder"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, name), new_string("M"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, type), *tb);
    set_ref(method, offsetof(VornReflectionMethodBuilder, rtype), int_type);
    set_ref(method, offsetof(VornReflectionMethodBuilder, parameters),
            *object_array(vorn_defaults.systemtype_class, {int_type, int_type, int_type, int_type}));
    reinterpret_cast<VornReflectionMethodBuilder *>(*method)->attrs = 0x16;
    reinterpret_cast<VornReflectionMethodBuilder *>(*method)->table_idx = 1;
    VornObject **builders[5];
    for (int i = 0; i < 5; i++) {
        // Builder 1 can claim another position than its place in the array, which lets a test
        // describe a parameter that does not exist. The other builders claim their own index.
        builders[i] = new_param_builder(method, "p", 0, i == 1 ? position_of_1 : i);
        if (marshal[i])
            set_ref(builders[i], offsetof(VornReflectionParamBuilder, marshal_info), *marshal[i]);
    }
    set_ref(method, offsetof(VornReflectionMethodBuilder, pinfo),
            *object_array(emit_class("RuntimeParameterBuilder"),
                          {*builders[0], *builders[1], *builders[2], *builders[3], *builders[4]}));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods), *object_array(emit_class("RuntimeMethodBuilder"), {*method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 1;
    // On failure the error is left for the caller to examine, and *out is not written, so callers
    // set their method pointer to null beforehand.
    if (!ves_icall_TypeBuilder_create_runtime_class(tb, error))
        return false;
    *out = reinterpret_cast<VornReflectionMethodBuilder *>(*method)->mhandle;
    return *out != nullptr;
}

TEST(ParameterBuilders, MarshallingInformationBecomesDescriptorsThatTheMethodsMarshalInfoReturns)
{
    HandleFrame frame;
    // The index is the position, from the return value at 0 to the fourth parameter at 4. The
    // entries cover a fixed string, three ways of giving or leaving out an array's size, and a
    // custom marshaler.
    VornObject **marshal[5] = {
        new_marshal_info({0x17, 0, 64}),                                             // return: fixed string of 64
        new_marshal_info({0x2A, 0x08, 10, 2, true}),                                 // sized by parameter 2, times 1
        new_marshal_info({0x2A, 0x14, 7, 0, false}),                                 // no size given
        new_marshal_info({0x2A, 0x08, 12, -1, true}),                                // a fixed count only
        new_marshal_info({0x2C, 0, 0, 0, false, true, "mode=1"}),                   // custom marshaler
    };
    VornMethod *method = nullptr;
    VornError error;
    ASSERT_TRUE(create_with_marshalling("Marshalled", marshal, &method, &error)) << vorn_error_get_message(&error);
    EXPECT_TRUE(vorn_method_has_marshal_info(method));
    // The method has 4 parameters, so the call fills 5 entries, the return value's first.
    VornMarshalSpec *specs[5] = {};
    vorn_method_get_marshal_info(method, specs);
    for (VornMarshalSpec *spec : specs)
        ASSERT_NE(spec, nullptr);
    EXPECT_EQ(specs[0]->native, 0x17);
    EXPECT_EQ(specs[0]->data.array_data.num_elem, 64);
    struct ArrayCase {
        int position, elem_type, num_elem, param_num, elem_mult;
    };
    // Traced from the inputs: position 1 has count 10 and parameter 2, so its multiplier is 1.
    // Position 2 gave 7 without has_size, so the 7 is dropped and all three numbers read -1.
    // Position 3 gave 12 with parameter -1, so the multiplier is 0 and the count alone holds.
    const ArrayCase arrays[] = {{1, 0x08, 10, 2, 1}, {2, 0x14, -1, -1, -1}, {3, 0x08, 12, -1, 0}};
    for (const ArrayCase &c : arrays) {
        const auto &array = specs[c.position]->data.array_data;
        EXPECT_EQ(specs[c.position]->native, 0x2A) << c.position;
        EXPECT_EQ(array.elem_type, c.elem_type) << c.position;
        EXPECT_EQ(array.num_elem, c.num_elem) << c.position;
        EXPECT_EQ(array.param_num, c.param_num) << c.position;
        EXPECT_EQ(array.elem_mult, c.elem_mult) << c.position;
    }
    EXPECT_EQ(specs[4]->native, 0x2C);
    ASSERT_NE(specs[4]->data.custom_data.custom_type_name, nullptr);
    // The custom marshaler is kept as an assembly-qualified name and not as a type pointer. The
    // check covers the start of the text, since the rest holds the assembly's version details.
    EXPECT_EQ(std::string(specs[4]->data.custom_data.custom_type_name).rfind("System.Int32, System.Private.CoreLib", 0), 0u)
        << specs[4]->data.custom_data.custom_type_name;
    EXPECT_STREQ(specs[4]->data.custom_data.custom_cookie, "mode=1");
    // The caller owns copies: the record keeps its own.
    VornMethodAuxInfo *aux = vorn_dynamic_image_method_aux(method->klass->image, method);
    ASSERT_NE(aux, nullptr);
    EXPECT_NE(aux->param_marshall[4], specs[4]);
    EXPECT_NE(aux->param_marshall[4]->data.custom_data.custom_cookie, specs[4]->data.custom_data.custom_cookie);
    // The caller frees the copies it was given; the descriptors in the auxiliary record belong to
    // the method and must not be freed here.
    for (VornMarshalSpec *spec : specs)
        vorn_metadata_free_marshal_spec(spec);

    VornObject **none[5] = {};
    VornMethod *plain = nullptr;
    ASSERT_TRUE(create_with_marshalling("Unmarshalled", none, &plain, &error)) << vorn_error_get_message(&error);
    EXPECT_FALSE(vorn_method_has_marshal_info(plain));
    // Left uninitialized on purpose of the check below: the call has to write null into each of
    // the 5 entries even when the method has no marshalling at all.
    VornMarshalSpec *nothing[5];
    vorn_method_get_marshal_info(plain, nothing);
    for (VornMarshalSpec *spec : nothing)
        EXPECT_EQ(spec, nullptr);
}

// One refused description together with the position that builder 1 claims for it.
struct BadMarshalCase {
    const char *what;
    // A function and not a ready object, because the marshalling object needs a handle and each
    // case runs in its own frame. The captureless lambdas in the table convert to this pointer
    // type.
    VornObject **(*info)();
    int32_t position;
};

// Marshalling information from managed code is untrusted: an object of another class, a
// position outside the method and a size parameter no descriptor can hold are argument errors.
TEST(ParameterBuilders, MarshallingInformationThatDescribesNoParameterIsAnArgumentError)
{
    // Some cases spoil the object and others the position, with the rest valid, so each has a
    // single reason to fail. A size parameter of -2 is refused although -1 is accepted by the test
    // above, where it means that no parameter holds the size.
    const BadMarshalCase cases[] = {
        {"a string", [] { return vorn_handle_new(new_string("LPArray"), nullptr); }, 1},
        {"position 5 of 4 parameters", [] { return new_marshal_info({0x17, 0, 8}); }, 5},
        {"position -1", [] { return new_marshal_info({0x17, 0, 8}); }, -1},
        {"size parameter 40000", [] { return new_marshal_info({0x2A, 0x08, 1, 40000, true}); }, 1},
        {"size parameter -2", [] { return new_marshal_info({0x2A, 0x08, 1, -2, true}); }, 1},
    };
    int index = 0;
    for (const BadMarshalCase &c : cases) {
        // A frame for each case, so handles do not pile up over the loop and none is carried from
        // one case to the next.
        HandleFrame frame;
        std::string name = "BadMarshal" + std::to_string(index++);
        VornObject **marshal[5] = {};
        marshal[1] = c.info();
        VornMethod *method = nullptr;
        VornError error;
        bool created = create_with_marshalling(name.c_str(), marshal, &method, &error, c.position);
        EXPECT_FALSE(created) << c.what;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT) << c.what;
        vorn_error_cleanup(&error);
    }
}

// The input of one import and what should come out of it. Cases that expect a refusal leave the
// last two members empty, because no method exists to compare them with.
struct PInvokeCase {
    const char *what;
    const char *entry; // null: none given
    // 0 means that no character set was given and adds no flag; from 1 on, n adds (n - 1) x 2, so
    // 3 adds 4.
    int32_t charset;
    int32_t native_cc;
    // Joined unchanged to the flags computed from the character set and the calling convention.
    int32_t extra_flags;
    const char *expected_entry;
    uint32_t expected_flags;
};

// A type "name" whose static platform-invoke method Abs(int) imports from libc.so.6 as the case
// says, its parameter carrying a fixed-string marshalling; the method, or null with the error.
VornMethod *create_pinvoke(const std::string &name, const PInvokeCase &c, VornError *error)
{
    // Sets everything on the builders first and creates the type last, because the import data is
    // read from the method builder during creation.
    VornObject **mb = new_module_builder(new_assembly_builder(name.c_str(), nullptr), "pi.dll");
    VornObject **tb = new_type_builder(mb, name.c_str(), vorn_defaults.object_class, 2);
    error_init(error);
    VornObject *int_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), error);
    VornObject **method = new_object(emit_class("RuntimeMethodBuilder"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, name), new_string("Abs"));
    set_ref(method, offsetof(VornReflectionMethodBuilder, type), *tb);
    set_ref(method, offsetof(VornReflectionMethodBuilder, rtype), int_type);
    set_ref(method, offsetof(VornReflectionMethodBuilder, parameters), *object_array(vorn_defaults.systemtype_class, {int_type}));
    set_ref(method, offsetof(VornReflectionMethodBuilder, dll), new_string("libc.so.6"));
    if (c.entry)
        set_ref(method, offsetof(VornReflectionMethodBuilder, dllentry), new_string(c.entry));
    auto *raw = reinterpret_cast<VornReflectionMethodBuilder *>(*method);
    // The bit 0x2000 marks the method as a platform-invoke import; the rest, 0x16, is what the
    // ordinary static methods in this file use.
    raw->attrs = 0x2016;
    raw->table_idx = 1;
    raw->charset = c.charset;
    raw->native_cc = c.native_cc;
    raw->extra_flags = c.extra_flags;
    VornObject **param = new_param_builder(method, "x", 0, 1);
    set_ref(param, offsetof(VornReflectionParamBuilder, marshal_info), *new_marshal_info({0x17, 0, 16}));
    // Index 0 is null because the return value has no builder. The parameter's builder still has
    // to sit at index 1, to match the position it claims.
    set_ref(method, offsetof(VornReflectionMethodBuilder, pinfo),
            *object_array(emit_class("RuntimeParameterBuilder"), {nullptr, *param}));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods), *object_array(emit_class("RuntimeMethodBuilder"), {*method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 1;
    if (!ves_icall_TypeBuilder_create_runtime_class(tb, error))
        return nullptr;
    return reinterpret_cast<VornReflectionMethodBuilder *>(*method)->mhandle;
}

// A platform-invoke method builder keeps its entry point (its own name without one) and library
// in the method's auxiliary record, with its parameters' data beside them; its flags carry the
// native calling convention in bits 8-10 and character set n as (n - 1) x 2; the engine's
// native lookup resolves the import from that record.
TEST(PlatformInvokeBuilders, ImportDataGoesToTheAuxiliaryRecordAndFlagsToTheMethod)
{
    // The first case gives 2 x 0x100 = 0x200 and nothing for the character set. The second gives
    // 0x100 for the convention, 0x40 passed through and (3 - 1) x 2 = 4, together 0x144. The first
    // also shows the method's own name, Abs, taking the place of a missing entry point.
    const PInvokeCase cases[] = {
        {"no entry point, no character set", nullptr, 0, 2, 0, "Abs", 0x200},
        {"an entry point, character set 3", "abs", 3, 1, 0x40, "abs", 0x100 | 0x40 | 4},
    };
    int index = 0;
    for (const PInvokeCase &c : cases) {
        HandleFrame frame;
        VornError error;
        VornMethod *method = create_pinvoke("PInvoke" + std::to_string(index++), c, &error);
        ASSERT_NE(method, nullptr) << c.what << ": " << vorn_error_get_message(&error);
        EXPECT_TRUE(method->signature->pinvoke) << c.what;
        // An import's runtime method is the larger platform-invoke record, which is what makes
        // this cast and the reading of piflags valid.
        EXPECT_EQ(reinterpret_cast<VornMethodPInvoke *>(method)->piflags, c.expected_flags) << c.what;
        VornMethodAuxInfo *aux = vorn_dynamic_image_method_aux(method->klass->image, method);
        ASSERT_NE(aux, nullptr) << c.what;
        EXPECT_STREQ(aux->dllentry, c.expected_entry) << c.what;
        EXPECT_STREQ(aux->dll, "libc.so.6") << c.what;
        // Import data and parameter data share one auxiliary record, so writing the one must not
        // throw away the other.
        ASSERT_NE(aux->param_marshall, nullptr) << c.what << ": the parameter's data is kept";
        ASSERT_NE(aux->param_marshall[1], nullptr) << c.what;
        EXPECT_EQ(aux->param_marshall[1]->data.array_data.num_elem, 16) << c.what;
    }
    HandleFrame frame;
    VornError error;
    // Uses the second case because its entry point "abs" is a function that the C library exports;
    // the first case's "Abs" would not be found there.
    VornMethod *abs_import = create_pinvoke("PInvokeLookup", cases[1], &error);
    ASSERT_NE(abs_import, nullptr) << vorn_error_get_message(&error);
    error_init(&error);
    // Goes through the engine's own lookup, which loads the library and finds the symbol from the
    // names in the record, so the test covers reading the record as well as writing it.
    void *address = vorn_lookup_pinvoke_call_internal(abs_import, &error);
    EXPECT_NE(address, nullptr) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

TEST(PlatformInvokeBuilders, ACharacterSetOrCallingConventionOutOfRangeIsAnArgumentError)
{
    // In each case one value is out of range and the other is one that the engine accepts, so the
    // refusal has a single cause. A character set of -1 must be caught before the (n - 1) x 2
    // step, where it would turn into stray flag bits.
    const PInvokeCase cases[] = {
        {"character set 5", nullptr, 5, 1, 0, nullptr, 0},
        {"character set -1", nullptr, -1, 1, 0, nullptr, 0},
        {"calling convention 6", nullptr, 1, 6, 0, nullptr, 0},
    };
    int index = 0;
    for (const PInvokeCase &c : cases) {
        HandleFrame frame;
        VornError error;
        EXPECT_EQ(create_pinvoke("BadPInvoke" + std::to_string(index++), c, &error), nullptr) << c.what;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT) << c.what;
        vorn_error_cleanup(&error);
    }
}

// A method or constructor builder of a type, with the given attributes and no IL generator.
VornObject **new_method_builder(VornObject **tb, const char *klass, const char *name, uint32_t attrs, uint32_t iattrs,
                                uint32_t table_idx)
{
    // Serves both kinds of builder, since they share the native struct. For a constructor the name
    // is null, and the engine chooses it from the attributes at creation.
    VornObject **method = new_object(emit_class(klass));
    if (name)
        set_ref(method, offsetof(VornReflectionMethodBuilder, name), new_string(name));
    set_ref(method, offsetof(VornReflectionMethodBuilder, type), *tb);
    auto *raw = reinterpret_cast<VornReflectionMethodBuilder *>(*method);
    raw->attrs = attrs;
    raw->iattrs = iattrs;
    raw->table_idx = table_idx;
    return method;
}

struct BodyCase {
    const char *what;
    int builder;          // index into the builders below
    const char *name;     // the runtime method's name
    bool has_this;
    bool has_header;      // an empty body with maximum stack 8 when it has one
};

// What the builders of a type's methods give each method: a static constructor is ".cctor"
// without this, an instance one ".ctor"; an abstract method and a runtime-implemented one have
// no IL header; a method without IL generator and code has an empty body of maximum stack 8.
TEST(MethodBodies, ConstructorNamesThisAndHeadersFollowTheBuilders)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitBodies", nullptr), "b.dll");
    VornObject **tb = new_type_builder(mb, "Bodies", vorn_defaults.object_class, 2);
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->attrs = 0x81; // public abstract
    // The static bit 0x10 makes the difference between the two constructors: it is set in 0x1811,
    // which gives ".cctor" without this, and not in 0x1806, which gives ".ctor" with it. The last
    // argument is the method's row, counted through constructors and methods together.
    VornObject **cctor = new_method_builder(tb, "RuntimeConstructorBuilder", nullptr, 0x1811, 0, 1);
    VornObject **ctor = new_method_builder(tb, "RuntimeConstructorBuilder", nullptr, 0x1806, 0, 2);
    // The attributes include the abstract bit 0x400, so there is no body to describe.
    VornObject **abstract_method = new_method_builder(tb, "RuntimeMethodBuilder", "Abstract", 0x5C6, 0, 3);
    // Here the third-last meaning lies in iattrs: the value 3 says that the runtime supplies the
    // code, so the method gets no IL header although it is not abstract.
    VornObject **runtime_method = new_method_builder(tb, "RuntimeMethodBuilder", "Runtime", 0x86, 3, 4);
    // Has the static bit 0x10, is neither abstract nor supplied by the runtime, and has no IL
    // generator, so it receives the default empty body.
    VornObject **empty_method = new_method_builder(tb, "RuntimeMethodBuilder", "Empty", 0x96, 0, 5);
    set_ref(tb, offsetof(VornReflectionTypeBuilder, ctors),
            *object_array(emit_class("RuntimeConstructorBuilder"), {*cctor, *ctor}));
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods),
            *object_array(emit_class("RuntimeMethodBuilder"), {*abstract_method, *runtime_method, *empty_method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 3;
    VornError error;
    error_init(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    VornObject **builders[] = {cctor, ctor, abstract_method, runtime_method, empty_method};
    const BodyCase cases[] = {
        {"static constructor", 0, ".cctor", false, true},
        {"instance constructor", 1, ".ctor", true, true},
        {"abstract method", 2, "Abstract", true, false},
        {"runtime-implemented method", 3, "Runtime", true, false},
        {"method without IL", 4, "Empty", false, true},
    };
    for (const BodyCase &c : cases) {
        VornMethod *method = reinterpret_cast<VornReflectionMethodBuilder *>(*builders[c.builder])->mhandle;
        ASSERT_NE(method, nullptr) << c.what;
        EXPECT_STREQ(method->name, c.name) << c.what;
        EXPECT_EQ(static_cast<bool>(method->signature->hasthis), c.has_this) << c.what;
        VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(method)->header;
        EXPECT_EQ(header != nullptr, c.has_header) << c.what;
        // A missing header was already reported by the line above; the guard keeps such a failure
        // from turning into a null dereference.
        if (header && c.has_header) {
            EXPECT_EQ(header->code_size, 0u) << c.what;
            EXPECT_EQ(header->max_stack, 8u) << c.what;
            EXPECT_EQ(header->num_clauses, 0u) << c.what;
        }
    }
}

// One handler of an exception block. The kind values equal the clause flags that the engine
// stores, so the expected table in the test can be compared with them directly.
struct HandlerSpec {
    int32_t kind; // 0 catch (of Exception), 1 filter, 2 finally, 4 fault
    // Offsets into the IL code. filter_offset says where the filter's own code begins and matters
    // for kind 1 alone; the other kinds pass 0.
    int32_t start, len, filter_offset;
};

// One guarded region of IL, from start over len bytes, with its handlers in the order in which
// they were opened.
struct BlockSpec {
    int32_t start, len;
    std::vector<HandlerSpec> handlers; // none: a block without a handler array
};

// An IL generator with 16 bytes of code and the given exception blocks, as the managed
// generator records them.
VornObject **new_il_generator(const std::vector<BlockSpec> &blocks)
{
    VornError error;
    VornObject **ilgen = new_object(emit_class("ILGenerator"));
    // Sixteen zero bytes. The test examines the clauses made from the blocks and does not run the
    // method, so the code merely has to be long enough to hold the offsets used.
    VornArray *code = vorn_array_new_checked(vorn_defaults.byte_class, 16, &error);
    set_ref(ilgen, offsetof(VornReflectionILGen, code), &code->object);
    reinterpret_cast<VornReflectionILGen *>(*ilgen)->code_len = 16;
    reinterpret_cast<VornReflectionILGen *>(*ilgen)->max_stack = 8;
    // An array of structs held inline, not of references, so its zeroed elements can be filled in
    // place below without allocating an object for each block.
    VornObject **infos = vorn_handle_new(
        &vorn_array_new_checked(emit_class("ILExceptionInfo"), blocks.size(), &error)->object, nullptr);
    VornObject *exception_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.exception_class), &error);
    VornObject **catch_type = vorn_handle_new(exception_type, nullptr);
    for (size_t b = 0; b < blocks.size(); b++) {
        // Stays null for a block without handlers, so that the element's handlers field stays null
        // too, which is different from an array of length 0.
        VornObject **handlers = nullptr;
        if (!blocks[b].handlers.empty()) {
            handlers = vorn_handle_new(
                &vorn_array_new_checked(emit_class("ILExceptionBlock"), blocks[b].handlers.size(), &error)->object, nullptr);
            for (size_t h = 0; h < blocks[b].handlers.size(); h++) {
                const HandlerSpec &spec = blocks[b].handlers[h];
                auto *handler = vorn_array_elements<VornReflectionILExceptionBlock>(reinterpret_cast<VornArray *>(*handlers)) + h;
                // The handler lies inside the array, so the barrier is given the array as the
                // owning object and the address of the field within it. Handlers of the other
                // kinds keep a null exception type.
                if (spec.kind == 0)
                    vorn_gc_wbarrier_set_field_internal(*handlers, &handler->extype, *catch_type);
                handler->type = spec.kind;
                handler->start = spec.start;
                handler->len = spec.len;
                handler->filter_offset = spec.filter_offset;
            }
        }
        // The element's address is taken after the handler array was allocated. An address inside
        // the array kept from before that allocation could be out of date.
        auto *info = vorn_array_elements<VornReflectionILExceptionInfo>(reinterpret_cast<VornArray *>(*infos)) + b;
        if (handlers)
            vorn_gc_wbarrier_set_field_internal(*infos, &info->handlers, *handlers);
        info->start = blocks[b].start;
        info->len = blocks[b].len;
    }
    set_ref(ilgen, offsetof(VornReflectionILGen, ex_handlers), *infos);
    return ilgen;
}

// Exception blocks become clauses from the last block to the first, each block's handlers in
// order; a finally after a catch has a try region reaching the end of that catch; a block
// without handlers gives no clause.
TEST(MethodBodies, ExceptionBlocksBecomeClausesInReverseBlockOrder)
{
    HandleFrame frame;
    VornObject **mb = new_module_builder(new_assembly_builder("EmitClauses", nullptr), "e.dll");
    VornObject **tb = new_type_builder(mb, "Guarded", vorn_defaults.object_class, 2);
    VornObject **method = new_method_builder(tb, "RuntimeMethodBuilder", "Run", 0x96, 0, 1);
    // Block 0 guards offsets 0 to 4, with a catch at 4 to 6 and a finally at 6 to 8. Block 2
    // guards 10 to 12, with a fault at 12 to 14 and a filter handler at 14 to 15, whose filter
    // code starts at 9.
    VornObject **ilgen = new_il_generator({
        {0, 4, {{0, 4, 2, 0}, {2, 6, 2, 0}}}, // try, catch, then finally
        {8, 1, {}},                          // no handlers
        {10, 2, {{4, 12, 2, 0}, {1, 14, 1, 9}}}, // fault, then filter
    });
    set_ref(method, offsetof(VornReflectionMethodBuilder, ilgen), *ilgen);
    set_ref(tb, offsetof(VornReflectionTypeBuilder, methods), *object_array(emit_class("RuntimeMethodBuilder"), {*method}));
    reinterpret_cast<VornReflectionTypeBuilder *>(*tb)->num_methods = 1;
    VornError error;
    error_init(&error);
    ASSERT_TRUE(ves_icall_TypeBuilder_create_runtime_class(tb, &error)) << vorn_error_get_message(&error);
    VornMethod *run = reinterpret_cast<VornReflectionMethodBuilder *>(*method)->mhandle;
    ASSERT_NE(run, nullptr);
    VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(run)->header;
    ASSERT_NE(header, nullptr);
    struct Expected {
        uint32_t flags, try_offset, try_len, handler_offset, handler_len;
    };
    // Block 2 comes first, its fault before its filter, both with the try region 10 to 12. Then
    // come block 0's catch over 0 to 4 and its finally, whose try length grows from 4 to 6 because
    // it must also cover the catch that ends at 6. Block 1 adds nothing.
    const Expected expected[] = {
        {4, 10, 2, 12, 2}, {1, 10, 2, 14, 1}, {0, 0, 4, 4, 2}, {2, 0, 6, 6, 2},
    };
    // Has to hold before the loop, which reads four clauses without looking at the count again.
    ASSERT_EQ(header->num_clauses, 4u);
    for (uint32_t i = 0; i < 4; i++) {
        const VornExceptionClause &c = header->clauses[i];
        EXPECT_EQ(c.flags, expected[i].flags) << i;
        EXPECT_EQ(c.try_offset, expected[i].try_offset) << i;
        EXPECT_EQ(c.try_len, expected[i].try_len) << i;
        EXPECT_EQ(c.handler_offset, expected[i].handler_offset) << i;
        EXPECT_EQ(c.handler_len, expected[i].handler_len) << i;
    }
    // The filter offset and the catch class are read from the clause's data according to its
    // flags: clause 1 is the filter, and clause 2 is the catch with its Exception class resolved
    // from the type object.
    EXPECT_EQ(header->clauses[1].data.filter_offset, 9u);
    EXPECT_EQ(header->clauses[2].data.catch_class, vorn_defaults.exception_class);
}

} // namespace emit_type_builder_test
