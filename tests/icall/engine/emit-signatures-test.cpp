// Signature and blob encoding of emitted modules on the whole engine: Constant blobs (and the
// values no blob can hold), TypeDefOrRef numbering, types in signature form, the local and field
// signatures of SignatureHelper, signature-buffer growth, parameter signatures and custom
// modifiers, each checked byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine-test.h"
#include "icall-test-support.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/emit/emit-signatures.h"
#include "icall/emit/emit-tokens.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "reflection/reflection-objects.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace emit_signatures_test {

using namespace icall_test;
using Bytes = std::vector<uint8_t>;

// Row 1 of this table is the first class that the image numbers as a TypeRef. Both constants index
// the image's tables array, and are the standard metadata numbers of the TypeRef and TypeSpec
// tables.
constexpr uint32_t TYPEREF_TABLE = 0x01;
constexpr uint32_t TYPESPEC_TABLE = 0x1B;

// Owns a dynamic image for the length of one test. No assembly is passed, and both name strings
// are heap copies made for this image. Tests declare the guard before their VornHandleFrame, so
// the frame is unwound first and the image closes last.
struct ImageGuard {
    VornDynamicImage *image;
    ImageGuard() : image(vorn_dynamic_image_create(nullptr, vorneg_strdup("sigs"), vorneg_strdup("sigs.dll"))) {}
    ~ImageGuard()
    {
        // The name pointer is read out before the close, because the image must not be touched
        // afterwards. The string is then freed here as a separate step.
        char *module = const_cast<char *>(image->image.module_name);
        vorn_image_close(&image->image);
        vorneg_g_free(module);
    }
};

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
}

// Looks in the Tests namespace of the fixture image. A class found here belongs to another image
// than the dynamic one under test, so a reference to it has to be numbered.
VornClass *fixture_class(const char *name) { return find_class(load_fixture(), "Tests", name); }

// Copies a blob together with its length prefix, so expected values start with the length: the
// string "ab" is {4, 0x61, 0, 0x62, 0}. The prefix is read as a single byte, which holds only for
// blobs shorter than 128 bytes, since longer ones use a wider compressed length.
Bytes blob_at(VornDynamicImage *image, uint32_t offset)
{
    const uint8_t *p = image->streams[VORN_DYN_STREAM_BLOB].data + offset;
    return Bytes(p, p + 1 + p[0]);
}

// Takes only the bytes written so far, from start up to p. The space between p and end is spare
// capacity and must not be compared.
Bytes buffer_bytes(const VornSigBuffer &buf) { return Bytes(buf.start, buf.p); }

// Treats max_length as a byte count, so the handle must refer to an array with one-byte elements.
Bytes array_bytes(VornObject **array)
{
    auto *a = reinterpret_cast<VornArray *>(*array);
    return Bytes(a->vector, a->vector + a->max_length);
}

