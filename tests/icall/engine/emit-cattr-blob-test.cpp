// Custom-attribute blobs of CustomAttributeBuilder on the whole engine: each argument kind and
// named member checked byte for byte against constructors of the fixture's EmitAttr, buffer
// growth, and the values the format cannot carry refused with an exception, never a short blob.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine-test.h"
#include "icall-test-support.h"
#include "icall/emit/emit-cattr-blob.h"
#include "icall/emit/emit-layouts.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "reflection/reflection-objects.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace emit_cattr_blob_test {

using namespace icall_test;
using Bytes = std::vector<uint8_t>;

// Turns runtime objects into a call of the custom-attribute encoder and compares the managed byte
// array it returns with bytes written out by hand. A test picks a constructor of the fixture class
// by its parameter types, makes argument objects, and passes both to blob, which wraps them in
// handles and managed arrays before calling the encoder. Success cases copy the result out through
// bytes_of; refusal cases expect a null result and map the error to an exception name. These tests
// open a handle frame first, because the helpers create handles in it. The last test skips this
// path and drives the encoder's growing buffer directly.
VornClass *attr_class() { return find_class(load_fixture(), "Tests", "EmitAttr"); }

// The constructor whose parameters have these element types (a class parameter by its class).
VornObject *ctor_taking(std::vector<uint8_t> types, VornClass *param_class = nullptr)
{
    // The iterator must start as null; each call advances it, and a null method ends the walk.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(attr_class(), &iter)) {
        VornMethodSignature *sig = vorn_method_signature(m);
        // Comparing the count first keeps the loop below from reading past the signature's
        // parameters.
        if (strcmp(m->name, ".ctor") != 0 || sig->param_count != types.size())
            continue;
        bool same = true;
        // With no types the loop does not run, so the parameterless constructor matches. An
        // element type alone cannot tell one value type from another: without param_class the
        // first constructor of that shape in method order is taken, which is why the Point case
        // passes its class.
        for (size_t i = 0; i < types.size(); i++)
            same = same && sig->params[i]->type == types[i] &&
                   (!param_class || sig->params[i]->data.klass == param_class);
        if (!same)
            continue;
        VornError error;
        VornObject *obj = vorn_method_get_object_checked(m, nullptr, &error);
        EXPECT_TRUE(is_ok(&error));
        return obj;
    }
    // This failure does not stop the test: the caller goes on with a null constructor.
    ADD_FAILURE() << "no constructor of that shape";
    return nullptr;
}