// The value pointer must lead to raw data laid out as an instance of klass, such as an int16_t for
// an enum based on Int16. The result is a bare object pointer, so callers put it into a handle at
// once or use it before anything else allocates.
VornObject *boxed(VornClass *klass, const void *value)
{
    VornError error;
    VornObject *obj = vorn_value_box_checked(klass, const_cast<void *>(value), &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

VornObject *type_object(VornClass *klass)
{
    VornError error;
    VornObject *obj = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

// Builds a System.Type array and returns it as a handle, so the caller needs an open
// VornHandleFrame. A null class leaves a null element, which some tests use as bad or special
// input.
VornObject **type_array(const std::vector<VornClass *> &classes)
{
    VornError error;
    VornObject **array = vorn_array_new_handle(vorn_defaults.systemtype_class, classes.size(), &error);
    EXPECT_TRUE(is_ok(&error));
    for (size_t i = 0; i < classes.size(); i++) {
        // The type object is fetched before the array address is read from the handle. Fetching
        // can allocate and so start a collection, after which an address read earlier might no
        // longer be right.
        VornObject *t = classes[i] ? type_object(classes[i]) : nullptr;
        auto *a = reinterpret_cast<VornArray *>(*array);
        // A reference stored into a heap object goes through the write barrier, so that the
        // generational collector learns of it.
        vorn_gc_wbarrier_set_field_internal(*array, &vorn_array_elements<VornObject *>(a)[i], t);
    }
    return array;
}

// Native code overlays these structs on managed objects, so each listed field must sit at the same
// offset on both sides. If a field moved on one side only, new_helper below and the signature code
// would read or write a different field without any failure at compile time.
TEST(EmitLayouts, SignatureHelperAndModuleBuilderMatchTheCoreLibrary)
{
    const struct {
        const char *klass, *field;
        size_t offset;
    } cases[] = {
        {"SignatureHelper", "module", offsetof(VornReflectionSigHelper, module)},
        {"SignatureHelper", "arguments", offsetof(VornReflectionSigHelper, arguments)},
        {"SignatureHelper", "returnType", offsetof(VornReflectionSigHelper, return_type)},
        {"SignatureHelper", "callConv", offsetof(VornReflectionSigHelper, call_conv)},
        {"SignatureHelper", "unmanagedCallConv", offsetof(VornReflectionSigHelper, unmanaged_call_conv)},
        {"SignatureHelper", "modreqs", offsetof(VornReflectionSigHelper, modreqs)},
        {"SignatureHelper", "modopts", offsetof(VornReflectionSigHelper, modopts)},
        {"RuntimeModuleBuilder", "dynamic_image", offsetof(VornReflectionModuleBuilder, dynamic_image)},
        {"RuntimeModuleBuilder", "unparented_classes", offsetof(VornReflectionModuleBuilder, unparented_classes)},
        {"RuntimeModuleBuilder", "table_indexes", offsetof(VornReflectionModuleBuilder, table_indexes)},
        {"RuntimeModuleBuilder", "assemblyb", offsetof(VornReflectionModuleBuilder, assemblyb)},
        {"RuntimeModuleBuilder", "types", offsetof(VornReflectionModuleBuilder, types)},
        {"RuntimeModuleBuilder", "num_types", offsetof(VornReflectionModuleBuilder, num_types)},
        {"RuntimeModuleBuilder", "cattrs", offsetof(VornReflectionModuleBuilder, cattrs)},
    };
    for (const auto &c : cases) {
        VornClass *klass = corlib_class("System.Reflection.Emit", c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornClassField *field = vorn_class_get_field_from_name_full(klass, c.field, nullptr);
        // Stops the test before the offset is read through a null pointer, and names the field
        // that was not found.
        ASSERT_NE(field, nullptr) << c.klass << "." << c.field;
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.klass << "." << c.field;
    }
}

// Encodes each value twice. The first call is checked for element type and bytes, and the second
// must return the same offset, which shows that equal content is stored once in the blob stream.
TEST(ConstantBlob, EncodesEachKindOfValue)
{
    ImageGuard g;
    VornHandleFrame frame;
    const int16_t two = 2;
    const int32_t five = 5;
    const uint8_t yes = 1;
    // As a double, 0.5 is 0x3FE0000000000000. Written low byte first it becomes six zeros, then
    // 0xE0 and 0x3F.
    const double half = 0.5;
    // All eight bytes differ, so a wrong byte order would show: the blob must hold 8, 7, 6 down to
    // 1 after its length byte.
    const int64_t ticks = 0x0102030405060708;
    // Points to note: null becomes class type with four zero bytes, while an empty string is a
    // zero-length blob. An enum reports its underlying type, here I2. DateTime is written as its
    // eight raw bytes under the value type code. An object that is no constant at all, here a type
    // object, yields class type and an empty blob instead of an error.
    const struct {
        const char *what;
        VornObject **value;
        uint8_t elem_type;
        Bytes blob;
    } cases[] = {
        {"null", vorn_handle_new(nullptr, nullptr), VORN_TYPE_CLASS, {4, 0, 0, 0, 0}},
        {"string ab", vorn_handle_new(new_string("ab"), nullptr), VORN_TYPE_STRING, {4, 0x61, 0, 0x62, 0}},
        {"empty string", vorn_handle_new(new_string(""), nullptr), VORN_TYPE_STRING, {0}},
        {"Int16 enum", vorn_handle_new(boxed(fixture_class("ShortEnum"), &two), nullptr), VORN_TYPE_I2, {2, 2, 0}},
        {"int", vorn_handle_new(boxed(vorn_defaults.int32_class, &five), nullptr), VORN_TYPE_I4, {4, 5, 0, 0, 0}},
        {"bool", vorn_handle_new(boxed(vorn_defaults.boolean_class, &yes), nullptr), VORN_TYPE_BOOLEAN, {1, 1}},
        {"double", vorn_handle_new(boxed(vorn_defaults.double_class, &half), nullptr), VORN_TYPE_R8,
         {8, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {"DateTime", vorn_handle_new(boxed(corlib_class("System", "DateTime"), &ticks), nullptr), VORN_TYPE_VALUETYPE,
         {8, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"object", vorn_handle_new(type_object(vorn_defaults.int32_class), nullptr), VORN_TYPE_CLASS, {0}},
    };
    for (const auto &c : cases) {
        VornError error;
        // Starts at a value that no case expects, so a call that leaves the element type unset
        // fails the comparison.
        uint8_t elem_type = 0xFF;
        uint32_t offset = vorn_dynimage_encode_constant(g.image, *c.value, &elem_type, &error);
        ASSERT_TRUE(is_ok(&error)) << c.what;
        EXPECT_EQ(elem_type, c.elem_type) << c.what;
        EXPECT_EQ(blob_at(g.image, offset), c.blob) << c.what;
        EXPECT_EQ(vorn_dynimage_encode_constant(g.image, *c.value, &elem_type, &error), offset) << c.what;
    }
}

// A struct such as Point is refused with an argument error and offset 0. The refusal must also
// leave the blob stream at its old length, so no half-written blob stays behind.
TEST(ConstantBlob, RefusesValuesNoBlobHolds)
{
    ImageGuard g;
    VornHandleFrame frame;
    // Raw contents for the boxed struct, two 32-bit integers side by side.
    const int32_t point[2] = {1, 2};
    VornObject **value = vorn_handle_new(boxed(fixture_class("Point"), point), nullptr);
    uint32_t blob_length = g.image->streams[VORN_DYN_STREAM_BLOB].length;
    VornError error;
    error_init(&error);
    uint8_t elem_type = 0;
    EXPECT_EQ(vorn_dynimage_encode_constant(g.image, *value, &elem_type, &error), 0u);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    vorn_error_cleanup(&error);
    EXPECT_EQ(g.image->streams[VORN_DYN_STREAM_BLOB].length, blob_length);
}

// A TypeDefOrRef value keeps the table in its low two bits (1 for TypeRef, 2 for TypeSpec) and the
// row above them. Row 1 of TypeSpec is therefore (1 << 2) | 2 = 6. Asking again for the same type
// must return the same number and add no row.
TEST(TypeDefOrRef, NumbersTypeSpecsOnceAndTypeRefsEnclosingFirst)
{
    ImageGuard g;
    VornType *object = m_class_get_byval_arg(vorn_defaults.object_class);
    VornType *string = m_class_get_byval_arg(vorn_defaults.string_class);
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, object, true), (1u << 2) | 2);
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, object, true), (1u << 2) | 2);
    // Rows count from 1, so after a single TypeSpec the next free index is 2, although the type
    // was requested twice.
    EXPECT_EQ(g.image->tables[TYPESPEC_TABLE].next_index, 2u);
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, string, true), (2u << 2) | 2);

    // A nested class of another image: its enclosing class is numbered first.
    VornType *mid = m_class_get_byval_arg(find_class(load_fixture(), "Tests", "Outer/Mid"));
    VornType *outer = m_class_get_byval_arg(fixture_class("Outer"));
    // Mid is requested first yet gets row 2, value 9, because Outer has already taken row 1, value
    // 5. The next two calls confirm that both rows are reused, which leaves the next free index at
    // 3.
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, mid, false), (2u << 2) | 1);
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, outer, false), (1u << 2) | 1);
    EXPECT_EQ(vorn_dynimage_encode_typedef_or_ref_full(g.image, mid, false), (2u << 2) | 1);
    EXPECT_EQ(g.image->tables[TYPEREF_TABLE].next_index, 3u);
}

// All cases share one image, so their order matters. Plain expects TypeSpec row 1 and Box<int>
// expects TypeRef row 1. A new case that numbers a class ahead of them would shift those bytes.
TEST(SignatureType, WritesEachElementKind)
{
    ImageGuard g;
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    // Works on a copy, since int32 points to the type embedded in the class, and setting byref
    // there would change it for everyone.
    VornType byref_int = *int32;
    byref_int.byref = 1;
    VornClass *int_vector = vorn_class_create_array(vorn_defaults.int32_class, 1);
    // Rank 2 gives the general array form: 0x14, the element type 0x08, the rank 2, then zero
    // sizes and zero lower bounds. The one-dimensional array above has the short form 0x1D
    // followed by its element.
    VornClass *int_matrix = vorn_class_create_array(vorn_defaults.int32_class, 2);
    VornClass *box = fixture_class("Box`1");
    VornType *args[] = {int32};
    VornGenericClass *box_of_int = vorn_metadata_lookup_generic_class(box, vorn_metadata_get_generic_inst(1, args), false);
    // The instance type is put together by hand. Its expected bytes are 0x15 for a generic
    // instance, 0x12 for a class, the number of the definition (1 << 2) | 1 = 5, the argument
    // count 1 and 0x08 for int.
    VornType box_type{};
    box_type.type = VORN_TYPE_GENERICINST;
    box_type.data.generic_class = box_of_int;
    const struct {
        const char *what;
        VornType *type;
        Bytes bytes;
    } cases[] = {
        {"int", int32, {0x08}},
        {"string", m_class_get_byval_arg(vorn_defaults.string_class), {0x0E}},
        {"object", m_class_get_byval_arg(vorn_defaults.object_class), {0x1C}},
        {"ref int", &byref_int, {0x10, 0x08}},
        {"int[]", m_class_get_byval_arg(int_vector), {0x1D, 0x08}},
        {"int[,]", m_class_get_byval_arg(int_matrix), {0x14, 0x08, 0x02, 0x00, 0x00}},
        // A class: its TypeSpec number; the first one of this image.
        {"Plain", m_class_get_byval_arg(fixture_class("Plain")), {0x12, (1 << 2) | 2}},
        // A generic instance: its definition as a TypeRef, then the argument.
        {"Box<int>", &box_type, {0x15, 0x12, (1 << 2) | 1, 0x01, 0x08}},
    };
    for (const auto &c : cases) {
        // A fresh buffer for each case keeps the bytes of earlier types out of the comparison,
        // while the numbering in the image carries on.
        VornSigBuffer buf;
        vorn_sigbuffer_init(&buf);
        VornError error;
        error_init(&error);
        EXPECT_TRUE(encode_type(g.image, c.type, &buf, &error)) << c.what;
        EXPECT_EQ(buffer_bytes(buf), c.bytes) << c.what;
        vorn_sigbuffer_free(&buf);
    }
}