// The value pointer must address raw bytes in the layout of klass, such as an int16_t for an enum
// based on short; the result is an unrooted object pointer, not a handle.
VornObject *boxed(VornClass *klass, const void *value)
{
    VornError error;
    VornObject *obj = vorn_value_box_checked(klass, const_cast<void *>(value), &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

VornObject *int_box(int32_t v) { return boxed(vorn_defaults.int32_class, &v); }

VornObject *int_array(std::vector<int32_t> values)
{
    VornError error;
    VornArray *a = vorn_array_new_checked(vorn_defaults.int32_class, values.size(), &error);
    EXPECT_TRUE(is_ok(&error));
    // A plain copy is enough because int32 elements hold no references, so no write barrier is
    // needed. Two values copy 8 bytes.
    memcpy(a->vector, values.data(), values.size() * 4);
    return reinterpret_cast<VornObject *>(a);
}

VornObject **objects(VornClass *element_class, const std::vector<VornObject *> &items)
{
    VornError error;
    VornObject **array = vorn_array_new_handle(element_class, items.size(), &error);
    EXPECT_TRUE(is_ok(&error));
    for (size_t i = 0; i < items.size(); i++) {
        // The array is read from its handle again for each item, so no raw array pointer is kept
        // from one store to the next.
        auto *a = reinterpret_cast<VornArray *>(*array);
        // Elements are references, so the store goes through the write barrier to let the
        // collector know of them. It does not check the item against the element class, which lets
        // a refusal case put a string into a PropertyInfo array.
        vorn_gc_wbarrier_set_field_internal(*array, &vorn_array_elements<VornObject *>(a)[i], items[i]);
    }
    return array;
}

// A valid handle that holds null, which is how an absent array or object is passed; the handle
// pointer itself is not null.
VornObject **none() { return vorn_handle_new(nullptr, nullptr); }

VornObject *property_x()
{
    VornError error;
    VornObject **p = vorn_property_get_object_handle(
        attr_class(), vorn_class_get_property_from_name_internal(attr_class(), "X"), &error);
    EXPECT_TRUE(is_ok(&error));
    return *p;
}

VornObject *field_f()
{
    VornError error;
    VornObject **f = vorn_field_get_object_handle(
        attr_class(), vorn_class_get_field_from_name_full(attr_class(), "F", nullptr), &error);
    EXPECT_TRUE(is_ok(&error));
    return *f;
}

// Parallel lists: property_values[i] belongs to properties[i], and likewise for fields. The case
// tables fill them by position, in this order.
struct Named {
    std::vector<VornObject *> properties, property_values, fields, field_values;
};

VornObject **blob(VornObject *ctor, const std::vector<VornObject *> &args, const Named &named, VornError *error)
{
    VornObject **c = vorn_handle_new(ctor, nullptr);
    VornObject **a = objects(vorn_defaults.object_class, args);
    VornClass *property_info = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "PropertyInfo");
    VornClass *field_info = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "FieldInfo");
    // The member list alone decides between null and an array. One property with no values
    // therefore gives a value array of length 0 rather than null, which is the "values missing"
    // case.
    VornObject **p = named.properties.empty() ? none() : objects(property_info, named.properties);
    VornObject **pv = named.properties.empty() ? none() : objects(vorn_defaults.object_class, named.property_values);
    VornObject **f = named.fields.empty() ? none() : objects(field_info, named.fields);
    VornObject **fv = named.fields.empty() ? none() : objects(vorn_defaults.object_class, named.field_values);
    return vorn_reflection_get_custom_attrs_blob_checked(none(), c, a, p, pv, f, fv, error);
}

Bytes bytes_of(VornObject **array)
{
    auto *a = reinterpret_cast<VornArray *>(*array);
    // One element is one byte, so max_length is also the byte count. The copy no longer depends on
    // the managed array.
    return Bytes(a->vector, a->vector + a->max_length);
}