// Mixes one-byte and two-byte values so that the buffer runs short at varying fill levels. Each
// step checks the growth rule, and the end checks that no byte was lost when the storage was
// enlarged.
TEST(SignatureBuffer, GrowsInStepsAndKeepsItsBytes)
{
    VornSigBuffer buf;
    vorn_sigbuffer_init(&buf);
    Bytes expected;
    for (uint32_t i = 0; i < 80; i++) {
        uint32_t value = i % 3 == 0 ? 0x1234 : i; // two-byte and one-byte compressed values
        // Sizes are taken as differences before the call, since growing may move the storage and
        // make saved pointers useless.
        size_t size_before = static_cast<size_t>(buf.end - buf.start);
        size_t free_before = static_cast<size_t>(buf.end - buf.p);
        vorn_sigbuffer_add_value(&buf, value);
        size_t size_after = static_cast<size_t>(buf.end - buf.start);
        // The buffer grows by 38 bytes, and only when the free space before the call is below the
        // room reserved for one value. Otherwise its size must stay the same.
        EXPECT_EQ(size_after, free_before < VORN_SIGBUFFER_VALUE_ROOM ? size_before + 38 : size_before) << i;
        // Values below 0x80 take one byte. Larger ones here take two, high part first with the top
        // bit set: 0x1234 becomes 0x92, 0x34.
        if (value < 0x80)
            expected.push_back(static_cast<uint8_t>(value));
        else
            expected.insert(expected.end(), {static_cast<uint8_t>(0x80 | (value >> 8)), static_cast<uint8_t>(value)});
    }
    // Of the 80 values, 27 take two bytes and 53 take one, 107 bytes in all, so a capacity of 70
    // cannot be enough.
    EXPECT_GT(buf.end - buf.start, 32 + 38);
    EXPECT_EQ(buffer_bytes(buf), expected);
    vorn_sigbuffer_free(&buf);
}

// A SignatureHelper object over the argument classes, in a module builder of the image or in none.
VornObject **new_helper(VornDynamicImage *image, const std::vector<VornClass *> &arguments)
{
    VornError error;
    // The helper is kept in a handle because the module builder, the argument array and its type
    // objects are allocated after it. The handle belongs to the caller's frame, so that frame must
    // be open.
    VornObject **helper = vorn_handle_new(
        vorn_object_new_checked(corlib_class("System.Reflection.Emit", "SignatureHelper"), &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    if (image) {
        // The module is held only as a bare pointer, so it is stored into the helper before
        // type_array allocates again.
        VornObject *module = vorn_object_new_checked(corlib_class("System.Reflection.Emit", "RuntimeModuleBuilder"), &error);
        EXPECT_TRUE(is_ok(&error));
        // The image is native memory and not a managed object, so a plain store without a write
        // barrier is enough.
        reinterpret_cast<VornReflectionModuleBuilder *>(module)->dynamic_image = image;
        vorn_gc_wbarrier_set_field_internal(*helper, &reinterpret_cast<VornReflectionSigHelper *>(*helper)->module, module);
    }
    VornObject **args = type_array(arguments);
    vorn_gc_wbarrier_set_field_internal(*helper, &reinterpret_cast<VornReflectionSigHelper *>(*helper)->arguments, *args);
    return helper;
}

// A local signature is 0x07, the count and then the types; a field signature is 0x06 and one type.
// Without a module the local form stops after the count, so {int, string} gives just {0x07, 0x02},
// whereas the field form still writes its type. A null local is written as 0x01, the void code.
TEST(SignatureHelperIcalls, LocalAndFieldSignatures)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornClass *i4 = vorn_defaults.int32_class;
    VornClass *str = vorn_defaults.string_class;
    std::vector<VornClass *> forty(40, i4);
    // The count 40 is below 0x80 and so fits in one compressed byte; forty int codes follow, 42
    // bytes in all.
    Bytes forty_locals = {0x07, 40};
    forty_locals.insert(forty_locals.end(), 40, 0x08);
    const struct {
        const char *what;
        bool local, with_module;
        std::vector<VornClass *> args;
        Bytes bytes;
    } cases[] = {
        {"locals int, string", true, true, {i4, str}, {0x07, 0x02, 0x08, 0x0E}},
        {"locals without module", true, false, {i4, str}, {0x07, 0x02}},
        {"local null element", true, true, {nullptr}, {0x07, 0x01, 0x01}},
        {"forty locals", true, true, forty, forty_locals},
        {"field int", false, true, {i4}, {0x06, 0x08}},
        {"field without module", false, false, {str}, {0x06, 0x0E}},
    };
    for (const auto &c : cases) {
        VornObject **helper = new_helper(c.with_module ? g.image : nullptr, c.args);
        VornError error;
        error_init(&error);
        VornObject **sig = c.local ? ves_icall_SignatureHelper_get_signature_local(helper, &error)
                                   : ves_icall_SignatureHelper_get_signature_field(helper, &error);
        ASSERT_TRUE(is_ok(&error)) << c.what;
        ASSERT_NE(sig, nullptr) << c.what;
        // The result must be a managed byte array, which array_bytes relies on when it reads the
        // elements.
        EXPECT_EQ(vorn_object_get_class(*sig), vorn_class_create_array(vorn_defaults.byte_class, 1)) << c.what;
        EXPECT_EQ(array_bytes(sig), c.bytes) << c.what;
    }
}

// Without a module there is no image in which a class could be numbered. Object passes because its
// single element code is enough, while Plain fails with a null result and an argument error.
TEST(SignatureHelperIcalls, ClassWithoutModuleIsAnArgumentError)
{
    VornHandleFrame frame;
    VornObject **helper = new_helper(nullptr, {vorn_defaults.object_class});
    // Object has its own element code; a plain class needs a number.
    VornObject **plain = new_helper(nullptr, {fixture_class("Plain")});
    VornError error;
    error_init(&error);
    // The succeeding call comes first and leaves the error clear, so the same variable can serve
    // the failing call.
    EXPECT_NE(ves_icall_SignatureHelper_get_signature_field(helper, &error), nullptr);
    EXPECT_EQ(ves_icall_SignatureHelper_get_signature_field(plain, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    vorn_error_cleanup(&error);
}

// A SignatureHelper resolves to the call-site signature it describes: the managed convention's
// this, explicit-this and vararg bits, or with an unmanaged convention u (1 to 5) a platform-invoke
// signature of convention u - 1; its return type (void when none) and arguments.
TEST(SignatureHelperResolution, CallSiteSignatureOfTheConventions)
{
    VornHandleFrame frame;
    VornClass *i4 = vorn_defaults.int32_class;
    VornClass *i8 = vorn_defaults.int64_class;
    // The value 0x20 sets this and 0x60 adds the explicit bit 0x40. Unmanaged 2 gives VORN_CALL_C
    // and 5 gives VORN_CALL_FASTCALL. When both fields are set, the unmanaged one decides: 0x02
    // with 2 is a cdecl platform-invoke signature and not a vararg one.
    const struct {
        const char *what;
        int32_t call_conv, unmanaged;
        VornClass *ret;
        int call_convention;
        bool hasthis, explicit_this, pinvoke;
    } cases[] = {
        {"default", 0, 0, i4, VORN_CALL_DEFAULT, false, false, false},
        {"this", 0x20, 0, nullptr, VORN_CALL_DEFAULT, true, false, false},
        {"explicit this", 0x60, 0, i4, VORN_CALL_DEFAULT, true, true, false},
        {"vararg", 0x02, 0, i8, VORN_CALL_VARARG, false, false, false},
        {"winapi", 0, 1, i4, VORN_CALL_DEFAULT, false, false, true},
        {"cdecl", 0, 2, i8, VORN_CALL_C, false, false, true},
        {"cdecl over the vararg bit", 0x02, 2, i4, VORN_CALL_C, false, false, true},
        {"fastcall", 0, 5, nullptr, VORN_CALL_FASTCALL, false, false, true},
    };
    for (const auto &c : cases) {
        VornObject **helper = new_helper(nullptr, {i4, i8});
        auto *sh = reinterpret_cast<VornReflectionSigHelper *>(*helper);
        sh->call_conv = c.call_conv;
        sh->unmanaged_call_conv = c.unmanaged;
        // When the case has no return class, the field stays null, and the resolved signature must
        // then return void.
        if (c.ret)
            vorn_gc_wbarrier_set_field_internal(*helper, &sh->return_type, type_object(c.ret));
        // Starts as a real class, so the later check for null shows that the resolver itself
        // cleared it.
        VornClass *handle_class = vorn_defaults.object_class;
        VornError error;
        auto *sig = static_cast<VornMethodSignature *>(
            vorn_reflection_resolve_object(nullptr, *helper, &handle_class, nullptr, &error));
        ASSERT_TRUE(is_ok(&error)) << c.what;
        ASSERT_NE(sig, nullptr) << c.what;
        EXPECT_EQ(handle_class, nullptr) << c.what;
        EXPECT_EQ(sig->call_convention, c.call_convention) << c.what;
        EXPECT_EQ(sig->hasthis, c.hasthis) << c.what;
        EXPECT_EQ(sig->explicit_this, c.explicit_this) << c.what;
        EXPECT_EQ(sig->pinvoke, c.pinvoke) << c.what;
        EXPECT_EQ(sig->ret, m_class_get_byval_arg(c.ret ? c.ret : vorn_defaults.void_class)) << c.what;
        // The count is asserted before the two parameters are indexed.
        ASSERT_EQ(sig->param_count, 2) << c.what;
        EXPECT_EQ(sig->params[0], m_class_get_byval_arg(i4)) << c.what;
        EXPECT_EQ(sig->params[1], m_class_get_byval_arg(i8)) << c.what;
        // The resolved signature belongs to the caller, so each round frees it.
        vorneg_g_free(sig);
    }
}

TEST(SignatureHelperResolution, UnknownUnmanagedConventionIsRefused)
{
    VornHandleFrame frame;
    // The values just outside both ends of the range, plus the largest int. Zero is left out
    // because it is valid and selects the managed convention.
    for (int32_t unmanaged : {-1, 6, 0x7fffffff}) {
        VornObject **helper = new_helper(nullptr, {vorn_defaults.int32_class});
        reinterpret_cast<VornReflectionSigHelper *>(*helper)->unmanaged_call_conv = unmanaged;
        VornClass *handle_class = nullptr;
        VornError error;
        EXPECT_EQ(vorn_reflection_resolve_object(nullptr, *helper, &handle_class, nullptr, &error), nullptr) << unmanaged;
        EXPECT_FALSE(is_ok(&error)) << unmanaged;
        // Looks for the sentence anywhere in the message, so text around it does not matter.
        EXPECT_NE(strstr(vorn_error_get_message(&error), "The unmanaged calling convention is not one of 1 to 5"), nullptr)
            << unmanaged;
        vorn_error_cleanup(&error);
    }
}

// Covers three inputs of parameters_to_signature: a normal array, an array with a null element,
// which must give null and an error, and no array at all, which is a valid signature with no
// parameters.
TEST(ParameterSignature, CountsTypesAndModifiers)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornObject **params = type_array({vorn_defaults.int32_class, vorn_defaults.string_class});
    VornError error;
    error_init(&error);
    VornMethodSignature *sig =
        parameters_to_signature(nullptr, reinterpret_cast<VornArray *>(*params), nullptr, nullptr, &error);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->param_count, 2);
    // A position of -1 means that the signature has no vararg sentinel.
    EXPECT_EQ(sig->sentinelpos, -1);
    EXPECT_EQ(sig->params[0], m_class_get_byval_arg(vorn_defaults.int32_class));
    EXPECT_EQ(sig->params[1], m_class_get_byval_arg(vorn_defaults.string_class));
    // This signature was created without an image, so the test frees it itself.
    vorneg_g_free(sig);

    VornObject **with_null = type_array({vorn_defaults.int32_class, nullptr});
    EXPECT_EQ(parameters_to_signature(nullptr, reinterpret_cast<VornArray *>(*with_null), nullptr, nullptr, &error),
              nullptr);
    EXPECT_FALSE(is_ok(&error));
    // The error is cleaned up before it is passed to the next call.
    vorn_error_cleanup(&error);

    sig = parameters_to_signature(&g.image->image, nullptr, nullptr, nullptr, &error);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->param_count, 0);
}