TEST(CattrBlob, EncodesEachArgumentKind)
{
    VornHandleFrame frame;
    const uint8_t yes = 1;
    // ShortEnum takes two bytes in a parameter declared as the enum, so the value 2 is written as
    // 2, 0 with no type tag.
    const int16_t two = 2;
    // Each expected blob starts with the prolog 1, 0 and holds a two-byte count of named members
    // after the fixed arguments. An object slot puts a type tag before its value: int 7 is 8, 7,
    // 0, 0, 0, and null is written as a null string, 0x0E, 0xFF. The property X = 5 reads as count
    // 1, 0, then 0x54 for a property, 8 for int32, the name as 1, 0x58, and 5, 0, 0, 0.
    const struct {
        const char *what;
        std::vector<uint8_t> params;
        std::vector<VornObject *> args;
        Named named;
        Bytes bytes;
    } cases[] = {
        {"no arguments", {}, {}, {}, {1, 0, 0, 0}},
        {"string ab", {VORN_TYPE_STRING}, {new_string("ab")}, {}, {1, 0, 2, 0x61, 0x62, 0, 0}},
        {"null string", {VORN_TYPE_STRING}, {nullptr}, {}, {1, 0, 0xFF, 0, 0}},
        {"null array", {VORN_TYPE_SZARRAY}, {nullptr}, {}, {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"int array", {VORN_TYPE_SZARRAY}, {int_array({1, 2})}, {}, {1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
        {"int and bool", {VORN_TYPE_I4, VORN_TYPE_BOOLEAN}, {int_box(5), boxed(vorn_defaults.boolean_class, &yes)}, {},
         {1, 0, 5, 0, 0, 0, 1, 0, 0}},
        {"enum", {VORN_TYPE_VALUETYPE}, {boxed(find_class(load_fixture(), "Tests", "ShortEnum"), &two)}, {},
         {1, 0, 2, 0, 0, 0}},
        {"object int", {VORN_TYPE_OBJECT}, {int_box(7)}, {}, {1, 0, 8, 7, 0, 0, 0, 0, 0}},
        {"object null", {VORN_TYPE_OBJECT}, {nullptr}, {}, {1, 0, 0x0E, 0xFF, 0, 0}},
        {"object string", {VORN_TYPE_OBJECT}, {new_string("a")}, {}, {1, 0, 0x0E, 1, 0x61, 0, 0}},
        {"object int array", {VORN_TYPE_OBJECT}, {int_array({3})}, {}, {1, 0, 0x1D, 8, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0}},
        {"named property", {}, {}, {{property_x()}, {int_box(5)}, {}, {}},
         {1, 0, 1, 0, 0x54, 8, 1, 0x58, 5, 0, 0, 0}},
        {"named field", {}, {}, {{}, {}, {field_f()}, {int_box(5)}}, {1, 0, 1, 0, 0x53, 8, 1, 0x46, 5, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        VornError error;
        VornObject **result = blob(ctor_taking(c.params), c.args, c.named, &error);
        // A failure must end the test here, since bytes_of dereferences the result.
        ASSERT_TRUE(is_ok(&error)) << c.what << ": " << vorn_error_get_message(&error);
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(bytes_of(result), c.bytes) << c.what;
    }
}

// Types are named by assembly-qualified name; an enum in an object slot by 0x55 and its name.
TEST(CattrBlob, NamesTypesAndBoxedEnums)
{
    VornHandleFrame frame;
    const int16_t two = 2;
    VornError error;
    VornObject *int_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error);
    VornObject **type_blob = blob(ctor_taking({VORN_TYPE_CLASS}), {int_type}, {}, &error);
    ASSERT_NE(type_blob, nullptr) << vorn_error_get_message(&error);
    Bytes bytes = bytes_of(type_blob);
    // Two prolog bytes and one length byte come before the name, and the two-byte named count
    // follows it. The offset 3 holds only while the name is shorter than 128 bytes; a longer one
    // takes a wider length prefix.
    std::string text(bytes.begin() + 3, bytes.end() - 2);
    EXPECT_EQ(bytes[2], text.size());
    EXPECT_EQ(text.rfind("System.Int32, System.Private.CoreLib", 0), 0u) << text;

    VornObject *e = boxed(find_class(load_fixture(), "Tests", "ShortEnum"), &two);
    VornObject **enum_blob = blob(ctor_taking({VORN_TYPE_OBJECT}), {e}, {}, &error);
    ASSERT_NE(enum_blob, nullptr) << vorn_error_get_message(&error);
    bytes = bytes_of(enum_blob);
    EXPECT_EQ(bytes[2], 0x55);
    // After the tag at index 2, index 3 is the name's length and the name itself starts at 4.
    std::string name(bytes.begin() + 4, bytes.begin() + 4 + bytes[3]);
    EXPECT_EQ(name.rfind("Tests.ShortEnum, IcallFix", 0), 0u) << name;
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{2, 0, 0, 0}));
}

// The managed exception an error becomes.
std::string exception_of(VornError *error)
{
    // The two argument errors are recognised by their code; others are expected to carry an
    // exception name. The "?" keeps the string from being built from a null pointer.
    switch (vorn_error_get_error_code(error)) {
    case VORN_ERROR_ARGUMENT:
        return "ArgumentException";
    case VORN_ERROR_ARGUMENT_NULL:
        return "ArgumentNullException";
    default:
        return vorn_error_get_exception_name(error) ? vorn_error_get_exception_name(error) : "?";
    }
}

TEST(CattrBlob, RefusesWhatTheFormatCannotCarry)
{
    VornHandleFrame frame;
    const int32_t point[2] = {1, 2};
    VornObject *p = boxed(find_class(load_fixture(), "Tests", "Point"), point);
    // The same structure fails in two ways: as a declared parameter it is an argument error, while
    // in an object slot it is not supported. The object array given for an int array is empty, so
    // only its element type can be the reason for its refusal.
    const struct {
        const char *what;
        VornObject *ctor;
        std::vector<VornObject *> args;
        Named named;
        const char *exception;
    } cases[] = {
        {"structure argument", ctor_taking({VORN_TYPE_VALUETYPE}, find_class(load_fixture(), "Tests", "Point")), {p}, {},
         "ArgumentException"},
        {"structure in object", ctor_taking({VORN_TYPE_OBJECT}), {p}, {}, "NotSupportedException"},
        {"too few arguments", ctor_taking({VORN_TYPE_STRING}), {}, {}, "ArgumentException"},
        {"int for bool", ctor_taking({VORN_TYPE_I4, VORN_TYPE_BOOLEAN}), {int_box(1), int_box(1)}, {},
         "ArgumentException"},
        {"null int", ctor_taking({VORN_TYPE_I4, VORN_TYPE_BOOLEAN}), {nullptr, nullptr}, {}, "ArgumentException"},
        {"int for string", ctor_taking({VORN_TYPE_STRING}), {int_box(1)}, {}, "ArgumentException"},
        {"object array for int array", ctor_taking({VORN_TYPE_SZARRAY}), {*objects(vorn_defaults.object_class, {})}, {},
         "ArgumentException"},
        {"string as Type", ctor_taking({VORN_TYPE_CLASS}), {new_string("System.Int32")}, {}, "ArgumentException"},
        {"named member not a property", ctor_taking({}), {}, {{new_string("X")}, {int_box(1)}, {}, {}},
         "ArgumentException"},
        {"values missing", ctor_taking({}), {}, {{property_x()}, {}, {}, {}}, "ArgumentException"},
        {"no constructor", nullptr, {}, {}, "ArgumentNullException"},
        {"method, not constructor object", new_string("ctor"), {}, {}, "ArgumentException"},
    };
    for (const auto &c : cases) {
        VornError error;
        EXPECT_EQ(blob(c.ctor, c.args, c.named, &error), nullptr) << c.what;
        // Stops before exception_of would read an error that was never set.
        ASSERT_FALSE(is_ok(&error)) << c.what;
        EXPECT_EQ(exception_of(&error), c.exception) << c.what;
        // Each case has its own error record, so whatever it holds is released before the next
        // one.
        vorn_error_cleanup(&error);
    }
}

TEST(CattrBlob, BufferGrowsByTheSizeOfALongString)
{
    VornHandleFrame frame;
    VornCattrBuffer buf;
    vorn_cattr_buffer_init(&buf);
    std::string long_text(300, 'x');
    VornError error;
    error_init(&error);
    ASSERT_TRUE(encode_cattr_value(&buf, m_class_get_byval_arg(vorn_defaults.string_class), new_string(long_text.c_str()),
                                   nullptr, &error));
    // The growth counts the string's own length: 300 + 512 = 812 bytes of room, of which 302 are
    // used, two for the length prefix and 300 for the text.
    EXPECT_EQ(buf.size, 300u + 512u);
    EXPECT_EQ(buf.pos, 302u);
    // 300 is 0x12C, too large for a one-byte length. The two-byte form sets the top bit on the
    // high part, giving 0x80 | 0x01 = 0x81, and then the low byte 0x2C.
    EXPECT_EQ(buf.data[0], 0x81);
    EXPECT_EQ(buf.data[1], 0x2C);
    // The last character lies at 2 + 299 = 301, so the whole text was written after the growth.
    EXPECT_EQ(buf.data[301], 'x');
    vorn_cattr_buffer_free(&buf);
}

} // namespace emit_cattr_blob_test