// Without modifiers the same type pointer comes back. With them a new type is returned that is
// still an int but carries a modifier list.
TEST(CustomModifiers, FillSlotsLastFirstAndRefuseTooMany)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornError error;
    EXPECT_EQ(add_custom_modifiers_to_type(int32, nullptr, nullptr, &g.image->image, &error), int32);

    // Three different classes, so that any swap between slots is noticed.
    VornClass *a = fixture_class("Plain"), *b = fixture_class("Outer"), *c = fixture_class("Point");
    VornObject **required = type_array({a, b});
    VornObject **optional = type_array({c});
    VornType *modified = add_custom_modifiers_to_type(int32, reinterpret_cast<VornArray *>(*required),
                                                      reinterpret_cast<VornArray *>(*optional), &g.image->image, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(modified, int32);
    EXPECT_EQ(modified->type, VORN_TYPE_I4);
    VornCmodList *cmods = vorn_type_get_cmods(modified);
    ASSERT_EQ(cmods->count, 3);
    const struct {
        VornClass *klass;
        // Optional modifiers come before required ones, and each group is filled from its last
        // element. Required {a, b} and optional {c} therefore end up as c, b, a.
        bool required;
    } slots[] = {{c, false}, {b, true}, {a, true}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(cmods->modifiers[i].required, slots[i].required ? 1u : 0u) << i;
        // A slot stores a token and no class, so the token is looked up in the image it was
        // registered with to get back the type object.
        VornObject *registered = vorn_dynamic_image_get_registered_token(g.image, cmods->modifiers[i].token);
        ASSERT_NE(registered, nullptr) << i;
        EXPECT_EQ(reinterpret_cast<VornReflectionType *>(registered)->type, m_class_get_byval_arg(slots[i].klass)) << i;
    }

    // An array of 256 modifiers must be refused as a whole, with a null result and an argument
    // error. Repeating one class is enough, since only the number matters here.
    VornObject **many = type_array(std::vector<VornClass *>(256, a));
    EXPECT_EQ(add_custom_modifiers_to_type(int32, reinterpret_cast<VornArray *>(*many), nullptr, &g.image->image, &error),
              nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    vorn_error_cleanup(&error);
}

// A string stands in for an object that is not a runtime type. The call must return token 0 and
// raise NotSupportedException instead of reading the string as if it were a type.
TEST(TypeToken, RefusesObjectsThatAreNoRuntimeType)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornError error;
    VornObject **not_a_type = vorn_handle_new(new_string("Type"), nullptr);
    EXPECT_EQ(vorn_image_create_type_token(g.image, not_a_type, false, &error), 0u);
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "NotSupportedException");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text; whatever follows is ignored.
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("User defined subclasses of System.Type are not yet supported", 0),
              0u);
    vorn_error_cleanup(&error);
}

} // namespace emit_signatures_test
